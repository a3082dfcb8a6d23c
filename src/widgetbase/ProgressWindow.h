#pragma once
// The progress window of export and printing: a caption such as "Working...", a bar over all the
// steps of the work, and for work of several pages a Cancel button that stops it between pages.
// While it shows, the display keeps painting; the rest of the program takes no input.
#include "page/KvXPageComposer.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <QProgressDialog>
class QWidget;

class TKvProgressWindow : public TKvProgress {
public:
    // Shows at once, titled Caption followed by "...".
    TKvProgressWindow(QWidget* parent, const QString& caption, bool canCancel);
    ~TKvProgressWindow() override;

    void SetSteps(int count) override;
    void Step() override;
    bool Cancelled() const override;
    // Names the pages of a series: while the bar is on page i (of StepsPerPage steps each), the
    // window shows Details[i] under the caption.
    void SetPages(const QStringList& details, int stepsPerPage);
    // Closes the window (also done when it goes).
    void Close();
    QProgressDialog* Dialog() const { return FDialog; }

private:
    void Pump();

    QPointer<QProgressDialog> FDialog;
    void ShowDetail();

    QString FCaption;
    QStringList FDetails;
    int FStepsPerPage = 0;
    int FShownPage = -1;
    bool FCanCancel;
    bool FCancelled = false;
};
