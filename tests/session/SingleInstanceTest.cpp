// One running copy per user: the lock, the utility window's messages, and hand-overs between two
// real processes (the helper program kvinstancehelper stands in for the program's start path).
#include "session/ParamsList.h"
#include "session/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#ifndef KV_INSTANCE_HELPER
#error "KV_INSTANCE_HELPER must name the helper program"
#endif

namespace {

const QString kTitle = QStringLiteral("Velmora Dorrimal");

// Runs f on a thread of its own while this thread's event loop serves the utility window: a
// sender blocks until its answer, which the window can only give from the event loop.
template <typename F>
auto Beside(F f) -> decltype(f())
{
    decltype(f()) result{};
    QEventLoop loop;
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    std::thread thread([&] {
        result = f();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    thread.join();
    return result;
}

QByteArray RequestFrame(quint32 magic, quint32 msg, quint32 wParam, qint32 dataType, const QByteArray& text,
                        quint32 length)
{
    QByteArray frame(20, '\0');
    qToLittleEndian(magic, frame.data());
    qToLittleEndian(msg, frame.data() + 4);
    qToLittleEndian(wParam, frame.data() + 8);
    qToLittleEndian(quint32(dataType), frame.data() + 12);
    qToLittleEndian(length, frame.data() + 16);
    return frame + text;
}

constexpr quint32 kMagic = 0x314D764B; // "KvM1"

// Writes bytes to a socket path from a plain client and says whether the other end then closed
// the connection without a word.
bool DroppedAfter(const QString& path, const QByteArray& bytes)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(5000))
        return false;
    socket.write(bytes);
    socket.waitForBytesWritten(5000);
    QByteArray answer;
    while (socket.state() == QLocalSocket::ConnectedState && socket.waitForReadyRead(5000))
        answer += socket.readAll();
    answer += socket.readAll();
    return answer.isEmpty() && socket.state() != QLocalSocket::ConnectedState;
}

// One helper process and the lines it has written.
class THelper {
public:
    THelper(const QString& runtime, const QStringList& args, const QStringList& env = {})
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        for (const QString& pair : env)
            e.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        P.setProcessEnvironment(e);
        P.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        P.start(QStringLiteral(KV_INSTANCE_HELPER), args);
        if (P.waitForStarted(10000))
            Pid = P.processId();
    }
    ~THelper()
    {
        if (P.state() != QProcess::NotRunning) {
            P.kill();
            P.waitForFinished(5000);
        }
    }
    // Waits until a line that begins with prefix has come, and returns it (empty on timeout).
    QString WaitFor(const QString& prefix, int ms = 20000)
    {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            Read();
            for (const QString& line : FLines)
                if (line.startsWith(prefix))
                    return line;
            if (clock.elapsed() > ms)
                return QString();
            if (P.state() == QProcess::NotRunning) {
                Read();
                for (const QString& line : FLines)
                    if (line.startsWith(prefix))
                        return line;
                return QString();
            }
            P.waitForReadyRead(100);
        }
    }
    // Waits until count lines begin with prefix, and returns them.
    QStringList WaitForAll(const QString& prefix, int count, int ms = 20000)
    {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            Read();
            QStringList found;
            for (const QString& line : FLines)
                if (line.startsWith(prefix))
                    found << line;
            if (found.size() >= count || clock.elapsed() > ms || P.state() == QProcess::NotRunning)
                return found;
            P.waitForReadyRead(100);
        }
    }
    QStringList Lines()
    {
        Read();
        return FLines;
    }
    bool Finish(int ms = 20000)
    {
        return P.waitForFinished(ms) && P.exitStatus() == QProcess::NormalExit;
    }
    QProcess P;
    qint64 Pid = 0; // kept: QProcess forgets it when the process ends

private:
    void Read()
    {
        FPartial += QString::fromUtf8(P.readAllStandardOutput());
        qsizetype end;
        while ((end = FPartial.indexOf(QLatin1Char('\n'))) >= 0) {
            FLines << FPartial.left(end);
            FPartial.remove(0, end + 1);
        }
    }
    QStringList FLines;
    QString FPartial;
};

class SingleInstance : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FRuntime.isValid());
        FOldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", FRuntime.path().toLocal8Bit());
    }
    void TearDown() override
    {
        ReleaseInstanceLock();
        if (FOldRuntime.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", FOldRuntime);
    }
    QString Runtime() const { return FRuntime.path(); }
    QString LockFile() const { return Runtime() + QStringLiteral("/Velmora Dorrimal.lock"); }
    QString SocketFile() const { return Runtime() + QStringLiteral("/Velmora Dorrimal.socket"); }
    // A project file in a folder with blanks in both names.
    QString ProjectWithBlanks()
    {
        const QString folder = FFiles.path() + QStringLiteral("/my calendars");
        QDir().mkpath(folder);
        const QString path = folder + QStringLiteral("/page one.vqp");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return path;
    }
    QString Mark() const { return FFiles.path() + QStringLiteral("/handled.mark"); }

    QTemporaryDir FRuntime;
    QTemporaryDir FFiles;
    QByteArray FOldRuntime;
};

struct TRecorder {
    QStringList Log;
    void Attach(TKvUtilWindow& w)
    {
        w.OnBringForward = [this](TKvUtilWindow*) { Log << QStringLiteral("forward"); };
        w.OnWMCopyData = [this](TKvUtilWindow*, quint32 from, qint32 dataType, const QString& data) {
            Log << QStringLiteral("copydata %1 %2 %3").arg(from).arg(dataType).arg(data);
        };
        w.OnTerminate = [this](TKvUtilWindow*) { Log << QStringLiteral("terminate"); };
        w.OnMessage = [this](TKvMessage& m, bool& handled) {
            Log << QStringLiteral("message %1 %2").arg(m.Msg).arg(m.WParam);
            if (m.Msg == 0x1234) {
                m.Result = 42;
                handled = true;
            }
        };
    }
};

} // namespace

// --- In one process --------------------------------------------------------------------------

TEST_F(SingleInstance, NamesLiveInTheRuntimeFolder)
{
    EXPECT_EQ(KvInstanceFolder(), Runtime());
    EXPECT_EQ(KvInstanceLockFile(kTitle), LockFile());
    EXPECT_EQ(KvUtilWindowSocket(kTitle), SocketFile());
    EXPECT_EQ(KvUtilWindowSocket(QStringLiteral("a/b")), Runtime() + QStringLiteral("/a_b.socket"));
}

TEST_F(SingleInstance, FirstCopyHoldsTheLockAndListensForItsUserOnly)
{
    EXPECT_FALSE(HoldsInstanceLock());
    EXPECT_TRUE(ActivatePrevInstance(kTitle, kTitle, QString()));
    EXPECT_TRUE(HoldsInstanceLock());
    EXPECT_TRUE(QFileInfo::exists(LockFile()));
    EXPECT_TRUE(ActivatePrevInstance(kTitle, kTitle, QString())); // asking again changes nothing
    {
        TKvUtilWindow window(nullptr, kTitle);
        EXPECT_EQ(window.WindowText(), kTitle);
        ASSERT_TRUE(window.IsListening());
        struct stat st {};
        ASSERT_EQ(stat(QFile::encodeName(SocketFile()).constData(), &st), 0);
        EXPECT_TRUE(S_ISSOCK(st.st_mode));
        EXPECT_EQ(st.st_uid, geteuid());
        EXPECT_EQ(st.st_mode & 077, 0u) << std::oct << st.st_mode;
    }
    EXPECT_FALSE(QFileInfo::exists(SocketFile())); // the window takes its socket along

    ReleaseInstanceLock();
    EXPECT_FALSE(HoldsInstanceLock());
    EXPECT_FALSE(QFileInfo::exists(LockFile()));
    // Without the lock a window never takes the name (a test of the main window, say).
    TKvUtilWindow stray(nullptr, kTitle);
    EXPECT_FALSE(stray.IsListening());
}

TEST_F(SingleInstance, WindowRaisesItsEventsByMessage)
{
    ASSERT_TRUE(ActivatePrevInstance(kTitle, kTitle, QString()));
    TKvUtilWindow window(nullptr, kTitle);
    ASSERT_TRUE(window.IsListening());
    TRecorder r;
    r.Attach(window);
    const QString target = SocketFile();

    // The hand-over brings the application forward first.
    const QString text = QStringLiteral("/open:\"/tmp/my dir/page one.vqp\"");
    EXPECT_TRUE(Beside([&] { return SendCopyData(77, target, kvdHandOver, text); }));
    EXPECT_EQ(r.Log, QStringList({QStringLiteral("forward"), QStringLiteral("copydata 77 1 ") + text}));

    // Other data types are handed on without coming forward.
    r.Log.clear();
    EXPECT_TRUE(Beside([&] { return SendCopyData(78, target, 5, QStringLiteral("h\xe9llo \u65e5")); }));
    EXPECT_EQ(r.Log, QStringList({QStringLiteral("copydata 78 5 h\xe9llo \u65e5")}));

    // An empty text arrives empty.
    r.Log.clear();
    EXPECT_TRUE(Beside([&] { return SendCopyData(79, target, kvdHandOver, QString()); }));
    EXPECT_EQ(r.Log, QStringList({QStringLiteral("forward"), QStringLiteral("copydata 79 1 ")}));

    // The close request.
    r.Log.clear();
    EXPECT_TRUE(Beside([&] { return SendCloseRequest(kTitle); }));
    EXPECT_EQ(r.Log, QStringList({QStringLiteral("terminate")}));

    // The activate-application message with another parameter goes to OnMessage; unhandled, 0.
    r.Log.clear();
    TKvMessage activate;
    activate.Msg = kvmActivateApplication;
    activate.WParam = 7;
    activate.Result = 99;
    EXPECT_EQ(Beside([&] { return SendKvMessage(target, activate); }), ksrAnswered);
    EXPECT_EQ(activate.Result, 0);
    EXPECT_EQ(r.Log, QStringList({QStringLiteral("message %1 7").arg(kvmActivateApplication)}));

    // A message the handler takes gives the handler's result.
    r.Log.clear();
    TKvMessage other;
    other.Msg = 0x1234;
    other.WParam = 3;
    EXPECT_EQ(Beside([&] { return SendKvMessage(target, other); }), ksrAnswered);
    EXPECT_EQ(other.Result, 42);
    EXPECT_EQ(r.Log, QStringList({QStringLiteral("message 4660 3")}));
}

// While the owner holds messages (a modal dialog is open), a hand-over and a close request wait,
// their senders waiting with them, and are handled in order once the hold ends.
TEST_F(SingleInstance, HeldMessagesWaitAndTheirSendersWithThem)
{
    ASSERT_TRUE(ActivatePrevInstance(kTitle, kTitle, QString()));
    TKvUtilWindow window(nullptr, kTitle);
    ASSERT_TRUE(window.IsListening());
    TRecorder r;
    r.Attach(window);
    bool hold = true;
    window.HoldWhile = [&hold] { return hold; };
    // The hold ends a while after both requests were sent; until then nothing is handled.
    QStringList seenWhileHeld;
    QTimer::singleShot(1500, &window, [&] {
        seenWhileHeld = r.Log;
        hold = false;
    });
    const QString text = QStringLiteral("/open:/tmp/page.vqp");
    std::thread closer;
    const bool handedOver = Beside([&] {
        closer = std::thread([] { QThread::msleep(300); SendCloseRequest(kTitle); });
        return SendCopyData(5, SocketFile(), kvdHandOver, text);
    });
    EXPECT_TRUE(handedOver);
    EXPECT_TRUE(seenWhileHeld.isEmpty()) << seenWhileHeld.join(QLatin1Char('|')).toStdString();
    QElapsedTimer waited;
    waited.start();
    while (r.Log.size() < 3 && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    closer.join();
    EXPECT_EQ(r.Log, QStringList({QStringLiteral("forward"), QStringLiteral("copydata 5 1 ") + text,
                                  QStringLiteral("terminate")}));
}

TEST_F(SingleInstance, PerformHandlesAMessageWithoutASocket)
{
    TKvUtilWindow window(nullptr, kTitle); // not listening: no lock
    TRecorder r;
    r.Attach(window);
    TKvMessage m;
    m.Msg = kvmCopyData;
    m.WParam = 5;
    m.DataType = kvdHandOver;
    m.Text = QStringLiteral("/open:x.vqp");
    window.Perform(m);
    EXPECT_EQ(m.Result, 1);
    EXPECT_EQ(r.Log, QStringList({QStringLiteral("forward"), QStringLiteral("copydata 5 1 /open:x.vqp")}));

    // Without handlers nothing is raised and the messages are still answered.
    TKvUtilWindow bare(nullptr, kTitle);
    m.Result = 0;
    bare.Perform(m);
    EXPECT_EQ(m.Result, 1);
    TKvMessage close;
    close.Msg = kvmActivateApplication;
    close.WParam = kvaCloseApplication;
    bare.Perform(close);
    EXPECT_EQ(close.Result, 1);
}

TEST_F(SingleInstance, AFailingBringForwardDoesNotStopTheHandOver)
{
    ASSERT_TRUE(ActivatePrevInstance(kTitle, kTitle, QString()));
    TKvUtilWindow window(nullptr, kTitle);
    TRecorder r;
    r.Attach(window);
    window.OnBringForward = [](TKvUtilWindow*) { throw std::runtime_error("no window manager"); };
    EXPECT_TRUE(Beside([&] { return SendCopyData(1, SocketFile(), kvdHandOver, QStringLiteral("/open:a")); }));
    EXPECT_EQ(r.Log, QStringList({QStringLiteral("copydata 1 1 /open:a")}));
}

TEST_F(SingleInstance, NoReceiverIsNoWait)
{
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(SendCopyData(1, QString(), kvdHandOver, QStringLiteral("/open:a")));
    EXPECT_FALSE(SendCopyData(1, Runtime() + QStringLiteral("/nobody.socket"), kvdHandOver, QString()));
    TKvMessage m;
    EXPECT_EQ(SendKvMessage(Runtime() + QStringLiteral("/nobody.socket"), m), ksrNoReceiver);
    EXPECT_FALSE(SendCloseRequest(QStringLiteral("No Such Program")));
    EXPECT_LT(clock.elapsed(), 2000);
}

TEST_F(SingleInstance, MalformedRequestsAreDroppedAndTheWindowGoesOn)
{
    ASSERT_TRUE(ActivatePrevInstance(kTitle, kTitle, QString()));
    TKvUtilWindow window(nullptr, kTitle);
    TRecorder r;
    r.Attach(window);
    const QString target = SocketFile();

    const QByteArray garbage("GET / HTTP/1.0\r\n\r\nxxxxxxxxxxxx");
    EXPECT_TRUE(Beside([&] { return DroppedAfter(target, garbage); }));
    // A length beyond any file name is not trusted, and not waited for.
    const QByteArray huge = RequestFrame(kMagic, kvmCopyData, 1, 1, QByteArray("abc"), 0x7FFFFFFF);
    EXPECT_TRUE(Beside([&] { return DroppedAfter(target, huge); }));
    EXPECT_TRUE(r.Log.isEmpty()) << r.Log.join(QLatin1Char('|')).toStdString();

    // A well-formed request on a raw connection is answered.
    EXPECT_TRUE(Beside([&] { return SendCopyData(9, target, kvdHandOver, QStringLiteral("/open:b")); }));
    EXPECT_EQ(r.Log, QStringList({QStringLiteral("forward"), QStringLiteral("copydata 9 1 /open:b")}));
}

TEST_F(SingleInstance, AWindowThatItsHandlerDestroysStillEndsTheExchange)
{
    ASSERT_TRUE(ActivatePrevInstance(kTitle, kTitle, QString()));
    auto* window = new TKvUtilWindow(nullptr, kTitle);
    ASSERT_TRUE(window->IsListening());
    bool terminated = false;
    window->OnTerminate = [&window, &terminated](TKvUtilWindow*) {
        terminated = true;
        TKvUtilWindow* doomed = window;
        window = nullptr;
        delete doomed; // nothing of the handler is used after this
    };
    EXPECT_TRUE(Beside([&] { return SendCloseRequest(kTitle); }));
    EXPECT_TRUE(terminated);
    EXPECT_EQ(window, nullptr);
    EXPECT_FALSE(QFileInfo::exists(SocketFile()));
}

// --- Two real processes ----------------------------------------------------------------------

TEST_F(SingleInstance, SecondCopyHandsOverAPathWithBlanksAndEnds)
{
    const QString project = ProjectWithBlanks();
    THelper first(Runtime(), {});
    ASSERT_FALSE(first.WaitFor(QStringLiteral("ready")).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(LockFile()));
    EXPECT_TRUE(QFileInfo::exists(SocketFile()));

    THelper second(Runtime(), {QStringLiteral("/open:") + project});
    ASSERT_TRUE(second.Finish());
    EXPECT_EQ(second.P.exitCode(), 0);
    EXPECT_EQ(second.Lines(), QStringList({QStringLiteral("second answered")}));

    ASSERT_FALSE(first.WaitFor(QStringLiteral("handled")).isEmpty());
    const QStringList lines = first.Lines();
    ASSERT_EQ(lines.size(), 6) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("ready ")));
    EXPECT_EQ(lines[1], QStringLiteral("forward"));
    // The quotes the sender put around the path, and the sender's process id as "From".
    EXPECT_EQ(lines[2], QStringLiteral("copydata %1 1 /open:\"%2\"").arg(second.Pid).arg(project));
    EXPECT_EQ(lines[3], QStringLiteral("open ") + project);
    EXPECT_EQ(lines[4], QStringLiteral("exists 1"));
    EXPECT_EQ(lines[5], QStringLiteral("handled"));
    EXPECT_EQ(first.P.state(), QProcess::Running);

    // The first copy goes on serving: a second start with the switch in capitals and the quotes
    // given on the command line.
    THelper third(Runtime(), {QStringLiteral("/OPEN:\"") + project + QStringLiteral("\"")});
    ASSERT_TRUE(third.Finish());
    EXPECT_EQ(third.Lines(), QStringList({QStringLiteral("second answered")}));
    ASSERT_FALSE(first.WaitFor(QStringLiteral("copydata %1").arg(third.Pid)).isEmpty());
    EXPECT_EQ(first.WaitFor(QStringLiteral("copydata %1").arg(third.Pid)),
              QStringLiteral("copydata %1 1 /open:\"%2\"").arg(third.Pid).arg(project));
}

TEST_F(SingleInstance, SecondCopyWithoutSwitchOnlyBringsTheFirstForward)
{
    THelper first(Runtime(), {});
    ASSERT_FALSE(first.WaitFor(QStringLiteral("ready")).isEmpty());
    THelper second(Runtime(), {});
    ASSERT_TRUE(second.Finish());
    EXPECT_EQ(second.P.exitCode(), 0);
    EXPECT_EQ(second.Lines(), QStringList({QStringLiteral("second answered")}));
    ASSERT_FALSE(first.WaitFor(QStringLiteral("handled")).isEmpty());
    const QStringList lines = first.Lines();
    EXPECT_EQ(lines.mid(1), QStringList({QStringLiteral("forward"),
                                         QStringLiteral("copydata %1 1 ").arg(second.Pid),
                                         QStringLiteral("open "), QStringLiteral("exists 0"),
                                         QStringLiteral("handled")}));
}

TEST_F(SingleInstance, HandOverWaitsUntilTheFirstCopyHasHandledIt)
{
    const QString project = ProjectWithBlanks();
    THelper first(Runtime(), {}, {QStringLiteral("KVHELPER_WORK_MS=1500"), QStringLiteral("KVHELPER_MARK=") + Mark()});
    ASSERT_FALSE(first.WaitFor(QStringLiteral("ready")).isEmpty());
    QElapsedTimer clock;
    clock.start();
    THelper second(Runtime(), {QStringLiteral("/open:") + project});
    ASSERT_TRUE(second.Finish());
    EXPECT_GE(clock.elapsed(), 1400);
    EXPECT_EQ(second.Lines(), QStringList({QStringLiteral("second answered")}));
    // The handler's work was done before the second copy ended.
    QFile mark(Mark());
    ASSERT_TRUE(mark.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(mark.readAll()), project);
}

TEST_F(SingleInstance, ASaveQuestionInTheFirstCopyKeepsTheSecondWaiting)
{
    // The handler runs an event loop (as a modal dialog does) for longer than the sender's
    // silence timeout; the signs of life keep the sender waiting for the real answer.
    // The silence allowed is four signs of life long, so a test machine under load does not
    // miss one by chance.
    THelper first(Runtime(), {}, {QStringLiteral("KVHELPER_BUSY_MS=7000")});
    ASSERT_FALSE(first.WaitFor(QStringLiteral("ready")).isEmpty());
    QElapsedTimer clock;
    clock.start();
    THelper second(Runtime(), {QStringLiteral("/open:a.vqp")}, {QStringLiteral("KVHELPER_SILENCE_MS=4500")});
    ASSERT_TRUE(second.Finish());
    // It waited well past its own silence limit, for the answer, not for a timeout.
    EXPECT_GE(clock.elapsed(), 5500);
    EXPECT_EQ(second.Lines(), QStringList({QStringLiteral("second answered")}));
}

TEST_F(SingleInstance, AHungFirstCopyDoesNotHangTheSecond)
{
    THelper first(Runtime(), {}, {QStringLiteral("KVHELPER_WORK_MS=6000")});
    ASSERT_FALSE(first.WaitFor(QStringLiteral("ready")).isEmpty());
    QElapsedTimer clock;
    clock.start();
    THelper second(Runtime(), {QStringLiteral("/open:a.vqp")}, {QStringLiteral("KVHELPER_SILENCE_MS=1000")});
    ASSERT_TRUE(second.Finish());
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(second.P.exitCode(), 0);
    EXPECT_EQ(second.Lines(), QStringList({QStringLiteral("second timeout")}));
    // The first copy still finishes its work.
    EXPECT_FALSE(first.WaitFor(QStringLiteral("handled")).isEmpty());
}

TEST_F(SingleInstance, CloseRequestReachesOnTerminate)
{
    THelper first(Runtime(), {});
    ASSERT_FALSE(first.WaitFor(QStringLiteral("ready")).isEmpty());
    THelper closer(Runtime(), {}, {QStringLiteral("KVHELPER_MODE=close")});
    ASSERT_TRUE(closer.Finish());
    EXPECT_EQ(closer.P.exitCode(), 0);
    EXPECT_EQ(closer.Lines(), QStringList({QStringLiteral("close sent")}));
    ASSERT_TRUE(first.Finish());
    EXPECT_EQ(first.P.exitCode(), 0);
    EXPECT_EQ(first.Lines().mid(1), QStringList({QStringLiteral("terminate")}));
    // A copy that ends cleanly takes its lock and socket along.
    EXPECT_FALSE(QFileInfo::exists(LockFile()));
    EXPECT_FALSE(QFileInfo::exists(SocketFile()));
    // With no copy left, the close request finds nobody.
    THelper again(Runtime(), {}, {QStringLiteral("KVHELPER_MODE=close")});
    ASSERT_TRUE(again.Finish());
    EXPECT_EQ(again.Lines(), QStringList({QStringLiteral("close failed")}));
}

TEST_F(SingleInstance, AStaleLockFromAKilledCopyDoesNotBlock)
{
    THelper killed(Runtime(), {});
    ASSERT_FALSE(killed.WaitFor(QStringLiteral("ready")).isEmpty());
    killed.P.kill(); // SIGKILL: no clean-up at all
    ASSERT_TRUE(killed.P.waitForFinished(10000));
    EXPECT_EQ(killed.P.exitStatus(), QProcess::CrashExit);
    EXPECT_TRUE(QFileInfo::exists(LockFile()));
    EXPECT_TRUE(QFileInfo::exists(SocketFile()));

    // The next start is the first copy, at once, whatever it was asked to open.
    QElapsedTimer clock;
    clock.start();
    THelper next(Runtime(), {QStringLiteral("/open:a.vqp")});
    ASSERT_FALSE(next.WaitFor(QStringLiteral("ready")).isEmpty());
    EXPECT_LT(clock.elapsed(), 4000);

    // And it owns the name now: a further start hands over to it.
    const QString project = ProjectWithBlanks();
    THelper second(Runtime(), {QStringLiteral("/open:") + project});
    ASSERT_TRUE(second.Finish());
    EXPECT_EQ(second.Lines(), QStringList({QStringLiteral("second answered")}));
    EXPECT_EQ(next.WaitFor(QStringLiteral("open ")), QStringLiteral("open ") + project);

    THelper closer(Runtime(), {}, {QStringLiteral("KVHELPER_MODE=close")});
    ASSERT_TRUE(closer.Finish());
    ASSERT_TRUE(next.Finish());
    EXPECT_EQ(next.P.exitCode(), 0);
}

TEST_F(SingleInstance, ALockNamingAReusedProcessIdDoesNotBlock)
{
    // A lock as a killed copy leaves it, whose process id a live process of the same name has
    // taken since (this test program stands in for it). QLockFile takes it for a live lock;
    // no copy listens and nobody holds the file lock, so the next start takes it over.
    const QByteArray contents = QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                                QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '\n' +
                                QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' +
                                QSysInfo::bootUniqueId() + '\n';
    {
        QFile lock(LockFile());
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(contents);
    }
    QLockFile probe(LockFile());
    ASSERT_FALSE(probe.tryLock(0)); // what QLockFile alone makes of it

    THelper next(Runtime(), {QStringLiteral("/open:a.vqp")}, {QStringLiteral("KVHELPER_CONNECT_MS=1000")});
    ASSERT_FALSE(next.WaitFor(QStringLiteral("ready")).isEmpty()) << next.Lines().join(QLatin1Char('|')).toStdString();
    // While it runs, its lock is a real one.
    QLockFile again(LockFile());
    EXPECT_FALSE(again.tryLock(0));
    EXPECT_FALSE(again.removeStaleLockFile());
}

TEST_F(SingleInstance, SecondCopyWaitsForAFirstCopyThatIsStillStarting)
{
    // The first copy holds the lock but opens its utility window only after 1.5 s.
    THelper first(Runtime(), {}, {QStringLiteral("KVHELPER_LISTEN_DELAY_MS=1500")});
    QElapsedTimer clock;
    clock.start();
    while (!QFileInfo::exists(LockFile()) && clock.elapsed() < 10000)
        QThread::msleep(10);
    ASSERT_TRUE(QFileInfo::exists(LockFile()));
    THelper second(Runtime(), {QStringLiteral("/open:b.vqp")});
    ASSERT_TRUE(second.Finish());
    EXPECT_EQ(second.Lines(), QStringList({QStringLiteral("second answered")}));
    EXPECT_EQ(first.WaitFor(QStringLiteral("open ")), QStringLiteral("open b.vqp"));
}

TEST_F(SingleInstance, SeveralSecondCopiesAtOnceAreAllHandedOver)
{
    THelper first(Runtime(), {}, {QStringLiteral("KVHELPER_WORK_MS=200")});
    ASSERT_FALSE(first.WaitFor(QStringLiteral("ready")).isEmpty());
    std::vector<std::unique_ptr<THelper>> seconds;
    for (int i = 0; i < 4; ++i)
        seconds.push_back(std::make_unique<THelper>(Runtime(), QStringList{QStringLiteral("/open:f%1.vqp").arg(i)}));
    for (auto& s : seconds) {
        ASSERT_TRUE(s->Finish());
        EXPECT_EQ(s->Lines(), QStringList({QStringLiteral("second answered")}));
    }
    QStringList opened = first.WaitForAll(QStringLiteral("open "), 4);
    opened.sort();
    EXPECT_EQ(opened, QStringList({QStringLiteral("open f0.vqp"), QStringLiteral("open f1.vqp"),
                                   QStringLiteral("open f2.vqp"), QStringLiteral("open f3.vqp")}));
}

TEST_F(SingleInstance, AnotherUsersClientIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run a copy as another user";
    constexpr int kNobody = 65534;
    // The running copy belongs to "nobody", in a runtime folder of its own.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_EQ(chown(QFile::encodeName(folder.path()).constData(), kNobody, kNobody), 0);
    THelper first(folder.path(), {}, {QStringLiteral("KVHELPER_UID=%1").arg(kNobody)});
    ASSERT_FALSE(first.WaitFor(QStringLiteral("ready")).isEmpty());
    const QString socket = folder.path() + QStringLiteral("/Velmora Dorrimal.socket");

    // Root may pass the folder's and the socket's permissions, but not the peer check: the sender
    // refuses a server of another user ...
    TKvMessage m;
    m.Msg = kvmCopyData;
    m.DataType = kvdHandOver;
    m.Text = QStringLiteral("/open:x.vqp");
    EXPECT_EQ(SendKvMessage(socket, m), ksrRefused);
    // ... and the server drops a client of another user unheard.
    const QByteArray text("/open:x.vqp");
    EXPECT_TRUE(DroppedAfter(socket, RequestFrame(kMagic, kvmCopyData, 1, 1, text, quint32(text.size()))));
    const QByteArray close;
    EXPECT_TRUE(DroppedAfter(socket, RequestFrame(kMagic, kvmActivateApplication, kvaCloseApplication, 0, close, 0)));
    EXPECT_EQ(first.Lines().size(), 1) << first.Lines().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(first.P.state(), QProcess::Running);
}
