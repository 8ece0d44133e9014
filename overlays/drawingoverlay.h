#pragma once

#include <memory>

#include <QAbstractNativeEventFilter>
#include <QCursor>
#include <QPen>
#include <QPixmap>
#include <QWidget>

#include "overlays/cframepacer.h"
#include "overlays/cstroke.h"
#include "overlays/cstrokehistory.h"
#include "platform/null/cnulloverlaywindows.h"

class QLabel;
class QPushButton;
class QHideEvent;
class QShowEvent;
class promptwindow2;

// What the annotation and blackboard overlays share: a frameless window over one monitor with a
// transparent drawing layer painted over its background, a caption, pen/eraser/exit buttons,
// three pen colours, a clearing eraser and the colour notice. Where the session keeps it out of
// the window manager's hands, it takes the keyboard and the pointer with grabs of its own while
// it shows, so that no key and no click reaches another window, on any monitor, and gives them
// back as it goes; the window that had the keyboard keeps it all along.
class DrawingOverlay : public QWidget {
    Q_OBJECT
public:
    ~DrawingOverlay() override;

    // The colour key: black, red, white, black again. Ignored in eraser mode and while drawing.
    void ChangePenColorID();
    // Back to the pen, in the colour of penColorId.
    void setPenInit();
    // 0 pen, 1 eraser, anything else the arrow.
    void setMyCursor(int mode);

    // Readies the window to be shown over geometry: its place, its native window and the memory
    // it paints into, which is slow to come by the first time it is touched. Meant for the
    // time the window waits for its background; the first paint then only copies pixels.
    void prepareWindow(const QRect& geometry);
    // Shows the window over its monitor, and the monitor alone.
    void showOverMonitor();

    // Owned; the owner also shows it directly.
    promptwindow2* colorNotice = nullptr;

    // The monitor it covers, in logical pixels.
    QRect monitor() const { return m_monitor; }
    // Whether it holds the keyboard and the pointer grabs now.
    bool grabsInput() const { return m_grabbed; }

    // Read by tests and the benchmark.
    const QPixmap& layer() const { return *ensureLayer(); }
    int mode() const { return penMode; }
    int colorId() const { return penColorId; }
    bool drawing() const { return isDrawing; }
    static QColor penColor(int colorId);

    // Caption and button places for a screen of that size.
    static QRect captionRect(QSize screen);
    // The caption's font for that text, and the width its text must keep within.
    static QFont captionFont(const QString& text);
    static int captionTextWidth();
    static QRect penButtonRect(QSize screen);
    static QRect eraserButtonRect(QSize screen);
    static QRect exitButtonRect(QSize screen);

signals:
    void signalPizhukWindow(int msg);

public slots:
    void on_pushButton_clicked();
    void on_pushButton_eraser_clicked();
    void on_pushButton_pen_clicked();

protected:
    // exitCode is what a close from the overlay's own exit button (or Escape) reports; monitor
    // is the area it covers, the primary monitor when empty.
    DrawingOverlay(int exitCode, QWidget* parent, const IOverlayWindows& windows,
                   const QRect& monitor);
    // Places and dresses the generated widgets; creates the colour notice, parented to the
    // overlay or, with noticeParented false, as a window of its own.
    void setUpWidgets(QLabel* label, QPushButton* pen, QPushButton* eraser, QPushButton* exit,
                      bool noticeParented);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    bool isDrawing = false;
    int penMode = 0;
    int penColorId = 0;
    int penWidth = 3;
    int eraserSize = 50;
    QPen pen;
    CStroke stroke;
    CStrokeHistory history;
    // What is drawn, over the background. Made when first needed or soon after the first paint:
    // a screen-sized layer is slow to come by, and opening must not wait for it.
    QPixmap* ensureLayer() const;
    mutable QPixmap* drawLayer = nullptr;
    QSize m_layerSize;
    QPixmap* backgroundImage = nullptr;
    QPixmap* penCursorImage = nullptr;
    QPixmap* eraserCursorImage = nullptr;
    // Built once per cursor image: setMyCursor runs on every repaint of the blackboard.
    QCursor penCursor;
    QCursor eraserCursor;

    // The layer's area that changed shows at the next frame of the display; every point is on
    // the layer as it comes, but the screen is painted no faster than it refreshes.
    void repaintSoon(const QRect& area);

private:
    void leave();
    void repaintPending();
    // Takes the grabs, trying again a few times while another program holds them (an open
    // menu lets go at its next click); lets them go again.
    void grabInput();
    void releaseInput();
    void drawPenCursor();
    void drawEraserCursor();

    const int m_exitCode;
    QPushButton* m_exitButton = nullptr;
    QPushButton* m_penButton = nullptr;
    QPushButton* m_eraserButton = nullptr;
    QRect m_pendingRepaint;
    CFramePacer m_repaintPacer{[this] {
        repaintPending();
    }};
    const IOverlayWindows* m_overlayWindows;
    std::unique_ptr<QAbstractNativeEventFilter> m_keepAbove;
    QRect m_monitor;
    bool m_grabbed = false;
    int m_grabTries = 0;
};
