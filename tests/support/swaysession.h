#pragma once

#include <QString>

#include "support/desktopsession.h"

// A private headless sway (software rendering, no input devices of the machine) with Xwayland,
// for one test process. sway refuses to run as root, so as root the compositor runs as nobody in a
// runtime folder of its own; the test's own clients stay root and reach it by path. Ends with the
// object.
class SwaySession : public DesktopSession {
public:
    SwaySession() = default;
    ~SwaySession() override;
    SwaySession(const SwaySession&) = delete;
    SwaySession& operator=(const SwaySession&) = delete;

    // Whether sway and Xwayland are installed.
    static bool available();

    bool start(int width, int height, QString* why) override;
    // For main(), before the application object: as DesktopSession's, where sway is installed.
    bool startBeforeApplication(int width, int height, QString* why) {
        return DesktopSession::startBeforeApplication(available(), width, height, why);
    }
    void stop() override;
    QProcessEnvironment clientEnvironment() const override;

private:
    SessionProcess m_sway;
};
