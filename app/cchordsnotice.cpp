#include "app/cchordsnotice.h"

#include <QAbstractButton>
#include <QEvent>

#include "input/ckeyboardhandler.h"

CChordsNotice::CChordsNotice(QWidget* parent)
    : QMessageBox(parent) {
    setIcon(QMessageBox::Warning);
    setWindowTitle(QStringLiteral("Tavrio"));
    setStandardButtons(QMessageBox::Ok);
    setWindowModality(Qt::NonModal);
    retranslate();
}

void CChordsNotice::changeEvent(QEvent* event) {
    QMessageBox::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void CChordsNotice::retranslate() {
    setText(
        tr("笔的组合键现在也会传给前台的程序：接收器的事件无法再经由 /dev/uinput 转发，"
           "因此 Tavrio 已放开接收器，只在一旁收听。重新启动 Tavrio 后组合键会再次只归笔所用。"));
    // Our own catalogue carries the button's text too: Qt's catalogues are not installed.
    if (QAbstractButton* ok = button(QMessageBox::Ok))
        ok->setText(tr("确定"));
}

std::unique_ptr<CChordsNotice> CChordsNotice::follow(const CKeyboardHandler& handler) {
    auto notice = std::make_unique<CChordsNotice>();
    CChordsNotice* shown = notice.get();
    const auto update = [shown](IKeySource::Chords chords) {
        shown->setVisible(chords == IKeySource::Chords::HandOnLost);
    };
    connect(&handler, &CKeyboardHandler::chordsChanged, shown, update);
    update(handler.chords());
    return notice;
}
