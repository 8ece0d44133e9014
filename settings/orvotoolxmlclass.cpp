#include "settings/orvotoolxmlclass.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>
#include <QXmlStreamReader>

#include "settings/cnewfile.h"
#include "settings/cregularfile.h"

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
int OrvoToolXmlClass::SportLightAllScreens;
int OrvoToolXmlClass::ScreenshotAllScreens;
int OrvoToolXmlClass::Key2P;
int OrvoToolXmlClass::Key3P;
int OrvoToolXmlClass::Key4C;
int OrvoToolXmlClass::Key4P;
int OrvoToolXmlClass::ListenToReceiver;
int OrvoToolXmlClass::KeepChords;
bool OrvoToolXmlClass::ifirstRun;
QString OrvoToolXmlClass::filePath;
void (*OrvoToolXmlClass::beforeCommitHook)(QSaveFile& file) = nullptr;

namespace {

const char kFileName[] = "/TavrioSetting.xml";
const char kBuiltInFile[] = ":/TavrioSetting.xml";
const char kLinkElement[] = "strLINKpath";
const char kBrokenSuffix[] = ".broken";
const char kRootElement[] = "PenSetting";
const char kGroupElement[] = "Setting";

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
    {"SportLightAllScreens", &OrvoToolXmlClass::SportLightAllScreens},
    {"ScreenshotAllScreens", &OrvoToolXmlClass::ScreenshotAllScreens},
    {"ListenToReceiver", &OrvoToolXmlClass::ListenToReceiver},
    {"KeepChords", &OrvoToolXmlClass::KeepChords},
};

enum class FileState { Missing, Unusable, Broken, Usable };

// What a candidate path holds.
struct Candidate {
    FileState state = FileState::Missing;
    QByteArray bytes;
    QDomDocument document;
};

// Refuses, before the recursive DOM parser and writer see it, what they could not survive: deep
// nesting overflows their stack. A document type declaration has no place in the file, and its
// entities could expand far beyond the file's size.
bool withinLimits(const QByteArray& bytes) {
    if (bytes.size() > OrvoToolXmlClass::kMaxFileBytes)
        return false;
    QXmlStreamReader reader(bytes);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth > OrvoToolXmlClass::kMaxDepth)
                return false;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::DTD:
            return false;
        default:
            break;
        }
    }
    return !reader.hasError();
}

bool parseSettings(const QByteArray& bytes, QDomDocument* document) {
    return withinLimits(bytes) && document->setContent(bytes, false);
}

// A document that parses but has another root, or no group for new elements to go to, would
// run on defaults and lose every change; it counts as broken.
bool hasSettingsGroup(const QDomDocument& document) {
    const QDomElement root = document.documentElement();
    return root.tagName() == QLatin1String(kRootElement) &&
           !root.firstChildElement(QLatin1String(kGroupElement)).isNull();
}

// The document as the file stores it, in the encoding its declaration names; empty on failure.
QByteArray serialised(const QDomDocument& document) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QTextStream stream(&buffer);
    document.save(stream, 4, QDomNode::EncodingFromDocument);
    stream.flush();
    return stream.status() == QTextStream::Ok ? out : QByteArray();
}

// A group that holds this user alone: the user's own primary group of the same name, as
// systems with a umask of 002 give every account.
bool groupOfThisUserAlone(gid_t gid) {
    const passwd* user = ::getpwuid(::geteuid());
    const group* entry = ::getgrgid(gid);
    if (user == nullptr || entry == nullptr || user->pw_gid != gid ||
        std::strcmp(entry->gr_name, user->pw_name) != 0)
        return false;
    for (char** member = entry->gr_mem; *member != nullptr; ++member) {
        if (std::strcmp(*member, user->pw_name) != 0)
            return false;
    }
    return true;
}

// Whether no other account can have made or changed what info describes.
bool ownedByThisUserAlone(const struct stat& info) {
    return info.st_uid == ::geteuid() && (info.st_mode & S_IWOTH) == 0 &&
           ((info.st_mode & S_IWGRP) == 0 || groupOfThisUserAlone(info.st_gid));
}

// Reads a settings file whole; Missing when nothing is there, Unusable for anything that cannot
// be read or must not be trusted, Usable otherwise (parsing comes later). Only a regular file
// of this user that no other account can write is read: another account's file, or a link
// planted under the name, could point the hyperlink anywhere. It is opened without blocking
// and without following a link, so a FIFO or a device at the path can neither hang start-up
// nor feed it endless data.
FileState readRegularFile(const QString& path, QByteArray* bytes) {
    if (path.isEmpty())
        return FileState::Missing;
    if (path.startsWith(QLatin1Char(':'))) {
        QFile resource(path);
        if (!resource.open(QIODevice::ReadOnly))
            return FileState::Missing;
        *bytes = resource.readAll();
        return FileState::Usable;
    }
    struct stat info;
    const int fd = CRegularFile::open(path, &info, O_NOFOLLOW);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? FileState::Missing : FileState::Unusable;
    FileState state = FileState::Unusable;
    if (ownedByThisUserAlone(info)) {
        // One byte past the limit is enough to know the file is too large.
        QFile file;
        if (file.open(fd, QIODevice::ReadOnly)) {
            *bytes = file.read(OrvoToolXmlClass::kMaxFileBytes + 1);
            state = file.error() == QFileDevice::NoError ? FileState::Usable : FileState::Unusable;
        }
    }
    ::close(fd);
    return state;
}

Candidate examine(const QString& path) {
    Candidate candidate;
    candidate.state = readRegularFile(path, &candidate.bytes);
    if (candidate.state == FileState::Usable &&
        (!parseSettings(candidate.bytes, &candidate.document) ||
         !hasSettingsGroup(candidate.document)))
        candidate.state = FileState::Broken;
    return candidate;
}

QByteArray builtInDefault() {
    QFile file(QString::fromLatin1(kBuiltInFile));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The language a new file starts in, as the Language element stores it.
QByteArray languageFor(const QLocale& locale) {
    return locale.language() == QLocale::Chinese ? QByteArrayLiteral("0") : QByteArrayLiteral("1");
}

// Creates path with the given content. The file is 0600 and complete before it has its name,
// so no kill leaves it readable by others or cut; an existing file is never replaced.
bool createPrivateFile(const QString& path, const QByteArray& bytes) {
    const QFileInfo info(path);
    CNewFile file(info.absolutePath(), 0600);
    return ::fchmod(file.fd(), 0600) == 0 && file.write(bytes) && file.sync() &&
           file.link(QFile::encodeName(info.fileName()));
}

// Whether the broken file may be put aside under that name: nothing is there, or a copy this
// user put aside before. Another account's file or link there is left alone.
bool brokenCopyMayGoTo(const QString& path) {
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return errno == ENOENT;
    return S_ISREG(info.st_mode) && ownedByThisUserAlone(info);
}

// Makes dir's settings file one that reads and that later saves can replace whole: a missing
// file is created from seed, a broken one is kept as ".broken" and replaced by fresh, the
// built-in default. False when the folder cannot hold such a file.
bool settleIn(const QString& dir, Candidate* candidate, const QByteArray& seed,
              const QByteArray& fresh) {
    if (dir.isEmpty() || candidate->state == FileState::Unusable || !CNewFile(dir, 0600).isOpen())
        return false;
    if (candidate->state == FileState::Usable)
        return true;
    const QString path = dir + QLatin1String(kFileName);
    QByteArray content = seed;
    if (candidate->state == FileState::Broken) {
        const QString broken = path + QLatin1String(kBrokenSuffix);
        if (!brokenCopyMayGoTo(broken) || ::rename(QFile::encodeName(path).constData(),
                                                   QFile::encodeName(broken).constData()) != 0)
            return false;
        content = fresh;
    }
    if (!createPrivateFile(path, content) || !parseSettings(content, &candidate->document))
        return false;
    candidate->state = FileState::Usable;
    return true;
}

// Sets every element of that name where the reader reads it to value; without one, appends it
// to each Setting group.
void setElement(QDomDocument* document, const QString& name, const QString& value) {
    const QDomElement root = document->documentElement();
    bool found = false;
    for (QDomElement group = root.firstChildElement(); !group.isNull();
         group = group.nextSiblingElement()) {
        for (QDomElement target = group.firstChildElement(name); !target.isNull();
             target = target.nextSiblingElement(name)) {
            found = true;
            while (target.hasChildNodes())
                target.removeChild(target.firstChild());
            target.appendChild(document->createTextNode(value));
        }
    }
    if (found)
        return;
    for (QDomElement group = root.firstChildElement(QLatin1String(kGroupElement)); !group.isNull();
         group = group.nextSiblingElement(QLatin1String(kGroupElement))) {
        QDomElement added = document->createElement(name);
        added.appendChild(document->createTextNode(value));
        group.appendChild(added);
    }
}

bool hasElement(const QDomDocument& document, const QString& name) {
    const QDomElement root = document.documentElement();
    for (QDomElement group = root.firstChildElement(); !group.isNull();
         group = group.nextSiblingElement()) {
        if (!group.firstChildElement(name).isNull())
            return true;
    }
    return false;
}

// The settings the built-in default holds, in its order: what every file should have a place
// for.
QStringList defaultElementNames() {
    QDomDocument document;
    QStringList names;
    if (!parseSettings(builtInDefault(), &document))
        return names;
    const QDomElement group =
        document.documentElement().firstChildElement(QLatin1String(kGroupElement));
    for (QDomElement e = group.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == QLatin1String(kLinkElement) || OrvoToolXmlClass::intMember(e.tagName()))
            names << e.tagName();
    }
    return names;
}

// Replaces the file at path whole with the document; false when nothing was written.
bool writeDocument(const QString& path, QDomDocument* document) {
    // The whole document is made in memory first, so that every write to the file can be
    // checked: a full disk must leave the previous file as it was.
    QByteArray out = serialised(*document);
    QDomDocument check;
    if (!parseSettings(out, &check)) {
        // Characters the declared encoding lacks are written as references, and those of
        // characters beyond the 16-bit range do not parse; UTF-8 holds every character.
        QDomNode declaration = document->firstChild();
        if (!declaration.isProcessingInstruction() || declaration.nodeName() != "xml")
            return false;
        declaration.setNodeValue(QStringLiteral("version='1.0' encoding='UTF-8'"));
        out = serialised(*document);
        if (!parseSettings(out, &check))
            return false;
    }

    // The new document goes to a temporary file beside the old one and replaces it whole only
    // once complete. QSaveFile refuses a read-only target, and a folder that takes no new files
    // gets no save at all: writing in place there could leave a cut file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // commit() can report success after a failed flush, so each step is checked here.
    if (file.write(out) != out.size() || !file.flush() || file.error() != QFileDevice::NoError ||
        ::fsync(file.handle()) != 0) {
        file.cancelWriting();
        return false;
    }
    if (OrvoToolXmlClass::beforeCommitHook)
        OrvoToolXmlClass::beforeCommitHook(file);
    return file.commit();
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
    SportLightAllScreens = 0;
    ScreenshotAllScreens = 0;
    Key2P = 1;
    Key3P = 3;
    Key4C = 4;
    Key4P = 2;
    ListenToReceiver = 0;
    KeepChords = 1;
    ifirstRun = false;
    filePath = QStringLiteral("");
}

bool OrvoToolXmlClass::isOwnProgramFolder(const QString& dir, const QString& searchPath) {
    const QString folder = QFileInfo(dir).canonicalFilePath();
    struct stat info;
    if (folder.isEmpty() || ::stat(QFile::encodeName(folder).constData(), &info) != 0 ||
        !S_ISDIR(info.st_mode))
        return false;
    // A folder other accounts can write to is theirs as much as ours.
    if ((info.st_mode & S_IWOTH) != 0)
        return false;
    // An installed copy: the programs' folder of a prefix (/usr/bin, /usr/games, ~/.local/bin,
    // <prefix>/bin), which every program installed there shares.
    static const QStringList kInstalledFolders = {QStringLiteral("bin"), QStringLiteral("sbin"),
                                                  QStringLiteral("games"),
                                                  QStringLiteral("libexec")};
    if (kInstalledFolders.contains(QFileInfo(folder).fileName()))
        return false;
    // A folder the shell looks up commands in holds other programs too; an empty entry is the
    // working folder.
    for (const QString& entry : searchPath.split(QLatin1Char(':'))) {
        if (QFileInfo(entry.isEmpty() ? QStringLiteral(".") : entry).canonicalFilePath() == folder)
            return false;
    }
    return true;
}

QByteArray OrvoToolXmlClass::defaultFileFor(const QLocale& locale) {
    QByteArray file = builtInDefault();
    return file.replace(QByteArrayLiteral("<Language>1</Language>"),
                        "<Language>" + languageFor(locale) + "</Language>");
}

void OrvoToolXmlClass::OrvoXmlRead(const QLocale& locale) {
    const QString appDir = QCoreApplication::applicationDirPath();
    OrvoXmlRead(isOwnProgramFolder(appDir, qEnvironmentVariable("PATH")) ? appDir : QString(),
                QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation), locale);
}

void OrvoToolXmlClass::OrvoXmlRead(const QString& appDir, const QString& userConfigDir,
                                   const QLocale& locale) {
    // A file next to the executable wins. The per-user file serves installed copies and
    // folders that cannot hold a file that saves replace whole (read-only, out of inodes, or a
    // path that is not a readable file of this user), so that settings still persist and no
    // save ever writes in place. It is seeded from the file next to the executable only when
    // that is this user's own.
    const QString appPath = appDir.isEmpty() ? QString() : appDir + QLatin1String(kFileName);
    Candidate app = examine(appPath);
    const QByteArray fresh = defaultFileFor(locale);
    const QByteArray seed = app.state == FileState::Usable ? app.bytes : fresh;
    QDomDocument document;
    if (settleIn(appDir, &app, seed, fresh)) {
        filePath = appPath;
        document = app.document;
    } else {
        const QString userPath = userConfigDir + QLatin1String(kFileName);
        Candidate user;
        if (!userConfigDir.isEmpty()) {
            QDir().mkpath(userConfigDir);
            user = examine(userPath);
        }
        if (settleIn(userConfigDir, &user, seed, fresh)) {
            filePath = userPath;
            document = user.document;
        } else if (app.state == FileState::Usable) {
            // Read what there is; saves to it fail rather than risk cutting it.
            filePath = appPath;
            document = app.document;
        } else if (app.state == FileState::Missing) {
            filePath = QStringLiteral("");
            return;
        } else {
            filePath = QString::fromLatin1(kBuiltInFile);
            if (!parseSettings(fresh, &document))
                return;
        }
    }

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

    // A file of an older version lacks some settings; each gets the value the record runs with,
    // so the file says what is in force and every later change finds its element.
    bool completed = false;
    for (const QString& name : defaultElementNames()) {
        if (hasElement(document, name))
            continue;
        const int* member = intMember(name);
        setElement(&document, name, member ? QString::number(*member, 10) : strLINKpath);
        completed = true;
    }
    if (completed)
        writeDocument(filePath, &document);
}

void OrvoToolXmlClass::updateXmlField(QString path, QString elementName, QString value) {
    QByteArray bytes;
    QDomDocument document;
    if (readRegularFile(path, &bytes) != FileState::Usable || !parseSettings(bytes, &document))
        return;
    // Every element the reader takes under that name gets the value, so whichever one it reads
    // last, the change sticks.
    setElement(&document, elementName, value);
    writeDocument(path, &document);
}
