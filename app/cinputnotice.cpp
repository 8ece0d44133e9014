#include "app/cinputnotice.h"

#include <QAbstractButton>
#include <QEvent>

#include "platform/csession.h"

CInputNotice::CInputNotice(bool xwayland, bool inputMissing, bool toolsShow, QWidget* parent)
    : QMessageBox(parent)
    , m_xwayland(xwayland)
    , m_inputMissing(inputMissing)
    , m_toolsShow(toolsShow) {
    setIcon(QMessageBox::Warning);
    setWindowTitle(QStringLiteral("Tavrio"));
    setStandardButtons(QMessageBox::Ok);
    setWindowModality(Qt::NonModal);
    retranslate();
}

std::unique_ptr<CInputNotice> CInputNotice::showIfMissing(const CSession& session) {
    // An X11 session always has the server's own way in, and shows the tools.
    if (!session.isWayland())
        return nullptr;
    const bool inputMissing = session.inputMechanism().isEmpty();
    const bool toolsShow = session.overlayPolicy().toolsShow;
    if (!inputMissing && toolsShow)
        return nullptr;
    auto notice =
        std::make_unique<CInputNotice>(session.decision().xwayland, inputMissing, toolsShow);
    notice->show();
    return notice;
}

void CInputNotice::changeEvent(QEvent* event) {
    QMessageBox::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void CInputNotice::retranslate() {
    QString text;
    if (m_inputMissing) {
        // Under Xwayland the X server's own way still reaches the programs it runs.
        text = m_xwayland ? tr("此会话中的点击和幻灯片按键只能到达 Xwayland 下的程序")
                          : tr("此会话中无法发送点击和幻灯片按键");
        text += tr("：无法打开 /dev/uinput，桌面也未提供虚拟输入。请安装 uinput 规则，然后重新"
                   "登录。");
    }
    if (m_toolsShow && m_inputMissing)
        text += tr("激光点、聚光灯、放大镜和批注仍可使用。");
    // Only X windows can be kept above a full-screen show here.
    else if (!m_toolsShow && m_xwayland)
        text += tr("Tavrio 以原生 Wayland 窗口运行（QT_QPA_PLATFORM=wayland）：激光点、聚光灯、"
                   "放大镜、批注和黑板无法显示在放映之上，因此不会打开。请去掉 QT_QPA_PLATFORM。");
    else if (!m_toolsShow)
        text += tr("此会话没有运行 Xwayland：激光点、聚光灯、放大镜、批注和黑板无法显示在放映之上，"
                   "因此不会打开。");
    setText(text.trimmed());
    if (QAbstractButton* ok = button(QMessageBox::Ok))
        ok->setText(tr("确定"));
}
