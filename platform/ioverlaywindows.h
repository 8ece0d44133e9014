#pragma once

#include <functional>
#include <memory>

#include <QAbstractNativeEventFilter>
#include <Qt>

class QRegion;
class QWidget;

// The pointer motions of one overlay window, taken from the display server ahead of the
// toolkit.
class IMotionFilter : public QAbstractNativeEventFilter {
public:
    // Once the window shows: one motion until the next position is asked for, and no keys, so
    // that nothing piles up in the toolkit's queue however fast input comes.
    virtual void selectSparingly() = 0;
    // Once per frame: asks where the pointer is now and reports it, which lets the next motion
    // come. Nothing when no motion came since the last call.
    virtual void rearm() = 0;
    // Asks where the pointer is now and reports it, whether or not a motion came: while none
    // comes through the window, which may be because another program holds the pointer (an
    // open menu).
    virtual void reportPointer() = 0;
};

// What the overlays and notices need of the display server that shows them, and how the session
// has the tool overlays stand to its window manager. Each overlay is given it when it is made.
class IOverlayWindows {
public:
    using Moved = std::function<void(int x, int y)>;

    // The session's choice for the overlays.
    struct Policy {
        // Out of the window manager's hands, so they stay above a full-screen presentation
        // and it never restacks or re-tiles the windows under them.
        bool bypassWindowManager = false;
        // They take the keyboard from the window under them, which then needs it back.
        bool takeKeyboard = true;
        // The compositor blends a translucent window over the live screen, so the tools that
        // show no pixels of the screen itself need no frozen picture.
        bool seeThrough = false;
        // The drawing overlays are out of the window manager's hands too, and take the
        // keyboard and the pointer with grabs of their own while they show. Only where the X
        // server decides who has them (an X11 session): under Xwayland the compositor does,
        // and it gives them to the drawing overlay as to any window it activates.
        bool drawingsGrabInput = false;
        // The overlays can be shown above a full-screen presentation at all: they are X
        // windows. A native Wayland window cannot ask to stay above another (layer-shell
        // surfaces are not made), so without Xwayland the tools stay closed.
        bool toolsShow = true;
    };

    explicit IOverlayWindows(Policy policy)
        : m_policy(policy) {}
    virtual ~IOverlayWindows() = default;

    // The window flags a tool overlay adds.
    Qt::WindowFlags toolOverlayFlags() const {
        return m_policy.bypassWindowManager ? Qt::WindowFlags(Qt::X11BypassWindowManagerHint)
                                            : Qt::WindowFlags();
    }
    bool toolsTakeKeyboard() const { return m_policy.takeKeyboard; }
    // The same for the annotation and the blackboard.
    Qt::WindowFlags drawingOverlayFlags() const {
        return m_policy.drawingsGrabInput ? Qt::WindowFlags(Qt::X11BypassWindowManagerHint)
                                          : Qt::WindowFlags();
    }
    // Whether they take the keyboard and the pointer with grabs of their own; else the window
    // manager gives them the keyboard by activating them.
    bool drawingsGrabInput() const { return m_policy.drawingsGrabInput; }
    bool toolsSeeThrough() const { return m_policy.seeThrough; }
    bool toolsShow() const { return m_policy.toolsShow; }

    // Takes the pointer motions of window straight from the display server, ahead of the
    // toolkit, in the server's root coordinates; null where the window's own events serve.
    virtual std::unique_ptr<IMotionFilter> motionFilter(const QWidget* window,
                                                        Moved moved) const = 0;
    // Keeps window, when it is out of the window manager's hands, above the windows of other
    // programs while it shows; null where nothing needs doing for it.
    virtual std::unique_ptr<QAbstractNativeEventFilter> keepAbove(const QWidget* window) const {
        (void)window;
        return nullptr;
    }
    // Whether window opacity shows (not on X11 without a compositing manager).
    virtual bool opacityShows() const = 0;
    // Sends the requests made so far now: a notice fades while no events come.
    virtual void flush() const = 0;
    // Returns once the display server has carried out the requests made so far, so that what
    // another connection sends next comes after them.
    virtual void sync() const { flush(); }
    // Runs hide (which hides windows over area, device pixels) and returns once the screen
    // there shows what is beneath: where the display server keeps the pixels of an unmapped
    // window until the windows beneath draw again, it waits for that drawing, a moment at most.
    virtual void uncover(const QRegion& area, const std::function<void()>& hide) const = 0;

private:
    Policy m_policy;
};
