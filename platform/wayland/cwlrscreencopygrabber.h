#pragma once

#include <memory>
#include <vector>

#include <QObject>
#include <QPoint>

#include "platform/iscreengrabber.h"
#include "platform/wayland/cwaylandconnection.h"

class QSocketNotifier;
class CPendingGrab;
struct wl_output;
struct wl_shm;
struct zwlr_screencopy_manager_v1;

// Pictures through wlroots' screen copy (sway and other wlroots desktops), into shared memory, on
// a Wayland connection of its own read from the event loop. The output shown at the primary
// screen's position is copied, without the cursor.
class CWlrScreencopyGrabber : public QObject, public IScreenGrabber {
    Q_OBJECT
public:
    ~CWlrScreencopyGrabber() override;

    // Null when there is no compositor or it offers no screen copy.
    static std::unique_ptr<CWlrScreencopyGrabber> create(int timeoutMs = kScreenGrabTimeoutMs);

    void grab(const QRect& area, QObject* context, Done done) override;
    QString mechanism() const override { return QStringLiteral("wlr-screencopy"); }

    struct Output {
        wl_output* output = nullptr;
        QPoint position;
    };
    struct Frame;

private:
    explicit CWlrScreencopyGrabber(int timeoutMs);
    bool setUp();
    void readEvents();
    // Sends the requests made; the copies asked for count as sent from now on.
    void flush();
    void dropFinished();

    int m_timeoutMs;
    CWaylandConnection m_connection;
    wl_shm* m_shm = nullptr;
    zwlr_screencopy_manager_v1* m_manager = nullptr;
    std::vector<std::unique_ptr<Output>> m_outputs;
    std::vector<std::unique_ptr<Frame>> m_frames;
    QSocketNotifier* m_notifier = nullptr;
};
