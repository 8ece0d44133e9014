#pragma once

#include <memory>

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;
class QLockFile;

// One running copy per user. A second launch asks the running one to show its window (or, with
// --quit, to end) and ends; the running one listens on a socket in the user's private runtime
// folder, and either end trusts the other only when it runs as the same user.
class CSingleInstance : public QObject {
    Q_OBJECT
public:
    // Connections served at once; more are closed as they come.
    static constexpr int kMaxConnections = 8;
    // A connection that has not sent its request by then is closed.
    static constexpr int kIdleTimeoutMs = 2000;
    // How long --quit waits for the running copy's answer.
    static constexpr int kAnswerTimeoutMs = 5000;

    explicit CSingleInstance(QObject* parent = nullptr);
    ~CSingleInstance() override;

    // The socket in the user's private runtime folder; empty when there is none.
    static QString serverName();

    // True when this launch should end: another copy answered and was asked to show its window,
    // or a copy is starting and held the start-up lock for lockWaitMs. Otherwise the start-up
    // lock is held until listen() so two starts cannot both go on. Without a private runtime
    // folder no launch can reach another: a name held for the life of the process then keeps
    // a second copy of this user on this display from starting, and it ends saying why.
    bool handOverToRunning(int lockWaitMs = 5000);
    // Whether this copy holds the start-up lock, under which it may clear what a crashed copy
    // left behind.
    bool holdsStartLock() const;

    // StillRunning: it answered but had not ended after waitMs. NoAnswer: no answer within
    // kAnswerTimeoutMs (a stopped or hung copy). Refused: the connection was closed, or answered
    // with something else, before an answer came.
    enum class QuitOutcome { Ended, NoneRunning, StillRunning, NoAnswer, Refused };
    // Asks the running copy to end and waits up to waitMs until it has. A copy that is starting
    // is waited for (up to lockWaitMs) and then asked.
    static QuitOutcome askRunningToQuit(int waitMs = 10000, int lockWaitMs = 5000);

    // Starts answering later launches; false when the socket cannot be set up.
    bool listen();

signals:
    void showRequested();
    // The connection that asked stays open until the process ends: its end is the answer.
    void quitRequested();

private:
    void acceptConnection();
    void serve(QLocalSocket* socket);
    // Qt closes the server when accepting fails (for instance with no descriptor left).
    void listenAgainIfClosed();

    // Takes the abstract socket name of this user and display; false when it is taken.
    bool holdStartName();

    std::unique_ptr<QLockFile> m_lock;
    // The socket holding that name, -1 for none.
    int m_startName = -1;
    QLocalServer* m_server = nullptr;
    int m_connections = 0;
};
