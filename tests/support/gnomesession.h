#pragma once

#include <QString>

#include "support/desktopsession.h"

// A private headless GNOME Shell (mutter) with Xwayland for one test process, on a session bus
// of its own, with a mocked logind on a private system bus (GNOME Shell will not start without
// one). The keyboard and pointer are mutter's remote-desktop devices; the screenshot permission
// is granted as a user's one "Allow" would store it. The portal serves only its own account's
// programs, so the test process and the program run as the session's account: a test as root
// becomes nobody first (SessionAccount). Ends with the object.
class GnomeSession : public DesktopSession {
public:
    GnomeSession() = default;
    ~GnomeSession() override;
    GnomeSession(const GnomeSession&) = delete;
    GnomeSession& operator=(const GnomeSession&) = delete;

    // Whether GNOME Shell, Xwayland and the mock of logind are installed.
    static bool available();

    bool start(int width, int height, QString* why) override;
    void stop() override;
    QProcessEnvironment clientEnvironment() const override;

private:
    SessionProcess m_shell;
};
