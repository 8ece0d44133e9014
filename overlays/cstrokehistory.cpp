#include "overlays/cstrokehistory.h"

#include <cstring>
#include <utility>

#include <QPainter>
#include <QPixmap>

namespace {

QImage pixelsOf(const QPixmap& layer) {
    return layer.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

std::size_t bytesOf(const QImage& a, const QImage& b) {
    return static_cast<std::size_t>(a.sizeInBytes() + b.sizeInBytes());
}

void paintInto(QPaintDevice* device, const QRect& area, const QImage& pixels) {
    QPainter painter(device);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(area.topLeft(), pixels);
}

} // namespace

CStrokeHistory::Action CStrokeHistory::actionFor(int qtKey, Qt::KeyboardModifiers modifiers) {
    // The keypad's Delete is Delete too.
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    if (qtKey == Qt::Key_Z && held == Qt::ControlModifier)
        return Action::Undo;
    if ((qtKey == Qt::Key_Z && held == (Qt::ControlModifier | Qt::ShiftModifier)) ||
        (qtKey == Qt::Key_Y && held == Qt::ControlModifier))
        return Action::Redo;
    if (qtKey == Qt::Key_Delete && held == Qt::NoModifier)
        return Action::Clear;
    return Action::None;
}

QRect CStrokeHistory::perform(Action action, QPixmap* layer) {
    switch (action) {
    case Action::Undo:
        return undo(layer);
    case Action::Redo:
        return redo(layer);
    case Action::Clear:
        return clear(layer);
    default:
        return QRect();
    }
}

void CStrokeHistory::reset(QSize layerSize) {
    m_size = layerSize;
    m_copy = QImage();
    m_done.clear();
    m_undone.clear();
    m_bytes = 0;
}

QRect CStrokeHistory::difference(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.format() != b.format() || a.depth() != 32)
        return QRect(QPoint(0, 0), a.size().expandedTo(b.size()));
    const int width = a.width();
    const auto rowBytes = static_cast<std::size_t>(width) * 4;
    int top = -1, bottom = -1, left = width, right = -1;
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const quint32*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const quint32*>(b.constScanLine(y));
        if (std::memcmp(rowA, rowB, rowBytes) == 0)
            continue;
        if (top < 0)
            top = y;
        bottom = y;
        for (int x = 0; x < left; ++x) {
            if (rowA[x] != rowB[x]) {
                left = x;
                break;
            }
        }
        for (int x = width - 1; x > right; --x) {
            if (rowA[x] != rowB[x]) {
                right = x;
                break;
            }
        }
    }
    if (top < 0)
        return QRect();
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QImage& CStrokeHistory::copy() {
    // A copy of its own: sharing the layer's pixels would make the layer copy them all at its
    // next stroke.
    if (m_copy.isNull()) {
        m_copy = QImage(m_size, QImage::Format_ARGB32_Premultiplied);
        m_copy.fill(Qt::transparent);
    }
    return m_copy;
}

void CStrokeHistory::commit(const QPixmap& layer) {
    // A layer of another size than announced starts over, as empty.
    if (layer.size() != m_size)
        reset(layer.size());
    QImage now = pixelsOf(layer);
    const QRect area = difference(copy(), now);
    if (area.isEmpty())
        return;
    Step step{area, m_copy.copy(area), now.copy(area)};
    // Let go of the layer's pixels before anyone paints on it again.
    now = QImage();
    paintInto(&m_copy, area, step.after);
    dropUndone();
    push(std::move(step));
}

QRect CStrokeHistory::undo(QPixmap* layer) {
    return moveStep(layer, m_done, m_undone, &Step::before);
}

QRect CStrokeHistory::redo(QPixmap* layer) {
    return moveStep(layer, m_undone, m_done, &Step::after);
}

QRect CStrokeHistory::moveStep(QPixmap* layer, std::vector<Step>& from, std::vector<Step>& to,
                               QImage Step::*pixels) {
    commit(*layer);
    if (from.empty())
        return QRect();
    Step step = std::move(from.back());
    from.pop_back();
    apply(layer, step.area, step.*pixels);
    const QRect area = step.area;
    to.push_back(std::move(step));
    return area;
}

QRect CStrokeHistory::clear(QPixmap* layer) {
    commit(*layer);
    QImage empty(m_size, QImage::Format_ARGB32_Premultiplied);
    empty.fill(Qt::transparent);
    const QRect area = difference(copy(), empty);
    if (area.isEmpty())
        return QRect();
    Step step{area, m_copy.copy(area), empty.copy(area)};
    apply(layer, area, step.after);
    dropUndone();
    push(std::move(step));
    return area;
}

void CStrokeHistory::apply(QPixmap* layer, const QRect& area, const QImage& pixels) {
    paintInto(layer, area, pixels);
    paintInto(&copy(), area, pixels);
}

void CStrokeHistory::dropUndone() {
    for (const Step& step : m_undone)
        m_bytes -= bytesOf(step.before, step.after);
    m_undone.clear();
}

void CStrokeHistory::push(Step step) {
    m_bytes += bytesOf(step.before, step.after);
    m_done.push_back(std::move(step));
    while (m_bytes > kMaxBytes && m_done.size() > 1) {
        m_bytes -= bytesOf(m_done.front().before, m_done.front().after);
        m_done.erase(m_done.begin());
    }
}
