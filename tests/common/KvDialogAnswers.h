#pragma once
// Answering modal dialogs in widget tests: a timer polls for the next modal widget of a kind and
// acts on it as a user would, while the code under test waits in the dialog's event loop. Also the
// steps a user takes inside a dialog: typing into a field, double-clicking a row, pressing OK.
//
// A dialog nobody answers would hold the test in its event loop until the test runner's time-out
// and say nothing of why. A watch that runs in every program including this file closes a modal
// widget that stays open longer than the grace period, and fails the running test function with
// what the dialog showed (its kind, title, text and buttons).
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace kvtest {

// What a modal widget shows, for a test's failure message.
inline QString DescribeDialog(QWidget* w)
{
    QString text = QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(" \"") + w->windowTitle() +
        QLatin1Char('"');
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
        text += QStringLiteral(": ") + box->text();
        QStringList buttons;
        for (QAbstractButton* b : box->buttons())
            buttons << b->text();
        text += QStringLiteral(" [") + buttons.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    return text;
}

// The watch over modal widgets nobody answers (see above).
class TUnexpectedDialogWatch : public QObject {
public:
    static TUnexpectedDialogWatch& Instance()
    {
        static auto* watch = new TUnexpectedDialogWatch(QCoreApplication::instance());
        return *watch;
    }
    // How long a modal widget may stay open; a test that keeps one open on purpose sets more.
    int GraceMs = 20000;
    // Every dialog the watch closed, described.
    QStringList Closed;

private:
    explicit TUnexpectedDialogWatch(QObject* parent) : QObject(parent)
    {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] { Check(); });
        timer->start(100);
    }
    void Check()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible()) {
            FSeen = nullptr;
            return;
        }
        if (w != FSeen) {
            FSeen = w;
            FSince.start();
            return;
        }
        if (FSince.elapsed() < GraceMs)
            return;
        const QString text = QStringLiteral("Unexpected dialog left open: ") + DescribeDialog(w);
        Closed << text;
        FSeen = nullptr;
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
        else
            w->close();
        if (QTest::currentTestFunction())
            QTest::qFail(qPrintable(text), __FILE__, __LINE__);
        else
            qWarning("%s", qPrintable(text));
    }

    QPointer<QWidget> FSeen;
    QElapsedTimer FSince;
};

// Called while the application object is being made: the watch starts with its event loop.
inline void StartUnexpectedDialogWatch()
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { TUnexpectedDialogWatch::Instance(); }, Qt::QueuedConnection);
}
Q_COREAPP_STARTUP_FUNCTION(StartUnexpectedDialogWatch)

// Runs Act on the modal widget of type W each time the timer finds it shown, until Act answers
// that it is done (true). Act may wait for the dialog to be ready (false) or step it along.
template <typename W>
void WhenModalUntil(std::function<bool(W*)> act)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
        if (!w || !w->isVisible())
            return;
        // Stopped while Act runs: a dialog Act opens runs its own event loop, which would run this
        // again from inside Act.
        timer->stop();
        if (act(w))
            timer->deleteLater();
        else
            timer->start();
    });
    timer->start(10);
}

// Runs Act on the next modal widget of type W (once).
template <typename W>
void WhenModal(std::function<void(W*)> act)
{
    WhenModalUntil<W>([act](W* w) {
        act(w);
        return true;
    });
}

// Answers the next message box that has a button captioned Answer with that button; its text goes
// to *Text and the captions of all its buttons to *Buttons.
inline void AnswerNextMessage(const QString& answer, QString* text = nullptr, QStringList* buttons = nullptr)
{
    WhenModalUntil<QMessageBox>([answer, text, buttons](QMessageBox* box) {
        for (QAbstractButton* b : box->buttons())
            if (b->text() == answer) {
                if (text)
                    *text = box->text();
                if (buttons)
                    for (QAbstractButton* other : box->buttons())
                        *buttons << other->text();
                b->click();
                return true;
            }
        return false;
    });
}

// Chooses File in the next file dialog by typing it, or cancels the dialog when File is empty.
inline void AnswerFileDialog(const QString& file)
{
    WhenModal<QFileDialog>([file](QFileDialog* dialog) {
        if (file.isEmpty()) {
            dialog->reject();
            return;
        }
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name->setText(file);
        QTest::keyClick(name, Qt::Key_Return);
    });
}

// Types Text into Edit as a user does: select all, then the keys.
inline void TypeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

// Chooses entry Index of a combo box with the keyboard, as a user would.
inline void ChooseWithKeys(QComboBox* box, int index)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(box, Qt::Key_Down);
}

// The OK button of a dialog's button box.
inline QPushButton* OkButton(QDialog* dialog)
{
    return dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}

// Chooses row Row of a list as a user does: a click, then a double click on it.
inline void DoubleClickRow(QListWidget* view, int row)
{
    const QPoint at = view->visualItemRect(view->item(row)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

} // namespace kvtest
