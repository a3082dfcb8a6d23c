/*
 * Implements the TKvProgress that long work reports to, on a modal QProgressDialog. The work sets
 * the step count, calls Step after each step and polls Cancelled between them; every call pumps
 * the event loop, so the dialog repaints while the work runs on the same thread. SetPages adds a
 * second label line naming the page the bar is on. The dialog is held through a QPointer: once
 * Close deletes it, every later call returns early.
 */
#include "widgetbase/ProgressWindow.h"

#include "widgetbase/MessageDialog.h"

#include <QCoreApplication>
#include <QProgressDialog>

TKvProgressWindow::TKvProgressWindow(QWidget* parent, const QString& caption, bool canCancel)
    : FCaption(caption + QStringLiteral("...")), FCanCancel(canCancel)
{
    FDialog = new QProgressDialog(parent);
    FDialog->setObjectName(QStringLiteral("ProgressWindow"));
    // Reaching the maximum must neither reset nor hide the dialog; only Close ends it, and a
    // minimum duration of 0 shows it at once.
    FDialog->setAttribute(Qt::WA_DeleteOnClose, false);
    FDialog->setAutoReset(false);
    FDialog->setAutoClose(false);
    FDialog->setMinimumDuration(0);
    FDialog->setWindowTitle(KvApplicationTitle());
    FDialog->setLabelText(FCaption);
    if (canCancel) {
        FDialog->setCancelButtonText(KvWord("CapCancel", "Cancel"));
        // Only raises the flag; the work stops when it next polls Cancelled.
        QObject::connect(FDialog, &QProgressDialog::canceled, FDialog, [this] { FCancelled = true; });
    } else {
        FDialog->setCancelButton(nullptr);
    }
    FDialog->setWindowModality(Qt::ApplicationModal);
    // A range of 0..1 shows an empty bar until SetSteps, not Qt's busy indicator that a 0..0 range
    // gives.
    FDialog->setRange(0, 1);
    FDialog->setValue(0);
    FDialog->show();
    Pump();
}

TKvProgressWindow::~TKvProgressWindow()
{
    Close();
}

void TKvProgressWindow::SetSteps(int count)
{
    if (!FDialog)
        return;
    // A count of 0 or less becomes 1, keeping the bar out of the busy mode.
    FDialog->setRange(0, std::max(1, count));
    FDialog->setValue(0);
    Pump();
}

void TKvProgressWindow::Step()
{
    if (!FDialog)
        return;
    // Extra steps stay at the maximum.
    FDialog->setValue(std::min(FDialog->value() + 1, FDialog->maximum()));
    ShowDetail();
    Pump();
}

bool TKvProgressWindow::Cancelled() const
{
    return FCancelled;
}

void TKvProgressWindow::SetPages(const QStringList& details, int stepsPerPage)
{
    FDetails = details;
    FStepsPerPage = stepsPerPage;
    FShownPage = -1;
    ShowDetail();
}

void TKvProgressWindow::ShowDetail()
{
    if (!FDialog || FDetails.isEmpty() || FStepsPerPage <= 0)
        return;
    // Example: with 3 details and 4 steps per page, value 9 gives page 2; value 13 would give 3
    // and is capped at 2.
    const int page = std::min(int(FDetails.size()) - 1, FDialog->value() / FStepsPerPage);
    // The label is rewritten only when the page changes.
    if (page == FShownPage)
        return;
    FShownPage = page;
    FDialog->setLabelText(FCaption + QLatin1Char('\n') + FDetails[page]);
}

void TKvProgressWindow::Close()
{
    if (FDialog) {
        FDialog->hide();
        // The QPointer turns null, so a second Close or the destructor does nothing.
        delete FDialog.data();
    }
}

void TKvProgressWindow::Pump()
{
    // The window paints; only a window that offers Cancel takes the user's click meanwhile, and
    // its modality keeps every other window of the program out of reach.
    // Hand-overs from a second copy wait: they would open another project under the work.
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers |
                                    (FCanCancel ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents));
}
