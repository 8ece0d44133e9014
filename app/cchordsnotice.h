#pragma once

#include <memory>

#include <QMessageBox>

class CKeyboardHandler;

// The notice that says the pen's chords reach the program in front again, because the hand-on
// of the receiver's events could not go on (uinput gone). It waits for the user without
// blocking anything, and goes once the chords are kept again.
class CChordsNotice : public QMessageBox {
    Q_OBJECT
public:
    explicit CChordsNotice(QWidget* parent = nullptr);

    // Follows the handler: shown when its hand-on is lost, hidden when the chords are kept again
    // or only listened to as set. The handler must outlive the notice.
    static std::unique_ptr<CChordsNotice> follow(const CKeyboardHandler& handler);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
};
