#pragma once
// The program's message dialog: a text with an optional icon, a row of buttons whose captions come
// from the current language's word list, one default button, and optionally the check box "Do not
// show this message again". Every message of the program goes through here.
#include <QList>
#include <QString>

class QWidget;

enum TKvMsgIcon { miNone, miInformation, miQuestion, miWarning, miError };

// Button results, numbered as the platform's dialog results.
enum TKvMsgResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7, mrClose = 8 };

struct TKvMsgButton {
    const char* CaptionKey; // word-list key of the caption ("CapYes")
    int Result;
    const char* Arg = nullptr; // fills the caption's "%s" ("Download %s Now")
    const char* Fallback = nullptr; // English caption before any language is loaded; else the result's
};

// The application title shown in the dialog's caption.
QString KvApplicationTitle();

// The text of a word-list key, or Fallback when the current language lacks it (before any language
// is loaded, or a partial translation).
QString KvWord(const char* key, const char* fallback);
// The same text with its "%s" filled by Args in order (FillWord).
QString KvWord(const char* key, const char* fallback, const QStringList& args);
// The caption of a word-list key (a title, a button, a label): empty when the language in use
// lacks the key, as every caption of the main window, so that a partial translation never shows
// one caption in English among the others; Fallback only before any language is loaded.
QString KvCaption(const char* key, const char* fallback);

// Shows the dialog modally and answers the result of the button pressed (mrCancel when closed
// without one, or the result of the only button). With DontShowAgain the check box is shown and
// its state written back.
int KvMessageDlg(QWidget* parent, const QString& text, TKvMsgIcon icon, const QList<TKvMsgButton>& buttons,
                 int defaultResult, bool* dontShowAgain = nullptr);

// As KvMessageDlg, with Caption in place of the application title (an empty caption keeps the title).
int KvMessageDlgCaption(QWidget* parent, const QString& caption, const QString& text, TKvMsgIcon icon,
                        const QList<TKvMsgButton>& buttons, int defaultResult, bool* dontShowAgain = nullptr);

// The common shapes.
void KvShowInformation(QWidget* parent, const QString& text);
bool KvAskYesNo(QWidget* parent, const QString& text, int defaultResult = mrYes);
// Yes, No and Cancel with the question icon: mrYes, mrNo or mrCancel (closing the dialog cancels).
int KvAskYesNoCancel(QWidget* parent, const QString& caption, const QString& text, int defaultResult = mrYes);
// The question whether to save changes, with the buttons Save, Don't Save and Cancel that answer
// mrYes, mrNo and mrCancel (closing the dialog cancels); Save is the default.
int KvAskSaveChanges(QWidget* parent, const QString& caption, const QString& text);
// A failure notice: the warning icon and OK.
void KvShowWarning(QWidget* parent, const QString& caption, const QString& text);
