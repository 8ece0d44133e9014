#include "platform/x11/cx11overlaywindows.h"

#include <QRegion>
#include <QX11Info>

#include "platform/x11/cscreenrepaintwatch.h"
#include "platform/x11/cx11keepabove.h"
#include "platform/x11/cx11motionfilter.h"

// Last: Xlib's macros would break the Qt headers.
#include <X11/Xlib.h>

namespace {

// Long enough for a busy presentation program to draw what a notice covered, short enough not
// to be felt when one does not.
constexpr int kRepaintWaitMs = 250;

} // namespace

std::unique_ptr<IMotionFilter> CX11OverlayWindows::motionFilter(const QWidget* window,
                                                                Moved moved) const {
    return std::unique_ptr<IMotionFilter>(CX11MotionFilter::create(window, std::move(moved)));
}

std::unique_ptr<QAbstractNativeEventFilter>
CX11OverlayWindows::keepAbove(const QWidget* window) const {
    return std::unique_ptr<QAbstractNativeEventFilter>(CX11KeepAbove::create(window));
}

bool CX11OverlayWindows::opacityShows() const {
    return !QX11Info::isPlatformX11() || QX11Info::isCompositingManagerRunning();
}

void CX11OverlayWindows::flush() const {
    // Qt sends its requests when it next handles X events.
    if (QX11Info::isPlatformX11())
        XFlush(QX11Info::display());
}

void CX11OverlayWindows::sync() const {
    if (QX11Info::isPlatformX11())
        XSync(QX11Info::display(), False);
}

void CX11OverlayWindows::uncover(const QRegion& area, const std::function<void()>& hide) const {
    if (!QX11Info::isPlatformX11()) {
        hide();
        return;
    }
    // Without a compositing manager the screen keeps a window's pixels after the unmap until
    // the windows beneath have drawn again, which their owners do when the server asks them.
    CScreenRepaintWatch watch(DisplayString(QX11Info::display()));
    hide();
    XSync(QX11Info::display(), False);
    watch.waitRepainted(area, kRepaintWaitMs);
}
