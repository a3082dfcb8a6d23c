#pragma once
// Answering modal dialogs in widget tests: a timer polls for the next modal widget of a kind and
// acts on it as a user would, while the code under test waits in the dialog's event loop.
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace kvtest {

// Runs Act on the next modal widget of type W (once).
template <typename W>
void WhenModal(std::function<void(W*)> act)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
        if (!w || !w->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        act(w);
    });
    timer->start(10);
}

// Answers the next message box with the button captioned Answer; its text goes to *Text.
inline void AnswerNextMessage(const QString& answer, QString* text = nullptr)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, answer, text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (QAbstractButton* b : box->buttons())
            if (b->text() == answer) {
                timer->stop();
                timer->deleteLater();
                if (text)
                    *text = box->text();
                b->click();
                return;
            }
    });
    timer->start(10);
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

} // namespace kvtest
