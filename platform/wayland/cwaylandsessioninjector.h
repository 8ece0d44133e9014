#pragma once

#include <memory>

#include "platform/evdev/cevdevcodeinjector.h"

class IPointer;
typedef struct _XDisplay Display;

// Input in a Wayland session whose windows are X windows under Xwayland. Keys and buttons go
// through the session's input device, which reaches every program; the pointer is warped on the
// X server (Xwayland carries a warp from the window under the pointer over to the session's
// pointer, where an XTest motion moves only its own, on sway), and where the compositor moves
// its own pointer on request (GNOME, KWin), there as well.
class CWaylandSessionInjector : public IInputInjector {
public:
    // device: the keys-and-clicks device; display: the X connection the warp goes through
    // (null without Xwayland: the device moves the pointer where it can); pointer: the
    // compositor's own, null where it takes no warp.
    CWaylandSessionInjector(std::unique_ptr<CEvdevCodeInjector> device, Display* display,
                            IPointer* pointer = nullptr);
    ~CWaylandSessionInjector() override;
    CWaylandSessionInjector(const CWaylandSessionInjector&) = delete;
    CWaylandSessionInjector& operator=(const CWaylandSessionInjector&) = delete;

    void moveTo(int x, int y) override;
    void leftButton(bool down) override;
    void leftClick() override;
    void key(int macKeyCode, bool down) override;
    void tap(int macKeyCode) override;
    void tapWithExactly(const std::vector<int>& modifierMacCodes, int macKeyCode) override;

private:
    std::unique_ptr<CEvdevCodeInjector> m_device;
    Display* m_display = nullptr;
    IPointer* m_pointer = nullptr;
};
