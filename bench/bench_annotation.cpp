#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWindow>

#include "platform/x11/cx11screengrabber.h"
#include "control/mainwindow.h"
#include "bench/percentile.h"
#include "overlays/cstroke.h"
#include "overlays/pizhuform.h"
#include "settings/orvotoolxmlclass.h"
#include "support/xtestapplication.h"

// Cost of a pen move on a 1920 x 1080 layer, early and late in one long stroke, for the
// piece-wise stroke and for re-stroking the whole path on every move; how far their pictures
// differ; and the time from the annotation chord to the overlay on screen.

namespace {

const QSize kScreen(1920, 1080);
const QPen kPen(QColor(0xFF, 0x41, 0x41), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);

// A presenter circling: loops of a slowly drifting circle, a few pixels per move.
std::vector<QPoint> circlingStroke(int moves) {
    std::vector<QPoint> points;
    for (int i = 0; i <= moves; ++i) {
        const double t = i * 0.02;
        points.emplace_back(int(960 + 300 * std::cos(t) + 0.05 * i),
                            int(540 + 250 * std::sin(t) - 0.03 * i));
    }
    return points;
}

// What one repaint of the window costs: the frozen screen, then the layer, over the area.
void repaint(QImage& window, const QImage& frozen, const QPixmap& layer, const QRect& area) {
    QPainter painter(&window);
    painter.drawImage(area.topLeft(), frozen, area);
    painter.drawPixmap(area, layer, area);
}

struct Run {
    std::vector<double> moveUs;
    QImage picture;
};

Run pieceWise(const std::vector<QPoint>& points, const QImage& frozen) {
    QPixmap layer(kScreen);
    layer.fill(Qt::transparent);
    QImage window(kScreen, QImage::Format_RGB32);
    CStroke stroke;
    repaint(window, frozen, layer, stroke.begin(&layer, kPen, points.front()));
    Run run;
    QElapsedTimer timer;
    for (size_t i = 1; i < points.size(); ++i) {
        timer.start();
        repaint(window, frozen, layer, stroke.extend(&layer, points[i]));
        run.moveUs.push_back(timer.nsecsElapsed() / 1000.0);
    }
    run.picture = layer.toImage();
    return run;
}

// The straightforward model: the whole stroke again on every move, the whole window repainted.
Run wholeStroke(const std::vector<QPoint>& points, const QImage& frozen) {
    QPixmap layer(kScreen);
    layer.fill(Qt::transparent);
    QImage window(kScreen, QImage::Format_RGB32);
    CStroke dot;
    dot.begin(&layer, kPen, points.front());
    QPainterPath path(points.front());
    QPoint last = points.front();
    Run run;
    QElapsedTimer timer;
    for (size_t i = 1; i < points.size(); ++i) {
        timer.start();
        path.quadTo(last, CStroke::midpoint(last, points[i]));
        last = points[i];
        {
            QPainter painter(&layer);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
            painter.setPen(kPen);
            painter.drawPath(path);
        }
        repaint(window, frozen, layer, QRect(QPoint(), kScreen));
        run.moveUs.push_back(timer.nsecsElapsed() / 1000.0);
    }
    run.picture = layer.toImage();
    return run;
}

double meanOf(const std::vector<double>& v, size_t from, size_t count) {
    double sum = 0;
    for (size_t i = from; i < from + count; ++i)
        sum += v[i];
    return sum / double(count);
}

void reportDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    long differing = 0, touched = 0, large = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (pa[x] == pb[x]) {
                touched += qAlpha(pa[x]) != 0;
                continue;
            }
            ++touched;
            ++differing;
            const int d = std::max(
                {std::abs(qAlpha(pa[x]) - qAlpha(pb[x])), std::abs(qRed(pa[x]) - qRed(pb[x])),
                 std::abs(qGreen(pa[x]) - qGreen(pb[x])), std::abs(qBlue(pa[x]) - qBlue(pb[x]))});
            largest = std::max(largest, d);
            large += d > 64;
        }
    }
    const double all = double(a.width()) * a.height();
    std::printf("picture: largest per-pixel difference %d/255; %.3f%% of all pixels differ, "
                "%.1f%% of the %ld pixels the strokes touch, %.1f%% by more than 64\n",
                largest, 100.0 * differing / all, touched ? 100.0 * differing / touched : 0.0,
                touched, touched ? 100.0 * large / touched : 0.0);
}

// From the chord to the first painted frame of the overlay, `rounds` times.
void chordToShown(int rounds) {
    OrvoToolXmlClass::bRidoDraworBlack = 1;
    MainWindow window;
    // The program's own grabber: without one the annotation has no picture and never opens.
    window.setScreenGrabber(std::make_unique<CX11ScreenGrabber>());
    std::vector<double> ms;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer timer;
        timer.start();
        for (int key : {59, 56, 58, 46})
            window.RecvKeboardMessage(key, 1);
        for (int key : {46, 58, 56, 59})
            window.RecvKeboardMessage(key, 0);
        // The overlay opens once the picture of the screen has come.
        PizhuForm* form = nullptr;
        while (!form && timer.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<PizhuForm*>(w); f && f->isVisible())
                    form = f;
        }
        if (!form) {
            std::printf("chord to shown: the overlay did not open\n");
            return;
        }
        while (!(form->windowHandle() && form->windowHandle()->isExposed()) &&
               timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        // Exposed means the first frame has been painted and flushed to the server.
        QCoreApplication::processEvents();
        ms.push_back(timer.nsecsElapsed() / 1e6);
        for (int key : {59, 56, 58, 46})
            window.RecvKeboardMessage(key, 1);
        for (int key : {46, 58, 56, 59})
            window.RecvKeboardMessage(key, 0);
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // The share of it that is the grab of the screen alone.
    QElapsedTimer grabTimer;
    grabTimer.start();
    const QPixmap grabbed = QGuiApplication::primaryScreen()->grabWindow(0);
    std::printf("grab of the screen alone: %.1f ms\n", grabTimer.nsecsElapsed() / 1e6);
    CX11ScreenGrabber shared;
    grabTimer.start();
    const QImage sharedPicture = shared.grabNow(QGuiApplication::primaryScreen()->geometry());
    std::printf("the same through %s: %.1f ms\n", qPrintable(shared.mechanism()),
                grabTimer.nsecsElapsed() / 1e6);
    std::printf("chord to shown at %dx%d: median %.1f ms, worst %.1f ms over %d opens "
                "(target under 80 ms)\n",
                QGuiApplication::primaryScreen()->size().width(),
                QGuiApplication::primaryScreen()->size().height(), percentile(ms, 0.5),
                percentile(ms, 1.0), rounds);
}

} // namespace

int main(int argc, char** argv) {
    const bool shortMode = argc > 1 && QByteArray(argv[1]) == "--short";
    XTestApplication x11(argc, argv, kScreen);
    if (!x11.started())
        return 1;

    const int moves = shortMode ? 600 : 5000;
    const std::vector<QPoint> points = circlingStroke(moves);
    QImage frozen(kScreen, QImage::Format_RGB32);
    frozen.fill(QColor(240, 240, 235));

    std::printf("mode: %s, %d moves at %dx%d\n", shortMode ? "short" : "full", moves,
                kScreen.width(), kScreen.height());
    const Run pieces = pieceWise(points, frozen);
    const Run whole = wholeStroke(points, frozen);
    const size_t late = size_t(moves) - 100;
    const double pFirst = meanOf(pieces.moveUs, 0, 100), pLast = meanOf(pieces.moveUs, late, 100);
    const double wFirst = meanOf(whole.moveUs, 0, 100), wLast = meanOf(whole.moveUs, late, 100);
    std::printf("piece-wise:   moves 1-100 %8.1f us, moves %zu-%d %8.1f us per move (x%.2f)\n",
                pFirst, late + 1, moves, pLast, pLast / pFirst);
    std::printf("whole stroke: moves 1-100 %8.1f us, moves %zu-%d %8.1f us per move (x%.2f)\n",
                wFirst, late + 1, moves, wLast, wLast / wFirst);
    reportDifference(pieces.picture, whole.picture);
    chordToShown(shortMode ? 3 : 20);
    return 0;
}
