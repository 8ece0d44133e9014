#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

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
    // why says so where sway or Xwayland is not installed.
    bool startBeforeApplication(int width, int height, QString* why) {
        const bool installed =
            DesktopSession::startBeforeApplication(available(), width, height, why);
        if (!installed && why)
            *why = QStringLiteral("sway or Xwayland is not installed");
        return installed;
    }
    void stop() override;
    QProcessEnvironment clientEnvironment() const override;

    // A second output at area (the layout's coordinates), made as a monitor plugged in; the
    // virtual pointer then moves over both. False, with why, when sway refused.
    bool addOutput(const QRect& area, QString* why);
    // A command for sway (swaymsg's arguments); false when sway refused it.
    bool message(const QStringList& command);

private:
    SessionProcess m_sway;
    // Every output's area together.
    QRect m_layout;
};
