#pragma once

#include <vector>

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP (the desktop session ending) into a normal return of the
// event loop, so the listener thread is stopped and joined before the process ends. The signal
// handler only writes one byte into a pipe; the work happens on the GUI thread. A signal that
// was ignored when the program started stays ignored.
class CQuitSignalWatcher : public QObject {
    Q_OBJECT
public:
    explicit CQuitSignalWatcher(QObject* parent = nullptr);
    ~CQuitSignalWatcher() override;

    bool isActive() const { return m_notifier != nullptr; }
    // Whether a quit signal came in; one that arrives while a modal dialog runs must still end
    // the program once the dialog has closed.
    bool quitWasRequested() const { return m_requested; }
    // A quit asked for in another way (a later launch with --quit) takes the same path; its
    // signal number is 0.
    void requestQuit();

signals:
    void quitRequested(int signalNumber);

private:
    void readSignal();

    QSocketNotifier* m_notifier = nullptr;
    bool m_requested = false;
    // The signals whose handler this watcher set.
    std::vector<int> m_caught;
};
