#pragma once
// The real program on a private X display with a window manager, driven with xdotool as a person
// drives it; what it saved is read back with --dump. For tests that start DORRIMAL_PROGRAM.
#include "XServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#ifndef DORRIMAL_PROGRAM
#error "DORRIMAL_PROGRAM must name the program"
#endif

namespace testsupport {

class TDesktop {
public:
    TDesktop() : Manager(X.Display)
    {
        QFile::setPermissions(Home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool Ok() const
    {
        return !X.Display.isEmpty() && Manager.Ok() && !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
    }
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), X.Display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DORRIMAL_HOME"), Home.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Home.path());
        return env;
    }
    void Start(QProcess& p, const QStringList& args) const
    {
        p.setProcessEnvironment(Environment());
        p.start(QStringLiteral(DORRIMAL_PROGRAM), args);
    }
    // Runs xdotool with Args; its standard output.
    QString Xdo(const QStringList& args, int ms = 30000) const
    {
        QProcess p;
        p.setProcessEnvironment(Environment());
        p.start(QStringLiteral("xdotool"), args);
        if (!p.waitForFinished(ms)) {
            p.kill();
            p.waitForFinished();
            return QString();
        }
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    // The program's main window once it is shown and has had time to open its file, made the
    // active one.
    QString MainWindow() const
    {
        QString id;
        QElapsedTimer t;
        t.start();
        while (id.isEmpty() && t.elapsed() < 60000) {
            id = Xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                      QStringLiteral("— Velmora Dorrimal 2\\.0$")}, 5000)
                     .section(QLatin1Char('\n'), 0, 0);
            if (id.isEmpty())
                QThread::msleep(200);
        }
        if (!id.isEmpty()) {
            QThread::msleep(3000); // the start timer opens the file half a second after the window
            Xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), id});
        }
        return id;
    }
    // A click in the middle of the window, where the page is.
    void ClickPage(const QString& window) const
    {
        Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("600"), QStringLiteral("450")});
        Xdo({QStringLiteral("click"), QStringLiteral("1")});
        QThread::msleep(300);
    }
    void Keys(const QStringList& keys) const
    {
        for (const QString& key : keys) {
            Xdo({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), key});
            QThread::msleep(400);
        }
    }
    // Waits for a window whose title matches Pattern and presses Key in it. Qt adds " — " and the
    // application's name to a title that is not that name.
    bool Answer(const QString& pattern, const QString& key) const
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 30000) {
            const QString id = Xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                    pattern}, 5000)
                                   .section(QLatin1Char('\n'), 0, 0);
            if (!id.isEmpty()) {
                Xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), id});
                Keys({key});
                return true;
            }
            QThread::msleep(200);
        }
        return false;
    }
    QString Dump(const QString& file) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DORRIMAL_HOME"), Home.path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(DORRIMAL_PROGRAM), {QStringLiteral("--dump"), file});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    TXServer X;
    TWindowManager Manager;
    QTemporaryDir Home;
};

// The items a dump lists: one "item" line each.
inline int ItemCount(const QString& dump)
{
    int n = 0;
    for (const QString& line : dump.split(QLatin1Char('\n')))
        n += line.trimmed() == QLatin1String("item") ? 1 : 0;
    return n;
}

inline bool Ends(QProcess& p, int ms)
{
    return p.waitForFinished(ms) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

inline void Stop(QProcess& p)
{
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
    }
}


} // namespace testsupport
