#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <memory>

#include "control/mainwindow.h"
#include "overlays/blackboardform.h"
#include "overlays/cstroke.h"
#include "overlays/cstrokehistory.h"
#include "overlays/pizhuform.h"
#include "overlays/promptwindow2.h"
#include "overlays/screengeometry.h"
#include "settings/orvotoolxmlclass.h"
#include "support/fakescreengrabber.h"
#include "support/recordinginjector.h"

namespace {

enum Kind { Annotation, Blackboard };

// A frozen "screen" with a colour no pen has, so erasing shows whether it comes back.
const QColor kFrozen(10, 200, 90);

DrawingOverlay* makeOverlay(Kind kind) {
    if (kind == Blackboard) {
        auto* board = new blackBoardform;
        board->Setbackground2();
        return board;
    }
    auto* form = new PizhuForm;
    auto* image = new QPixmap(QGuiApplication::primaryScreen()->geometry().size());
    image->fill(kFrozen);
    form->Setbackground(image);
    form->show();
    return form;
}

QColor layerAt(const DrawingOverlay& overlay, QPoint p) {
    return overlay.layer().toImage().pixelColor(p);
}

void press(QWidget* w, QPoint p, Qt::MouseButton button = Qt::LeftButton) {
    QMouseEvent event(QEvent::MouseButtonPress, p, w->mapToGlobal(p), button, button,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

void move(QWidget* w, QPoint p, Qt::MouseButtons buttons) {
    QMouseEvent event(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

void release(QWidget* w, QPoint p, Qt::MouseButton button = Qt::LeftButton) {
    QMouseEvent event(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), button, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

void drag(QWidget* w, QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton) {
    press(w, from, button);
    for (int i = 1; i <= 10; ++i)
        move(w, from + (to - from) * i / 10, button);
    release(w, to, button);
}

bool layerEmpty(const DrawingOverlay& overlay) {
    const QImage image = overlay.layer().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

// The Q Button held long and let go, as the receiver sends it.
void qButtonLongPress(MainWindow& w) {
    for (int modifier : {59, 56, 58})
        w.RecvKeboardMessage(modifier, 1);
    w.RecvKeboardMessage(46, 1);
    w.RecvKeboardMessage(46, 0);
    for (int modifier : {58, 56, 59})
        w.RecvKeboardMessage(modifier, 0);
}

// The paints a window gets in an area and what they cover there.
class PaintLog : public QObject {
public:
    explicit PaintLog(const QRect& area)
        : watched(area) {}
    const QRect watched;
    int paints = 0;
    QRegion painted;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            const QRegion region = static_cast<QPaintEvent*>(event)->region() & watched;
            paints += !region.isEmpty();
            painted += region;
        }
        return false;
    }
};

// The main window with the drawing state in reach.
class Window : public MainWindow {
public:
    // Sends through the recorder, and asks it of the windows, when there is one.
    explicit Window(RecordingInjector* injector = nullptr) {
        grabber = new FakeScreenGrabber(kFrozen);
        setScreenGrabber(std::unique_ptr<IScreenGrabber>(grabber));
        if (injector) {
            setInputInjector(*injector);
            setWindowFacts(*injector);
        }
    }
    using MainWindow::annotationForm;
    using MainWindow::annotationOpen;
    using MainWindow::blackboardForm;
    using MainWindow::blackboardOpen;
    using MainWindow::eraserPress;
    using MainWindow::penColorPress;
    using MainWindow::refocusTimerId;
    using MainWindow::syntheticInput;
    using MainWindow::toolNotice;
    FakeScreenGrabber* grabber = nullptr;
    // The form is made while the picture is taken and shown once it has come.
    bool annotationShown() const { return annotationForm && annotationForm->isVisible(); }
};

} // namespace

Q_DECLARE_METATYPE(Kind)

class TestDrawing : public QObject {
    Q_OBJECT
private slots:
    void kinds_data();
    void strokePaintsAtTheDisplaysPace_data() { kinds_data(); }
    void strokePaintsAtTheDisplaysPace();
    void clickLeavesDot_data() { kinds_data(); }
    void clickLeavesDot();
    void strokeReachesWhereThePenLifts_data();
    void strokeReachesWhereThePenLifts();
    void anyButtonDrawsOnlyWhileDown_data() { kinds_data(); }
    void anyButtonDrawsOnlyWhileDown();
    void eraserRevealsBackground_data() { kinds_data(); }
    void eraserRevealsBackground();
    void colourKey_data() { kinds_data(); }
    void colourKey();
    void exitButtonReportsOnPress_data();
    void exitButtonReportsOnPress();
    void escapeLeaves_data() { exitButtonReportsOnPress_data(); }
    void escapeLeaves();
    void ownerCloseReportsNothing_data() { kinds_data(); }
    void ownerCloseReportsNothing();
    void captionFitsItsBackground_data();
    void captionFitsItsBackground();
    void piecesMatchWholeStroke();
    void togglesAndPenKeys();
    void annotationNeedsAPicture();
    void qButtonClosesTheOpenBoard_data();
    void qButtonClosesTheOpenBoard();
    void refocusAfterClose();
    void historyKeys_data();
    void historyKeys();
    void takeBackAndPutBack_data() { kinds_data(); }
    void takeBackAndPutBack();
    void historyKeysWaitForTheStroke();
    void changedArea_data();
    void changedArea();

private:
    RecordingInjector m_injector;
};

void TestDrawing::kinds_data() {
    QTest::addColumn<Kind>("kind");
    QTest::newRow("annotation") << Annotation;
    QTest::newRow("blackboard") << Blackboard;
}

void TestDrawing::captionFitsItsBackground_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fullSize");
    QTest::newRow("chinese annotation") << QStringLiteral("批注模式") << true;
    QTest::newRow("chinese blackboard") << QStringLiteral("黑板") << true;
    QTest::newRow("english annotation") << QStringLiteral("Annotation Mode") << false;
    QTest::newRow("english blackboard") << QStringLiteral("Black Board") << false;
}

void TestDrawing::captionFitsItsBackground() {
    QFETCH(QString, text);
    QFETCH(bool, fullSize);
    const QFont font = DrawingOverlay::captionFont(text);
    QVERIFY(font.bold());
    QVERIFY(QFontMetrics(font).horizontalAdvance(text) <= DrawingOverlay::captionTextWidth());
    if (fullSize)
        QCOMPARE(font.pointSize(), 25);

    // The overlay's own caption gets that font.
    std::unique_ptr<PizhuForm> form(new PizhuForm);
    auto* label = form->findChild<QLabel*>(QStringLiteral("label"));
    QVERIFY(label);
    const QFont expected = DrawingOverlay::captionFont(label->text());
    QCOMPARE(label->font().pointSize(), expected.pointSize());
    QCOMPARE(label->font().bold(), expected.bold());
}

void TestDrawing::clickLeavesDot() {
    QFETCH(Kind, kind);
    std::unique_ptr<DrawingOverlay> overlay(makeOverlay(kind));
    press(overlay.get(), {300, 300});
    release(overlay.get(), {300, 300});
    // A 2 x 2 disc over the pixels 299 and 300: covered, in the pen colour; nothing beyond.
    const QColor dot = layerAt(*overlay, {299, 299});
    QVERIFY(dot.alpha() > 0);
    QCOMPARE(dot.rgb(), QColor(Qt::black).rgb());
    QCOMPARE(layerAt(*overlay, {302, 300}).alpha(), 0);
    QCOMPARE(layerAt(*overlay, {297, 300}).alpha(), 0);
    QVERIFY(!overlay->drawing());
}

void TestDrawing::strokeReachesWhereThePenLifts_data() {
    QTest::addColumn<QVector<QPoint>>("moves");
    QTest::addColumn<QPoint>("lifted");
    QTest::newRow("let go at the last move")
        << QVector<QPoint>{{140, 100}, {180, 100}} << QPoint(180, 100);
    QTest::newRow("let go beyond it") << QVector<QPoint>{{140, 100}} << QPoint(180, 100);
    QTest::newRow("one pixel a move")
        << QVector<QPoint>{{101, 100}, {102, 100}, {103, 100}} << QPoint(103, 100);
}

// Each piece ends halfway to the newest position: a fast pen's stroke must still go all the
// way to where the pen was lifted.
void TestDrawing::strokeReachesWhereThePenLifts() {
    QFETCH(QVector<QPoint>, moves);
    QFETCH(QPoint, lifted);
    std::unique_ptr<DrawingOverlay> overlay(makeOverlay(Annotation));
    press(overlay.get(), {100, 100});
    for (const QPoint& p : moves)
        move(overlay.get(), p, Qt::LeftButton);
    release(overlay.get(), lifted);
    for (int x = 100; x <= lifted.x(); ++x)
        QVERIFY2(layerAt(*overlay, {x, 100}).alpha() == 255, qPrintable(QString::number(x)));
    QVERIFY(!overlay->drawing());
}

// A fast pen moves far more often than the display refreshes: every move is on the layer, the
// window paints no more than once per frame, and all of the stroke reaches the screen.
void TestDrawing::strokePaintsAtTheDisplaysPace() {
    QFETCH(Kind, kind);
    std::unique_ptr<DrawingOverlay> overlay(makeOverlay(kind));
    overlay->show();
    QVERIFY(QTest::qWaitForWindowExposed(overlay.get()));
    QCoreApplication::processEvents();
    constexpr int kMoves = 300;
    const QPoint from(20, 100);
    const QRect stroke(from - QPoint(1, 1), QSize(kMoves + 1, 3));
    PaintLog log(stroke);
    overlay->installEventFilter(&log);

    QElapsedTimer clock;
    clock.start();
    press(overlay.get(), from);
    QCoreApplication::processEvents();
    for (int i = 1; i <= kMoves; ++i) {
        move(overlay.get(), from + QPoint(i, 0), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    release(overlay.get(), from + QPoint(kMoves, 0));
    const qint64 frames = clock.nsecsElapsed() / 1000 / primaryScreenFrameUs();
    for (int x = from.x(); x <= from.x() + kMoves; x += 10)
        QCOMPARE(layerAt(*overlay, {x, from.y()}).alpha(), 255);
    const QRect drawn(from, QPoint(from.x() + kMoves, from.y()));
    QTRY_VERIFY(log.painted.contains(drawn));
    QVERIFY2(log.paints <= frames + 2,
             qPrintable(QString("%1 paints in %2 frames").arg(log.paints).arg(frames)));
}

void TestDrawing::anyButtonDrawsOnlyWhileDown() {
    QFETCH(Kind, kind);
    std::unique_ptr<DrawingOverlay> overlay(makeOverlay(kind));
    for (int x = 100; x < 400; x += 20)
        move(overlay.get(), {x, 500}, Qt::NoButton);
    QVERIFY(layerEmpty(*overlay));

    drag(overlay.get(), {100, 200}, {400, 200}, Qt::RightButton);
    QCOMPARE(layerAt(*overlay, {250, 200}).alpha(), 255);
    QCOMPARE(layerAt(*overlay, {250, 200}).rgb(), QColor(Qt::black).rgb());
    // After the release moves draw nothing again.
    move(overlay.get(), {250, 550}, Qt::NoButton);
    QCOMPARE(layerAt(*overlay, {250, 550}).alpha(), 0);
}

void TestDrawing::eraserRevealsBackground() {
    QFETCH(Kind, kind);
    std::unique_ptr<DrawingOverlay> overlay(makeOverlay(kind));
    overlay->resize(overlay->layer().size());
    drag(overlay.get(), {100, 300}, {500, 300});
    overlay->on_pushButton_eraser_clicked();
    press(overlay.get(), {300, 300});
    move(overlay.get(), {340, 300}, Qt::LeftButton);
    release(overlay.get(), {340, 300});

    QCOMPARE(layerAt(*overlay, {300, 300}).alpha(), 0);
    QCOMPARE(layerAt(*overlay, {360, 300}).alpha(), 0);   // disc of 50 around the end
    QCOMPARE(layerAt(*overlay, {150, 300}).alpha(), 255); // outside the eraser's reach
    const QColor expected = kind == Annotation ? kFrozen : blackBoardform::boardColor();
    const QImage shown = overlay->grab().toImage();
    QCOMPARE(shown.pixelColor(300, 300).rgb(), expected.rgb());
    QCOMPARE(shown.pixelColor(150, 300).rgb(), QColor(Qt::black).rgb());
}

void TestDrawing::colourKey() {
    QFETCH(Kind, kind);
    std::unique_ptr<DrawingOverlay> overlay(makeOverlay(kind));
    QCOMPARE(overlay->colorId(), 0);
    for (int expected : {1, 2, 0, 1}) {
        overlay->ChangePenColorID();
        QCOMPARE(overlay->colorId(), expected);
        QCOMPARE(overlay->colorNotice->circleStyleSheet(), promptwindow2::circleStyle(expected));
        QCOMPARE(overlay->colorNotice->fadeOpacity(), 1.0);
    }

    // During a stroke the key changes nothing; the stroke goes on in red.
    press(overlay.get(), {100, 100});
    overlay->ChangePenColorID();
    QCOMPARE(overlay->colorId(), 1);
    for (int x = 110; x <= 200; x += 10)
        move(overlay.get(), {x, 100}, Qt::LeftButton);
    release(overlay.get(), {200, 100});
    QCOMPARE(layerAt(*overlay, {150, 100}).rgb(), DrawingOverlay::penColor(1).rgb());

    // In eraser mode the key does nothing to the colour.
    overlay->on_pushButton_eraser_clicked();
    overlay->ChangePenColorID();
    QCOMPARE(overlay->colorId(), 1);
    QCOMPARE(overlay->mode(), 1);
}

void TestDrawing::exitButtonReportsOnPress_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("button");
    QTest::newRow("annotation, left") << Annotation << 1 << int(Qt::LeftButton);
    QTest::newRow("annotation, right") << Annotation << 1 << int(Qt::RightButton);
    QTest::newRow("blackboard, left") << Blackboard << 0 << int(Qt::LeftButton);
}

void TestDrawing::exitButtonReportsOnPress() {
    QFETCH(Kind, kind);
    QFETCH(int, code);
    QFETCH(int, button);
    QPointer<DrawingOverlay> overlay(makeOverlay(kind));
    QSignalSpy told(overlay.data(), &DrawingOverlay::signalPizhukWindow);
    auto* exit = overlay->findChild<QPushButton*>(QStringLiteral("pushButton"));
    QVERIFY(exit);
    QSignalSpy clicked(exit, &QPushButton::clicked);
    QTest::mousePress(exit, Qt::MouseButton(button), Qt::NoModifier, QPoint(30, 30));
    QCOMPARE(told.count(), 1);
    QCOMPARE(told.first().first().toInt(), code);
    QCOMPARE(clicked.count(), 0);
    QVERIFY(overlay->isHidden());
    QTRY_VERIFY(overlay.isNull()); // deleted once closed
}

// Escape leaves as the exit button does: while the overlay holds the keyboard no other window
// would hear it. With a modifier it is not the key to leave.
void TestDrawing::escapeLeaves() {
    QFETCH(Kind, kind);
    QFETCH(int, code);
    QPointer<DrawingOverlay> overlay(makeOverlay(kind));
    QSignalSpy told(overlay.data(), &DrawingOverlay::signalPizhukWindow);
    QTest::keyClick(overlay.data(), Qt::Key_Escape, Qt::ShiftModifier);
    QVERIFY(told.isEmpty());
    QTest::keyClick(overlay.data(), Qt::Key_Escape);
    QCOMPARE(told.count(), 1);
    QCOMPARE(told.first().first().toInt(), code);
    QTRY_VERIFY(overlay.isNull());
}

void TestDrawing::ownerCloseReportsNothing() {
    QFETCH(Kind, kind);
    QPointer<DrawingOverlay> overlay(makeOverlay(kind));
    QPointer<promptwindow2> notice(overlay->colorNotice);
    QSignalSpy told(overlay.data(), &DrawingOverlay::signalPizhukWindow);
    overlay->close();
    QTRY_VERIFY(overlay.isNull());
    QCOMPARE(told.count(), 0);
    QVERIFY(notice.isNull()); // the colour notice goes with its overlay, parented or not
}

// Stroking the newest piece only must leave the picture of stroking the whole path each time,
// up to antialiasing: no pixel that one of them covers fully is left untouched by the other.
void TestDrawing::piecesMatchWholeStroke() {
    const QPen pen(QColor(0xFF, 0x41, 0x41), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    QImage pieces(400, 300, QImage::Format_ARGB32_Premultiplied);
    pieces.fill(Qt::transparent);
    QImage whole = pieces;

    QVector<QPoint> points;
    for (int i = 0; i < 60; ++i)
        points << QPoint(20 + i * 6, 150 + int(100 * std::sin(i / 5.0)) * ((i % 2) ? 1 : -1) / 2);

    CStroke stroke;
    stroke.begin(&pieces, pen, points.first());
    QPainterPath path(points.first());
    QPoint last = points.first();
    for (int i = 1; i < points.size(); ++i) {
        stroke.extend(&pieces, points[i]);
        path.quadTo(last, CStroke::midpoint(last, points[i]));
        last = points[i];
        QPainter painter(&whole);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(pen);
        painter.drawPath(path);
    }
    int covered = 0;
    for (int y = 0; y < whole.height(); ++y) {
        for (int x = 0; x < whole.width(); ++x) {
            const int a = qAlpha(whole.pixel(x, y)), b = qAlpha(pieces.pixel(x, y));
            covered += a == 255;
            QVERIFY2(!(a == 255 && b == 0) && !(b == 255 && a == 0),
                     qPrintable(QStringLiteral("at %1,%2").arg(x).arg(y)));
        }
    }
    QVERIFY(covered > 500);
}

void TestDrawing::togglesAndPenKeys() {
    Window w;
    w.ClickButton();
    QVERIFY(w.annotationOpen);
    // Shown once the picture has come.
    QTRY_VERIFY(w.annotationShown());
    QPointer<PizhuForm> annotation = w.annotationForm;
    QVERIFY(annotation->isVisible());
    QVERIFY(annotation->colorNotice->delayPending()); // black shown half a second later
    w.ClickBlackButton();
    QPointer<blackBoardform> board = w.blackboardForm;
    QVERIFY(w.blackboardOpen && board && board->isVisible());
    QCOMPARE(board->colorNotice->fadeOpacity(), 1.0); // shown at once

    // Both hear the colour key, annotation first; the eraser key goes to both as well.
    w.eraserPress();
    QCOMPARE(annotation->mode(), 1);
    QCOMPARE(board->mode(), 1);
    w.penColorPress(); // eraser: back to the pen, same colour
    QCOMPARE(annotation->mode(), 0);
    QCOMPARE(annotation->colorId(), 0);
    w.penColorPress();
    QCOMPARE(annotation->colorId(), 1);
    QCOMPARE(board->colorId(), 1);

    // The toggle closes and forgets; its close reports nothing.
    w.ClickButton();
    QVERIFY(!w.annotationOpen);
    QVERIFY(w.annotationForm.isNull());
    QTRY_VERIFY(annotation.isNull());

    // Closed by its own exit: forgotten through the report.
    QTest::mousePress(board->findChild<QPushButton*>(QStringLiteral("pushButton")), Qt::LeftButton);
    QVERIFY(!w.blackboardOpen);
    QVERIFY(w.blackboardForm.isNull());
    QTRY_VERIFY(board.isNull());

    // Open again after all that.
    w.ClickButton();
    QVERIFY(w.annotationOpen);
    QTRY_VERIFY(w.annotationShown());
    w.ClickButton();
}

// The annotation draws over the frozen screen or not at all: without a picture it does not
// open and the notice says why; switched off before the picture came, it stays closed.
void TestDrawing::annotationNeedsAPicture() {
    Window w;
    w.grabber->answers = false;
    w.ClickButton();
    QVERIFY(w.annotationOpen);
    QTRY_VERIFY(!w.annotationOpen);
    QVERIFY(w.annotationForm.isNull());
    QCOMPARE(w.toolNotice->text(), QCoreApplication::translate("MainWindow", "未能截取屏幕画面"));

    w.grabber->answers = true;
    w.ClickButton();
    QPointer<PizhuForm> waiting = w.annotationForm;
    QVERIFY(waiting && !waiting->isVisible());
    w.ClickButton(); // before the picture came
    QVERIFY(!w.annotationOpen);
    QVERIFY(w.annotationForm.isNull());
    QTRY_VERIFY(waiting.isNull());
    QCoreApplication::processEvents(); // the late picture opens nothing
    QVERIFY(w.annotationForm.isNull());

    w.ClickButton();
    QTRY_VERIFY(w.annotationShown());
    // The picture shows as it came.
    const QImage shown = w.annotationForm->grab().toImage();
    QCOMPARE(shown.pixelColor(40, shown.height() / 2).rgb(), kFrozen.rgb());
    w.ClickButton();
}

void TestDrawing::qButtonClosesTheOpenBoard_data() {
    QTest::addColumn<int>("openedWith"); // bRidoDraworBlack: 1 annotation, 0 blackboard
    QTest::newRow("annotation open, blackboard chosen meanwhile") << 1;
    QTest::newRow("blackboard open, annotation chosen meanwhile") << 0;
}

void TestDrawing::qButtonClosesTheOpenBoard() {
    QFETCH(int, openedWith);
    Window w;
    OrvoToolXmlClass::bRidoDraworBlack = openedWith;
    qButtonLongPress(w);
    QCOMPARE(w.annotationOpen, openedWith == 1);
    QCOMPARE(w.blackboardOpen, openedWith == 0);
    QTRY_VERIFY(w.annotationShown() || w.blackboardForm);
    QPointer<QWidget> board = openedWith == 1 ? static_cast<QWidget*>(w.annotationForm)
                                              : static_cast<QWidget*>(w.blackboardForm);
    QVERIFY(board && board->isVisible());

    // The choice changes on the settings page while the board is up.
    OrvoToolXmlClass::bRidoDraworBlack = 1 - openedWith;
    qButtonLongPress(w);
    QVERIFY(!w.annotationOpen && !w.blackboardOpen);
    QVERIFY(w.annotationForm.isNull() && w.blackboardForm.isNull());
    QTRY_VERIFY(board.isNull());

    // The next press opens the new choice.
    qButtonLongPress(w);
    QCOMPARE(w.annotationOpen, openedWith == 0);
    QCOMPARE(w.blackboardOpen, openedWith == 1);
    qButtonLongPress(w);
    QVERIFY(!w.annotationOpen && !w.blackboardOpen);
    OrvoToolXmlClass::bRidoDraworBlack = 1;
}

void TestDrawing::refocusAfterClose() {
    m_injector.events.clear();
    m_injector.active = 7;
    Window w(&m_injector);
    w.syntheticInput.EnterPPT = true;
    w.ClickBlackButton();
    QCOMPARE(w.refocusTimerId, -1);
    QTest::mousePress(w.blackboardForm->findChild<QPushButton*>(QStringLiteral("pushButton")),
                      Qt::LeftButton);
    QVERIFY(w.refocusTimerId != -1);
    // Opening the annotation within the delay cancels the pending refocus.
    w.ClickButton();
    QCOMPARE(w.refocusTimerId, -1);
    w.ClickButton();
    QVERIFY(w.refocusTimerId != -1);
    QTRY_COMPARE_WITH_TIMEOUT(w.refocusTimerId, -1, 3000);
    QCOMPARE(m_injector.events, QStringList{"activate 7"});

    // An annotation that never opened for want of a picture hands the keyboard back as well.
    m_injector.events.clear();
    w.grabber->answers = false;
    w.ClickButton();
    QTRY_VERIFY(!w.annotationOpen);
    QVERIFY(w.refocusTimerId != -1);
    QTRY_COMPARE_WITH_TIMEOUT(w.refocusTimerId, -1, 3000);
    QCOMPARE(m_injector.events, QStringList{"activate 7"});
}

Q_DECLARE_METATYPE(CStrokeHistory::Action)

void TestDrawing::historyKeys_data() {
    using A = CStrokeHistory::Action;
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<CStrokeHistory::Action>("action");
    const int ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier, alt = Qt::AltModifier;
    QTest::newRow("Ctrl+Z") << int(Qt::Key_Z) << ctrl << A::Undo;
    QTest::newRow("Ctrl+Shift+Z") << int(Qt::Key_Z) << (ctrl | shift) << A::Redo;
    QTest::newRow("Ctrl+Y") << int(Qt::Key_Y) << ctrl << A::Redo;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << 0 << A::Clear;
    QTest::newRow("Delete on the keypad")
        << int(Qt::Key_Delete) << int(Qt::KeypadModifier) << A::Clear;
    QTest::newRow("Z alone") << int(Qt::Key_Z) << 0 << A::None;
    QTest::newRow("Shift+Delete") << int(Qt::Key_Delete) << shift << A::None;
    QTest::newRow("Ctrl+Alt+Z") << int(Qt::Key_Z) << (ctrl | alt) << A::None;
    // The pen's Key 1 single press reaches the overlay as this chord.
    QTest::newRow("pen chord on Y") << int(Qt::Key_Y) << (ctrl | shift | alt) << A::None;
}

void TestDrawing::historyKeys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(CStrokeHistory::Action, action);
    QCOMPARE(CStrokeHistory::actionFor(key, Qt::KeyboardModifiers(modifiers)), action);
}

// Pen strokes, erasing and clearing come back pixel for pixel, one step per key, both ways; a
// new stroke after taking back leaves nothing to put back.
void TestDrawing::takeBackAndPutBack() {
    QFETCH(Kind, kind);
    std::unique_ptr<DrawingOverlay> overlay(makeOverlay(kind));
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::ControlModifier) {
        QTest::keyClick(overlay.get(), k, m);
        return overlay->layer().toImage();
    };
    QList<QImage> states{overlay->layer().toImage()};
    drag(overlay.get(), {100, 200}, {500, 200});
    states << overlay->layer().toImage();
    overlay->ChangePenColorID();
    drag(overlay.get(), {100, 260}, {500, 180});
    states << overlay->layer().toImage();
    overlay->on_pushButton_eraser_clicked();
    drag(overlay.get(), {300, 150}, {300, 300});
    states << overlay->layer().toImage();
    QVERIFY(states[3] != states[2] && states[2] != states[1] && states[1] != states[0]);

    for (int i = 2; i >= 0; --i)
        QCOMPARE(key(Qt::Key_Z), states[i]);
    QCOMPARE(key(Qt::Key_Z), states[0]); // nothing more to take back
    QCOMPARE(key(Qt::Key_Y), states[1]);
    QCOMPARE(key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier), states[2]);
    QCOMPARE(key(Qt::Key_Y), states[3]);
    QCOMPARE(key(Qt::Key_Y), states[3]); // nothing more to put back

    QVERIFY(!layerEmpty(*overlay));
    key(Qt::Key_Delete, Qt::NoModifier);
    QVERIFY(layerEmpty(*overlay));
    QCOMPARE(key(Qt::Key_Z), states[3]);

    key(Qt::Key_Z);
    overlay->on_pushButton_pen_clicked();
    drag(overlay.get(), {100, 400}, {500, 400});
    const QImage redrawn = overlay->layer().toImage();
    QCOMPARE(key(Qt::Key_Y), redrawn);
    QCOMPARE(key(Qt::Key_Z), states[2]);
}

void TestDrawing::historyKeysWaitForTheStroke() {
    std::unique_ptr<DrawingOverlay> overlay(makeOverlay(Annotation));
    drag(overlay.get(), {100, 200}, {500, 200});
    press(overlay.get(), {100, 300});
    move(overlay.get(), {300, 300}, Qt::LeftButton);
    const QImage during = overlay->layer().toImage();
    QTest::keyClick(overlay.get(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(overlay.get(), Qt::Key_Delete);
    QCOMPARE(overlay->layer().toImage(), during);
    release(overlay.get(), {300, 300});
    // Afterwards the stroke in hand is the one taken back.
    QTest::keyClick(overlay.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(layerAt(*overlay, {200, 300}).alpha(), 0);
    QCOMPARE(layerAt(*overlay, {300, 200}).alpha(), 255);
}

void TestDrawing::changedArea_data() {
    QTest::addColumn<QList<QPoint>>("changed");
    QTest::addColumn<QRect>("area");
    QTest::newRow("the same") << QList<QPoint>{} << QRect();
    QTest::newRow("one pixel") << QList<QPoint>{{5, 7}} << QRect(5, 7, 1, 1);
    QTest::newRow("two far apart") << QList<QPoint>{{60, 2}, {3, 40}} << QRect(3, 2, 58, 39);
    QTest::newRow("last column and row") << QList<QPoint>{{63, 47}} << QRect(63, 47, 1, 1);
    QTest::newRow("first and last of a row")
        << QList<QPoint>{{0, 9}, {63, 9}} << QRect(0, 9, 64, 1);
}

void TestDrawing::changedArea() {
    QFETCH(QList<QPoint>, changed);
    QFETCH(QRect, area);
    QImage before(64, 48, QImage::Format_ARGB32_Premultiplied);
    before.fill(Qt::transparent);
    QImage after = before;
    for (const QPoint& p : changed)
        after.setPixelColor(p, Qt::red);
    QCOMPARE(CStrokeHistory::difference(before, after), area);
}

QTEST_MAIN(TestDrawing)
#include "tst_drawing.moc"
