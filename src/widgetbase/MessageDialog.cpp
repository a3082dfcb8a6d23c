/*
 * Builds every message box of the program on QMessageBox. Button captions come from the word list
 * through KvCaption, with an English fallback before any language is loaded. Each added button is
 * paired with its result number, so the button clicked maps back to a TKvMsgResult value after the
 * modal run. KvWord and KvCaption differ only on a missing key: KvWord falls back whenever the
 * translation is empty, while KvCaption falls back only while no word list is loaded. The short
 * forms at the end fix the icon and the buttons, then pass on to KvMessageDlgCaption.
 */
#include "widgetbase/MessageDialog.h"

#include "content/KvXLang.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

// English captions of the buttons, before any language is loaded.
const char* ButtonFallback(int result)
{
    // A result not listed here gets an empty caption.
    switch (result) {
    case mrOk: return "OK";
    case mrCancel: return "Cancel";
    case mrAbort: return "Abort";
    case mrRetry: return "Retry";
    case mrIgnore: return "Ignore";
    case mrYes: return "Yes";
    case mrNo: return "No";
    case mrClose: return "Close";
    default: return "";
    }
}

// The role decides where Qt places the button; mrIgnore and any unlisted result become ActionRole.
QMessageBox::ButtonRole RoleOf(int result)
{
    switch (result) {
    case mrOk:
    case mrYes:
    case mrRetry:
        return QMessageBox::AcceptRole;
    case mrNo:
        return QMessageBox::NoRole;
    case mrCancel:
    case mrClose:
    case mrAbort:
        return QMessageBox::RejectRole;
    default:
        return QMessageBox::ActionRole;
    }
}

} // namespace

QString KvApplicationTitle()
{
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Velmora Dorrimal") : name;
}

QString KvWord(const char* key, const char* fallback)
{
    // An empty translation, whether the key is missing or blank, gives the fallback.
    const QString text = Translate(QString::fromLatin1(key));
    return text.isEmpty() ? QString::fromUtf8(fallback) : text;
}

QString KvWord(const char* key, const char* fallback, const QStringList& args)
{
    return FillWord(KvWord(key, fallback), args);
}

QString KvCaption(const char* key, const char* fallback)
{
    const QString text = Translate(QString::fromLatin1(key));
    // A loaded language that lacks the key answers empty, not English: with a loaded word list
    // missing "CapSave", the caption is "", and only an empty word list yields the fallback.
    if (!text.isEmpty() || CurrentLanguage().Words().Count() > 0)
        return text;
    return QString::fromUtf8(fallback);
}

int KvMessageDlg(QWidget* parent, const QString& text, TKvMsgIcon icon, const QList<TKvMsgButton>& buttons,
                 int defaultResult, bool* dontShowAgain)
{
    return KvMessageDlgCaption(parent, QString(), text, icon, buttons, defaultResult, dontShowAgain);
}

int KvMessageDlgCaption(QWidget* parent, const QString& caption, const QString& text, TKvMsgIcon icon,
                        const QList<TKvMsgButton>& buttons, int defaultResult, bool* dontShowAgain)
{
    QMessageBox box(parent);
    // An empty caption gives the application title.
    box.setWindowTitle(caption.isEmpty() ? KvApplicationTitle() : caption);
    // Word-list texts carry CR LF line breaks from the platform they were written on.
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    box.setText(shown);
    switch (icon) {
    case miNone: box.setIcon(QMessageBox::NoIcon); break;
    case miInformation: box.setIcon(QMessageBox::Information); break;
    case miQuestion: box.setIcon(QMessageBox::Question); break;
    case miWarning: box.setIcon(QMessageBox::Warning); break;
    case miError: box.setIcon(QMessageBox::Critical); break;
    }
    // Pairs each created button with its result, so the clicked one can be matched after exec.
    QList<QPair<QAbstractButton*, int>> results;
    for (const TKvMsgButton& b : buttons) {
        // A button's own Fallback wins over the result's generic word, so KvAskSaveChanges shows
        // "Save" rather than "Yes" for mrYes.
        QString caption = KvCaption(b.CaptionKey, b.Fallback ? b.Fallback : ButtonFallback(b.Result));
        if (b.Arg)
            caption = FillWord(caption, {QString::fromUtf8(b.Arg)});
        QPushButton* button = box.addButton(caption, RoleOf(b.Result));
        results.append({button, b.Result});
        // When several buttons share the default result, the last one becomes the default; when
        // none matches, no default is set here.
        if (b.Result == defaultResult)
            box.setDefaultButton(button);
        // Escape presses Cancel or Close, or the only button, so a lone OK box closes with OK; of
        // several such buttons the last wins.
        if (b.Result == mrCancel || b.Result == mrClose || buttons.size() == 1)
            box.setEscapeButton(button);
    }
    QCheckBox* check = nullptr;
    if (dontShowAgain) {
        // Parented to the box, so it goes with the box.
        check = new QCheckBox(KvCaption("TxtDoNotShowMessageAgain", "Do not show this message again"), &box);
        check->setChecked(*dontShowAgain);
        box.setCheckBox(check);
    }
    box.exec();
    // Written back whichever button ended the dialog.
    if (dontShowAgain && check)
        *dontShowAgain = check->isChecked();
    for (const auto& [button, result] : results)
        if (box.clickedButton() == button)
            return result;
    // No listed button was clicked: a one-button box answers that button's result and any other
    // answers mrCancel, which KvAskYesNo reads as No.
    return buttons.size() == 1 ? buttons.first().Result : int(mrCancel);
}

void KvShowInformation(QWidget* parent, const QString& text)
{
    KvMessageDlg(parent, text, miInformation, {{"CapOK", mrOk}}, mrOk);
}

bool KvAskYesNo(QWidget* parent, const QString& text, int defaultResult)
{
    // Anything other than mrYes, including a box closed without a button, counts as No.
    return KvMessageDlg(parent, text, miQuestion, {{"CapYes", mrYes}, {"CapNo", mrNo}}, defaultResult) == mrYes;
}

int KvAskYesNoCancel(QWidget* parent, const QString& caption, const QString& text, int defaultResult)
{
    return KvMessageDlgCaption(parent, caption, text, miQuestion,
                               {{"CapYes", mrYes}, {"CapNo", mrNo}, {"CapCancel", mrCancel}}, defaultResult);
}

// mrYes is the default, so Enter saves.
int KvAskSaveChanges(QWidget* parent, const QString& caption, const QString& text)
{
    // Buttons that say what they do, as the desktop's own save questions have; a plain Yes or No
    // has to be read against the question first.
    return KvMessageDlgCaption(parent, caption, text, miQuestion,
                               {{"CapSave", mrYes, nullptr, "Save"},
                                {"CapDontSave", mrNo, nullptr, "Don't Save"},
                                {"CapCancel", mrCancel}},
                               mrYes);
}

void KvShowWarning(QWidget* parent, const QString& caption, const QString& text)
{
    KvMessageDlgCaption(parent, caption, text, miWarning, {{"CapOK", mrOk}}, mrOk);
}
