#include "support/impressdeck.h"

#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>
#include <QUrl>

namespace {

const char kDeck[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:presentation="urn:oasis:names:tc:opendocument:xmlns:presentation:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.presentation">
 <office:automatic-styles>
  <style:page-layout style:name="page"><style:page-layout-properties fo:page-width="28cm"
   fo:page-height="21cm" fo:margin-top="0cm" fo:margin-bottom="0cm" fo:margin-left="0cm"
   fo:margin-right="0cm"/></style:page-layout>
  <style:style style:name="red" style:family="drawing-page"><style:drawing-page-properties
   draw:fill="solid" draw:fill-color="#ff0000"/></style:style>
  <style:style style:name="blue" style:family="drawing-page"><style:drawing-page-properties
   draw:fill="solid" draw:fill-color="#0000ff"/></style:style>
 </office:automatic-styles>
 <office:master-styles><style:master-page style:name="plain" style:page-layout-name="page"/>
 </office:master-styles>
 <office:body><office:presentation>
  <draw:page draw:name="one" draw:style-name="red" draw:master-page-name="plain"/>
  <draw:page draw:name="two" draw:style-name="blue" draw:master-page-name="plain"/>
 </office:presentation></office:body>
</office:document>
)";

// No first-run wizard and no tip of the day: the editor has the keyboard from the start.
const char kProfile[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="ShowTipOfTheDay" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="FirstRun" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Setup/Office"><prop oor:name="ooSetupInstCompleted" oor:op="fuse"><value>true</value></prop></item>
</oor:items>
)";

bool write(const QString& path, const char* text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == qint64(qstrlen(text));
}

} // namespace

const QColor ImpressDeck::kFirst(255, 0, 0);
const QColor ImpressDeck::kSecond(0, 0, 255);

QString ImpressDeck::office() {
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

bool ImpressDeck::prepare() {
    return m_dir.isValid() && write(m_dir.filePath(QStringLiteral("two.fodp")), kDeck) &&
           QDir().mkpath(m_dir.filePath(QStringLiteral("profile/user"))) &&
           write(m_dir.filePath(QStringLiteral("profile/user/registrymodifications.xcu")),
                 kProfile);
}

ImpressDeck::~ImpressDeck() {
    m_impress.end(5000);
}

bool ImpressDeck::start(QProcessEnvironment env) {
    SessionProcess& impress = m_impress;
    impress.setLeadsGroup(true);
    env.insert(QStringLiteral("HOME"), m_dir.path());
    // Another program: neither the test's sanitizers, which would stop it at its first leak,
    // nor its simulated devices.
    env.remove(QStringLiteral("LD_PRELOAD"));
    env.remove(QStringLiteral("UMOCKDEV_DIR"));
    // An X client under Xwayland, as LibreOffice is where only its X11 plug-in is installed:
    // with its GTK 3 plug-in installed too it would choose a native Wayland window.
    if (!env.contains(QStringLiteral("SAL_USE_VCLPLUGIN")))
        env.insert(QStringLiteral("SAL_USE_VCLPLUGIN"), QStringLiteral("gen"));
    impress.setProcessEnvironment(env);
    impress.setProcessChannelMode(QProcess::ForwardedChannels);
    const QString profile =
        QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("profile"))).toString();
    impress.start(office(), {QStringLiteral("--impress"), QStringLiteral("--norestore"),
                             QStringLiteral("--nologo"), QStringLiteral("--nodefault"),
                             QStringLiteral("-env:UserInstallation=") + profile,
                             m_dir.filePath(QStringLiteral("two.fodp"))});
    return impress.waitForStarted();
}

bool ImpressDeck::shows(const QImage& screen, const QColor& slide) {
    const int middle = screen.height() / 2;
    return !screen.isNull() && screen.pixelColor(4, middle) == slide &&
           screen.pixelColor(screen.width() - 5, middle) == slide;
}

bool ImpressDeck::showsSomewhere(const QImage& screen, const QColor& slide) {
    for (int y = 0; y < screen.height(); y += 8) {
        for (int x = 0; x < screen.width(); x += 8) {
            if (screen.pixelColor(x, y) == slide)
                return true;
        }
    }
    return false;
}

bool ImpressDeck::writePdf(const QString& path, const QSizeF& points) {
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(points, QPageSize::Point));
    pdf.setPageMargins(QMarginsF());
    QPainter painter;
    if (!painter.begin(&pdf))
        return false;
    painter.fillRect(QRect(QPoint(), QSize(pdf.width(), pdf.height())), kFirst);
    return painter.end();
}
