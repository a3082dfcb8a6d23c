#include "session/SingleInstance.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <QElapsedTimer>
#include <memory>

#if defined(Q_OS_UNIX)
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace {

// Wire format, little-endian. A request: magic "KvM1", message, wParam, data type, text length,
// then the text in UTF-8 (no terminator). An answer: 8 bytes, tag and value; "KvW1" is a sign of
// life while the handler runs, "KvR1" the result after it returned.
constexpr quint32 kRequestMagic = 0x314D764B; // "KvM1"
constexpr quint32 kWorkingTag = 0x3157764B;   // "KvW1"
constexpr quint32 kResultTag = 0x3152764B;    // "KvR1"
constexpr qsizetype kHeaderSize = 20;
constexpr qsizetype kAnswerSize = 8;
// A hand-over is one file name; anything longer is not ours.
constexpr qsizetype kMaxText = 1 << 20;
constexpr int kAliveMs = 1000;
// A client that connects and does not finish its request in this time is dropped.
constexpr int kIdleMs = 10000;

std::unique_ptr<QLockFile>& InstanceLock()
{
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

QString SafeName(const QString& name)
{
    QString s = name;
    s.replace(QLatin1Char('/'), QLatin1Char('_'));
    s.replace(QChar(u'\0'), QLatin1Char('_'));
    return s;
}

QString InstanceFile(const QString& name, const char* extension)
{
    const QString folder = KvInstanceFolder();
    if (folder.isEmpty())
        return QString();
    return folder + QLatin1Char('/') + SafeName(name) + QLatin1String(extension);
}

// The kernel's word on who is at the other end of a connected local socket.
bool PeerIsSameUser(qintptr descriptor)
{
    if (descriptor < 0)
        return false;
#if defined(Q_OS_LINUX)
    ucred cred{};
    socklen_t size = sizeof(cred);
    if (getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0)
        return false;
    return cred.uid == geteuid();
#elif defined(Q_OS_UNIX)
    uid_t uid = 0;
    gid_t gid = 0;
    if (getpeereid(int(descriptor), &uid, &gid) != 0)
        return false;
    return uid == geteuid();
#else
    return true; // the socket's user-only access is the guard
#endif
}

void PutU32(char* at, quint32 value)
{
    qToLittleEndian(value, at);
}

quint32 GetU32(const char* at)
{
    return qFromLittleEndian<quint32>(at);
}

void WriteAnswer(QLocalSocket* socket, quint32 tag, qint32 value)
{
    char answer[kAnswerSize];
    PutU32(answer, tag);
    PutU32(answer + 4, quint32(value));
    socket->write(answer, kAnswerSize);
    socket->flush();
}

// Qt waits forever on -1; a caller's zero or less means "at once".
int Positive(int ms)
{
    return ms > 0 ? ms : 1;
}

} // namespace

QString KvInstanceFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString KvInstanceLockFile(const QString& mutexName)
{
    return InstanceFile(mutexName, ".lock");
}

QString KvUtilWindowSocket(const QString& windowText)
{
    return InstanceFile(windowText, ".socket");
}

bool HoldsInstanceLock()
{
    return InstanceLock() && InstanceLock()->isLocked();
}

void ReleaseInstanceLock()
{
    InstanceLock().reset();
}

bool ActivatePrevInstance(const QString& mutexName, const QString& windowText, const QString& data,
                          const TKvInstanceTimeouts& timeouts, TKvSendResult* sent)
{
    if (sent)
        *sent = ksrNoReceiver;
    if (HoldsInstanceLock())
        return true;
    const QString lockName = KvInstanceLockFile(mutexName);
    if (lockName.isEmpty())
        return true; // no private runtime folder: no lock can be made, so this is the first copy
    auto lock = std::make_unique<QLockFile>(lockName);
    // Stale only when the holder is gone (its process, and the file lock it keeps), never by age:
    // the first copy may run for weeks.
    lock->setStaleLockTime(0);

    const QString target = KvUtilWindowSocket(windowText);
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (lock->tryLock(0)) {
            InstanceLock() = std::move(lock);
            return true;
        }
        if (lock->error() != QLockFile::LockFailedError)
            return true; // the lock cannot be created: behave as the first copy

        TKvMessage message;
        message.Msg = kvmCopyData;
        message.WParam = quint32(QCoreApplication::applicationPid());
        message.DataType = kvdHandOver;
        message.Text = data;
        const TKvSendResult result = SendKvMessage(target, message, timeouts);
        if (result != ksrNoReceiver) {
            if (sent)
                *sent = result;
            return false;
        }
        // Locked but not listening: the running copy is still starting, or just ending. Or the
        // lock names a dead copy whose process id now belongs to a process of the same name,
        // which fools QLockFile's check; the file lock a live holder keeps tells them apart.
        if (clock.elapsed() >= timeouts.ConnectMs) {
            if (lock->removeStaleLockFile() && lock->tryLock(0)) {
                InstanceLock() = std::move(lock);
                return true;
            }
            return false;
        }
        QThread::msleep(100);
    }
}

TKvSendResult SendKvMessage(const QString& target, TKvMessage& message, const TKvInstanceTimeouts& timeouts)
{
    if (target.isEmpty())
        return ksrNoReceiver;
    const QByteArray text = message.Text.toUtf8();
    if (text.size() > kMaxText)
        return ksrRefused;

    QLocalSocket socket;
    socket.connectToServer(target);
    if (!socket.waitForConnected(Positive(timeouts.ConnectMs)))
        return ksrNoReceiver;
    // The folder is the user's own; this only matters when someone pointed it elsewhere.
    if (!PeerIsSameUser(socket.socketDescriptor())) {
        socket.abort();
        return ksrRefused;
    }

    QByteArray frame(kHeaderSize, '\0');
    PutU32(frame.data(), kRequestMagic);
    PutU32(frame.data() + 4, message.Msg);
    PutU32(frame.data() + 8, message.WParam);
    PutU32(frame.data() + 12, quint32(message.DataType));
    PutU32(frame.data() + 16, quint32(text.size()));
    frame += text;
    socket.write(frame);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(Positive(timeouts.SilenceMs)))
            return socket.state() == QLocalSocket::ConnectedState ? ksrTimeout : ksrBroken;
    }

    QByteArray answers;
    for (;;) {
        while (answers.size() >= kAnswerSize) {
            const quint32 tag = GetU32(answers.constData());
            const qint32 value = qint32(GetU32(answers.constData() + 4));
            answers.remove(0, kAnswerSize);
            if (tag == kResultTag) {
                message.Result = value;
                return ksrAnswered;
            }
            if (tag != kWorkingTag)
                return ksrBroken;
        }
        if (socket.bytesAvailable() == 0) {
            if (socket.state() != QLocalSocket::ConnectedState)
                return ksrBroken;
            if (!socket.waitForReadyRead(Positive(timeouts.SilenceMs)) && socket.bytesAvailable() == 0)
                return socket.state() == QLocalSocket::ConnectedState ? ksrTimeout : ksrBroken;
        }
        answers += socket.readAll();
    }
}

bool SendCopyData(quint32 sender, const QString& target, qint32 dataType, const QString& text,
                  const TKvInstanceTimeouts& timeouts)
{
    if (target.isEmpty())
        return false;
    TKvMessage message;
    message.Msg = kvmCopyData;
    message.WParam = sender;
    message.DataType = dataType;
    message.Text = text;
    return SendKvMessage(target, message, timeouts) == ksrAnswered;
}

bool SendCloseRequest(const QString& windowText, const TKvInstanceTimeouts& timeouts)
{
    TKvMessage message;
    message.Msg = kvmActivateApplication;
    message.WParam = kvaCloseApplication;
    const TKvSendResult result = SendKvMessage(KvUtilWindowSocket(windowText), message, timeouts);
    // A copy that quits inside its handler may go before its answer does.
    return result == ksrAnswered || result == ksrBroken;
}

// ---------------------------------------------------------------------------------------------

// What the window knows about one client connection: the request read so far.
struct TKvUtilWindow::TConnection {
    QByteArray Buffer;
    bool Complete = false;
};

TKvUtilWindow::TKvUtilWindow(QObject* owner, const QString& windowText)
    : QObject(owner), FWindowText(windowText)
{
    // Only the lock holder may own the name: listening with user-only access silently replaces
    // a live server's socket.
    if (!HoldsInstanceLock())
        return;
    const QString path = KvUtilWindowSocket(windowText);
    if (path.isEmpty())
        return;
    FServer = new QLocalServer(this);
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(path); // left by a copy that was killed; the lock says it is ours
    if (!FServer->listen(path)) {
        qWarning("TKvUtilWindow: cannot listen at %s: %s", qPrintable(path), qPrintable(FServer->errorString()));
        delete FServer;
        FServer = nullptr;
        return;
    }
    connect(FServer, &QLocalServer::newConnection, this, &TKvUtilWindow::AcceptConnections);
}

TKvUtilWindow::~TKvUtilWindow()
{
    if (FServer)
        FServer->close();
}

bool TKvUtilWindow::IsListening() const
{
    return FServer && FServer->isListening();
}

void TKvUtilWindow::Perform(TKvMessage& message)
{
    WndProc(message);
}

void TKvUtilWindow::AcceptConnections()
{
    while (QLocalSocket* socket = FServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsSameUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto connection = std::make_shared<TConnection>();
        connect(socket, &QLocalSocket::readyRead, this,
                [this, socket, connection] { ReadFrom(socket, *connection); });
        QTimer::singleShot(kIdleMs, socket, [socket, connection] {
            if (!connection->Complete)
                socket->abort();
        });
    }
}

void TKvUtilWindow::ReadFrom(QLocalSocket* socket, TConnection& connection)
{
    if (connection.Complete) {
        socket->readAll(); // one request per connection
        return;
    }
    connection.Buffer += socket->readAll();
    if (connection.Buffer.size() < kHeaderSize)
        return;
    const char* header = connection.Buffer.constData();
    const quint32 length = GetU32(header + 16);
    if (GetU32(header) != kRequestMagic || length > quint32(kMaxText)) {
        socket->abort();
        return;
    }
    if (connection.Buffer.size() < kHeaderSize + qsizetype(length))
        return;

    TKvMessage message;
    message.Msg = GetU32(header + 4);
    message.WParam = GetU32(header + 8);
    message.DataType = qint32(GetU32(header + 12));
    message.Text = QString::fromUtf8(header + kHeaderSize, qsizetype(length));
    connection.Complete = true;
    connection.Buffer.clear();

    // Handle it from the event loop rather than inside the socket's readyRead: the handler may
    // run a modal dialog, during which the socket can be closed and deleted.
    QPointer<QLocalSocket> guard(socket);
    QMetaObject::invokeMethod(this, [this, guard, message]() mutable { Dispatch(guard, message); },
                              Qt::QueuedConnection);
}

void TKvUtilWindow::Dispatch(QPointer<QLocalSocket> socket, TKvMessage message)
{
    // Signs of life while the message waits and while the handler runs its own event loop.
    QPointer<QTimer> alive;
    if (socket) {
        alive = new QTimer(socket);
        connect(alive, &QTimer::timeout, socket, [s = socket.data()] { WriteAnswer(s, kWorkingTag, 0); });
        alive->start(kAliveMs);
    }
    // Held messages are handled in the order they came; a new one waits behind them.
    if (!FHeld.isEmpty() || (HoldWhile && HoldWhile())) {
        if (!socket)
            return; // its sender gave up
        FHeld.append({socket, message, alive});
        if (FHeld.size() == 1)
            QTimer::singleShot(HoldRetryMs, this, [this] { DispatchHeld(); });
        return;
    }
    Handle(socket, message, alive);
}

void TKvUtilWindow::DispatchHeld()
{
    QPointer<TKvUtilWindow> self(this);
    while (self && !FHeld.isEmpty() && !(HoldWhile && HoldWhile())) {
        const THeld next = FHeld.takeFirst();
        if (next.Socket) // a sender that gave up meanwhile takes its message with it
            Handle(next.Socket, next.Message, next.Alive);
    }
    if (self && !FHeld.isEmpty())
        QTimer::singleShot(HoldRetryMs, this, [this] { DispatchHeld(); });
}

void TKvUtilWindow::Handle(QPointer<QLocalSocket> socket, TKvMessage message, QPointer<QTimer> alive)
{
    WndProc(message); // may destroy this window, and with it the socket
    if (!socket)
        return;
    delete alive;
    WriteAnswer(socket, kResultTag, message.Result);
    socket->disconnectFromServer();
}

void TKvUtilWindow::WndProc(TKvMessage& message)
{
    if (message.Msg == kvmActivateApplication && message.WParam == kvaCloseApplication) {
        message.Result = 1;
        if (OnTerminate)
            OnTerminate(this);
        return;
    }
    if (message.Msg == kvmCopyData) {
        message.Result = 1;
        QPointer<TKvUtilWindow> self(this);
        if (message.DataType == kvdHandOver && OnBringForward) {
            try {
                OnBringForward(this);
            } catch (...) {
                // Coming forward is a courtesy; the hand-over goes on without it.
            }
        }
        if (self && OnWMCopyData)
            OnWMCopyData(this, message.WParam, message.DataType, message.Text);
        return;
    }
    bool handled = false;
    if (OnMessage)
        OnMessage(message, handled);
    if (!handled)
        message.Result = 0; // what the platform's default procedure answers for a message it does not know
}
