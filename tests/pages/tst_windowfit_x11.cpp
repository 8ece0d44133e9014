#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QtTest>

#include <cmath>
#include <optional>

#include "support/appsandbox.h"
#include "support/xscreen.h"
#include "support/xtoplevels.h"
#include "support/xvfbserver.h"

#include <X11/Xlib.h>

namespace {

constexpr int kWait = 15000;
const QSize kPageSize(999, 650);
// Controls at the page's far corners, in page units: the close icon at the top right and the
// settings icon at the bottom right. Both are light on the dark page.
const QRect kCloseIcon(955, 34, 14, 14);
const QRect kSettingsIcon(950, 600, 20, 20);

// Whether the area of the picture holds a light pixel, as an icon draws it.
bool holdsLightPixel(const QImage& image, const QRect& area) {
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (qGray(image.pixel(x, y)) > 150)
                return true;
        }
    }
    return false;
}

// The settings window among the program's windows: the page's proportions, more than a
// notice's size.
bool pageShaped(QSize size) {
    return size.width() >= 300 && std::abs(double(size.width()) / size.height() -
                                           double(kPageSize.width()) / kPageSize.height()) < 0.02;
}

} // namespace

// The settings window at the screen scales and sizes users have: it stays inside the screen,
// keeps its proportions and shows its whole page, the far corners' controls included.
class TestWindowFitX11 : public QObject {
    Q_OBJECT
private slots:
    void fitsTheScreen_data();
    void fitsTheScreen();
};

void TestWindowFitX11::fitsTheScreen_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QString>("scale");
    QTest::addColumn<bool>("shrinks");

    QTest::newRow("1920x1080, scale 1") << QSize(1920, 1080) << "1" << false;
    QTest::newRow("1920x1080, scale 1.5") << QSize(1920, 1080) << "1.5" << false;
    QTest::newRow("1920x1080, scale 2") << QSize(1920, 1080) << "2" << true;
    QTest::newRow("1366x768, scale 1") << QSize(1366, 768) << "1" << false;
    QTest::newRow("1366x768, scale 1.5") << QSize(1366, 768) << "1.5" << true;
    QTest::newRow("1366x768, scale 2") << QSize(1366, 768) << "2" << true;
}

void TestWindowFitX11::fitsTheScreen() {
    QFETCH(QSize, screen);
    QFETCH(QString, scale);
    QFETCH(bool, shrinks);

    XvfbServer xvfb;
    QVERIFY(xvfb.start(screen.width(), screen.height()));
    Display* display = XOpenDisplay(xvfb.displayName().toLocal8Bit().constData());
    QVERIFY(display);
    // The program's windows come and go while the test looks at them.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    AppSandbox sandbox;
    QVERIFY(sandbox.prepare());
    QProcessEnvironment env = sandbox.environment(xvfb.displayName());
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
    QProcess app;
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    app.start(sandbox.binary(), QStringList());
    QVERIFY(app.waitForStarted());
    const auto window = [&] {
        return XTopLevels::findOfProgram(display, "tavrio", pageShaped);
    };
    // Shown at start, hidden by itself, and brought back by a second launch, as users do.
    QTRY_VERIFY_WITH_TIMEOUT(window().has_value(), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!window().has_value(), kWait);
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(sandbox.binary(), QStringList());
    QVERIFY(second.waitForFinished(kWait));
    QTRY_VERIFY_WITH_TIMEOUT(window().has_value(), kWait);
    QTest::qWait(300);
    const QRect shown = *window();

    QVERIFY2(QRect(QPoint(0, 0), screen).contains(shown), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                         .arg(shown.x())
                                                                         .arg(shown.y())
                                                                         .arg(shown.width())
                                                                         .arg(shown.height())));
    const double k = scale.toDouble();
    const QSize full(int(std::lround(kPageSize.width() * k)),
                     int(std::lround(kPageSize.height() * k)));
    if (shrinks) {
        // As large as the screen lets it be.
        QVERIFY(shown.width() < full.width());
        QVERIFY(shown.width() >= screen.width() - 4 || shown.height() >= screen.height() - 4);
    } else {
        QVERIFY(std::abs(shown.width() - full.width()) <= 1);
        QVERIFY(std::abs(shown.height() - full.height()) <= 1);
    }
    // The whole page is drawn into it: its far corners' icons are where the scale puts them.
    const QImage picture = XScreen::grab(display, shown);
    const double pageToWindow = double(shown.width()) / kPageSize.width();
    for (const QRect& icon : {kCloseIcon, kSettingsIcon}) {
        const QRect inWindow(QPointF(icon.topLeft() * pageToWindow).toPoint(),
                             QSizeF(icon.size() * pageToWindow).toSize());
        QVERIFY(holdsLightPixel(picture, inWindow));
    }

    app.kill();
    app.waitForFinished();
    XCloseDisplay(display);
}

QTEST_MAIN(TestWindowFitX11)
#include "tst_windowfit_x11.moc"
