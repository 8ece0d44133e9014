#pragma once

#include <QRegion>

#include "platform/ioverlaywindows.h"

// A display server the program knows nothing particular of (the offscreen platform, a native
// Wayland one): overlays are ordinary windows that take the keyboard, opacity shows, and
// nothing needs waiting for.
class CNullOverlayWindows : public IOverlayWindows {
public:
    explicit CNullOverlayWindows(Policy policy = {})
        : IOverlayWindows(policy) {}

    // The one every overlay gets that was given none.
    static const CNullOverlayWindows& shared() {
        static const CNullOverlayWindows windows;
        return windows;
    }

    std::unique_ptr<IMotionFilter> motionFilter(const QWidget*, Moved) const override {
        return nullptr;
    }
    bool opacityShows() const override { return true; }
    void flush() const override {}
    void uncover(const QRegion&, const std::function<void()>& hide) const override { hide(); }
};
