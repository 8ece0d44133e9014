#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScreen>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include "control/mainwindow.h"
#include "input/penchords.h"
#include "settings/orvotoolxmlclass.h"
#include "support/recordinginjector.h"
#include "support/recordingpage.h"

namespace {

// The main window with its hand-overs to tool control and the screenshot recorded.
class TestWindow : public MainWindow {
public:
    // Sends through the recorder and asks it of the windows.
    explicit TestWindow(RecordingInjector& injector) {
        setInputInjector(injector);
        setWindowFacts(injector);
    }

    QStringList handovers;
    using MainWindow::currentTool;
    using MainWindow::deskKeyPending;
    using MainWindow::keyTestPageRoot;
    using MainWindow::keyTestShown;
    using MainWindow::longKeyArmed;
    using MainWindow::pptKeyPending;
    using MainWindow::pptTimerId;
    using MainWindow::refocusTimerId;
    using MainWindow::syntheticInput;
    using MainWindow::toolHeld;

    bool timersIdle() const {
        return !clickTimer.isActive() && pptTimerId == -1 && refocusTimerId == -1;
    }
    void startRefocus() { refocusTimerId = startTimer(1); }
    using MainWindow::startTimer;

    // Timer events that reached the window, and timers that were still running after theirs.
    QList<int> timerFired;
    QList<int> timersLeftRunning;

protected:
    void timerEvent(QTimerEvent* event) override {
        timerFired << event->timerId();
        MainWindow::timerEvent(event);
        for (const auto& t : QAbstractEventDispatcher::instance()->registeredTimers(this)) {
            if (t.timerId == event->timerId())
                timersLeftRunning << t.timerId;
        }
    }

    void toolOpenPress() override {
        handovers << "toolOpen";
        MainWindow::toolOpenPress();
    }
    void toolClosePress() override {
        handovers << "toolClose";
        MainWindow::toolClosePress();
    }
    void penColorPress() override { handovers << "penColor"; }
    void eraserPress() override { handovers << "eraser"; }
    void screenshotPress() override { handovers << "screenshot"; }
    void ClickButton() override { handovers << "annotation"; }
    void ClickBlackButton() override { handovers << "blackboard"; }
    void launchDetached(const QString& program, const QStringList& arguments) override {
        handovers << program + " " + arguments.join('|');
    }
};

// The pen's keys by the names of its presses, and the chord's modifiers.
const QMap<QString, int> kKeys{{"Key1Single", PenChords::Key1Single},
                               {"Key1Long", PenChords::Key1Long},
                               {"Key2Single", PenChords::Key2Single},
                               {"Key2Double", PenChords::Key2Double},
                               {"Key2LongStart", PenChords::Key2LongStart},
                               {"Key2LongEnd", PenChords::Key2LongEnd},
                               {"Key3Single", PenChords::Key3Single},
                               {"Key3Long", PenChords::Key3Long},
                               {"Key4Single", PenChords::Key4Single},
                               {"Key4Long", PenChords::Key4Long},
                               {"QButtonSingle", PenChords::QButtonSingle},
                               {"QButtonLong", PenChords::QButtonLong},
                               {"C", PenChords::KeyControl},
                               {"S", PenChords::KeyShift},
                               {"O", PenChords::KeyOption}};

// Feeds a message script: "^K" is the pen's whole chord of press K (Control, Shift, Option
// down, its letter down and up, modifiers up); "K+" and "K-" its letter alone down or up, and
// "C+", "S+", "O+" (and "-") the left Control, Shift and Option; "N+" and "N-" key code N down
// or up; "~" lets every pending timer run out; "wN" waits N ms.
void feed(TestWindow& w, const QString& script) {
    for (const QString& token : script.split(' ', Qt::SkipEmptyParts)) {
        if (token == "~") {
            QTRY_VERIFY(w.timersIdle());
        } else if (token.startsWith('w')) {
            QTest::qWait(token.mid(1).toInt());
        } else if (token.startsWith('^')) {
            QVERIFY2(kKeys.contains(token.mid(1)), qPrintable(token));
            const int code = kKeys.value(token.mid(1));
            for (int m : PenChords::kModifiers)
                w.RecvKeboardMessage(m, 1);
            w.RecvKeboardMessage(code, 1);
            w.RecvKeboardMessage(code, 0);
            for (int m : PenChords::kModifiers)
                w.RecvKeboardMessage(m, 0);
        } else {
            const QString key = token.chopped(1);
            const int state = token.endsWith('+') ? 1 : 0;
            w.RecvKeboardMessage(kKeys.value(key, key.toInt()), state);
        }
    }
}

// "name=value,name=value" over the settings the dispatcher reads.
void applySettings(const QString& pairs) {
    for (const QString& pair : pairs.split(',', Qt::SkipEmptyParts)) {
        const QStringList kv = pair.split('=');
        if (kv.first() == "strLINKpath")
            OrvoToolXmlClass::strLINKpath = kv.value(1);
        else
            *OrvoToolXmlClass::intMember(kv.first()) = kv.value(1).toInt();
    }
}

const QString kClick = QStringLiteral("button down|button up");
const QString kShowStart = QStringLiteral("tap 96 with exactly 56");
const QString kShowEnd = QStringLiteral("tap 53 with exactly none");
const QString kDoubleClick = QStringLiteral("button down|button up|button down|button up");

} // namespace

class TestDispatcher : public QObject {
    Q_OBJECT
private slots:
    void init() { OrvoToolXmlClass::resetToDefaults(); }

    void presses_data();
    void presses();
    void keyTestPage();
    void slideShowAlternates();
    void slideShowKeysFromTheScreen_data();
    void slideShowKeysFromTheScreen();
    void delays_data();
    void delays();
    void unknownTimerIsKilled();
    void nothingHappensOnTheChordItself();
    void refocusSequence_data();
    void refocusSequence();
    void edgeClamp_data();
    void edgeClamp();
    void hyperlinkTarget_data();
    void hyperlinkTarget();
    void pushIntoQmlPage();

private:
    QTemporaryDir m_dir;
};

void TestDispatcher::presses_data() {
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("handovers");
    QTest::addColumn<QString>("injected");

    const QString d = "^Key2Single", k = "^Key2Double";
    QTest::newRow("letter typed plainly")
        << ""
        << "Key4Long+ Key4Long- Key2Single+ Key2Single- QButtonLong+ QButtonLong-"
        << ""
        << "";
    QTest::newRow("letters with Control and Shift only")
        << ""
        << "C+ S+ Key4Long+ Key4Long- Key2Single+ Key2Single- QButtonLong+ QButtonLong- S- C-"
        << ""
        << "";
    QTest::newRow("chord with right-hand modifiers")
        << ""
        << "62+ 60+ 61+ Key4Long+ Key4Long- Key2Single+ Key2Single- QButtonLong+ QButtonLong- 61- "
           "60- 62-"
        << ""
        << "";
    QTest::newRow("chord with right Shift and left others")
        << ""
        << "C+ 60+ O+ Key2Single+ Key2Single- O- 60- C-"
        << ""
        << "";
    QTest::newRow("Key 2 single clicks") << "" << d + " ~"
                                         << "" << kClick;
    QTest::newRow("Key 4 long starts the show") << ""
                                                << "^Key4Long ~"
                                                << "" << kShowStart;
    QTest::newRow("Key 4 long with no action") << "bRdioPPTstyle=0"
                                               << "^Key4Long ~"
                                               << ""
                                               << "";
    QTest::newRow("Key 3 long goes to the desktop") << ""
                                                    << "^Key3Long ~"
                                                    << ""
                                                    << "show desktop";
    QTest::newRow("Key 3 long with no action") << "bRdioDeskstyle=0"
                                               << "^Key3Long ~"
                                               << ""
                                               << "";
    QTest::newRow("double click replaces pending single click")
        << "fblaserhave=0,fbspothave=0,fbmaghave=0" << d + " " + k + " ~"
        << "" << kDoubleClick;
    QTest::newRow("tool switch keeps pending single click") << "" << d + " " + k + " ~"
                                                            << "" << kClick;
    QTest::newRow("Key 2 double with no action")
        << "bRdioModestyle=0,fblaserhave=0,fbspothave=0,fbmaghave=0" << k + " ~"
        << ""
        << "";
    QTest::newRow("desktop request replaced by a click") << ""
                                                         << "^Key3Long " + d + " ~"
                                                         << "" << kClick;
    QTest::newRow("Key 2 long opens and closes")
        << ""
        << "C+ S+ O+ Key2LongStart+ Key2LongStart+ Key2LongStart- O- S- C- ^Key2LongEnd"
        << "toolOpen|toolOpen|toolClose|toolClose"
        << "";
    // The receiver pulled out, or the release lost with dropped events: its keys are reported
    // let go, in the order of their codes, and the end chord never comes.
    QTest::newRow("Key 2 held, the chord let go without its end")
        << ""
        << "C+ S+ O+ Key2LongStart+ C- Key2LongStart- S- O-"
        << "toolOpen|toolClose"
        << "";
    QTest::newRow("Key 2 letter let go with no hold")
        << ""
        << "Key2LongStart+ Key2LongStart- C+ S+ O+ O- S- C-"
        << ""
        << "";
    QTest::newRow("Key 1 single") << ""
                                  << "^Key1Single"
                                  << "penColor"
                                  << "";
    QTest::newRow("Key 1 long acts once while the receiver repeats")
        << ""
        << "C+ S+ O+ Key1Long+ Key1Long+ Key1Long+ Key1Long- O- S- C-"
        << "eraser"
        << "";
    QTest::newRow("Q long toggles annotation once per press")
        << ""
        << "C+ S+ O+ QButtonLong+ QButtonLong+ QButtonLong- QButtonLong+ QButtonLong+ QButtonLong- "
           "O- S- C-"
        << "annotation|annotation"
        << "";
    QTest::newRow("Q long with blackboard chosen") << "bRidoDraworBlack=0"
                                                   << "^QButtonLong"
                                                   << "blackboard"
                                                   << "";
    QTest::newRow("Q single takes a screenshot") << ""
                                                 << "^QButtonSingle"
                                                 << "screenshot"
                                                 << "";
    QTest::newRow("Q single hyperlink to nothing") << "bRdioJieorLink=0"
                                                   << "^QButtonSingle"
                                                   << ""
                                                   << "";
    QTest::newRow("Key 3 release while a long press is disarmed")
        << ""
        << "C+ S+ O+ QButtonLong+ Key3Long+ Key3Long- O- S- C- ~"
        << "annotation"
        << "";
    QTest::newRow("Key 3 release after re-arming")
        << ""
        << "C+ S+ O+ QButtonLong+ QButtonLong- Key3Long+ Key3Long- O- S- C- ~"
        << "annotation"
        << "show desktop";
    QTest::newRow("paging keys go on untouched")
        << ""
        << "Key4Single+ Key4Single- Key3Single+ Key3Single-"
        << ""
        << "";
    QTest::newRow("letters after the chord let go") << ""
                                                    << "C+ S+ O+ O- Key2Single+ Key2Single- S- C-"
                                                    << ""
                                                    << "";
}

void TestDispatcher::presses() {
    QFETCH(QString, settings);
    QFETCH(QString, script);
    QFETCH(QString, handovers);
    QFETCH(QString, injected);

    applySettings(settings);
    RecordingInjector injector;
    TestWindow w(injector);
    feed(w, script);

    QCOMPARE(w.handovers.join('|'), handovers);
    QCOMPARE(injector.events.join('|'), injected);
}

void TestDispatcher::keyTestPage() {
    // The press kinds are pushed in the installed language.
    OrvoToolXmlClass::Language = 0;
    RecordingInjector injector;
    TestWindow w(injector);
    RecordingPage page;
    w.keyTestPageRoot = &page;
    w.keyTestShown = true;

    feed(w, "^Key1Single ^Key1Long ^Key2Single ^Key2Double ^Key2LongStart ^Key3Long ^Key4Long "
            "^QButtonSingle ^QButtonLong Key4Single+ Key4Single- Key3Single+ Key3Single- "
            "^Key2LongEnd ~");

    QCOMPARE(page.pushes, QStringList({"1:单击:0", "1:长按:0", "2:单击:0", "2:双击:0", "2:长按:0",
                                       "3:长按:0", "4:长按:0", "5:单击:0", "5:长按:0", "4:单击:0",
                                       "4:单击:0", "3:单击:0", "3:单击:0"}));
    // Only the end of Key 2's long press still acts, so a tool can always be closed.
    QCOMPARE(w.handovers, QStringList{"toolClose"});
    QVERIFY(injector.events.isEmpty());
    QVERIFY(!w.pptKeyPending);
    QVERIFY(!w.deskKeyPending);

    // Without a loaded page, reports go nowhere.
    w.keyTestPageRoot = nullptr;
    feed(w, "^Key1Single");
    QCOMPARE(page.pushes.size(), 13);
}

void TestDispatcher::slideShowAlternates() {
    RecordingInjector injector;
    TestWindow w(injector);
    feed(w, "^Key4Long ~ ^Key4Long ~ ^Key4Long ~");
    QCOMPARE(injector.events, QStringList({kShowStart, kShowEnd, kShowStart}));
    QVERIFY(w.syntheticInput.EnterPPT);
}

void TestDispatcher::slideShowKeysFromTheScreen_data() {
    QTest::addColumn<QStringList>("program"); // WM_CLASS of the window in front
    QTest::addColumn<bool>("reported");       // the window manager reports full-screen windows
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<bool>("enterPPT");
    QTest::addColumn<QString>("injected");
    QTest::addColumn<bool>("ends");

    const QStringList impressShow{"libreoffice", "LibreOffice 7.4"};
    const QStringList okular{"okular", "okular"};
    const QStringList evince{"evince", "Evince"};
    const QStringList atril{"atril", "Atril"};
    const QStringList zathura{"org.pwmt.zathura", "Zathura"};
    const QStringList qpdfview{"qpdfview", "qpdfview"};
    const QStringList unknown{"gimp", "Gimp"};

    // The screen decides, whatever this program sent last.
    QTest::newRow("Impress show left by its own Escape: start")
        << impressShow << true << false << true << kShowStart << false;
    QTest::newRow("Impress show started by hand: end")
        << impressShow << true << true << false << kShowEnd << true;
    QTest::newRow("no state reported: the stored toggle starts")
        << impressShow << false << true << false << kShowStart << false;
    QTest::newRow("no state reported: the stored toggle ends")
        << impressShow << false << false << true << kShowEnd << true;
    // Each program with its own keys.
    QTest::newRow("Okular start") << okular << true << false << false << "tap 35 with exactly 59+56"
                                  << false;
    QTest::newRow("Okular end") << okular << true << true << true << kShowEnd << true;
    QTest::newRow("Evince start") << evince << true << false << false << "tap 96 with exactly none"
                                  << false;
    QTest::newRow("Evince end") << evince << true << true << true << kShowEnd << true;
    QTest::newRow("Atril start") << atril << true << false << false << "tap 96 with exactly none"
                                 << false;
    QTest::newRow("Zathura start")
        << zathura << true << false << false << "tap 96 with exactly none" << false;
    QTest::newRow("Zathura end is its start key")
        << zathura << true << true << true << "tap 96 with exactly none" << true;
    QTest::newRow("qpdfview start")
        << qpdfview << true << false << false << "tap 111 with exactly none" << false;
    QTest::newRow("qpdfview end") << qpdfview << true << true << true << kShowEnd << true;
    QTest::newRow("unknown program start")
        << unknown << true << false << false << kShowStart << false;
    QTest::newRow("unknown program end") << unknown << true << true << true << kShowEnd << true;
    QTest::newRow("no window in front")
        << QStringList() << true << false << true << kShowStart << false;
}

void TestDispatcher::slideShowKeysFromTheScreen() {
    QFETCH(QStringList, program);
    QFETCH(bool, reported);
    QFETCH(bool, fullScreen);
    QFETCH(bool, enterPPT);
    QFETCH(QString, injected);
    QFETCH(bool, ends);

    RecordingInjector injector;
    injector.active = program.isEmpty() ? 0 : 42;
    injector.reportsFullScreen = reported;
    if (fullScreen)
        injector.fullScreenWindows = {42};
    for (const QString& name : program)
        injector.program.push_back(name.toStdString());
    TestWindow w(injector);
    w.syntheticInput.EnterPPT = enterPPT;
    feed(w, "^Key4Long ~");
    QCOMPARE(injector.events.join('|'), injected);
    // The flag follows what was sent.
    QCOMPARE(w.syntheticInput.EnterPPT, !ends);
}

void TestDispatcher::delays_data() {
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("injected");
    QTest::addColumn<int>("atLeastMs");

    const QString mouseOnly = "fblaserhave=0,fbspothave=0,fbmaghave=0";
    QTest::newRow("click inside the click delay is replaced")
        << ""
        << "^Key2Single ^Key2Single ~" << kClick << 100;
    QTest::newRow("click after the click delay acts too")
        << ""
        << "^Key2Single ~ ^Key2Single ~" << kClick + "|" + kClick << 200;
    QTest::newRow("double click inside the click delay replaces it")
        << mouseOnly << "^Key2Single ^Key2Double ~" << kDoubleClick << 200;
    QTest::newRow("double click after the click delay acts too")
        << mouseOnly << "^Key2Single ~ ^Key2Double ~" << kClick + "|" + kDoubleClick << 300;
    QTest::newRow("slide show toggle inside its delay is replaced")
        << ""
        << "^Key4Long ^Key4Long ~ w700" << kShowStart << 200;
    QTest::newRow("slide show toggle after its delay acts too")
        << ""
        << "^Key4Long ~ ^Key4Long ~ w700" << kShowStart + "|" + kShowEnd << 400;
    QTest::newRow("desktop inside its delay is replaced") << ""
                                                          << "^Key3Long ^Key3Long ~"
                                                          << "show desktop" << 500;
    QTest::newRow("desktop after its delay acts too") << ""
                                                      << "^Key3Long ~ ^Key3Long ~"
                                                      << "show desktop|show desktop" << 1000;
}

// The actions really wait: never sooner than their delays (coarse timers may fire 5% early),
// and a request inside a delay replaces the pending one. Each timer acts once.
void TestDispatcher::delays() {
    QFETCH(QString, settings);
    QFETCH(QString, script);
    QFETCH(QString, injected);
    QFETCH(int, atLeastMs);

    applySettings(settings);
    RecordingInjector injector;
    TestWindow w(injector);
    QElapsedTimer clock;
    clock.start();
    feed(w, script);
    QCOMPARE(injector.events.join('|'), injected);
    QVERIFY2(clock.elapsed() >= atLeastMs * 95 / 100, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(w.timersLeftRunning, QList<int>());
}

void TestDispatcher::unknownTimerIsKilled() {
    RecordingInjector injector;
    TestWindow w(injector);
    const int stray = w.startTimer(5);
    QTRY_VERIFY(w.timerFired.contains(stray));
    QCOMPARE(w.timersLeftRunning, QList<int>());
    QVERIFY(injector.events.isEmpty());
}

void TestDispatcher::nothingHappensOnTheChordItself() {
    RecordingInjector injector;
    TestWindow w(injector);
    feed(w, "C+ S+ O+ Key4Long+ Key4Long+ Key3Long+ Key3Long+");
    QVERIFY(w.pptKeyPending);
    QVERIFY(w.deskKeyPending);
    QVERIFY(w.timersIdle());

    // The release of each schedules its action; the slide show waits 200 ms.
    feed(w, "Key4Long-");
    QVERIFY(!w.pptKeyPending);
    QVERIFY(w.pptTimerId != -1);
    QVERIFY(injector.events.isEmpty());
    feed(w, "~");
    QCOMPARE(injector.events, QStringList{kShowStart});
}

void TestDispatcher::refocusSequence_data() {
    QTest::addColumn<bool>("reported");       // the window manager reports full-screen windows
    QTest::addColumn<bool>("showFullScreen"); // the window in front when the overlay opened
    QTest::addColumn<bool>("enterPPT");
    QTest::addColumn<unsigned long>("inFront");
    QTest::addColumn<QString>("injected");
    QTest::newRow("show full screen") << true << true << false << 42ul << "activate 42";
    QTest::newRow("show ended by its own Escape") << true << false << true << 42ul << "";
    QTest::newRow("state not reported, show started by the pen")
        << false << false << true << 42ul << "activate 42";
    QTest::newRow("state not reported, no show started") << false << false << false << 42ul << "";
    QTest::newRow("no window known") << false << false << true << 0ul << "";
}

// Once an overlay has gone, the window that was in front gets the keyboard back from the window
// manager: no click, no key, nothing that turns a slide. Whatever became active meanwhile (our
// overlay) is not it.
void TestDispatcher::refocusSequence() {
    QFETCH(bool, reported);
    QFETCH(bool, showFullScreen);
    QFETCH(bool, enterPPT);
    QFETCH(unsigned long, inFront);
    QFETCH(QString, injected);

    RecordingInjector injector;
    injector.active = inFront;
    injector.reportsFullScreen = reported;
    if (showFullScreen)
        injector.fullScreenWindows = {inFront};
    TestWindow w(injector);
    w.syntheticInput.EnterPPT = enterPPT;
    // Key 2 held with the mouse as tool: nothing opens, the window is remembered.
    feed(w, "C+ S+ O+ Key2LongStart+");
    injector.active = 77;
    w.RecvWindowMessage(2); // an overlay closed
    QCOMPARE(w.refocusTimerId != -1, !injected.isEmpty());
    feed(w, "~");
    QCOMPARE(injector.events.join('|'), injected);
}

void TestDispatcher::edgeClamp_data() {
    QTest::addColumn<bool>("held");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QString>("injected");

    const QSize s = QGuiApplication::primaryScreen()->size();
    QTest::newRow("inside") << true << QPoint(100, 100) << "";
    QTest::newRow("left edge") << true << QPoint(0, 100) << "move 4,100";
    QTest::newRow("top left corner") << true << QPoint(-3, 2) << "move 4,4";
    QTest::newRow("right edge") << true << QPoint(s.width(), 50)
                                << QStringLiteral("move %1,50").arg(s.width() - 4);
    QTest::newRow("bottom edge") << true << QPoint(60, s.height() - 1)
                                 << QStringLiteral("move 60,%1").arg(s.height() - 4);
    QTest::newRow("no tool held") << false << QPoint(0, 0) << "";
}

void TestDispatcher::edgeClamp() {
    QFETCH(bool, held);
    QFETCH(QPoint, pos);
    QFETCH(QString, injected);

    RecordingInjector injector;
    TestWindow w(injector);
    if (held)
        feed(w, "C+ S+ O+ Key2LongStart+");
    QCOMPARE(w.toolHeld, held);
    w.RecvGlobaleMouseMessage(5, pos.x(), pos.y());
    w.RecvGlobaleMouseMessage(6, -50, -50); // not a move
    QCOMPARE(injector.events.join('|'), injected);
}

void TestDispatcher::hyperlinkTarget_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("target");

    QVERIFY(m_dir.isValid());
    const QString file = m_dir.filePath("slides one.pdf");
    // Files named like the opener's options, in the folder the program runs in.
    for (const QString& name :
         {file, m_dir.filePath("-x"), m_dir.filePath("--help"), m_dir.filePath("home/talk.pdf")}) {
        QVERIFY(QDir().mkpath(QFileInfo(name).path()));
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QString url = QUrl::fromLocalFile(file).toString();

    QTest::newRow("file url of a file") << url << file;
    QTest::newRow("file url with a raw space") << "file://" + file << file;
    QTest::newRow("file url of a folder")
        << QUrl::fromLocalFile(m_dir.path()).toString() << m_dir.path();
    QTest::newRow("file url of this host") << "file://localhost" + file << file;
    QTest::newRow("file url of another host") << "file://elsewhere" + file << "";
    QTest::newRow("missing file") << QUrl::fromLocalFile(file + ".gone").toString() << "";
    QTest::newRow("absolute path") << file << file;
    QTest::newRow("absolute path, untidy") << m_dir.path() + "/./x/../slides one.pdf" << file;
    QTest::newRow("missing absolute path") << file + ".gone"
                                           << "";
    QTest::newRow("path in the home folder") << "~/talk.pdf" << m_dir.filePath("home/talk.pdf");
    QTest::newRow("another user's home") << "~root/talk.pdf"
                                         << "";
    QTest::newRow("relative file url") << "file:slides one.pdf"
                                       << "";
    QTest::newRow("file url that is an option") << "file:-x"
                                                << "";
    QTest::newRow("file url that is a long option") << "file:--help"
                                                    << "";
    QTest::newRow("relative path that is an option") << "-x"
                                                     << "";
    QTest::newRow("relative path") << "slides one.pdf"
                                   << "";
    QTest::newRow("default text null") << "null"
                                       << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("web address") << "https://example.invalid/x"
                                 << "";
    QTest::newRow("shell text") << "file://" + file + "; rm -rf ~"
                                << "";
}

void TestDispatcher::hyperlinkTarget() {
    QFETCH(QString, stored);
    QFETCH(QString, target);
    // The relative names would be found here.
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir.path()));
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", m_dir.filePath("home").toLocal8Bit());
    QCOMPARE(MainWindow::hyperlinkTarget(stored), target);

    // The press itself hands exactly that path, as one argument, to the desktop's opener.
    OrvoToolXmlClass::bRdioJieorLink = 0;
    OrvoToolXmlClass::strLINKpath = stored;
    RecordingInjector injector;
    TestWindow w(injector);
    feed(w, "^QButtonSingle");
    QCOMPARE(w.handovers.join('|'), target.isEmpty() ? QString() : "xdg-open " + target);
    qputenv("HOME", home);
    QDir::setCurrent(before);
}

void TestDispatcher::pushIntoQmlPage() {
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQml 2.0\n"
                      "QtObject { property string last\n"
                      "  function setvalue(a, b, c) { last = a + '/' + b + '/' + c } }",
                      QUrl());
    std::unique_ptr<QObject> page(component.create());
    QVERIFY2(page, qPrintable(component.errorString()));

    MainWindow::SetValue(page.get(), 3, QStringLiteral("长按"), 0);
    // The page function has run when the push returns.
    QCOMPARE(page->property("last").toString(), QStringLiteral("3/长按/0"));
    MainWindow::SetValue(nullptr, 1, 2, 3);
}

QTEST_MAIN(TestDispatcher)
#include "tst_dispatcher.moc"
