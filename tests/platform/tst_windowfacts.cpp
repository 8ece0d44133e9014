#include <QtTest>

#include <memory>
#include <string>
#include <vector>

#include "platform/csessionwindowfacts.h"
#include "platform/ctoplevellist.h"

namespace {

using FullScreen = IWindowFacts::FullScreen;

// A compositor's list as a test sets it, which records what it was asked to activate.
class FakeToplevels : public CToplevelList {
public:
    unsigned long window(const std::string& appId, unsigned pid, bool active, bool fullScreen) {
        Toplevel& t = add();
        t.appId = appId;
        t.pid = pid;
        t.active = active;
        t.fullScreen = fullScreen;
        return t.id;
    }
    std::vector<unsigned long> activated;

protected:
    void requestActivation(unsigned long id) override { activated.push_back(id); }
};

// The X window manager's facts as a test sets them.
class FakeX : public IWindowFacts {
public:
    unsigned long active = 0;
    std::vector<unsigned long> activated;
    int desktopShown = 0;

    unsigned long activeWindow() override { return active; }
    FullScreen fullScreen(unsigned long window) override {
        return window == 0x400012 ? FullScreen::Yes : FullScreen::No;
    }
    std::vector<std::string> programNames(unsigned long window) override {
        return window ? std::vector<std::string>{"libreoffice", "libreoffice-impress"}
                      : std::vector<std::string>();
    }
    void activate(unsigned long window) override { activated.push_back(window); }
    void showDesktop() override { ++desktopShown; }
    QRect slideShowArea(unsigned long window) override {
        return window == 0x400012 ? QRect(1920, 0, 1920, 1080) : QRect();
    }
};

} // namespace

// The window facts of a Wayland session: the rules that tell a slide show from a compositor's
// list of windows, and how X's facts and the compositor's are asked.
class TestWindowFacts : public QObject {
    Q_OBJECT
private slots:
    void showFromTheCompositorsList_data();
    void showFromTheCompositorsList();
    void nativeWindowInFrontWhereXNamesNone();
};

void TestWindowFacts::showFromTheCompositorsList_data() {
    QTest::addColumn<bool>("frontFull");
    QTest::addColumn<QString>("otherAppId");
    QTest::addColumn<unsigned>("otherPid");
    QTest::addColumn<bool>("otherFull");
    QTest::addColumn<bool>("showing");
    QTest::newRow("the window in front is full screen") << true << "" << 0u << false << true;
    QTest::newRow("an editor, nothing else") << false << "" << 0u << false << false;
    // Impress shows its slides in a window of its own while the editor keeps the keyboard.
    QTest::newRow("its program shows a full-screen window")
        << false << "libreoffice-impress" << 0u << true << true;
    QTest::newRow("the same process, another app id")
        << false << "libreoffice-startcenter" << 7u << true << true;
    QTest::newRow("another program is full screen")
        << false << "org.gnome.Evince" << 0u << true << false;
    QTest::newRow("the same app id, another process")
        << false << "libreoffice-impress" << 8u << true << false;
}

void TestWindowFacts::showFromTheCompositorsList() {
    QFETCH(bool, frontFull);
    QFETCH(QString, otherAppId);
    QFETCH(unsigned, otherPid);
    QFETCH(bool, otherFull);
    FakeToplevels list;
    const unsigned long front =
        list.window("libreoffice-impress", otherPid ? 7 : 0, true, frontFull);
    if (!otherAppId.isEmpty())
        list.window(otherAppId.toStdString(), otherPid, false, otherFull);
    QCOMPARE(list.activeWindow(), front);
    QFETCH(bool, showing);
    QCOMPARE(list.fullScreen(front), showing ? FullScreen::Yes : FullScreen::No);
    QCOMPARE(list.programNames(front), std::vector<std::string>{"libreoffice-impress"});
    QCOMPARE(list.fullScreen(0), FullScreen::No);
}

// While a native window has the keyboard, X names none (or one that has gone): the compositor
// is asked, and requests about its windows go back to it, apart from X's ids.
void TestWindowFacts::nativeWindowInFrontWhereXNamesNone() {
    auto x = std::make_unique<FakeX>();
    auto native = std::make_unique<FakeToplevels>();
    FakeX* xFacts = x.get();
    FakeToplevels* list = native.get();
    const unsigned long evince = list->window("org.gnome.Evince", 0, true, false);
    CSessionWindowFacts facts(std::move(x), std::move(native));

    const unsigned long front = facts.activeWindow();
    QVERIFY(front & CSessionWindowFacts::kNativeBit);
    QCOMPARE(facts.programNames(front), std::vector<std::string>{"org.gnome.Evince"});
    QCOMPARE(facts.fullScreen(front), FullScreen::No);
    // Where a native window's show is, nobody says: the notices go under the pointer.
    QCOMPARE(facts.slideShowArea(front), QRect());
    facts.activate(front);
    QCOMPARE(list->activated, std::vector<unsigned long>{evince});
    QVERIFY(xFacts->activated.empty());

    // An X window in front is X's, with its WM_CLASS and its own show window.
    xFacts->active = 0x400012;
    QCOMPARE(facts.activeWindow(), 0x400012ul);
    QCOMPARE(facts.fullScreen(0x400012), FullScreen::Yes);
    QCOMPARE(facts.slideShowArea(0x400012), QRect(1920, 0, 1920, 1080));
    QCOMPARE(facts.programNames(0x400012).size(), size_t(2));
    facts.activate(0x400012);
    QCOMPARE(xFacts->activated, std::vector<unsigned long>{0x400012});
    facts.showDesktop();
    QCOMPARE(xFacts->desktopShown, 1);

    // Without a compositor's list, nobody can say that no native window shows.
    CSessionWindowFacts xOnly(std::make_unique<FakeX>(), nullptr);
    QCOMPARE(xOnly.activeWindow(), 0ul);
    QCOMPARE(xOnly.fullScreen(0), FullScreen::Unknown);
}

QTEST_APPLESS_MAIN(TestWindowFacts)
#include "tst_windowfacts.moc"
