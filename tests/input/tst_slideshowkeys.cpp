#include <QtTest>

#include <string>
#include <vector>

#include "input/slideshowkeys.h"

Q_DECLARE_METATYPE(std::vector<std::string>)
Q_DECLARE_METATYPE(std::vector<int>)

namespace {

// macOS key codes.
constexpr int kP = 35;
constexpr int kEscape = 53;
constexpr int kShift = 56;
constexpr int kControl = 59;
constexpr int kF5 = 96;
constexpr int kF11 = 103;
constexpr int kF12 = 111;

} // namespace

// The start and end keys by the names a program's windows carry: an X window's WM_CLASS (both
// parts), a native Wayland window's app id, one table for both.
class TestSlideShowKeys : public QObject {
    Q_OBJECT
private slots:
    void keysOfTheProgram_data();
    void keysOfTheProgram();
};

void TestSlideShowKeys::keysOfTheProgram_data() {
    QTest::addColumn<std::vector<std::string>>("names");
    QTest::addColumn<std::vector<int>>("modifiers");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    using Names = std::vector<std::string>;
    const std::vector<int> none, shift = {kShift}, controlShift = {kControl, kShift};
    QTest::newRow("Impress, X") << Names{"libreoffice", "libreoffice-impress"} << shift << kF5
                                << kEscape;
    QTest::newRow("Impress, native") << Names{"libreoffice-impress"} << shift << kF5 << kEscape;
    QTest::newRow("LibreOffice as a Flatpak")
        << Names{"org.libreoffice.LibreOffice"} << shift << kF5 << kEscape;
    QTest::newRow("Okular, X") << Names{"okular", "okular"} << controlShift << kP << kEscape;
    QTest::newRow("Okular, native") << Names{"org.kde.okular"} << controlShift << kP << kEscape;
    QTest::newRow("Evince, X") << Names{"evince", "Evince"} << none << kF5 << kEscape;
    QTest::newRow("Evince, native") << Names{"org.gnome.Evince"} << none << kF5 << kEscape;
    QTest::newRow("Papers, native") << Names{"org.gnome.Papers"} << none << kF5 << kEscape;
    QTest::newRow("Atril") << Names{"atril", "Atril"} << none << kF5 << kEscape;
    QTest::newRow("Zathura, both") << Names{"org.pwmt.zathura"} << none << kF5 << kF5;
    QTest::newRow("qpdfview") << Names{"qpdfview"} << none << kF12 << kEscape;
    QTest::newRow("Firefox, X") << Names{"Navigator", "firefox"} << none << kF11 << kF11;
    QTest::newRow("Firefox, native") << Names{"firefox"} << none << kF11 << kF11;
    QTest::newRow("Chromium, X") << Names{"chromium", "Chromium"} << none << kF11 << kF11;
    QTest::newRow("Chromium, native") << Names{"chromium"} << none << kF11 << kF11;
    // The common keys for the rest, and where nothing is known of the window.
    QTest::newRow("another program") << Names{"org.example.Slides"} << shift << kF5 << kEscape;
    QTest::newRow("a name that only begins like one")
        << Names{"libreoffice-impressive"} << shift << kF5 << kEscape;
    QTest::newRow("no names") << Names{} << shift << kF5 << kEscape;
}

void TestSlideShowKeys::keysOfTheProgram() {
    QFETCH(std::vector<std::string>, names);
    const SlideShowKeys::Keys& keys = SlideShowKeys::of(names);
    QTEST(keys.startModifiers, "modifiers");
    QTEST(keys.startKey, "start");
    QTEST(keys.endKey, "end");
}

QTEST_APPLESS_MAIN(TestSlideShowKeys)
#include "tst_slideshowkeys.moc"
