#pragma once

#include <memory>

#include <QMessageBox>

#include "app/ccapturestatus.h"

class CKeyboardHandler;
class CSession;
class CTrayIcon;

// The notice that says why the pen cannot be heard. It waits for the user without blocking
// anything: the settings window and the tray go on working.
class CaptureNotice : public QMessageBox {
    Q_OBJECT
public:
    explicit CaptureNotice(CCaptureStatus::Cause cause, QWidget* parent = nullptr);

    CCaptureStatus::Cause cause() const { return m_cause; }
    // A new cause is shown at once; with none left the notice goes.
    void setCause(CCaptureStatus::Cause cause);

    // The cause now, from what the handler knows of its listener and the session of its source.
    static CCaptureStatus::Cause diagnose(const CSession& session, const CKeyboardHandler& handler);
    // Follows the handler from start on: while the pen cannot be heard the tray's tooltip says
    // why, and the notice shows each new cause. The notice lives as long as the caller keeps
    // it; session, handler and tray must outlive it.
    static std::unique_ptr<CaptureNotice> follow(const CSession& session,
                                                 const CKeyboardHandler& handler, CTrayIcon& tray);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    CCaptureStatus::Cause m_cause;
};
