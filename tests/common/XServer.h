#pragma once
// A private X server for tests that run the real window: its display number read from its own
// answer, and optionally a window manager on it, without which focus does not come back after a
// dialog closes.
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QThread>

namespace testsupport {

// A private X server, its display number read from its own answer.
class TXServer {
public:
    TXServer()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (program.isEmpty())
            return;
        // Its warnings would fill an unread pipe and stop the server.
        FProcess.setStandardErrorFile(QProcess::nullDevice());
        FProcess.start(program, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                 QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                                 QStringLiteral("tcp")});
        if (!FProcess.waitForStarted(10000))
            return;
        while (!FProcess.canReadLine() && FProcess.waitForReadyRead(20000)) {
        }
        const QByteArray line = FProcess.readLine().trimmed();
        if (!line.isEmpty())
            Display = QStringLiteral(":") + QString::fromLatin1(line);
    }
    ~TXServer()
    {
        FProcess.terminate();
        if (!FProcess.waitForFinished(5000))
            FProcess.kill();
    }
    QString Display;

private:
    QProcess FProcess;
};

// A window manager (openbox) on Display for as long as it lives; Ok() false when none is installed.
class TWindowManager {
public:
    explicit TWindowManager(const QString& display)
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (program.isEmpty() || display.isEmpty())
            return;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        FProcess.setProcessEnvironment(env);
        FProcess.setStandardOutputFile(QProcess::nullDevice());
        FProcess.setStandardErrorFile(QProcess::nullDevice());
        FProcess.start(program, {QStringLiteral("--sm-disable")});
        if (FProcess.waitForStarted(10000)) {
            QThread::msleep(500); // it takes the screen before windows appear
            FOk = FProcess.state() == QProcess::Running;
        }
    }
    ~TWindowManager()
    {
        FProcess.terminate();
        if (!FProcess.waitForFinished(5000))
            FProcess.kill();
    }
    bool Ok() const { return FOk; }

private:
    QProcess FProcess;
    bool FOk = false;
};

} // namespace testsupport
