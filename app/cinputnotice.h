#pragma once

#include <memory>

#include <QMessageBox>

class CSession;

// The notice at start in a Wayland session where nothing could be opened to send clicks and
// slide-show keys to every program: the pen's tools still work, its presentation keys reach X
// programs only, or none without Xwayland, until the uinput rule is installed. It waits for the
// user without blocking anything.
class CInputNotice : public QMessageBox {
    Q_OBJECT
public:
    explicit CInputNotice(bool xwayland, QWidget* parent = nullptr);

    // Shown when the choice found nothing to send input through; null when it has something.
    static std::unique_ptr<CInputNotice> showIfMissing(const CSession& session);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    bool m_xwayland;
};
