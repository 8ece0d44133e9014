#include "app/cinputnotice.h"

#include <QAbstractButton>
#include <QEvent>

#include "platform/csession.h"

CInputNotice::CInputNotice(bool xwayland, QWidget* parent)
    : QMessageBox(parent)
    , m_xwayland(xwayland) {
    setIcon(QMessageBox::Warning);
    setWindowTitle(QStringLiteral("Tavrio"));
    setStandardButtons(QMessageBox::Ok);
    setWindowModality(Qt::NonModal);
    retranslate();
}

std::unique_ptr<CInputNotice> CInputNotice::showIfMissing(const CSession& session) {
    // An X11 session always has the server's own way in.
    if (!session.isWayland() || !session.inputMechanism().isEmpty())
        return nullptr;
    auto notice = std::make_unique<CInputNotice>(session.decision().xwayland);
    notice->show();
    return notice;
}

void CInputNotice::changeEvent(QEvent* event) {
    QMessageBox::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void CInputNotice::retranslate() {
    // Under Xwayland the X server's own way still reaches the programs it runs.
    const QString reach = m_xwayland ? tr("此会话中的点击和幻灯片按键只能到达 Xwayland 下的程序")
                                     : tr("此会话中无法发送点击和幻灯片按键");
    setText(reach + tr("：无法打开 /dev/uinput，桌面也未提供虚拟输入。请安装 uinput 规则，然后重新"
                       "登录。激光点、聚光灯、放大镜和批注仍可使用。"));
    if (QAbstractButton* ok = button(QMessageBox::Ok))
        ok->setText(tr("确定"));
}
