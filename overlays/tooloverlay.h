#pragma once

#include <memory>

#include <QImage>
#include <QPair>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QVector>
#include <QWidget>

#include "overlays/cframepacer.h"
#include "overlays/screengeometry.h"
#include "platform/null/cnulloverlaywindows.h"

class QHideEvent;
class QMouseEvent;
class QPaintEvent;
class QPainter;
class QTimerEvent;

// What the spotlight, the magnifier and the laser dot share: a full-screen window over a frozen
// picture of the screen, a screen-size layer on which each frame is drawn, frames at the
// display's pace when the pointer moves (and a 33 ms check for changed settings between),
// and a 150 ms guard timer that keeps an exit request from closing the window in its first
// 900 ms. A frame redraws only the area that changed since the previous one, and a frame whose
// inputs did not change draws nothing at all; the pictures are those of a whole-layer redraw.
class ToolOverlay : public QWidget {
    Q_OBJECT
public:
    ~ToolOverlay() override;

    // The frozen picture, kept but not owned; the owner keeps it alive while the window exists.
    void Setbackground(QPixmap* image);
    // A pointer position in X root coordinates.
    void SetMouseMove(int x, int y);
    // Over the live screen instead of a frozen picture, where a compositor blends the window
    // over what is under it: only the tool's own pixels are drawn. Before the window first shows.
    void showOverLiveScreen();
    // Whether the tool shows pixels of the screen itself (moved or enlarged), which only a
    // frozen picture can give.
    virtual bool needsFrozenPicture() const { return false; }
    // Where the toolkit's pointer may be stale (under Xwayland while the pointer is over a
    // native window), the tool is drawn only once the pointer is known: from the window's first
    // motion, or a SetMouseMove. Not from an enter: the toolkit makes one up on showing, at its
    // stale position. Before the window first shows.
    void awaitPointer();
    bool awaitsPointer() const { return pointerAwaited; }

    // The pointer in window coordinates.
    QPoint position() const { return pos; }
    bool isPressed() const { return pressed; }
    bool exitIsRequested() const { return exitRequested; }
    // Made, and not yet shown for want of its frozen picture.
    bool waitsForPicture() const { return !background && !overLiveScreen; }
    // Whether the window brings the pointer's motions itself now: it shows and asks the display
    // server where the pointer is each frame until its own motions come, which it then follows
    // (a motion filter, where the server's pointer is not stale); else it shows and the pointer
    // has moved over it since. Until then they come from elsewhere.
    bool hearsPointer() const { return m_hearsPointer; }
    const QPixmap& layerPixmap() const { return *layer; }
    QRect screenGeometry() const { return screen; }

    // Draws the frame for the current inputs into the layer; returns the area of the layer that
    // changed, empty when nothing did. The frame timer runs this, then repaints that area.
    QRect advanceFrame();
    // One frame of the display: the pointer where it is now, then the layer drawn for it.
    void runFrame();

    // Integer ratio of the frozen picture's pixels to the screen's: 2 on a double-density
    // screen, 1 otherwise, 0 for a missing or too small picture.
    static int pixelScale(const QPixmap* image, int screenWidth);
    // A stored size as the overlay can use it: not below 0, and no larger than what covers the
    // whole screen, so that no arithmetic overflows and no picture outgrows the screen.
    static int usableSize(int stored, QSize screenSize);
    // The part of the picture inside source (picture pixels, already clipped to it), at the
    // picture's pixel ratio, showing only the disc of the given radius in the square disc
    // (coordinates of the copy). Null for an empty source.
    static QImage discCopy(const QPixmap& picture, const QRect& source, const QRect& disc,
                           int radius);

    // The area widened to whole 16-pixel columns.
    static QRect alignedColumns(const QRect& area);

public slots:
    // Asks the overlay to end; it closes no sooner than 900 ms after it opened.
    void ExitWindow();
    // Calls off an exit still waiting out the guard: the overlay follows the pointer again, as
    // when it opened. False when there was no such exit to call off.
    bool resumeAfterExit();

signals:
    void singalExitWindow(int msg);
    // The pointer as the window's own events see it, in the X server's device pixels (its root
    // coordinates): a window under the pointer hears every motion without the listener's help.
    void pointerMoved(int x, int y);
    // hearsPointer() changed.
    void hearingChanged(bool hears);

protected:
    ToolOverlay(QWidget* parent, const QRect& screenArea, const IOverlayWindows& windows);

    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // Without a pointer grab the pointer may leave for another monitor in one step.
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    // The settings and position that make up a frame; equal inputs give an equal frame.
    virtual QVector<int> frameInputs() const = 0;
    // Whether a change of inputs alters the whole layer, not only the area of the frame.
    virtual bool changesWholeLayer(const QVector<int>& before, const QVector<int>& now) const;
    // Works out the frame for the current inputs and returns the area of the layer it covers
    // (everything but the whole-layer part).
    virtual QRect prepareFrame() = 0;
    // Paints the prepared frame on the cleared layer; the painter is clipped to what changed.
    virtual void paintFrame(QPainter& painter) = 0;
    // The end of an exit request: signal and close as the tool does.
    virtual void finishExit() = 0;

    void stopFrameTimer();
    void updateArea(const QRect& area);
    // Makes the disc of the given radius in the square transparent, the same pixels the lit
    // disc of a frozen picture covers.
    static void clearDisc(QPainter& painter, const QRect& square, int radius);

    QPoint pos;
    bool pressed = false;
    QPixmap* background = nullptr;
    bool overLiveScreen = false;
    QPixmap* layer = nullptr;
    bool exitRequested = false;
    int elapsedMs = 0;
    int guardTimerId = -1;
    int frameTimerId = -1;
    QRect screen;
    int screenWidth = 0;
    int screenHeight = 0;

private:
    static const QVector<QPair<int, int>>& discRows(int side, int radius);
    // A motion came through the window (x, y in device pixels), or the pointer left it.
    void heard(int x, int y);
    void setHearing(bool hears);
    bool asksEachFrame() const { return motionFilter && !pointerMayBeStale; }

    QVector<int> lastInputs;
    QRect lastArea;
    bool layerCurrent = false;
    bool pointerAwaited = false;
    // Set with awaitPointer(): the display server's pointer, which the motion filter asks for, may
    // be as stale as the toolkit's.
    bool pointerMayBeStale = false;
    CFramePacer framePacer{[this] {
        runFrame();
    }};
    // Where there is one, the motions come from it instead of the window's own events.
    std::unique_ptr<IMotionFilter> motionFilter;
    std::unique_ptr<QAbstractNativeEventFilter> keepAbove;
    bool m_hearsPointer = false;
    // While the filter asks the server where the pointer is: what it reports then is not heard
    // through the window.
    bool m_asking = false;
    // Motions have come through the window since it showed or the pointer left it.
    bool m_motionsCome = false;
};
