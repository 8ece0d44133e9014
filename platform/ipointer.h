#pragma once

#include <optional>

#include <QPoint>

// The session's pointer as its compositor has it. Under Xwayland the X server learns where the
// pointer is only while it is over an X window (over a native one its position is stale), and
// an X warp may move only the X server's idea of it; where the compositor tells and moves its
// own pointer, this does.
class IPointer {
public:
    virtual ~IPointer() = default;

    // In the screens' logical coordinates; none where the compositor does not tell.
    virtual std::optional<QPoint> position() = 0;
    // Moves the compositor's pointer there; false where it cannot.
    virtual bool warp(QPoint to) = 0;
};
