// The widget tests' watch over dialogs nobody answers: such a dialog is closed after the grace
// period and fails the test with what it showed, instead of holding the test until its time-out.
#include "KvDialogAnswers.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QtTest>

class DialogWatchTest : public QObject {
    Q_OBJECT
private slots:
    void unansweredDialogIsClosedAndFailsTheTest();
    void answeredDialogsAreLeftToTheirAnswer();
};

void DialogWatchTest::unansweredDialogIsClosedAndFailsTheTest()
{
    auto& watch = kvtest::TUnexpectedDialogWatch::Instance();
    const int grace = watch.GraceMs;
    watch.GraceMs = 300;
    watch.Closed.clear();
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Careful"), QStringLiteral("Nobody answers this"),
                    QMessageBox::Yes | QMessageBox::No);
    QElapsedTimer clock;
    clock.start();
    QEXPECT_FAIL("", "the watch fails the test that left a dialog open", Continue);
    box.exec();
    watch.GraceMs = grace;
    QVERIFY(clock.elapsed() < 20000);
    QCOMPARE(watch.Closed.size(), 1);
    QVERIFY2(watch.Closed.first().contains(QStringLiteral("\"Careful\": Nobody answers this [")),
             qPrintable(watch.Closed.first()));
}

void DialogWatchTest::answeredDialogsAreLeftToTheirAnswer()
{
    auto& watch = kvtest::TUnexpectedDialogWatch::Instance();
    watch.Closed.clear();
    QString text;
    kvtest::AnswerNextMessage(QStringLiteral("&No"), &text);
    QCOMPARE(QMessageBox::question(nullptr, QStringLiteral("Q"), QStringLiteral("Go on?")), QMessageBox::No);
    QCOMPARE(text, QStringLiteral("Go on?"));
    QVERIFY(watch.Closed.isEmpty());
}

QTEST_MAIN(DialogWatchTest)
#include "DialogWatchTest.moc"
