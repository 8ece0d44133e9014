#pragma once

#include <memory>

#include "platform/evdev/cevdevcodeinjector.h"
#include "platform/wayland/cwaylandconnection.h"

struct org_kde_kwin_fake_input;

// Keys and clicks through KWin's fake input. KWin offers it only to programs whose installed
// desktop file names the interface (X-KDE-Wayland-Interfaces), with the binary the file's Exec
// line names; elsewhere the global is missing and create() gives null.
class CKdeFakeInputInjector : public CEvdevCodeInjector {
public:
    ~CKdeFakeInputInjector() override;
    CKdeFakeInputInjector(const CKdeFakeInputInjector&) = delete;
    CKdeFakeInputInjector& operator=(const CKdeFakeInputInjector&) = delete;

    static std::unique_ptr<CKdeFakeInputInjector> create();

    // Absolute position in the compositor's logical coordinates.
    void moveTo(int x, int y) override;
    void moveBy(int dx, int dy);

protected:
    void emitCode(int code, bool down) override;
    void endBatch() override;

private:
    CKdeFakeInputInjector() = default;

    CWaylandConnection m_connection;
    bool m_connected = false;
    org_kde_kwin_fake_input* m_input = nullptr;
};
