#pragma once

#include <memory>

#include <QMessageBox>

class CSession;

// The notice at start in a Wayland session where nothing could be opened to send clicks and
// slide-show keys to every program: its presentation keys reach X programs only, or none
// without Xwayland, until the uinput rule is installed. It also says so where the tools cannot
// show above a presentation (no Xwayland), which keeps them closed. It waits for the user
// without blocking anything.
class CInputNotice : public QMessageBox {
    Q_OBJECT
public:
    // inputMissing: nothing sends clicks and keys; toolsShow: the tools' overlays can show.
    CInputNotice(bool xwayland, bool inputMissing, bool toolsShow, QWidget* parent = nullptr);

    // Shown when the choice found nothing to send input through, or the tools cannot show;
    // null when neither.
    static std::unique_ptr<CInputNotice> showIfMissing(const CSession& session);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    bool m_xwayland;
    bool m_inputMissing;
    bool m_toolsShow;
};
