#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QKeyEvent>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <linux/input-event-codes.h>

#include "platform/wayland/cwlrscreencopygrabber.h"
#include "platform/wayland/cwlrvirtualinjector.h"
#include "support/impressdeck.h"
#include "support/swaysession.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;

SwaySession* g_session = nullptr;
QString g_sessionError;

// A plain window that keeps what reaches it.
class Probe : public QWidget {
public:
    explicit Probe(QColor colour, Qt::WindowFlags flags = {})
        : QWidget(nullptr, flags)
        , m_colour(colour) {
        setMouseTracking(true);
    }
    QList<int> keys;
    QList<QPoint> moves; // global positions

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), m_colour); }
    void keyPressEvent(QKeyEvent* e) override { keys << e->key(); }
    void mouseMoveEvent(QMouseEvent* e) override { moves << e->globalPos(); }

private:
    QColor m_colour;
};

// The override-redirect window the tool overlays and notices are under Xwayland.
std::unique_ptr<Probe> makeOverlay(const QRect& geometry) {
    auto overlay = std::make_unique<Probe>(QColor(200, 30, 30), Qt::X11BypassWindowManagerHint |
                                                                    Qt::FramelessWindowHint |
                                                                    Qt::WindowStaysOnTopHint);
    overlay->setAttribute(Qt::WA_ShowWithoutActivating);
    // As the tool overlays do. Xwayland carries an X warp over to the session's pointer only
    // while the X cursor is hidden.
    overlay->setCursor(Qt::BlankCursor);
    overlay->setGeometry(geometry);
    overlay->show();
    return overlay;
}

std::unique_ptr<Probe> makeFullScreen(QColor colour) {
    auto window = std::make_unique<Probe>(colour);
    window->showFullScreen();
    return window;
}

} // namespace

// Windows, input and pictures in a real Wayland session: headless sway with Xwayland, this
// process an X client of it, as the program is there.
class TestSway : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void overlayOverFullScreenWindow();
    void warpMovesTheSessionPointer();
    void screencopyEqualsTheScreen();
    void slideShowKeysReachImpress();

private:
    // The screen as the compositor shows it.
    QImage screen();
    bool waitShown(QWidget* w);

    std::unique_ptr<CWlrScreencopyGrabber> m_grabber;
};

void TestSway::initTestCase() {
    if (!g_session)
        QSKIP("sway or Xwayland is not installed");
    QVERIFY2(g_sessionError.isEmpty(), qPrintable(g_sessionError));
    m_grabber = CWlrScreencopyGrabber::create();
    QVERIFY(m_grabber);
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
}

void TestSway::cleanup() {
    // Park the pointer in a corner no test looks at.
    g_session->send({"motion 799 599"});
}

QImage TestSway::screen() {
    QImage picture;
    bool answered = false;
    m_grabber->grab(QRect(0, 0, kWidth, kHeight), this, [&](const QImage& p) {
        picture = p;
        answered = true;
    });
    // Bounded by the grabber itself: a null picture then.
    (void)QTest::qWaitFor([&] { return answered; }, kScreenGrabTimeoutMs * 2);
    return picture;
}

bool TestSway::waitShown(QWidget* w) {
    if (!QTest::qWaitForWindowExposed(w))
        return false;
    // The compositor shows a frame a moment after the client has drawn it.
    QTest::qWait(200);
    return true;
}

void TestSway::overlayOverFullScreenWindow() {
    auto presentation = makeFullScreen(QColor(30, 160, 30));
    QVERIFY(waitShown(presentation.get()));
    QTRY_VERIFY(presentation->isActiveWindow());
    const QRect area(100, 100, 300, 200);
    auto overlay = makeOverlay(area);
    QVERIFY(waitShown(overlay.get()));

    const QImage shown = screen();
    QCOMPARE(shown.pixelColor(area.center()), QColor(200, 30, 30));
    QCOMPARE(shown.pixelColor(600, 450), QColor(30, 160, 30));

    QVERIFY(g_session->send({"motion 250 200", "motion 260 205"}));
    QTRY_VERIFY(overlay->moves.contains(QPoint(260, 205)));
    QVERIFY(g_session->send({QString("tap %1").arg(KEY_PAGEDOWN)}));
    QTRY_COMPARE(presentation->keys, QList<int>{Qt::Key_PageDown});
    QVERIFY(overlay->keys.isEmpty());
    QVERIFY(presentation->isActiveWindow());
}

void TestSway::warpMovesTheSessionPointer() {
    auto presentation = makeFullScreen(QColor(30, 160, 30));
    QVERIFY(waitShown(presentation.get()));
    auto overlay = makeOverlay(QRect(0, 0, kWidth, kHeight));
    QVERIFY(waitShown(overlay.get()));
    QVERIFY(g_session->send({"motion 400 300", "motion 401 300"}));
    QTRY_VERIFY(overlay->moves.contains(QPoint(401, 300)));
    // The edge clamp's warp, then a real motion: it goes on from the warped place, not from
    // where the compositor's pointer was.
    QCursor::setPos(150, 120);
    QTest::qWait(100);
    overlay->moves.clear();
    QVERIFY(g_session->send({"rel 5 5"}));
    QTRY_VERIFY(!overlay->moves.isEmpty());
    QCOMPARE(overlay->moves.last(), QPoint(155, 125));
}

void TestSway::screencopyEqualsTheScreen() {
    class Pattern : public QWidget {
    protected:
        void paintEvent(QPaintEvent*) override {
            QPainter p(this);
            for (int x = 0; x < width(); x += 8)
                p.fillRect(x, 0, 8, height(), QColor(x % 256, (x * 3) % 256, 255 - x % 256));
            p.fillRect(0, 0, width() / 2, height() / 3, QColor(250, 250, 20));
            p.fillRect(width() - 1, height() - 1, 1, 1, Qt::white);
        }
    } pattern;
    // A headless sway draws the cursor into the frames it copies, whatever the request says.
    pattern.setCursor(Qt::BlankCursor);
    pattern.showFullScreen();
    QVERIFY(waitShown(&pattern));
    QVERIFY(g_session->send({"motion 400 300"}));
    QTest::qWait(100);
    const QImage picture = screen();
    QCOMPARE(picture.size(), QSize(kWidth, kHeight));
    QCOMPARE(picture, pattern.grab().toImage().convertToFormat(QImage::Format_RGB32));
}

void TestSway::slideShowKeysReachImpress() {
    if (ImpressDeck::office().isEmpty())
        QSKIP("LibreOffice Impress is not installed");
    ImpressDeck deck;
    QVERIFY(deck.prepare());
    // Made before Impress starts, as the program's is made at its start: the compositor has taken
    // the new keyboard in before its first key.
    auto injector = CWlrVirtualInjector::create();
    QVERIFY(injector);
    QVERIFY(deck.start(QProcessEnvironment::systemEnvironment()));

    const QColor red = ImpressDeck::kFirst, blue = ImpressDeck::kSecond;
    // The editor shows the first slide among its panels.
    QTRY_VERIFY_WITH_TIMEOUT(ImpressDeck::showsSomewhere(screen(), red), 90000);
    QVERIFY(!ImpressDeck::shows(screen(), red));

    constexpr int kMacShift = 0x38, kMacF5 = 0x60, kMacPageDown = 0x79, kMacEscape = 0x35;
    // A click on the editor's empty canvas: the keys go to the document, wherever the
    // window's focus was.
    QVERIFY(g_session->send({"motion 300 450"}));
    injector->leftClick();
    QTest::qWait(300);
    injector->tapWithExactly({kMacShift}, kMacF5);
    QTRY_VERIFY_WITH_TIMEOUT(ImpressDeck::shows(screen(), red), 20000);
    injector->tap(kMacPageDown);
    QTRY_VERIFY_WITH_TIMEOUT(ImpressDeck::shows(screen(), blue), 20000);
    injector->tap(kMacEscape);
    QTRY_VERIFY_WITH_TIMEOUT(
        !ImpressDeck::shows(screen(), blue) && !ImpressDeck::shows(screen(), red), 20000);
}

int main(int argc, char** argv) {
    // The session comes first: Qt connects to its Xwayland when the application starts.
    SwaySession session;
    if (session.startBeforeApplication(kWidth, kHeight, &g_sessionError))
        g_session = &session;
    QApplication app(argc, argv);
    TestSway test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sway.moc"
