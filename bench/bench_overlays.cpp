// Frame cost of the three pointer tools: the partial redraw the overlays do against a
// straightforward whole-screen redraw of the same frame, with identical pixels checked on
// sampled frames; and the time from Key 2's hold to the overlay on screen.
#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <QApplication>
#include <QBitmap>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QWindow>

#include "app/cqtsetup.h"
#include "control/mainwindow.h"
#include "overlays/lightpen.h"
#include "overlays/magnifie.h"
#include "overlays/spolight2.h"
#include "settings/orvotoolxmlclass.h"
#include "bench/percentile.h"
#include "platform/x11/cx11screengrabber.h"
#include "support/xvfbserver.h"

#include <X11/Xlib.h>

namespace {

QPixmap patternPicture(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb(x % 251, y % 241, (x * 7 + y * 3) % 239);
    }
    return QPixmap::fromImage(image);
}

// Screen-size images on 64-byte boundaries, as X shared-memory images are: the vector blending
// then treats every column alike, in a whole-screen repaint as in a partial one.
QImage screenImage(QSize size) {
    const int stride = size.width() * 4;
    const std::size_t bytes = (std::size_t(stride) * size.height() + 63) / 64 * 64;
    auto* memory = static_cast<uchar*>(std::aligned_alloc(64, bytes));
    return QImage(memory, size.width(), size.height(), stride, QImage::Format_ARGB32_Premultiplied,
                  std::free, memory);
}

// The disc cut out as the plain way does it: a one-bit mask painted and applied per frame.
QPixmap maskedCopy(const QPixmap& picture, const QRect& source, const QRect& disc, int radius) {
    if (source.isEmpty())
        return QPixmap();
    QPixmap copy = picture.copy(source);
    QBitmap mask(copy.size());
    mask.fill(Qt::color0);
    QPainter painter(&mask);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::color1);
    painter.drawRoundedRect(disc, radius, radius, Qt::AbsoluteSize);
    painter.end();
    copy.setMask(mask);
    return copy;
}

void setHints(QPainter& p) {
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
}

// The whole-screen frames: clear the screen-size layer, draw the tool over all of it.
void wholeSpotlight(QPixmap& layer, const QPixmap& picture, QPoint p) {
    const int r = OrvoToolXmlClass::SportLightSize;
    const QSize screen = layer.size();
    layer.fill(Qt::transparent);
    QPainter painter(&layer);
    setHints(painter);
    painter.setBrush(QColor(0, 0, 0, OrvoToolXmlClass::SportLightTran));
    painter.drawRect(0, 0, screen.width(), screen.height());
    const int k = picture.width() / screen.width();
    const auto g = Spolight2::frameGeometry(p, r, k, picture.size(), screen);
    painter.drawPixmap(g.drawAt, maskedCopy(picture, g.source, g.disc, g.discRadius));
}

void wholeMagnifier(QPixmap& layer, const QPixmap& picture, QPoint p, const QColor& ring) {
    const int s = OrvoToolXmlClass::MagnifierSize;
    layer.fill(Qt::transparent);
    QPainter painter(&layer);
    setHints(painter);
    const int k = picture.width() / layer.width();
    const auto g = Magnifie::frameGeometry(p, s, k, picture.size());
    const QPixmap copy = maskedCopy(picture, g.source, g.disc, g.discRadius);
    if (!copy.isNull())
        painter.drawPixmap(
            g.drawAt, copy.scaled(g.lensPixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    painter.setPen(QPen(ring, 1));
    painter.setBrush(Qt::NoBrush);
    for (int r = s; r <= s + 2; ++r)
        painter.drawEllipse(QRectF(p.x() - r, p.y() - r, 2 * r, 2 * r));
}

void wholeLaser(QPixmap& layer, QPoint p, const QColor& dot) {
    const int l = OrvoToolXmlClass::LaserPenSize;
    layer.fill(Qt::transparent);
    QPainter painter(&layer);
    setHints(painter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dot);
    painter.drawEllipse(QRectF(p.x() - l, p.y() - l, 2 * l, 2 * l));
}

// What the window shows in the area: the frozen screen, then the layer over it.
void compose(QImage& screen, const QPixmap& picture, const QPixmap& layer, const QRect& area) {
    QPainter painter(&screen);
    setHints(painter);
    painter.drawPixmap(area, picture, area);
    painter.drawPixmap(area, layer, area);
}

struct Figures {
    double partialMedianUs = 0;
    double wholeMedianUs = 0;
    double stillMedianUs = 0;
    int mismatches = 0;
};

Figures runTool(const QString& tool, QSize size, int frames) {
    const QRect screenArea(QPoint(0, 0), size);
    QPixmap picture = patternPicture(size);
    std::unique_ptr<ToolOverlay> overlay;
    std::function<void(QPixmap&, QPoint)> whole;
    if (tool == "spotlight") {
        overlay = std::make_unique<Spolight2>(nullptr, screenArea);
        whole = [&](QPixmap& layer, QPoint p) {
            wholeSpotlight(layer, picture, p);
        };
    } else if (tool == "magnifier") {
        auto m = std::make_unique<Magnifie>(nullptr, screenArea);
        const QColor ring = m->ring();
        overlay = std::move(m);
        whole = [&, ring](QPixmap& layer, QPoint p) {
            wholeMagnifier(layer, picture, p, ring);
        };
    } else {
        auto l = std::make_unique<LightPen>(nullptr, screenArea);
        const QColor dot = l->dot();
        overlay = std::move(l);
        whole = [dot](QPixmap& layer, QPoint p) {
            wholeLaser(layer, p, dot);
        };
    }
    overlay->Setbackground(&picture);
    QPoint p(size.width() / 3, size.height() / 3);
    overlay->SetMouseMove(p.x(), p.y());

    QImage partialScreen = screenImage(size);
    QImage wholeScreen = screenImage(size);
    QPixmap wholeLayer(size);
    compose(partialScreen, picture, overlay->layerPixmap(), overlay->advanceFrame());

    Figures f;
    std::vector<double> partial, wholeCost, still;
    QPoint step(20, 20);
    QElapsedTimer clock;
    for (int frame = 0; frame < frames; ++frame) {
        // The pointer moves 20 px a frame, bouncing off the edges.
        if (p.x() + step.x() < 4 || p.x() + step.x() > size.width() - 4)
            step.rx() = -step.x();
        if (p.y() + step.y() < 4 || p.y() + step.y() > size.height() - 4)
            step.ry() = -step.y();
        p += step;

        clock.start();
        overlay->SetMouseMove(p.x(), p.y());
        const QRect dirty = overlay->advanceFrame();
        if (!dirty.isEmpty())
            compose(partialScreen, picture, overlay->layerPixmap(), dirty);
        partial.push_back(clock.nsecsElapsed() / 1000.0);

        clock.start();
        whole(wholeLayer, p);
        compose(wholeScreen, picture, wholeLayer, wholeLayer.rect());
        wholeCost.push_back(clock.nsecsElapsed() / 1000.0);

        if (frame % 30 == 0 || frame == frames - 1) {
            if (partialScreen != wholeScreen)
                ++f.mismatches;
        }

        clock.start();
        const QRect none = overlay->advanceFrame();
        if (!none.isEmpty())
            compose(partialScreen, picture, overlay->layerPixmap(), none);
        still.push_back(clock.nsecsElapsed() / 1000.0);
    }
    f.partialMedianUs = percentile(partial, 0.5);
    f.wholeMedianUs = percentile(wholeCost, 0.5);
    f.stillMedianUs = percentile(still, 0.5);
    return f;
}

class OpeningWindow : public MainWindow {
public:
    using MainWindow::currentTool;
    using MainWindow::spotlightWindow;
    using MainWindow::toolClosePress;
    using MainWindow::toolOpenPress;
};

// Key 2 held with the spotlight current: grab, create and show, then until X maps it.
void measureOpening(int rounds) {
    OrvoToolXmlClass::fbspothave = 1;
    OrvoToolXmlClass::bRdioModestyle = 1;
    OpeningWindow w;
    std::vector<double> called, exposed;
    for (int i = 0; i < rounds; ++i) {
        w.currentTool = 2;
        QElapsedTimer clock;
        clock.start();
        w.toolOpenPress();
        called.push_back(clock.nsecsElapsed() / 1e6);
        QPointer<Spolight2> overlay = w.spotlightWindow;
        while (overlay && !(overlay->windowHandle() && overlay->windowHandle()->isExposed()) &&
               clock.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        exposed.push_back(clock.nsecsElapsed() / 1e6);
        w.toolClosePress();
        delete overlay.data();
        QCoreApplication::processEvents();
    }
    const QRect screen = primaryScreenGeometry();
    std::printf("hold to shown at %dx%d (%s): opening call median %.1f ms, until exposed "
                "median %.1f ms, max %.1f ms\n",
                screen.width(), screen.height(), qPrintable(QGuiApplication::platformName()),
                percentile(called, 0.5), percentile(exposed, 0.5), percentile(exposed, 1.0));
}

// Two monitors side by side, each of that size: how long the tool waits for its picture when it
// opens on one and when the pointer takes it to the other, with one picture per monitor (the
// second taken as the pointer gets there) against one picture of the whole desktop at the press,
// cut per monitor. Through shared memory, as the program takes them.
void measureMonitorPictures(QSize monitor, int rounds) {
    XvfbServer xvfb;
    if (!xvfb.start(2 * monitor.width(), monitor.height())) {
        std::printf("pictures of two %dx%d monitors: no X server\n", monitor.width(),
                    monitor.height());
        return;
    }
    Display* display = XOpenDisplay(qPrintable(xvfb.displayName()));
    if (!display)
        return;
    {
        CX11ScreenGrabber grabber(display);
        const QRect first(QPoint(0, 0), monitor);
        const QRect second(QPoint(monitor.width(), 0), monitor);
        const QRect desktop = first | second;
        std::vector<double> one, whole, cut;
        for (int i = 0; i < rounds; ++i) {
            QElapsedTimer clock;
            clock.start();
            const QPixmap own = QPixmap::fromImage(grabber.grabShared(first));
            one.push_back(clock.nsecsElapsed() / 1e6);
            clock.start();
            const QImage all = grabber.grabShared(desktop);
            const QPixmap opening = QPixmap::fromImage(all.copy(first));
            whole.push_back(clock.nsecsElapsed() / 1e6);
            clock.start();
            const QPixmap crossing = QPixmap::fromImage(all.copy(second));
            cut.push_back(clock.nsecsElapsed() / 1e6);
            if (own.isNull() || opening.isNull() || crossing.isNull()) {
                std::printf("pictures of two %dx%d monitors: no shared memory\n", monitor.width(),
                            monitor.height());
                break;
            }
        }
        std::printf("pictures of two %dx%d monitors (median ms): one per monitor: opening %.1f, "
                    "crossing %.1f; the desktop cut per monitor: opening %.1f, crossing %.1f\n",
                    monitor.width(), monitor.height(), percentile(one, 0.5), percentile(one, 0.5),
                    percentile(whole, 0.5), percentile(cut, 0.5));
    }
    XCloseDisplay(display);
}

} // namespace

int main(int argc, char** argv) {
    bool shortMode = false;
    for (int i = 1; i < argc; ++i)
        shortMode = shortMode || QByteArray(argv[i]) == "--short";
    // A private X server for the opening time; offscreen where there is none. Qt starts as
    // the program starts it.
    CQtSetup::prepareProcess();
    XvfbServer xvfb;
    if (xvfb.startAndExport(1920, 1080))
        qputenv("QT_QPA_PLATFORM", "xcb");
    else
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QApplication> app = CQtSetup::startApplication(argc, argv);
    OrvoToolXmlClass::resetToDefaults();
    OrvoToolXmlClass::SportLightSize = 183;
    OrvoToolXmlClass::MagnifierSize = 177;
    OrvoToolXmlClass::LaserPenSize = 13;
    OrvoToolXmlClass::LaserPenColor = 22;
    OrvoToolXmlClass::MagnifierColor = 890;

    const int frames = shortMode ? 20 : 300;
    std::printf("mode: %s, %d frames, pointer 20 px per frame\n", shortMode ? "short" : "full",
                frames);
    std::printf("%-10s %-10s %14s %14s %8s %12s %10s\n", "tool", "screen", "partial us/f",
                "whole us/f", "ratio", "still us/f", "identical");
    int mismatches = 0;
    for (const QSize size : {QSize(1920, 1080), QSize(3840, 2160)}) {
        for (const char* tool : {"spotlight", "magnifier", "laser"}) {
            const Figures f = runTool(tool, size, frames);
            mismatches += f.mismatches;
            std::printf("%-10s %4dx%-5d %14.1f %14.1f %8.1f %12.2f %10s\n", tool, size.width(),
                        size.height(), f.partialMedianUs, f.wholeMedianUs,
                        f.wholeMedianUs / std::max(f.partialMedianUs, 0.001), f.stillMedianUs,
                        f.mismatches ? "NO" : "yes");
        }
    }
    measureOpening(shortMode ? 3 : 20);
    for (const QSize size : {QSize(1920, 1080), QSize(3840, 2160)})
        measureMonitorPictures(size, shortMode ? 3 : 20);
    return mismatches ? 1 : 0;
}
