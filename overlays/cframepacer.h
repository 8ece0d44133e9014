#pragma once

#include <functional>

#include <QElapsedTimer>
#include <QObject>

class QTimerEvent;

// Runs a frame at the display's pace: at most once per frame of the primary screen, however
// often it is asked. A request after a quiet spell runs at the next pass of the event loop;
// requests within a frame of the last run wait for its end and run as one. While requests keep
// coming the frames keep to one schedule, a frame's length apart from the first: a timer
// counts whole milliseconds, and waiting a frame from each run would add up to a millisecond a
// frame (56 frames a second where the display shows 60).
class CFramePacer : public QObject {
    Q_OBJECT
public:
    explicit CFramePacer(std::function<void()> frame, QObject* parent = nullptr);

    void request();
    // Runs the waiting frame now, if there is one.
    void runPending();
    // Drops the waiting frame; later requests run again.
    void cancel();
    bool isPending() const { return m_timerId != -1; }
    int frameUs() const { return m_frameUs; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void run();

    std::function<void()> m_frame;
    const int m_frameUs;
    QElapsedTimer m_clock;
    // When the next frame is due on the schedule, in µs of m_clock; none before the first run.
    qint64 m_dueUs = -1;
    int m_timerId = -1;
};
