// A stand-in for the program's start path, for the two-process single-instance tests. It reads its
// command line the way the window start path does, runs the single-instance test and then either
// ends as a second copy or serves as the running copy with a utility window, writing one line per
// event to standard output. Its behaviour is tuned by environment variables:
//   KVHELPER_TITLE        application title (default "Velmora Dorrimal")
//   KVHELPER_MODE         "close": only send the close request to the running copy
//   KVHELPER_CONNECT_MS, KVHELPER_SILENCE_MS   the sender's timeouts
//   KVHELPER_LISTEN_DELAY_MS   first copy: wait this long between the lock and the utility window
//   KVHELPER_WORK_MS      first copy: hand-over handler blocks this long (no event loop)
//   KVHELPER_BUSY_MS      first copy: hand-over handler runs an event loop this long (a modal dialog)
//   KVHELPER_MARK         first copy: file the handler creates when it has finished
//   KVHELPER_UID          switch to this user id before anything else (tests run as root)
#include "session/ParamsList.h"
#include "session/SingleInstance.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

void Say(const QString& line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int EnvInt(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

const char* ResultName(TKvSendResult result)
{
    switch (result) {
    case ksrAnswered: return "answered";
    case ksrNoReceiver: return "no-receiver";
    case ksrTimeout: return "timeout";
    case ksrBroken: return "broken";
    case ksrRefused: return "refused";
    }
    return "?";
}

} // namespace

int main(int argc, char** argv)
{
    const int uid = EnvInt("KVHELPER_UID", -1);
    if (uid >= 0 && (setgid(gid_t(uid)) != 0 || setuid(uid_t(uid)) != 0)) {
        std::perror("setuid");
        return 9;
    }
    QCoreApplication app(argc, argv);
    // As the program may; the lock records the executable's name, not this one.
    QCoreApplication::setApplicationName(QStringLiteral("Velmora Dorrimal"));
    QString title = qEnvironmentVariable("KVHELPER_TITLE");
    if (title.isEmpty())
        title = QStringLiteral("Velmora Dorrimal");
    TKvInstanceTimeouts timeouts;
    timeouts.ConnectMs = EnvInt("KVHELPER_CONNECT_MS", timeouts.ConnectMs);
    timeouts.SilenceMs = EnvInt("KVHELPER_SILENCE_MS", timeouts.SilenceMs);

    if (qEnvironmentVariable("KVHELPER_MODE") == QLatin1String("close")) {
        const bool sent = SendCloseRequest(title, timeouts);
        Say(sent ? QStringLiteral("close sent") : QStringLiteral("close failed"));
        return sent ? 0 : 1;
    }

    TKvParamsList params;
    params.LoadFromArguments(QCoreApplication::arguments());
    TKvSendResult sent = ksrNoReceiver;
    if (!ActivatePrevInstance(title, title, params.GetParamSwitch(QStringLiteral("/open:")), timeouts, &sent)) {
        Say(QStringLiteral("second %1").arg(QLatin1String(ResultName(sent))));
        return 0;
    }

    QThread::msleep(EnvInt("KVHELPER_LISTEN_DELAY_MS", 0));
    TKvUtilWindow window(nullptr, title);
    if (!window.IsListening()) {
        Say(QStringLiteral("not listening"));
        return 3;
    }
    const int workMs = EnvInt("KVHELPER_WORK_MS", 0);
    const int busyMs = EnvInt("KVHELPER_BUSY_MS", 0);
    const QString mark = qEnvironmentVariable("KVHELPER_MARK");

    window.OnBringForward = [](TKvUtilWindow*) { Say(QStringLiteral("forward")); };
    window.OnWMCopyData = [&](TKvUtilWindow*, quint32 from, qint32 dataType, const QString& data) {
        Say(QStringLiteral("copydata %1 %2 %3").arg(from).arg(dataType).arg(data));
        if (dataType != kvdHandOver)
            return;
        TKvParamsList received;
        received.LoadFromString(data);
        const QString file = received.GetParamValue(QStringLiteral("/open:"));
        if (workMs > 0)
            QThread::msleep(workMs);
        if (busyMs > 0) {
            QEventLoop loop;
            QTimer::singleShot(busyMs, &loop, &QEventLoop::quit);
            loop.exec();
        }
        Say(QStringLiteral("open %1").arg(file));
        Say(QStringLiteral("exists %1").arg(!file.isEmpty() && QFileInfo::exists(file) ? 1 : 0));
        if (!mark.isEmpty()) {
            QFile f(mark);
            if (f.open(QIODevice::WriteOnly))
                f.write(file.toUtf8());
        }
        Say(QStringLiteral("handled"));
    };
    window.OnTerminate = [](TKvUtilWindow*) {
        Say(QStringLiteral("terminate"));
        QCoreApplication::quit();
    };
    window.OnMessage = [](TKvMessage& message, bool&) {
        Say(QStringLiteral("message %1 %2").arg(message.Msg).arg(message.WParam));
    };
    Say(QStringLiteral("ready %1").arg(QCoreApplication::applicationPid()));
    return app.exec();
}
