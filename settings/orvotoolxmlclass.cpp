#include "settings/orvotoolxmlclass.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

// The values are set by resetToDefaults() below, the one list of compile-time defaults.
int OrvoToolXmlClass::PenColor0;
int OrvoToolXmlClass::PenColor1;
int OrvoToolXmlClass::PenColor2;
int OrvoToolXmlClass::PenThickness;
int OrvoToolXmlClass::LaserPenSize;
int OrvoToolXmlClass::LaserPenColor;
int OrvoToolXmlClass::MagnifierSize;
int OrvoToolXmlClass::MagnifierColor;
int OrvoToolXmlClass::SportLightSize;
int OrvoToolXmlClass::SportLightTran;
int OrvoToolXmlClass::AutoStart;
int OrvoToolXmlClass::Language;
int OrvoToolXmlClass::ShowPrivacyWindow;
int OrvoToolXmlClass::ComModestyle;
int OrvoToolXmlClass::bRdioModestyle;
int OrvoToolXmlClass::bRdioDeskstyle;
int OrvoToolXmlClass::bRdioPPTstyle;
int OrvoToolXmlClass::bRdioJieorLink;
QString OrvoToolXmlClass::strLINKpath;
int OrvoToolXmlClass::bRidoDraworBlack;
int OrvoToolXmlClass::fbmousehave;
int OrvoToolXmlClass::fblaserhave;
int OrvoToolXmlClass::fbspothave;
int OrvoToolXmlClass::fbmaghave;
int OrvoToolXmlClass::Key2P;
int OrvoToolXmlClass::Key3P;
int OrvoToolXmlClass::Key4C;
int OrvoToolXmlClass::Key4P;
bool OrvoToolXmlClass::ifirstRun;
QString OrvoToolXmlClass::filePath;
void (*OrvoToolXmlClass::beforeCommitHook)(QSaveFile& file) = nullptr;

namespace {

const char kFileName[] = "/TavrioSetting.xml";
const char kBuiltInFile[] = ":/TavrioSetting.xml";
const char kLinkElement[] = "strLINKpath";

struct IntSetting {
    const char* name;
    int* member;
};

// The integer elements the reader takes; strLINKpath is the only text one.
const IntSetting kIntSettings[] = {
    {"PenColor0", &OrvoToolXmlClass::PenColor0},
    {"PenColor1", &OrvoToolXmlClass::PenColor1},
    {"PenColor2", &OrvoToolXmlClass::PenColor2},
    {"PenThickness", &OrvoToolXmlClass::PenThickness},
    {"SportLightSize", &OrvoToolXmlClass::SportLightSize},
    {"SportLightTran", &OrvoToolXmlClass::SportLightTran},
    {"MagnifierSize", &OrvoToolXmlClass::MagnifierSize},
    {"MagnifierColor", &OrvoToolXmlClass::MagnifierColor},
    {"LaserPenSize", &OrvoToolXmlClass::LaserPenSize},
    {"LaserPenColor", &OrvoToolXmlClass::LaserPenColor},
    {"AutoStart", &OrvoToolXmlClass::AutoStart},
    {"Language", &OrvoToolXmlClass::Language},
    {"ShowPrivacyWindow", &OrvoToolXmlClass::ShowPrivacyWindow},
    {"ComModestyle", &OrvoToolXmlClass::ComModestyle},
    {"bRdioModestyle", &OrvoToolXmlClass::bRdioModestyle},
    {"bRdioDeskstyle", &OrvoToolXmlClass::bRdioDeskstyle},
    {"bRdioPPTstyle", &OrvoToolXmlClass::bRdioPPTstyle},
    {"bRdioJieorLink", &OrvoToolXmlClass::bRdioJieorLink},
    {"bRidoDraworBlack", &OrvoToolXmlClass::bRidoDraworBlack},
    {"fbmousehave", &OrvoToolXmlClass::fbmousehave},
    {"fblaserhave", &OrvoToolXmlClass::fblaserhave},
    {"fbspothave", &OrvoToolXmlClass::fbspothave},
    {"fbmaghave", &OrvoToolXmlClass::fbmaghave},
};

// The file to read for the candidate path: an existing file if it opens, else the built-in
// default; a missing file is first copied from the built-in default (the copy is read-only
// until made 0600). A null string when the file is missing and cannot be created.
QString settingsFileAt(const QString& path) {
    if (QFile::exists(path)) {
        QFile probe(path);
        return probe.open(QIODevice::ReadOnly) ? path : QString::fromLatin1(kBuiltInFile);
    }
    if (!QFile::copy(QString::fromLatin1(kBuiltInFile), path))
        return QString();
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

// Opens and parses the settings document at path; false when it cannot be read or parsed.
bool loadDocument(const QString& path, QIODevice::OpenMode mode, QDomDocument* document) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly | mode))
        return false;
    return document->setContent(&file, false);
}

// Puts the record at its compile-time defaults before anything reads it.
[[maybe_unused]] const bool kDefaultsSet = (OrvoToolXmlClass::resetToDefaults(), true);

} // namespace

int* OrvoToolXmlClass::intMember(const QString& name) {
    for (const IntSetting& setting : kIntSettings) {
        if (name == QLatin1String(setting.name))
            return setting.member;
    }
    return nullptr;
}

void OrvoToolXmlClass::resetToDefaults() {
    PenColor0 = 0;
    PenColor1 = 1;
    PenColor2 = 2;
    PenThickness = 0;
    LaserPenSize = 200;
    LaserPenColor = 0;
    MagnifierSize = 200;
    MagnifierColor = 0;
    SportLightSize = 200;
    SportLightTran = 175;
    AutoStart = 0;
    Language = 2;
    ShowPrivacyWindow = 1;
    ComModestyle = 0;
    bRdioModestyle = 1;
    bRdioDeskstyle = 1;
    bRdioPPTstyle = 1;
    bRdioJieorLink = 1;
    strLINKpath = QStringLiteral("");
    bRidoDraworBlack = 1;
    fbmousehave = 1;
    fblaserhave = 1;
    fbspothave = 1;
    fbmaghave = 1;
    Key2P = 1;
    Key3P = 3;
    Key4C = 4;
    Key4P = 2;
    ifirstRun = false;
    filePath = QStringLiteral("");
}

void OrvoToolXmlClass::OrvoXmlRead() {
    OrvoXmlRead(QCoreApplication::applicationDirPath(),
                QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
}

void OrvoToolXmlClass::OrvoXmlRead(const QString& appDir, const QString& userConfigDir) {
    // A file next to the executable wins; the per-user file serves installs whose folder is
    // read-only, so that their settings still persist.
    QString chosen = settingsFileAt(appDir + QLatin1String(kFileName));
    if (chosen.isNull() && !userConfigDir.isEmpty()) {
        QDir().mkpath(userConfigDir);
        chosen = settingsFileAt(userConfigDir + QLatin1String(kFileName));
    }
    filePath = chosen.isNull() ? QStringLiteral("") : chosen;

    QDomDocument document;
    if (!loadDocument(filePath, QIODevice::NotOpen, &document))
        return;

    const QDomElement root = document.documentElement();
    ifirstRun = root.attribute(QStringLiteral("FirstRun")).toInt() != 0;
    for (QDomNode group = root.firstChild(); !group.isNull(); group = group.nextSibling()) {
        if (!group.isElement())
            continue;
        // Later occurrences overwrite earlier ones, in document order.
        for (QDomNode node = group.firstChild(); !node.isNull(); node = node.nextSibling()) {
            if (!node.isElement())
                continue;
            const QString name = node.nodeName();
            if (name == QLatin1String(kLinkElement))
                strLINKpath = node.toElement().text();
            else if (int* member = intMember(name))
                *member = node.toElement().text().toInt(nullptr, 10);
        }
    }
}

void OrvoToolXmlClass::updateXmlField(QString path, QString elementName, QString value) {
    QDomDocument document;
    if (!loadDocument(path, QIODevice::Text, &document))
        return;

    const QDomElement root = document.documentElement();
    const QDomNodeList found = root.elementsByTagName(elementName);
    if (found.isEmpty()) {
        for (QDomElement group = root.firstChildElement(); !group.isNull();
             group = group.nextSiblingElement()) {
            if (group.tagName() != QLatin1String("Setting"))
                continue;
            QDomElement added = document.createElement(elementName);
            added.appendChild(document.createTextNode(value));
            group.appendChild(added);
        }
    } else {
        QDomNode target = found.at(0);
        if (target.hasChildNodes())
            target.firstChild().setNodeValue(value);
        else
            target.appendChild(document.createTextNode(value));
    }

    // The new document goes to a temporary file beside the old one and replaces it whole only
    // once complete. QSaveFile refuses a read-only target, so such a file keeps its content.
    // A writable file in a folder that takes no new files is still written, in place.
    QSaveFile out(path);
    out.setDirectWriteFallback(true);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    QTextStream stream(&out);
    document.save(stream, 4, QDomNode::EncodingFromDocument);
    stream.flush();
    if (beforeCommitHook)
        beforeCommitHook(out);
    out.commit();
}
