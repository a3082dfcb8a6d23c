#pragma once
// The start-up date: relative months, years and weeks resolve against the day the program
// started (or the day given on the command line), today's marks against the live date.
#include <QDate>

// The start-up date, read once; SetThisDate replaces it (and today) for the whole run.
QDate ThisDate();
int ThisYear();
int ThisMonth();
void SetThisDate(const QDate& date);
// Today: the live date, or the date given by SetThisDate.
QDate Today();
