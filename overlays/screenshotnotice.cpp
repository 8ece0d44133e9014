#include "overlays/screenshotnotice.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>

namespace {

// The folder's line, under the notice's text.
constexpr QRect kWhere(20, 118, 340, 24);
constexpr int kWherePixels = 15;

} // namespace

ScreenshotNotice::ScreenshotNotice(QWidget* parent)
    : PromptWindow(parent)
    , openFolder([](const QString& folder) {
        // The folder is one argument of the opener, never part of a command line.
        QProcess::startDetached(QStringLiteral("xdg-open"), {folder});
    })
    , m_where(new QLabel(this)) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(kWherePixels);
    m_where->setFont(font);
    QPalette light = m_where->palette();
    light.setColor(QPalette::All, QPalette::WindowText, QColor(0xD8, 0xD8, 0xD8));
    m_where->setPalette(light);
    m_where->setAlignment(Qt::AlignCenter);
    m_where->setGeometry(kWhere);
    m_where->hide();
    // Clicks reach it, so the folder can be opened; it still takes no focus.
    setWindowFlag(Qt::WindowTransparentForInput, false);
    setCursor(Qt::PointingHandCursor);
    setText(tr("截图"));
    setMode(0);
    showWithTransperent();
}

void ScreenshotNotice::showSaved(const QString& file) {
    m_folder = QFileInfo(file).absolutePath();
    setText(tr("截图已保存"));
    // A long folder keeps its start and its day's name.
    m_where->setText(m_where->fontMetrics().elidedText(shortened(m_folder, QDir::homePath()),
                                                       Qt::ElideMiddle, m_where->width()));
    m_where->show();
    showWithTimer();
}

void ScreenshotNotice::showNotSaved() {
    m_folder.clear();
    m_where->clear();
    m_where->hide();
    setText(tr("截图未保存"));
    showWithTimer();
}

QString ScreenshotNotice::folderLine() const {
    return m_where->isVisibleTo(this) ? m_where->text() : QString();
}

QString ScreenshotNotice::shortened(const QString& folder, const QString& home) {
    const QString clean = QDir::cleanPath(folder);
    const QString base = QDir::cleanPath(home);
    if (base.isEmpty() || base == QLatin1String("/"))
        return clean;
    if (clean == base)
        return QStringLiteral("~");
    if (clean.startsWith(base + QLatin1Char('/')))
        return QLatin1Char('~') + clean.mid(base.size());
    return clean;
}

void ScreenshotNotice::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_folder.isEmpty()) {
        PromptWindow::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    openFolder(m_folder);
    hide();
}
