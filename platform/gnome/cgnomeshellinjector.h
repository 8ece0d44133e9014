#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/evdev/cevdevcodeinjector.h"

class CGnomeShell;

// Keys and clicks through our GNOME Shell extension, as a keyboard and a mouse of the shell's
// own: where /dev/uinput is not writable, GNOME offers no other way in. Each batch leaves as
// one call, in order.
class CGnomeShellInjector : public CEvdevCodeInjector {
public:
    ~CGnomeShellInjector() override;

    // Null when the extension does not serve this program.
    static std::unique_ptr<CGnomeShellInjector> create(CGnomeShell& shell);

    // The pointer goes where the shell warps it.
    void moveTo(int x, int y) override;

protected:
    void emitCode(int code, bool down) override;
    void endBatch() override;

private:
    explicit CGnomeShellInjector(CGnomeShell& shell)
        : m_shell(shell) {}

    CGnomeShell& m_shell;
    std::vector<std::pair<int, bool>> m_batch;
};
