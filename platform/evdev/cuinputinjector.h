#pragma once

#include <memory>
#include <vector>

#include <linux/input.h>

#include "platform/evdev/cevdevcodeinjector.h"

// Keys and clicks through one kernel input device made with uinput: a keyboard with every key of
// the key table, three buttons and relative axes (without them the desktop would not take the
// buttons for a mouse's). The device is made at construction, so the compositor has picked it up
// before the first press, and destroyed with the object after everything it holds is let go.
// Reaches every program of any session, X11 or Wayland; needs /dev/uinput writable.
class CUInputInjector : public CEvdevCodeInjector {
public:
    ~CUInputInjector() override;
    CUInputInjector(const CUInputInjector&) = delete;
    CUInputInjector& operator=(const CUInputInjector&) = delete;

    // The device made on that node, or null when the node cannot be opened or refuses it.
    static std::unique_ptr<CUInputInjector> create(const char* node = "/dev/uinput");

    // A device of relative axes cannot be sent to a place: the session warps the pointer instead.
    void moveTo(int, int) override {}
    // Moves the pointer by that many device units.
    void moveBy(int dx, int dy);

protected:
    void emitCode(int code, bool down) override;
    void endBatch() override;

private:
    explicit CUInputInjector(int fd)
        : m_fd(fd) {}
    void queue(int type, int code, int value);

    int m_fd = -1;
    std::vector<input_event> m_batch;
};
