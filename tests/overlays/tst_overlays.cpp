#include <climits>
#include <cstring>
#include <memory>

#include <QBitmap>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include "overlays/colorvalue.h"
#include "platform/x11/cx11motionfilter.h"
#include "overlays/screengeometry.h"
#include "overlays/lightpen.h"
#include "overlays/magnifie.h"
#include "overlays/spolight2.h"
#include "settings/orvotoolxmlclass.h"

namespace {

const QRect kScreen(0, 0, 640, 360);

// A frozen screen whose every pixel differs from its neighbours, so a misplaced copy shows.
QPixmap patternPicture(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x % 251, y % 241, (x * 7 + y * 3) % 239));
    return QPixmap::fromImage(image);
}

std::unique_ptr<ToolOverlay> makeOverlay(const QString& tool, const QRect& screen = kScreen) {
    if (tool == "spotlight")
        return std::make_unique<Spolight2>(nullptr, screen);
    if (tool == "magnifier")
        return std::make_unique<Magnifie>(nullptr, screen);
    return std::make_unique<LightPen>(nullptr, screen);
}

void pressAt(ToolOverlay* o, QPoint global) {
    QCursor::setPos(global);
    if (auto* s = qobject_cast<Spolight2*>(o))
        s->SetMousePress(true);
    else if (auto* m = qobject_cast<Magnifie*>(o))
        m->SetMousePress(true);
    else if (auto* l = qobject_cast<LightPen*>(o))
        l->SetMousePress(true);
    // The cursor may not move on every platform; the position is what counts.
    o->SetMouseMove(global.x(), global.y());
    o->advanceFrame();
}

// "name=value,..." over the overlay settings.
void apply(const QString& settings) {
    for (const QString& pair : settings.split(',', Qt::SkipEmptyParts)) {
        const QStringList kv = pair.split('=');
        *OrvoToolXmlClass::intMember(kv.first()) = kv.value(1).toInt();
    }
}

QImage layerImage(const ToolOverlay& o) {
    return o.layerPixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The paints a window gets and the area they cover.
class PaintLog : public QObject {
public:
    int paints = 0;
    QRegion painted;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            painted += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
};

} // namespace

class TestOverlays : public QObject {
    Q_OBJECT
private slots:
    void init() { OrvoToolXmlClass::resetToDefaults(); }

    void colorScale_data();
    void colorScale();
    void spotlightGeometry_data();
    void spotlightGeometry();
    void magnifierGeometry_data();
    void magnifierGeometry();
    void discEqualsOneBitMask_data();
    void discEqualsOneBitMask();
    void renderedPixels_data();
    void renderedPixels();
    void liveSpotlightClearsTheLitDisc_data();
    void liveSpotlightClearsTheLitDisc();
    void partialFramesMatchWholeFrames_data();
    void partialFramesMatchWholeFrames();
    void badStoredSizes_data();
    void badStoredSizes();
    void coloursReadOnceSizesEveryFrame();
    void screenAwayFromOrigin();
    void exitTiming_data();
    void exitTiming();
    void mouseExit_data();
    void mouseExit();
    void motionFromTheXEvent_data();
    void motionFromTheXEvent();
    void framesAtTheDisplaysPace_data();
    void framesAtTheDisplaysPace();
};

void TestOverlays::colorScale_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("0 black") << 0 << QColor(0, 0, 0);
    QTest::newRow("22 laser default") << 22 << QColor(255, 22, 0);
    QTest::newRow("255 yellow") << 255 << QColor(255, 255, 0);
    QTest::newRow("300 dark red") << 300 << QColor(45, 0, 0);
    QTest::newRow("510 red") << 510 << QColor(255, 0, 0);
    QTest::newRow("600") << 600 << QColor(0, 255, 90);
    QTest::newRow("890 magnifier default") << 890 << QColor(0, 125, 255);
    QTest::newRow("1100") << 1100 << QColor(80, 0, 255);
    QTest::newRow("1274") << 1274 << QColor(254, 0, 255);
    QTest::newRow("1275 white") << 1275 << QColor(255, 255, 255);
    QTest::newRow("1300 off the scale") << 1300 << QColor(0, 0, 0);
    QTest::newRow("negative") << -1 << QColor(0, 0, 0);
}

void TestOverlays::colorScale() {
    QFETCH(int, value);
    QFETCH(QColor, colour);
    QCOMPARE(colorFromValue(value), colour);
}

void TestOverlays::spotlightGeometry_data() {
    QTest::addColumn<QPoint>("p");
    QTest::addColumn<int>("r");
    QTest::addColumn<int>("k");
    QTest::addColumn<QRect>("source");
    QTest::addColumn<QRect>("disc");
    QTest::addColumn<QPoint>("drawAt");
    const QSize one(1920, 1080), two(3840, 2160);
    QTest::newRow("centre") << QPoint(960, 540) << 183 << 1 << QRect(777, 357, 366, 366)
                            << QRect(0, 0, 366, 366) << QPoint(777, 357);
    QTest::newRow("top left corner") << QPoint(0, 0) << 183 << 1 << QRect(0, 0, 183, 183)
                                     << QRect(-183, -183, 366, 366) << QPoint(0, 0);
    QTest::newRow("left edge") << QPoint(4, 540) << 100 << 1 << QRect(0, 440, 104, 200)
                               << QRect(-96, 0, 200, 200) << QPoint(0, 440);
    QTest::newRow("right edge") << QPoint(1916, 540) << 100 << 1 << QRect(1816, 440, 104, 200)
                                << QRect(0, 0, 200, 200) << QPoint(1816, 440);
    QTest::newRow("bottom right corner")
        << QPoint(1919, 1079) << 50 << 1 << QRect(1869, 1029, 51, 51) << QRect(0, 0, 100, 100)
        << QPoint(1869, 1029);
    QTest::newRow("double density centre")
        << QPoint(960, 540) << 183 << 2 << QRect(1554, 714, 732, 732) << QRect(0, 0, 732, 732)
        << QPoint(777, 357);
    QTest::newRow("double density corner") << QPoint(0, 0) << 183 << 2 << QRect(0, 0, 366, 366)
                                           << QRect(-366, -366, 732, 732) << QPoint(0, 0);
    Q_UNUSED(two);
    Q_UNUSED(one);
}

void TestOverlays::spotlightGeometry() {
    QFETCH(QPoint, p);
    QFETCH(int, r);
    QFETCH(int, k);
    QFETCH(QRect, source);
    QFETCH(QRect, disc);
    QFETCH(QPoint, drawAt);
    const auto g = Spolight2::frameGeometry(p, r, k, QSize(1920, 1080) * k, QSize(1920, 1080));
    QCOMPARE(g.source, source);
    QCOMPARE(g.disc, disc);
    QCOMPARE(g.discRadius, r * k);
    QCOMPARE(g.drawAt, drawAt);
}

void TestOverlays::magnifierGeometry_data() {
    QTest::addColumn<QPoint>("p");
    QTest::addColumn<int>("s");
    QTest::addColumn<int>("k");
    QTest::addColumn<int>("half");
    QTest::addColumn<int>("side");
    QTest::addColumn<QRect>("source");
    QTest::addColumn<QRect>("disc");
    QTest::addColumn<QSize>("lens");
    QTest::addColumn<QPoint>("drawAt");
    QTest::newRow("177 centre") << QPoint(960, 540) << 177 << 1 << 141 << 283
                                << QRect(819, 399, 283, 283) << QRect(0, 0, 283, 283)
                                << QSize(353, 353) << QPoint(783, 363);
    QTest::newRow("177 at 100,100")
        << QPoint(100, 100) << 177 << 1 << 141 << 283 << QRect(0, 0, 242, 242)
        << QRect(-61, -61, 283, 283) << QSize(302, 302) << QPoint(0, 0);
    QTest::newRow("177 right edge")
        << QPoint(1916, 540) << 177 << 1 << 141 << 283 << QRect(1775, 399, 145, 283)
        << QRect(0, 0, 283, 283) << QSize(181, 353) << QPoint(1739, 363);
    QTest::newRow("177 double density")
        << QPoint(960, 540) << 177 << 2 << 141 << 283 << QRect(1638, 798, 566, 566)
        << QRect(0, 0, 566, 566) << QSize(707, 707) << QPoint(783, 363);
    QTest::newRow("100 centre") << QPoint(500, 500) << 100 << 1 << 80 << 160
                                << QRect(420, 420, 160, 160) << QRect(0, 0, 160, 160)
                                << QSize(200, 200) << QPoint(400, 400);
}

void TestOverlays::magnifierGeometry() {
    QFETCH(QPoint, p);
    QFETCH(int, s);
    QFETCH(int, k);
    QFETCH(int, half);
    QFETCH(int, side);
    QFETCH(QRect, source);
    QFETCH(QRect, disc);
    QFETCH(QSize, lens);
    QFETCH(QPoint, drawAt);
    const auto g = Magnifie::frameGeometry(p, s, k, QSize(1920, 1080) * k);
    QCOMPARE(g.half, half);
    QCOMPARE(g.side, side);
    QCOMPARE(g.source, source);
    QCOMPARE(g.disc, disc);
    QCOMPARE(g.discRadius, half * k);
    QCOMPARE(g.lensPixels, lens);
    QCOMPARE(g.drawAt, drawAt);
}

void TestOverlays::discEqualsOneBitMask_data() {
    QTest::addColumn<QPoint>("p");
    QTest::addColumn<int>("r");
    QTest::addColumn<int>("k");
    QTest::newRow("centre") << QPoint(320, 180) << 100 << 1;
    QTest::newRow("top left corner") << QPoint(0, 0) << 183 << 1;
    QTest::newRow("left edge") << QPoint(4, 200) << 60 << 1;
    QTest::newRow("right edge") << QPoint(636, 180) << 77 << 1;
    QTest::newRow("bottom right") << QPoint(639, 359) << 30 << 1;
    QTest::newRow("double density corner") << QPoint(3, 5) << 50 << 2;
    QTest::newRow("radius 1") << QPoint(10, 10) << 1 << 1;
    QTest::newRow("larger than the screen") << QPoint(320, 180) << 640 << 1;
}

// The disc cut out of the picture is what painting a one-bit mask and applying it gives.
void TestOverlays::discEqualsOneBitMask() {
    QFETCH(QPoint, p);
    QFETCH(int, r);
    QFETCH(int, k);
    const QPixmap picture = patternPicture(kScreen.size() * k);
    const auto g = Spolight2::frameGeometry(p, r, k, picture.size(), kScreen.size());
    QPixmap masked = picture.copy(g.source);
    QBitmap mask(masked.size());
    mask.fill(Qt::color0);
    QPainter painter(&mask);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::color1);
    painter.drawRoundedRect(g.disc, g.discRadius, g.discRadius, Qt::AbsoluteSize);
    painter.end();
    masked.setMask(mask);
    QCOMPARE(Spolight2::litDisc(picture, g),
             masked.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

// Pixels of the layer after one frame: what is lit, veiled, ringed or dotted, and what is not.
void TestOverlays::renderedPixels_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QPoint>("at");
    // "picture", "veil", "clear", a colour value, or "near" a colour value
    QTest::addColumn<QString>("expect");
    const QString spot = "SportLightSize=183,SportLightTran=200";
    QTest::newRow("spotlight corner: inside the quarter disc")
        << "spotlight" << spot << QPoint(0, 0) << QPoint(100, 100) << "picture";
    QTest::newRow("spotlight corner: beyond the radius")
        << "spotlight" << spot << QPoint(0, 0) << QPoint(140, 140) << "veil";
    QTest::newRow("spotlight corner: far away")
        << "spotlight" << spot << QPoint(0, 0) << QPoint(400, 300) << "veil";
    QTest::newRow("spotlight centre lit")
        << "spotlight" << spot << QPoint(320, 180) << QPoint(320 + 180, 180) << "picture";
    QTest::newRow("spotlight right edge lit")
        << "spotlight" << spot << QPoint(636, 180) << QPoint(630, 180) << "picture";
    QTest::newRow("spotlight right edge veiled left of the disc")
        << "spotlight" << spot << QPoint(636, 180) << QPoint(440, 180) << "veil";
    QTest::newRow("magnifier ring middle circle")
        << "magnifier"
        << "MagnifierSize=100,MagnifierColor=1275" << QPoint(320, 180) << QPoint(320 + 101, 180)
        << "near 1275";
    QTest::newRow("magnifier outside the ring")
        << "magnifier"
        << "MagnifierSize=100,MagnifierColor=1275" << QPoint(320, 180) << QPoint(320 + 106, 180)
        << "clear";
    QTest::newRow("magnifier lens centre shows the picture at the pointer")
        << "magnifier"
        << "MagnifierSize=100" << QPoint(320, 180) << QPoint(320, 180) << "picture";
    QTest::newRow("laser 13 centre")
        << "lightpen"
        << "LaserPenSize=13,LaserPenColor=300" << QPoint(320, 180) << QPoint(320, 190) << "300";
    QTest::newRow("laser 13 beyond")
        << "lightpen"
        << "LaserPenSize=13,LaserPenColor=300" << QPoint(320, 180) << QPoint(320, 195) << "clear";
    QTest::newRow("laser corner quarter")
        << "lightpen"
        << "LaserPenSize=13,LaserPenColor=1275" << QPoint(0, 0) << QPoint(5, 5) << "1275";
}

void TestOverlays::renderedPixels() {
    QFETCH(QString, tool);
    QFETCH(QString, settings);
    QFETCH(QPoint, pointer);
    QFETCH(QPoint, at);
    QFETCH(QString, expect);
    apply(settings);
    QPixmap picture = patternPicture(kScreen.size());
    auto o = makeOverlay(tool);
    o->Setbackground(&picture);
    pressAt(o.get(), pointer);
    const QRgb pixel = layerImage(*o).pixel(at);
    const QImage source = picture.toImage();
    if (expect == "picture") {
        // The magnifier's lens centre shows what was under the pointer; give the smooth
        // scaling a little room.
        const QRgb want = source.pixel(at);
        QVERIFY2(qAbs(qRed(pixel) - qRed(want)) <= 3 && qAbs(qGreen(pixel) - qGreen(want)) <= 3 &&
                     qAlpha(pixel) == 255,
                 qPrintable(QString::number(pixel, 16) + " vs " + QString::number(want, 16)));
    } else if (expect == "veil") {
        QCOMPARE(pixel, qRgba(0, 0, 0, 200));
    } else if (expect == "clear") {
        QCOMPARE(qAlpha(pixel), 0);
    } else if (expect.startsWith("near ")) {
        // Three antialiased 1 px circles: the ring colour, mostly covering.
        QVERIFY(qAlpha(pixel) >= 128);
        QCOMPARE(QColor(qUnpremultiply(pixel)).rgb(), colorFromValue(expect.mid(5).toInt()).rgb());
    } else {
        QCOMPARE(QColor(pixel), colorFromValue(expect.toInt()));
    }
}

// The frames drawn area by area equal frames drawn from scratch, whatever moved or changed.
void TestOverlays::liveSpotlightClearsTheLitDisc_data() {
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<int>("radius");
    QTest::newRow("centre") << QPoint(320, 180) << 100;
    QTest::newRow("top left, clipped") << QPoint(10, 5) << 60;
    QTest::newRow("bottom right, clipped") << QPoint(639, 359) << 60;
    QTest::newRow("wider than the screen") << QPoint(300, 100) << 400;
    QTest::newRow("small") << QPoint(50, 300) << 3;
}

// Over the live screen the veil has a hole where the lit disc of a frozen picture would be: the
// same pixels, so the spotlight looks alike whichever way it is shown.
void TestOverlays::liveSpotlightClearsTheLitDisc() {
    QFETCH(QPoint, pointer);
    QFETCH(int, radius);
    OrvoToolXmlClass::SportLightSize = radius;
    QPixmap picture = patternPicture(kScreen.size());
    Spolight2 frozen(nullptr, kScreen);
    frozen.Setbackground(&picture);
    pressAt(&frozen, pointer);
    Spolight2 live(nullptr, kScreen);
    live.showOverLiveScreen();
    pressAt(&live, pointer);
    const QImage lit = layerImage(frozen);
    const QImage seen = layerImage(live);
    int clear = 0;
    QString firstWrong;
    for (int y = 0; y < kScreen.height() && firstWrong.isEmpty(); ++y) {
        for (int x = 0; x < kScreen.width(); ++x) {
            // Inside the disc the picture shows opaque, outside is the veil on both.
            const bool inDisc = qAlpha(lit.pixel(x, y)) == 255;
            clear += inDisc;
            if (inDisc ? qAlpha(seen.pixel(x, y)) != 0 : seen.pixel(x, y) != lit.pixel(x, y)) {
                firstWrong = QStringLiteral("%1,%2").arg(x).arg(y);
                break;
            }
        }
    }
    QVERIFY2(firstWrong.isEmpty(), qPrintable(firstWrong));
    QVERIFY(clear > 0);
}

void TestOverlays::partialFramesMatchWholeFrames_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("steps"); // "x,y" moves or "name=value" setting changes
    QTest::addColumn<bool>("live");         // over the live screen instead of a picture
    const QStringList moves{"300,170", "320,180", "8,8", "4,356", "636,4", "636,356", "100,200"};
    for (const char* tool : {"spotlight", "magnifier", "lightpen"})
        QTest::newRow(qPrintable(QString(tool) + " moves")) << tool << moves << false;
    for (const char* tool : {"spotlight", "lightpen"})
        QTest::newRow(qPrintable(QString(tool) + " moves over the live screen"))
            << tool << moves << true;
    const QStringList spotlightChanges{"200,100", "SportLightSize=40", "210,110",
                                       "SportLightTran=80", "SportLightSize=300"};
    QTest::newRow("spotlight size and veil change") << "spotlight" << spotlightChanges << false;
    QTest::newRow("spotlight size and veil change over the live screen")
        << "spotlight" << spotlightChanges << true;
    QTest::newRow("magnifier grows and shrinks")
        << "magnifier" << QStringList{"200,100", "MagnifierSize=250", "5,5", "MagnifierSize=30"}
        << false;
    QTest::newRow("laser grows and shrinks")
        << "lightpen" << QStringList{"200,100", "LaserPenSize=25", "630,350", "LaserPenSize=5"}
        << false;
}

void TestOverlays::partialFramesMatchWholeFrames() {
    QFETCH(QString, tool);
    QFETCH(QStringList, steps);
    QFETCH(bool, live);
    QPixmap picture = patternPicture(kScreen.size());
    const auto ready = [&](ToolOverlay* o) {
        if (live)
            o->showOverLiveScreen();
        else
            o->Setbackground(&picture);
    };
    auto moving = makeOverlay(tool);
    ready(moving.get());
    pressAt(moving.get(), QPoint(320, 180));
    for (const QString& step : steps) {
        if (step.contains('=')) {
            apply(step);
        } else {
            const QStringList xy = step.split(',');
            moving->SetMouseMove(xy[0].toInt(), xy[1].toInt());
        }
        const QRect dirty = moving->advanceFrame();
        QVERIFY(dirty.isEmpty() || kScreen.contains(dirty));
        auto fresh = makeOverlay(tool);
        ready(fresh.get());
        pressAt(fresh.get(), moving->position());
        QVERIFY2(layerImage(*moving) == layerImage(*fresh), qPrintable(step));
        // A frame with the same inputs draws nothing.
        QCOMPARE(moving->advanceFrame(), QRect());
    }
}

void TestOverlays::badStoredSizes_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("value");
    const struct {
        const char* tool;
        const char* setting;
    } fields[] = {{"spotlight", "SportLightSize"}, {"spotlight", "SportLightTran"},
                  {"magnifier", "MagnifierSize"},  {"magnifier", "MagnifierColor"},
                  {"lightpen", "LaserPenSize"},    {"lightpen", "LaserPenColor"}};
    for (const auto& f : fields) {
        for (int value : {0, -1, -100000, 2000000000, INT_MAX, INT_MIN}) {
            QTest::newRow(qPrintable(QString("%1 %2").arg(f.setting).arg(value)))
                << f.tool << f.setting << value;
        }
    }
}

void TestOverlays::badStoredSizes() {
    QFETCH(QString, tool);
    QFETCH(QString, setting);
    QFETCH(int, value);
    *OrvoToolXmlClass::intMember(setting) = value;
    QPixmap picture = patternPicture(kScreen.size());
    auto o = makeOverlay(tool);
    o->Setbackground(&picture);
    for (const QPoint p : {QPoint(0, 0), QPoint(320, 180), QPoint(639, 359)}) {
        pressAt(o.get(), p);
        QCOMPARE(o->layerPixmap().size(), kScreen.size());
    }
    // Clamped where it is used, kept where it is stored.
    QCOMPARE(*OrvoToolXmlClass::intMember(setting), value);
    QVERIFY(ToolOverlay::usableSize(value, kScreen.size()) <= 1000);
}

void TestOverlays::coloursReadOnceSizesEveryFrame() {
    apply("LaserPenSize=5,LaserPenColor=1275");
    QPixmap picture = patternPicture(kScreen.size());
    LightPen pen(nullptr, kScreen);
    pen.Setbackground(&picture);
    pressAt(&pen, QPoint(320, 180));
    apply("LaserPenSize=20,LaserPenColor=0");
    pen.SetMouseMove(321, 180);
    pen.advanceFrame();
    const QImage layer = layerImage(pen);
    QCOMPARE(QColor(layer.pixel(321, 180 + 18)), QColor(Qt::white));
    QCOMPARE(pen.dot(), QColor(Qt::white));
}

// A primary monitor right of another: root positions become window positions.
void TestOverlays::screenAwayFromOrigin() {
    const QRect right(1280, 0, 640, 360);
    QPixmap picture = patternPicture(right.size());
    for (const char* tool : {"spotlight", "magnifier", "lightpen"}) {
        auto o = makeOverlay(tool, right);
        o->Setbackground(&picture);
        o->SetMouseMove(1280 + 100, 50);
        QCOMPARE(o->position(), QPoint(100, 50));
        QCOMPARE(o->layerPixmap().size(), right.size());
        o->advanceFrame();
        auto atOrigin = makeOverlay(tool, QRect(QPoint(0, 0), right.size()));
        atOrigin->Setbackground(&picture);
        atOrigin->SetMouseMove(100, 50);
        atOrigin->advanceFrame();
        QVERIFY(layerImage(*o) == layerImage(*atOrigin));
    }
}

void TestOverlays::exitTiming_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("exitAtMs");
    for (const auto& [tool, code] :
         {std::pair{"spotlight", 2}, {"magnifier", 3}, {"lightpen", 4}}) {
        QTest::newRow(qPrintable(QString(tool) + " within the guard")) << tool << code << 300;
        QTest::newRow(qPrintable(QString(tool) + " after the guard")) << tool << code << 1100;
    }
}

// An exit request never closes before 900 ms, and afterwards closes at once, with one signal.
void TestOverlays::exitTiming() {
    QFETCH(QString, tool);
    QFETCH(int, code);
    QFETCH(int, exitAtMs);
    QPixmap picture = patternPicture(kScreen.size());
    QElapsedTimer clock;
    clock.start();
    QPointer<ToolOverlay> o = makeOverlay(tool).release();
    o->Setbackground(&picture);
    pressAt(o, QPoint(100, 100));
    o->setGeometry(kScreen);
    o->show();
    QSignalSpy exits(o.data(), &ToolOverlay::singalExitWindow);
    QTest::qWait(exitAtMs - int(clock.elapsed()));
    o->ExitWindow();
    QVERIFY(!o->isPressed());
    if (exitAtMs < 900) {
        QVERIFY(o);
        QCOMPARE(exits.count(), 0);
        // The picture no longer follows the pointer.
        const QImage before = layerImage(*o);
        o->SetMouseMove(300, 300);
        QTest::qWait(100);
        QVERIFY(o);
        QVERIFY(layerImage(*o) == before);
    }
    QTRY_VERIFY_WITH_TIMEOUT(o.isNull(), 2000);
    const qint64 closedAt = clock.elapsed();
    QVERIFY2(closedAt >= 900, qPrintable(QString::number(closedAt)));
    if (exitAtMs >= 900)
        QVERIFY2(closedAt < exitAtMs + 150, qPrintable(QString::number(closedAt)));
    QCOMPARE(exits.count(), 1);
    QCOMPARE(exits.first().first().toInt(), code);
}

void TestOverlays::mouseExit_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<int>("reports");
    QTest::newRow("spotlight") << "spotlight" << 0;
    QTest::newRow("magnifier") << "magnifier" << 0;
    QTest::newRow("laser reports its close") << "lightpen" << 1;
}

// A click closes at once, within the guard period too.
void TestOverlays::mouseExit() {
    QFETCH(QString, tool);
    QFETCH(int, reports);
    QPixmap picture = patternPicture(kScreen.size());
    QPointer<ToolOverlay> o = makeOverlay(tool).release();
    o->Setbackground(&picture);
    pressAt(o, QPoint(100, 100));
    o->setGeometry(kScreen);
    o->show();
    QVERIFY(QTest::qWaitForWindowExposed(o));
    QSignalSpy exits(o.data(), &ToolOverlay::singalExitWindow);
    QTest::mousePress(o, Qt::LeftButton, {}, QPoint(200, 150));
    QVERIFY(o->isPressed());
    QCOMPARE(o->position(), QPoint(200, 150));
    QTest::mouseRelease(o, Qt::LeftButton, {}, QPoint(200, 150));
    QTRY_VERIFY(o.isNull());
    QCOMPARE(exits.count(), reports);
    if (reports)
        QCOMPARE(exits.first().first().toInt(), 4);
}

// Events as the X connection hands them over: the core motion, and the XInput 2 device event
// with the connection's sequence number inserted after its first 32 bytes.
void TestOverlays::motionFromTheXEvent_data() {
    QTest::addColumn<QByteArray>("event");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QPoint>("root");
    constexpr int kOpcode = 131;
    constexpr quint32 kWindow = 0x1a00007;
    auto put = [](QByteArray& e, int at, auto value) {
        std::memcpy(e.data() + at, &value, sizeof(value));
    };
    auto core = [&](quint8 type, quint32 window, qint16 x, qint16 y) {
        QByteArray e(32, '\0');
        e[0] = char(type);
        put(e, 12, window);
        put(e, 20, x);
        put(e, 22, y);
        return e;
    };
    auto xi2 = [&](quint8 extension, quint16 evtype, quint32 window, qint32 x, qint32 y) {
        QByteArray e(80, '\0');
        e[0] = 35;
        e[1] = char(extension);
        put(e, 8, evtype);
        put(e, 24, window);
        put(e, 36, x);
        put(e, 40, y);
        return e;
    };
    QTest::newRow("core motion") << core(6, kWindow, 1500, 20) << true << QPoint(1500, 20);
    QTest::newRow("core motion sent by a client")
        << core(6 | 0x80, kWindow, 7, 8) << true << QPoint(7, 8);
    QTest::newRow("core motion of another window")
        << core(6, kWindow + 1, 1, 1) << false << QPoint();
    QTest::newRow("core button press") << core(4, kWindow, 1, 1) << false << QPoint();
    QTest::newRow("XI2 motion") << xi2(kOpcode, 6, kWindow, 900 << 16, 500 << 16) << true
                                << QPoint(900, 500);
    QTest::newRow("XI2 motion between pixels, rounded")
        << xi2(kOpcode, 6, kWindow, (900 << 16) + 0xc000, (500 << 16) + 0x4000) << true
        << QPoint(901, 500);
    QTest::newRow("XI2 motion left of the origin")
        << xi2(kOpcode, 6, kWindow, -(3 << 16), 0) << true << QPoint(-3, 0);
    QTest::newRow("XI2 motion of another window")
        << xi2(kOpcode, 6, kWindow + 1, 0, 0) << false << QPoint();
    QTest::newRow("XI2 button press") << xi2(kOpcode, 4, kWindow, 0, 0) << false << QPoint();
    QTest::newRow("another extension's event")
        << xi2(kOpcode + 1, 6, kWindow, 0, 0) << false << QPoint();
}

void TestOverlays::motionFromTheXEvent() {
    QFETCH(QByteArray, event);
    QFETCH(bool, taken);
    QFETCH(QPoint, root);
    int x = 0;
    int y = 0;
    QCOMPARE(CX11MotionFilter::motionOf(reinterpret_cast<const unsigned char*>(event.constData()),
                                        131, 0x1a00007, &x, &y),
             taken);
    if (taken)
        QCOMPARE(QPoint(x, y), root);
}

void TestOverlays::framesAtTheDisplaysPace_data() {
    QTest::addColumn<QString>("tool");
    QTest::newRow("spotlight") << "spotlight";
    QTest::newRow("magnifier") << "magnifier";
    QTest::newRow("laser") << "lightpen";
}

// A fast mouse moves far more often than the display refreshes: the overlay paints no more than
// once per frame, and the last position is the one it ends up showing.
void TestOverlays::framesAtTheDisplaysPace() {
    QFETCH(QString, tool);
    apply("SportLightSize=20,MagnifierSize=20,LaserPenSize=5");
    QPixmap picture = patternPicture(kScreen.size());
    auto o = makeOverlay(tool);
    o->Setbackground(&picture);
    pressAt(o.get(), QPoint(100, 100));
    o->setGeometry(kScreen);
    o->show();
    QVERIFY(QTest::qWaitForWindowExposed(o.get()));
    QCoreApplication::processEvents();
    PaintLog log;
    o->installEventFilter(&log);

    QElapsedTimer clock;
    clock.start();
    constexpr int kMoves = 300;
    for (int i = 1; i <= kMoves; ++i) {
        o->SetMouseMove(100 + i, 100 + i % 50);
        QCoreApplication::processEvents();
    }
    const qint64 frames = clock.nsecsElapsed() / 1000 / primaryScreenFrameUs();
    const QPoint last(100 + kMoves, 100 + kMoves % 50);
    QTRY_VERIFY(log.painted.contains(last));
    QVERIFY2(log.paints <= frames + 2,
             qPrintable(QString("%1 paints in %2 frames").arg(log.paints).arg(frames)));
    QCOMPARE(o->advanceFrame(), QRect()); // the last frame drew the last position already
}

QTEST_MAIN(TestOverlays)
#include "tst_overlays.moc"
