#pragma once

#include "platform/ioverlaywindows.h"

// Overlays as X windows on Qt's connection: motions read from the X events ahead of the toolkit,
// opacity only under a compositing manager, and an unmapped notice's pixels kept until the
// windows beneath draw again.
class CX11OverlayWindows : public IOverlayWindows {
public:
    explicit CX11OverlayWindows(Policy policy = {})
        : IOverlayWindows(policy) {}

    std::unique_ptr<IMotionFilter> motionFilter(const QWidget* window, Moved moved) const override;
    std::unique_ptr<QAbstractNativeEventFilter> keepAbove(const QWidget* window) const override;
    bool opacityShows() const override;
    void flush() const override;
    void sync() const override;
    void uncover(const QRegion& area, const std::function<void()>& hide) const override;
};
