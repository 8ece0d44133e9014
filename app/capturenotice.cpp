#include "app/capturenotice.h"

#include <QAbstractButton>
#include <QEvent>

#include "app/ctrayicon.h"
#include "input/ckeyboardhandler.h"
#include "platform/csession.h"

CaptureNotice::CaptureNotice(CCaptureStatus::Cause cause, QWidget* parent)
    : QMessageBox(parent)
    , m_cause(cause) {
    setIcon(QMessageBox::Warning);
    setWindowTitle(QStringLiteral("Tavrio"));
    setStandardButtons(QMessageBox::Ok);
    setWindowModality(Qt::NonModal);
    retranslate();
}

void CaptureNotice::setCause(CCaptureStatus::Cause cause) {
    if (cause == m_cause)
        return;
    m_cause = cause;
    retranslate();
    if (cause == CCaptureStatus::Cause::NoProblem)
        hide();
    else
        show();
}

void CaptureNotice::changeEvent(QEvent* event) {
    QMessageBox::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void CaptureNotice::retranslate() {
    setText(CCaptureStatus::text(m_cause));
    // Our own catalogue carries the button's text too: Qt's catalogues are not installed.
    if (QAbstractButton* ok = button(QMessageBox::Ok))
        ok->setText(tr("确定"));
}

CCaptureStatus::Cause CaptureNotice::diagnose(const CSession& session,
                                              const CKeyboardHandler& handler) {
    const bool listening = handler.isListening();
    bool sourceWorks = listening;
    if (!listening && handler.listener() == CKeyboardHandler::Listener::XRecord)
        sourceWorks = session.serverRecords();
    else if (!listening)
        sourceWorks = session.udevWatches();
    return CCaptureStatus::diagnose(handler.listener(), listening, sourceWorks,
                                    handler.receiverReadable());
}

std::unique_ptr<CaptureNotice>
CaptureNotice::follow(const CSession& session, const CKeyboardHandler& handler, CTrayIcon& tray) {
    auto notice = std::make_unique<CaptureNotice>(CCaptureStatus::Cause::NoProblem);
    CaptureNotice* shown = notice.get();
    const auto update = [shown, &session, &handler, &tray] {
        const CCaptureStatus::Cause cause = diagnose(session, handler);
        tray.setCaptureProblem(cause);
        shown->setCause(cause);
    };
    connect(&handler, &CKeyboardHandler::receiverReadableChanged, shown, update);
    update();
    return notice;
}
