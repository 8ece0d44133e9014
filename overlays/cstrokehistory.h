#pragma once

#include <cstddef>
#include <vector>

#include <QImage>
#include <QRect>

class QPixmap;

// Taking back and putting back whole strokes on a drawing layer. It stores pixels, not drawing
// commands, so pen strokes, erasing and clearing come back exactly as they were. It keeps a copy
// of the layer as of the last step; when a stroke has ended, the part of the layer that differs
// from that copy becomes one step, with the pixels before and after it.
class CStrokeHistory {
public:
    // Starts from an empty (transparent) layer of that size, with nothing to take back.
    void reset(QSize layerSize);
    // Makes whatever changed on the layer since the last step into one step, if anything did.
    void commit(const QPixmap& layer);
    // Takes back the last step, or puts back the last one taken back. Both first commit what
    // changed since, and return the area of the layer that changed (empty when nothing did).
    QRect undo(QPixmap* layer);
    QRect redo(QPixmap* layer);
    // Clears the layer to transparent as one step that undo takes back.
    QRect clear(QPixmap* layer);

    // What a key asks of the history: Ctrl+Z takes back, Ctrl+Shift+Z and Ctrl+Y put back,
    // Delete clears. Nothing else, so that a chord of the pen (which holds Alt too) is none.
    enum class Action { None, Undo, Redo, Clear };
    static Action actionFor(int qtKey, Qt::KeyboardModifiers modifiers);
    // Carries the action out; returns the area of the layer that changed.
    QRect perform(Action action, QPixmap* layer);

    bool canUndo() const { return !m_done.empty(); }
    bool canRedo() const { return !m_undone.empty(); }

    // The area where two images of one size differ; empty when they are the same.
    static QRect difference(const QImage& a, const QImage& b);
    // The oldest steps go once those kept would hold more than this many bytes of pixels.
    static constexpr std::size_t kMaxBytes = std::size_t(256) << 20;

private:
    struct Step {
        QRect area;
        QImage before;
        QImage after;
    };
    // Takes the newest step off one stack, puts its pixels on the layer, and onto the other.
    QRect moveStep(QPixmap* layer, std::vector<Step>& from, std::vector<Step>& to,
                   QImage Step::*pixels);
    // The copy, made empty if it is not there yet.
    QImage& copy();
    // Puts the pixels into the layer and the copy alike.
    void apply(QPixmap* layer, const QRect& area, const QImage& pixels);
    void push(Step step);
    // A new step makes the steps taken back unreachable.
    void dropUndone();

    // Made at the first step, so that opening an overlay does not wait for it.
    QImage m_copy;
    QSize m_size;
    std::vector<Step> m_done;
    std::vector<Step> m_undone;
    std::size_t m_bytes = 0; // of the steps on both stacks
};
