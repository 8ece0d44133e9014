#pragma once

#include <QString>

#include "support/desktopsession.h"

// A private headless KWin (virtual output, software compositing: no GPU here) with Xwayland for
// one test process, on a session bus of its own. kwin_wayland runs from a copy without its file
// capability, which a container may refuse at exec; the copy keeps the name, which KWin's own
// Qt platform plugin checks. The keyboard and pointer are KWin's fake input, offered only to the
// binary an installed desktop file names, and to a process KWin may look into: like the
// portal on GNOME, the test as root first becomes nobody (SessionAccount). Ends with the object.
class KwinSession : public DesktopSession {
public:
    KwinSession() = default;
    ~KwinSession() override;
    KwinSession(const KwinSession&) = delete;
    KwinSession& operator=(const KwinSession&) = delete;

    // Whether KWin and Xwayland are installed.
    static bool available();

    // Before start(): KWin composites with OpenGL (on llvmpipe without a GPU), which its
    // screenshot interface needs; software compositing otherwise.
    void composeWithOpenGl(bool on) { m_composeWithOpenGl = on; }
    bool start(int width, int height, QString* why) override;
    void stop() override;
    QProcessEnvironment clientEnvironment() const override;

private:
    SessionProcess m_kwin;
    bool m_composeWithOpenGl = false;
};
