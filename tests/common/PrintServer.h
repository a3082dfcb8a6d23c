#pragma once
// A print server of the tests' own: a CUPS scheduler started from a temporary folder that holds
// its whole configuration, spool, state, logs and output, listening on a socket in that folder
// only. Nothing of the machine's own print system is changed: no file outside the folder,
// no network port, no sharing, no web interface, and no system bus (where the scheduler would
// register its printers' colour profiles). Clients reach it through CUPS_SERVER, which libcups
// reads once, so a test program sets it before anything asks for a printer.
//
// Its queues print into files of the folder: a "file:" device, which the scheduler opens itself.
// A raw queue would hand the submitted PDF on untouched, but the scheduler writes nothing for a
// raw queue on a file device; so a queue gets a PPD whose filters keep PDF (the generic PDF
// printer of cups-filters), and the job takes the path a real PDF printer's job takes.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace testsupport {

class TPrintServer {
public:
    // The generic PDF printer's description, as cups-filters installs it.
    static QString PdfPrinterPpd() { return QStringLiteral("/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd"); }

    TPrintServer()
    {
        const QStringList sbin{QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin"), QStringLiteral("/sbin")};
        const QString scheduler = Find(QStringLiteral("cupsd"), sbin);
        FLpadmin = Find(QStringLiteral("lpadmin"), sbin);
        FLpstat = Find(QStringLiteral("lpstat"), {});
        if (scheduler.isEmpty() || FLpadmin.isEmpty() || FLpstat.isEmpty()) {
            Reason = QStringLiteral("no CUPS scheduler and client tools installed (cupsd, lpadmin, lpstat)");
            return;
        }
        if (!FDir.isValid()) {
            Reason = QStringLiteral("no temporary folder for the print server");
            return;
        }
        Socket = FDir.filePath(QStringLiteral("cups.sock"));
        // A socket's path has room for 107 bytes.
        if (Socket.toLocal8Bit().size() > 100) {
            Reason = QStringLiteral("the temporary folder's path is too long for a socket: ") + Socket;
            return;
        }
        if (!WriteConfiguration()) {
            Reason = QStringLiteral("could not write the print server's configuration in ") + FDir.path();
            return;
        }

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                   QStringLiteral("unix:path=") + FDir.filePath(QStringLiteral("no-bus")));
        env.remove(QStringLiteral("CUPS_SERVER"));
        FScheduler.setProcessEnvironment(env);
        FScheduler.setWorkingDirectory(FDir.path());
        FScheduler.setStandardOutputFile(FDir.filePath(QStringLiteral("log/cupsd.out")));
        FScheduler.setStandardErrorFile(FDir.filePath(QStringLiteral("log/cupsd.out")), QIODevice::Append);
        // The scheduler ends with the test program, even when the program is killed or crashes.
        FScheduler.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        FScheduler.start(scheduler, {QStringLiteral("-f"), QStringLiteral("-c"), FDir.filePath(QStringLiteral("cupsd.conf")),
                                     QStringLiteral("-s"), FDir.filePath(QStringLiteral("cups-files.conf"))});
        if (!FScheduler.waitForStarted(10000)) {
            Reason = QStringLiteral("cupsd did not start: ") + FScheduler.errorString();
            return;
        }
        QElapsedTimer t;
        t.start();
        while (!Answers()) {
            if (FScheduler.state() != QProcess::Running || t.elapsed() > 15000) {
                Reason = QStringLiteral("cupsd refused to run (%1): %2")
                             .arg(::geteuid() == 0 ? QStringLiteral("as root") : QStringLiteral("not as root"),
                                  Log().right(1500));
                Stop();
                return;
            }
            QThread::msleep(100);
        }
        Ok = true;
    }

    ~TPrintServer() { Stop(); }
    TPrintServer(const TPrintServer&) = delete;
    TPrintServer& operator=(const TPrintServer&) = delete;

    bool Ok = false;
    QString Reason; // why it is not running
    QString Socket; // what CUPS_SERVER names

    // Adds an enabled queue Name printing into the file Output of the server's folder, described
    // by Ppd; what lpadmin said when it fails.
    QString AddQueue(const QString& name, const QString& ppd, const QString& output)
    {
        // A connection to a scheduler that has just started is now and then refused at once
        // ("Bad file descriptor"); the next one is taken.
        QString said;
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (Run(FLpadmin, {QStringLiteral("-h"), Socket, QStringLiteral("-p"), name, QStringLiteral("-E"),
                               QStringLiteral("-v"), QStringLiteral("file://") + output, QStringLiteral("-P"), ppd},
                    &said))
                return QString();
            QThread::msleep(200);
        }
        return said.isEmpty() ? QStringLiteral("lpadmin failed") : said;
    }

    // A file name in the output folder, where the scheduler may write.
    QString OutputFile(const QString& name) const { return FDir.filePath(QStringLiteral("out/") + name); }

    // Whether Queue has no job left to print and Count finished ones, within Ms milliseconds.
    bool WaitForFinishedJobs(const QString& queue, int count, int ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            QString pending, finished;
            if (Run(FLpstat, {QStringLiteral("-h"), Socket, QStringLiteral("-o"), queue}, &pending) &&
                pending.trimmed().isEmpty() &&
                Run(FLpstat, {QStringLiteral("-h"), Socket, QStringLiteral("-W"), QStringLiteral("completed"),
                              QStringLiteral("-o"), queue},
                    &finished) &&
                finished.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size() >= count)
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    // The scheduler's log: what to show when a job went wrong.
    QString Log() const
    {
        QString text;
        for (const char* name : {"log/cupsd.out", "log/error_log"}) {
            QFile f(FDir.filePath(QString::fromLatin1(name)));
            if (f.open(QIODevice::ReadOnly))
                text += QString::fromLocal8Bit(f.readAll());
        }
        return text;
    }

private:
    static QString Find(const QString& program, const QStringList& extra)
    {
        const QString onPath = QStandardPaths::findExecutable(program);
        return onPath.isEmpty() && !extra.isEmpty() ? QStandardPaths::findExecutable(program, extra) : onPath;
    }

    // Runs a client tool against the server; its output goes to *Said.
    bool Run(const QString& program, const QStringList& args, QString* said = nullptr) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("CUPS_SERVER"));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, args);
        const bool done = p.waitForFinished(10000);
        if (!done)
            p.kill();
        if (said)
            *said = QString::fromLocal8Bit(p.readAll());
        return done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    bool Answers() const { return Run(FLpstat, {QStringLiteral("-h"), Socket, QStringLiteral("-r")}); }

    bool WriteConfiguration()
    {
        const QDir root(FDir.path());
        for (const char* sub : {"spool", "cache", "state", "tmp", "log", "out"})
            if (!root.mkpath(QString::fromLatin1(sub)))
                return false;
        // The scheduler refuses a configuration others may change, and the filters, which run as
        // its unprivileged user, must reach the printer descriptions kept under its root; the
        // file device is opened by the scheduler itself.
        const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
            QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        if (!QFile::setPermissions(FDir.path(), open) || !QFile::setPermissions(root.filePath(QStringLiteral("out")), open))
            return false;
        const QString d = FDir.path();
        const QString daemon = QStringLiteral(
            "Listen %1\n"
            "Browsing No\n"
            "BrowseLocalProtocols none\n"
            "DefaultShared No\n"
            "WebInterface No\n"
            "LogLevel debug\n"
            "MaxLogSize 0\n"
            // A job whose filters fail is ended, not kept while the printer is stopped: the test
            // sees a missing file at once instead of waiting for its time-out.
            "ErrorPolicy abort-job\n"
            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
            "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
            "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n</Policy>\n")
                                   .arg(Socket);
        const QString files = QStringLiteral(
            "ServerRoot %1\n"
            "RequestRoot %1/spool\n"
            "CacheDir %1/cache\n"
            "StateDir %1/state\n"
            "TempDir %1/tmp\n"
            "AccessLog %1/log/access_log\n"
            "ErrorLog %1/log/error_log\n"
            "PageLog %1/log/page_log\n"
            "Printcap %1/printcap\n"
            "FileDevice Yes\n")
                                  .arg(d);
        return Write(root.filePath(QStringLiteral("cupsd.conf")), daemon) &&
            Write(root.filePath(QStringLiteral("cups-files.conf")), files);
    }

    static bool Write(const QString& name, const QString& text)
    {
        QFile f(name);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) == text.toUtf8().size() &&
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }

    void Stop()
    {
        if (FScheduler.state() == QProcess::NotRunning)
            return;
        FScheduler.terminate();
        if (!FScheduler.waitForFinished(10000)) {
            FScheduler.kill();
            FScheduler.waitForFinished(5000);
        }
    }

    QTemporaryDir FDir{QDir::tempPath() + QStringLiteral("/dorrimal-cups-XXXXXX")};
    QProcess FScheduler; // after the folder: it is stopped before the folder is removed
    QString FLpadmin, FLpstat;
};

} // namespace testsupport
