#pragma once

#include <memory>

#include <QObject>
#include <QString>

class QLocalServer;
class QLockFile;

// One running copy per user. A second launch asks the running one to show its window and ends;
// the running one listens on a local socket only its user can reach.
class CSingleInstance : public QObject {
    Q_OBJECT
public:
    explicit CSingleInstance(QObject* parent = nullptr);
    ~CSingleInstance() override;

    // The socket name: in the user's runtime folder when there is one, else qualified by the
    // user id.
    static QString serverName();

    // True when another copy answered and was asked to show its window: this one should end.
    // Otherwise the start-up lock is held until listen() so two starts cannot both go on.
    bool handOverToRunning();

    // Starts answering later launches; false when the socket cannot be set up.
    bool listen();

signals:
    void showRequested();

private:
    void acceptConnection();

    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};
