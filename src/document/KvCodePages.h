#pragma once
// The single-byte code page of the text object format.
//
// Bytes 128 to 255 inside the quoted runs of a text object file are characters of the code page
// of the system that wrote it: Windows-1250 on a Central European system, 1251 on a Cyrillic one,
// and so on. The page in use is taken from the user's locale the way that system chose it, unless
// the settings name one. Characters the page cannot hold are written as #N, so nothing typed is
// lost in any page.
#include <QByteArray>
#include <QLocale>
#include <QString>

// The code page the text object format reads and writes now.
int LegacyCodePage();
// Chooses the code page; 0 (or a page this program does not know) takes it from the user's locale.
void SetLegacyCodePage(int codePage);
// The single-byte Windows code page of a locale: 1250 Central European, 1251 Cyrillic, 1253
// Greek, 1254 Turkish, 1255 Hebrew, 1256 Arabic, 1257 Baltic, 1258 Vietnamese, 874 Thai, 1252
// for every other locale (the East Asian ones, whose pages are double-byte, included).
int CodePageForLocale(const QLocale& locale);
// True for the pages above.
bool IsKnownCodePage(int codePage);

// Bytes of a code page as text; bytes the page leaves undefined stand for the code point of the
// same value. An unknown page reads as 1252.
QString FromCodePage(const QByteArray& bytes, int codePage);
// The byte that holds Ch in the code page; false when the page has none for it.
bool ToCodePageByte(char32_t ch, int codePage, char& byte);
