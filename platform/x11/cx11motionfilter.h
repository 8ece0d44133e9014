#pragma once

#include <functional>

#include <QByteArray>

#include "platform/ioverlaywindows.h"

class QWidget;

// Takes the pointer motions of one window straight from the X events, ahead of the toolkit:
// a fast mouse sends a thousand a second, and turning each into a widget event (receiver,
// enter and leave, event objects) costs more than everything the overlay does with it. Both
// the core and the XInput 2 motion events; positions in X root coordinates, the device pixels.
//
// Once the window shows, the server is asked for motion hints instead, one motion event until
// the next position is asked for, which rearm() does once per frame, and for no keys. So no
// input piles up in the toolkit's queue, however fast it comes and however long the program
// could not read it (stopped, or busy): that queue would hold each event, and hold everything
// behind it.
class CX11MotionFilter : public IMotionFilter {
public:
    using Moved = std::function<void(int x, int y)>;

    // Null when the platform is not X11: the window's own events do.
    static CX11MotionFilter* create(const QWidget* window, Moved moved);
    ~CX11MotionFilter() override;

    CX11MotionFilter(const CX11MotionFilter&) = delete;
    CX11MotionFilter& operator=(const CX11MotionFilter&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, long* result) override;

    // Switches the window, once it exists, from every motion to motion hints, and from keys to
    // none.
    void selectSparingly() override;
    // After a hint: asks the server where the pointer is now, reports it, and so lets the
    // server send the next hint. Nothing when no hint came since the last call.
    void rearm() override;
    void reportPointer() override;

    // The root position a motion event of window reports; false for any other event.
    static bool motionOf(const unsigned char* event, int inputOpcode, unsigned window, int* x,
                         int* y);

private:
    CX11MotionFilter(const QWidget* window, Moved moved, int inputOpcode);

    const QWidget* m_window;
    Moved m_moved;
    int m_inputOpcode;
    bool m_hinted = false;
};
