#pragma once
// One running copy per user, and the hidden utility window through which that copy receives
// hand-overs and close requests.
//
// The lock is a QLockFile and the utility window is a QLocalServer, both in
// the user's private runtime folder and both named after the application title; a message is
// one framed request on a local socket, answered after the receiver's handler returns, so a
// hand-over stays synchronous. Only QtCore and QtNetwork are used: a second copy needs no
// display. Call these after the application object exists.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>

class QLocalServer;
class QLocalSocket;
class TKvUtilWindow;

// Message numbers. kvmCopyData carries a data type and a text (WM_COPYDATA); the activate-
// application message ("KvMActivateApplication") carries only its parameter, and with
// kvaCloseApplication it asks the running copy to close like Exit.
constexpr quint32 kvmCopyData = 0x004A;
constexpr quint32 kvmActivateApplication = 0xC001;
constexpr quint32 kvaCloseApplication = 2;
// The data type of a hand-over text ("/open:" plus a file name, or empty).
constexpr qint32 kvdHandOver = 1;

// One message as the utility window sees it.
struct TKvMessage {
    quint32 Msg = 0;
    quint32 WParam = 0;  // copy data: the sender's id ("From", its process id); else the parameter
    qint32 DataType = 0; // copy data: the data type
    QString Text;        // copy data: the text
    qint32 Result = 0;   // the answer sent back to the sender
};

// How long a sender waits. A receiver that works on a message sends a sign of life every
// second while its event loop runs (a modal save question, for example), so SilenceMs only
// runs out when the receiver hangs or works for that long without its event loop.
struct TKvInstanceTimeouts {
    int ConnectMs = 5000;  // a second copy's wait for a running copy that is still starting
    int SilenceMs = 10000; // the wait for an answer without a sign of life
};

enum TKvSendResult {
    ksrAnswered,   // the receiver handled the message and answered
    ksrNoReceiver, // no utility window of that name (nothing sent)
    ksrTimeout,    // the receiver went silent for SilenceMs
    ksrBroken,     // the connection ended before the answer
    ksrRefused,    // the socket belongs to another user
};

// Where the lock and the socket live: the user's runtime folder (XDG_RUNTIME_DIR, or Qt's
// private fallback), empty when there is none.
QString KvInstanceFolder();
// "<folder>/<name>.lock" and "<folder>/<name>.socket"; empty without a folder. A '/' in the
// name becomes '_'.
QString KvInstanceLockFile(const QString& mutexName);
QString KvUtilWindowSocket(const QString& windowText);

// The single-instance test. Returns true when this copy is the first one and must go on: it
// then holds the lock, named after mutexName, until it ends (or ReleaseInstanceLock). Returns
// false when another copy holds the lock: this copy has then sent data (the "/open:" switch,
// or an empty text) to the running copy's utility window with data type 1 and waited for its
// answer, and must end. A lock that cannot be created at all counts as the first copy; a lock
// left by a copy that was killed is stale and taken over. While the running copy is still
// starting (locked, not yet listening) the sender keeps trying for ConnectMs; if that copy ends
// meanwhile, this one becomes the first. sent, when given, says how the hand-over went.
bool ActivatePrevInstance(const QString& mutexName, const QString& windowText, const QString& data,
                          const TKvInstanceTimeouts& timeouts = {}, TKvSendResult* sent = nullptr);
bool HoldsInstanceLock();
void ReleaseInstanceLock();

// Sends one message to the utility window listening at target (a socket path) and waits for its
// answer, which is stored in message.Result.
TKvSendResult SendKvMessage(const QString& target, TKvMessage& message, const TKvInstanceTimeouts& timeouts = {});
// One copy-data message from sender (this copy's id) to target; false at once when target is
// empty, and false when the message was not answered.
bool SendCopyData(quint32 sender, const QString& target, qint32 dataType, const QString& text,
                  const TKvInstanceTimeouts& timeouts = {});
// Asks the copy whose utility window has this text to close like Exit (activate-application
// with kvaCloseApplication). True when the copy answered, or ended while handling it.
bool SendCloseRequest(const QString& windowText, const TKvInstanceTimeouts& timeouts = {});

using TKvNotifyEvent = std::function<void(TKvUtilWindow* sender)>;
using TKvMessageEvent = std::function<void(TKvMessage& msg, bool& handled)>;
using TKvWMCopyDataEvent =
    std::function<void(TKvUtilWindow* sender, quint32 from, qint32 dataType, const QString& data)>;

// The hidden utility window: a local server named after the window text. It listens only in the
// copy that holds the instance lock, so a window created elsewhere (a test of the main window,
// say) never takes over a running copy's socket. It answers only clients of the same user.
class TKvUtilWindow : public QObject {
    Q_OBJECT
public:
    explicit TKvUtilWindow(QObject* owner, const QString& windowText);
    ~TKvUtilWindow() override;

    QString WindowText() const { return FWindowText; }
    // True while the window receives messages.
    bool IsListening() const;
    // Handles a message as if it had been received (the platform's Perform), without a socket.
    void Perform(TKvMessage& message);

    // Raised for the close request; the owner closes like Exit.
    TKvNotifyEvent OnTerminate;
    // Raised for every copy-data message; for data type 1 after OnBringForward.
    TKvWMCopyDataEvent OnWMCopyData;
    // Raised for every other message; a handler that leaves Handled false gets the result 0.
    TKvMessageEvent OnMessage;
    // The application's way to come forward (restore when minimised, else raise); supplied by
    // the main window, so this module knows nothing of it. Exceptions from it are ignored.
    TKvNotifyEvent OnBringForward;
    // While this answers true, received messages wait (the sender keeps waiting with them): the
    // owner is in the middle of something, such as a modal dialog, that a message must not
    // change under it. Asked again every HoldRetryMs.
    std::function<bool()> HoldWhile;
    static constexpr int HoldRetryMs = 100;

protected:
    // The window procedure: one call per received message, which may run a nested event loop
    // (a modal dialog) and may even destroy this window.
    virtual void WndProc(TKvMessage& message);

private:
    struct TConnection;
    void AcceptConnections();
    void ReadFrom(QLocalSocket* socket, TConnection& connection);
    void Dispatch(QPointer<QLocalSocket> socket, TKvMessage message);
    void Handle(QPointer<QLocalSocket> socket, TKvMessage message, QPointer<QTimer> alive);
    void DispatchHeld();

    struct THeld {
        QPointer<QLocalSocket> Socket;
        TKvMessage Message;
        QPointer<QTimer> Alive;
    };
    QList<THeld> FHeld; // in the order received

    QString FWindowText;
    QLocalServer* FServer = nullptr;
};
