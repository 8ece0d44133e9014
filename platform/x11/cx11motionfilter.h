#pragma once

#include <functional>

#include <QAbstractNativeEventFilter>
#include <QByteArray>

class QWidget;

// Takes the pointer motions of one window straight from the X events, ahead of the toolkit:
// a fast mouse sends a thousand a second, and turning each into a widget event (receiver,
// enter and leave, event objects) costs more than everything the overlay does with it. Both
// the core and the XInput 2 motion events; positions in X root coordinates, the device pixels.
class CX11MotionFilter : public QAbstractNativeEventFilter {
public:
    using Moved = std::function<void(int x, int y)>;

    // Null when the platform is not X11: the window's own events do.
    static CX11MotionFilter* create(const QWidget* window, Moved moved);
    ~CX11MotionFilter() override;

    CX11MotionFilter(const CX11MotionFilter&) = delete;
    CX11MotionFilter& operator=(const CX11MotionFilter&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, long* result) override;

    // The root position a motion event of window reports; false for any other event.
    static bool motionOf(const unsigned char* event, int inputOpcode, unsigned window, int* x,
                         int* y);

private:
    CX11MotionFilter(const QWidget* window, Moved moved, int inputOpcode);

    const QWidget* m_window;
    Moved m_moved;
    int m_inputOpcode;
};
