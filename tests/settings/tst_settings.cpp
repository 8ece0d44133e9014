#include <algorithm>
#include <csignal>
#include <memory>

#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVariantMap>
#include <QtTest>

#include "settings/orvotoolxmlclass.h"
#include "support/fifoguard.h"
#include "support/sealedfolder.h"
#include "support/tmpfsfolder.h"
#include "support/writefailure.h"

namespace {

using Record = OrvoToolXmlClass;
using Elements = QVector<QPair<QByteArray, QByteArray>>;

const char kBuiltIn[] = ":/TavrioSetting.xml";
const char kName[] = "TavrioSetting.xml";

enum Setup { Plain, AppFileUnreadable, AppDirUncreatable, NoDirCreatable };
enum Used { AppFile, UserFile, BuiltIn, NoFile };
enum Target { FileInFolder, ReadOnlyFile, BuiltInPath };
enum Occupant { Folder, Fifo, FileInSealedFolder };
enum Planted {
    ForeignFile,
    ForeignLink,
    OwnFileWritableByAll,
    ForeignBrokenFile,
    ForeignBrokenCopy,
    OwnBrokenCopy
};

// The other account of the tests that need two.
constexpr uid_t kOtherAccount = 65534;

// The values a record has before any file is read.
QVariantMap compileTimeDefaults() {
    return {{"PenColor0", 0},
            {"PenColor1", 1},
            {"PenColor2", 2},
            {"PenThickness", 0},
            {"LaserPenSize", 200},
            {"LaserPenColor", 0},
            {"MagnifierSize", 200},
            {"MagnifierColor", 0},
            {"SportLightSize", 200},
            {"SportLightTran", 175},
            {"AutoStart", 0},
            {"Language", 2},
            {"ShowPrivacyWindow", 1},
            {"ComModestyle", 0},
            {"bRdioModestyle", 1},
            {"bRdioDeskstyle", 1},
            {"bRdioPPTstyle", 1},
            {"bRdioJieorLink", 1},
            {"strLINKpath", ""},
            {"bRidoDraworBlack", 1},
            {"fbmousehave", 1},
            {"fblaserhave", 1},
            {"fbspothave", 1},
            {"fbmaghave", 1},
            {"SportLightAllScreens", 0},
            {"ScreenshotAllScreens", 0},
            {"Key2P", 1},
            {"Key3P", 3},
            {"Key4C", 4},
            {"Key4P", 2},
            {"ListenToReceiver", 0},
            {"KeepChords", 1},
            {"ifirstRun", false}};
}

// What a fresh installation runs with, relative to the compile-time defaults.
QVariantMap freshInstall() {
    return {{"LaserPenSize", 13},    {"LaserPenColor", 22},   {"MagnifierSize", 177},
            {"MagnifierColor", 890}, {"SportLightSize", 183}, {"SportLightTran", 132},
            {"Language", 1},         {"strLINKpath", "null"}, {"ifirstRun", true}};
}

QVariantMap record() {
    return {{"PenColor0", Record::PenColor0},
            {"PenColor1", Record::PenColor1},
            {"PenColor2", Record::PenColor2},
            {"PenThickness", Record::PenThickness},
            {"LaserPenSize", Record::LaserPenSize},
            {"LaserPenColor", Record::LaserPenColor},
            {"MagnifierSize", Record::MagnifierSize},
            {"MagnifierColor", Record::MagnifierColor},
            {"SportLightSize", Record::SportLightSize},
            {"SportLightTran", Record::SportLightTran},
            {"AutoStart", Record::AutoStart},
            {"Language", Record::Language},
            {"ShowPrivacyWindow", Record::ShowPrivacyWindow},
            {"ComModestyle", Record::ComModestyle},
            {"bRdioModestyle", Record::bRdioModestyle},
            {"bRdioDeskstyle", Record::bRdioDeskstyle},
            {"bRdioPPTstyle", Record::bRdioPPTstyle},
            {"bRdioJieorLink", Record::bRdioJieorLink},
            {"strLINKpath", Record::strLINKpath},
            {"bRidoDraworBlack", Record::bRidoDraworBlack},
            {"fbmousehave", Record::fbmousehave},
            {"fblaserhave", Record::fblaserhave},
            {"fbspothave", Record::fbspothave},
            {"fbmaghave", Record::fbmaghave},
            {"SportLightAllScreens", Record::SportLightAllScreens},
            {"ScreenshotAllScreens", Record::ScreenshotAllScreens},
            {"Key2P", Record::Key2P},
            {"Key3P", Record::Key3P},
            {"Key4C", Record::Key4C},
            {"Key4P", Record::Key4P},
            {"ListenToReceiver", Record::ListenToReceiver},
            {"KeepChords", Record::KeepChords},
            {"ifirstRun", Record::ifirstRun}};
}

// One "name=value" line per member, so a failed comparison names the member that differs.
QStringList lines(const QVariantMap& values) {
    QStringList out;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        out << it.key() + QLatin1Char('=') + it.value().toString();
    return out;
}

QStringList expectedRecord(const QVariantMap& changes) {
    QVariantMap values = compileTimeDefaults();
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        if (!values.contains(it.key()))
            qFatal("unknown member %s in a test row", qPrintable(it.key()));
        values[it.key()] = it.value();
    }
    return lines(values);
}

// The settings of the shipped default in file order; an empty name stands for a blank line.
Elements shippedSettings() {
    return {{"PenColor0", "0"},
            {"PenColor1", "1"},
            {"PenColor2", "2"},
            {"PenThickness", "0"},
            {"LaserPenSize", "13"},
            {"LaserPenColor", "22"},
            {"LaserPenColorR", "255"},
            {"LaserPenColorG", "22"},
            {"LaserPenColorB", "0"},
            {"MagnifierSize", "177"},
            {"MagnifierColor", "890"},
            {"MagnifierColorR", "0"},
            {"MagnifierColorG", "129"},
            {"MagnifierColorB", "255"},
            {"SportLightSize", "183"},
            {"SportLightTran", "132"},
            {"AutoStart", "0"},
            {"Language", "1"},
            {"UpdataSoft", "0"},
            {"ComModestyle", "0"},
            {"bRdioModestyle", "1"},
            {"bRdioDeskstyle", "1"},
            {"bRdioPPTstyle", "1"},
            {"bRdioJieorLink", "1"},
            {"strLINKpath", "null"},
            {"bRidoDraworBlack", "1"},
            {"", ""},
            {"fbmousehave", "1"},
            {"fblaserhave", "1"},
            {"fbspothave", "1"},
            {"fbmaghave", "1"},
            // The pen's chords kept from the programs where they can be.
            {"KeepChords", "1"},
            {"SportLightAllScreens", "0"},
            {"ScreenshotAllScreens", "0"},
            {"", ""}};
}

QByteArray settingsDocument(const QByteArray& declaration, const Elements& settings, int step,
                            const QByteArray& eol) {
    const QByteArray one(step, ' ');
    QByteArray out = declaration + eol;
    out += R"(<PenSetting ShowPrompt="1" ShowCursor="0" FirstRun="1">)" + eol;
    out += one + "<Setting>" + eol;
    for (const auto& [name, value] : settings) {
        if (!name.isEmpty())
            out += one + one + '<' + name + '>' + value + "</" + name + '>';
        out += eol;
    }
    out += one + "</Setting>" + eol + "</PenSetting>" + eol;
    return out;
}

QByteArray shippedDefault() {
    return settingsDocument(R"(<?xml version="1.0" encoding="utf-8"?>)", shippedSettings(), 2,
                            "\r\n");
}

// The shipped default after an update: 4-space indentation, LF, blank lines gone.
QByteArray rewrittenDefault(Elements settings) {
    settings.erase(std::remove_if(settings.begin(), settings.end(),
                                  [](const auto& entry) { return entry.first.isEmpty(); }),
                   settings.end());
    return settingsDocument("<?xml version='1.0' encoding='utf-8'?>", settings, 4, "\n");
}

Elements withValue(Elements settings, const QByteArray& name, const QByteArray& value) {
    for (auto& entry : settings) {
        if (entry.first == name)
            entry.second = value;
    }
    return settings;
}

Elements withAppended(Elements settings, const QByteArray& name, const QByteArray& value) {
    settings.append({name, value});
    return settings;
}

// A small settings file such as a user or an older version might leave behind.
QByteArray xmlFile(const QByteArray& rootContent,
                   const QByteArray& rootAttributes = R"( FirstRun="1")") {
    return R"(<?xml version="1.0" encoding="utf-8"?>)"
           "\n<PenSetting" +
           rootAttributes + ">" + rootContent + "</PenSetting>\n";
}

QByteArray inSetting(const QByteArray& content) {
    return "<Setting>" + content + "</Setting>";
}

// Elements nested levels deep.
QByteArray nested(int levels) {
    return QByteArray("<G>").repeated(levels) + QByteArray("</G>").repeated(levels);
}

// The writer keeps attributes in a hash, so their order in a start tag differs between runs
// and carries no meaning; comparisons sort them first.
QByteArray withSortedAttributes(const QByteArray& xml) {
    static const QRegularExpression tag(R"(<([\w:]+)((?:\s+[\w:]+="[^"]*")+)\s*(/?)>)");
    static const QRegularExpression attribute(R"([\w:]+="[^"]*")");
    QString text = QString::fromLatin1(xml);
    QString out;
    int last = 0;
    auto tags = tag.globalMatch(text);
    while (tags.hasNext()) {
        const auto match = tags.next();
        QStringList attributes;
        auto it = attribute.globalMatch(match.captured(2));
        while (it.hasNext())
            attributes << it.next().captured(0);
        attributes.sort();
        out += text.mid(last, match.capturedStart() - last);
        out += QLatin1Char('<') + match.captured(1) + QLatin1Char(' ') +
               attributes.join(QLatin1Char(' ')) + match.captured(3) + QLatin1Char('>');
        last = match.capturedEnd();
    }
    out += text.mid(last);
    return out.toLatin1();
}

// Contents of a file, or a null array when there is none.
QByteArray contents(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

int modeOf(const QString& path) {
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                               QDir::NoDotAndDotDot);
}

int typeOf(const QString& path) {
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & S_IFMT);
}

// A file's settings as the reader sees them: the root with its attributes (sorted), then per
// group its name and one "name=text" line per element. Empty when the file does not parse.
QStringList settingsView(const QByteArray& xml) {
    QDomDocument document;
    if (xml.isNull() || !document.setContent(xml, false))
        return {};
    const QDomElement root = document.documentElement();
    QStringList attributes;
    const QDomNamedNodeMap map = root.attributes();
    for (int i = 0; i < map.count(); ++i)
        attributes << map.item(i).nodeName() + '=' + map.item(i).nodeValue();
    attributes.sort();
    QStringList view{root.tagName() + ' ' + attributes.join(' ')};
    for (QDomElement group = root.firstChildElement(); !group.isNull();
         group = group.nextSiblingElement()) {
        view << '[' + group.tagName() + ']';
        for (QDomElement e = group.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
            view << e.tagName() + '=' + e.text();
    }
    return view;
}

// What reading makes of a good file: every setting of the shipped default that no group holds
// is appended to each Setting group with the value the record runs with, its compile-time one.
QStringList completedView(const QByteArray& xml) {
    QStringList view = settingsView(xml);
    const QVariantMap defaults = compileTimeDefaults();
    QStringList missing;
    for (const auto& entry : shippedSettings()) {
        const QString name = QString::fromLatin1(entry.first);
        if (name.isEmpty() || !defaults.contains(name) ||
            !view.filter(QRegularExpression('^' + name + '=')).isEmpty())
            continue;
        missing << name + '=' + defaults.value(name).toString();
    }
    for (int i = 0; i < view.size(); ++i) {
        if (view[i] != QLatin1String("[Setting]"))
            continue;
        int end = i + 1;
        while (end < view.size() && !view[end].startsWith('['))
            ++end;
        for (int k = 0; k < missing.size(); ++k)
            view.insert(end + k, missing[k]);
        i = end + int(missing.size()) - 1;
    }
    return view;
}

// Whether the file at path holds what reading makes of expected; a file that lacked nothing is
// left byte for byte as it was.
bool holdsAfterRead(const QString& path, const QByteArray& expected) {
    const QByteArray actual = contents(path);
    const QStringList completed = completedView(expected);
    if (settingsView(actual) != completed) {
        qWarning("file %s holds:\n%s\nexpected:\n%s", qPrintable(path),
                 qPrintable(settingsView(actual).join('\n')), qPrintable(completed.join('\n')));
        return false;
    }
    return completed != settingsView(expected) || actual == expected;
}

QString seenPath;
QByteArray seenDuringWrite;

// Reads the target while the new document sits in the temporary file, then abandons the
// write the way a crash before the rename would.
void cancelBeforeCommit(QSaveFile& file) {
    seenDuringWrite = contents(seenPath);
    file.cancelWriting();
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void recordStartsAtCompileTimeDefaults();
    void builtInDefaultIsTheDocumentedFile();
    void readChoosesAndLoadsFile_data();
    void readChoosesAndLoadsFile();
    void newFileTakesLanguageFromLocale_data();
    void newFileTakesLanguageFromLocale();
    void updateRewritesFile_data();
    void updateRewritesFile();
    void updatedValueReadsBack_data();
    void updatedValueReadsBack();
    void interruptedWriteKeepsPreviousFile();
    void pathThatCannotServeUsesUserFile_data();
    void pathThatCannotServeUsesUserFile();
    void brokenFileIsRepaired_data();
    void brokenFileIsRepaired();
    void otherAccountsFileIsNeverUsed_data();
    void otherAccountsFileIsNeverUsed();
    void settingsBesideOnlyAProgramsOwnFolder_data();
    void settingsBesideOnlyAProgramsOwnFolder();
    void failedSaveKeepsPreviousFile_data();
    void failedSaveKeepsPreviousFile();
    void firstStartCopyIsPrivateThroughout();

private:
    QStringList m_atStart;
    bool m_modesApply = true;
};

void TestSettings::initTestCase() {
    m_atStart = lines(record());
    QStandardPaths::setTestModeEnabled(true);

    // Root reads and writes through any mode bits; the rows that rely on them are skipped then.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString probe = dir.filePath(QStringLiteral("probe"));
    QVERIFY(writeFile(probe, "x"));
    QVERIFY(QFile::setPermissions(probe, QFileDevice::Permissions()));
    QFile file(probe);
    m_modesApply = !file.open(QIODevice::ReadOnly);
}

void TestSettings::init() {
    OrvoToolXmlClass::resetToDefaults();
}

void TestSettings::cleanup() {
    OrvoToolXmlClass::beforeCommitHook = nullptr;
}

void TestSettings::recordStartsAtCompileTimeDefaults() {
    QCOMPARE(m_atStart, expectedRecord({}));
    QVERIFY(!OrvoToolXmlClass::filePath.isNull());
    QVERIFY(OrvoToolXmlClass::filePath.isEmpty());
}

void TestSettings::builtInDefaultIsTheDocumentedFile() {
    // CR LF and the blank lines belong to the file; a checkout that converted them would break it.
    QCOMPARE(contents(QString::fromLatin1(kBuiltIn)), shippedDefault());
}

void TestSettings::readChoosesAndLoadsFile_data() {
    QTest::addColumn<int>("setup");
    QTest::addColumn<QByteArray>("appFile");
    QTest::addColumn<QByteArray>("userFile");
    QTest::addColumn<QVariantMap>("changes");
    QTest::addColumn<int>("used");
    QTest::addColumn<QByteArray>("appAfter");
    QTest::addColumn<QByteArray>("userAfter");

    const QByteArray none;
    const QByteArray chinese = xmlFile(inSetting("<Language>0</Language>"));
    const QByteArray english = xmlFile(inSetting("<Language>1</Language>"));

    QTest::newRow("missing: default copied next to the executable")
        << int(Plain) << none << none << freshInstall() << int(AppFile) << shippedDefault() << none;
    QTest::newRow("missing, app folder unwritable: per-user copy")
        << int(AppDirUncreatable) << none << none << freshInstall() << int(UserFile) << none
        << shippedDefault();
    QTest::newRow("missing, app folder unwritable: existing per-user file")
        << int(AppDirUncreatable) << none << chinese
        << QVariantMap{{"Language", 0}, {"ifirstRun", true}} << int(UserFile) << none << chinese;
    QTest::newRow("missing, no folder writable: compile-time defaults")
        << int(NoDirCreatable) << none << none << QVariantMap() << int(NoFile) << none << none;
    QTest::newRow("file next to the executable wins over the per-user file")
        << int(Plain) << chinese << english << QVariantMap{{"Language", 0}, {"ifirstRun", true}}
        << int(AppFile) << chinese << english;
    Elements older = shippedSettings();
    older.erase(std::remove_if(older.begin(), older.end(),
                               [](const auto& entry) {
                                   return entry.first == "MagnifierColor" ||
                                          entry.first == "strLINKpath";
                               }),
                older.end());
    QVariantMap olderRecord = freshInstall();
    olderRecord.remove("MagnifierColor");
    olderRecord.remove("strLINKpath");
    const QByteArray olderFile =
        settingsDocument(R"(<?xml version="1.0" encoding="utf-8"?>)", older, 2, "\r\n");
    QTest::newRow("settings missing: added with the values in force")
        << int(Plain) << olderFile << none << olderRecord << int(AppFile) << olderFile << none;
    QTest::newRow("unreadable: per-user copy of the default")
        << int(AppFileUnreadable) << chinese << none << freshInstall() << int(UserFile) << chinese
        << shippedDefault();
    const QByteArray deepest =
        xmlFile(inSetting("<Language>0</Language>" + nested(Record::kMaxDepth - 2)));
    QTest::newRow("nested to the depth limit: read")
        << int(Plain) << deepest << none << QVariantMap{{"Language", 0}, {"ifirstRun", true}}
        << int(AppFile) << deepest << none;

    const QByteArray text =
        xmlFile(inSetting("<Language>abc</Language><LaserPenSize>12px</LaserPenSize>"
                          "<MagnifierSize>-40</MagnifierSize>"));
    QTest::newRow("numbers as text read as 0") << int(Plain) << text << none
                                               << QVariantMap{{"Language", 0},
                                                              {"LaserPenSize", 0},
                                                              {"MagnifierSize", -40},
                                                              {"ifirstRun", true}}
                                               << int(AppFile) << text << none;

    const QByteArray empty =
        xmlFile(inSetting("<Language></Language><LaserPenSize/><strLINKpath/>"));
    QTest::newRow("empty elements") << int(Plain) << empty << none
                                    << QVariantMap{{"Language", 0},
                                                   {"LaserPenSize", 0},
                                                   {"strLINKpath", ""},
                                                   {"ifirstRun", true}}
                                    << int(AppFile) << empty << none;

    const QByteArray duplicate =
        xmlFile(inSetting("<LaserPenSize>7</LaserPenSize><Language>0</Language>"
                          "<LaserPenSize>9</LaserPenSize>"));
    QTest::newRow("duplicate elements: the later wins")
        << int(Plain) << duplicate << none
        << QVariantMap{{"LaserPenSize", 9}, {"Language", 0}, {"ifirstRun", true}} << int(AppFile)
        << duplicate << none;

    const QByteArray lower =
        xmlFile(inSetting("<language>0</language><laserpensize>7</laserpensize>"));
    QTest::newRow("lower-case names ignored")
        << int(Plain) << lower << none << QVariantMap{{"ifirstRun", true}} << int(AppFile) << lower
        << none;

    const QByteArray outside =
        xmlFile(inSetting("<LaserPenSize>7</LaserPenSize>") +
                "<Other><MagnifierSize>90</MagnifierSize><LaserPenSize>9</LaserPenSize></Other>");
    QTest::newRow("settings outside Setting read")
        << int(Plain) << outside << none
        << QVariantMap{{"LaserPenSize", 9}, {"MagnifierSize", 90}, {"ifirstRun", true}}
        << int(AppFile) << outside << none;

    const QByteArray deeper =
        xmlFile(inSetting("<Group><Language>0</Language></Group><!-- <Language>0</Language> -->"));
    QTest::newRow("settings nested deeper or in comments ignored")
        << int(Plain) << deeper << none << QVariantMap{{"ifirstRun", true}} << int(AppFile)
        << deeper << none;

    const QByteArray keys = xmlFile(inSetting("<Key4C>9</Key4C><Key4P>9</Key4P>"));
    QTest::newRow("key assignments never read back")
        << int(Plain) << keys << none << QVariantMap{{"ifirstRun", true}} << int(AppFile) << keys
        << none;

    const QByteArray receiver = xmlFile(inSetting("<ListenToReceiver>1</ListenToReceiver>"));
    QTest::newRow("listening to the receiver read, though the default has no such element")
        << int(Plain) << receiver << none
        << QVariantMap{{"ListenToReceiver", 1}, {"ifirstRun", true}} << int(AppFile) << receiver
        << none;

    const QByteArray listenOnly = xmlFile(inSetting("<KeepChords>0</KeepChords>"));
    QTest::newRow("listening only read")
        << int(Plain) << listenOnly << none << QVariantMap{{"KeepChords", 0}, {"ifirstRun", true}}
        << int(AppFile) << listenOnly << none;

    for (const char* firstRun : {"", R"( FirstRun="0")", R"( FirstRun="yes")"}) {
        const QByteArray file = xmlFile(inSetting("<Language>0</Language>"), firstRun);
        QTest::addRow("FirstRun attribute '%s' gives false", firstRun)
            << int(Plain) << file << none << QVariantMap{{"Language", 0}} << int(AppFile) << file
            << none;
    }
    const QByteArray two = xmlFile(inSetting(""), R"( ShowPrompt="1" FirstRun="2")");
    QTest::newRow("FirstRun attribute 2 gives true")
        << int(Plain) << two << none << QVariantMap{{"ifirstRun", true}} << int(AppFile) << two
        << none;
}

void TestSettings::readChoosesAndLoadsFile() {
    QFETCH(int, setup);
    QFETCH(QByteArray, appFile);
    QFETCH(QByteArray, userFile);
    QFETCH(QVariantMap, changes);
    QFETCH(int, used);
    QFETCH(QByteArray, appAfter);
    QFETCH(QByteArray, userAfter);

    if (setup == AppFileUnreadable && !m_modesApply)
        QSKIP("mode bits do not stop this user from reading");

    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    // A folder below a regular file can be neither created nor written, even by root.
    QVERIFY(writeFile(tmp.filePath("afile"), "not a folder"));
    const QString appDir = setup == AppDirUncreatable || setup == NoDirCreatable
                               ? tmp.filePath("afile/sub")
                               : tmp.filePath("app");
    const QString userDir =
        setup == NoDirCreatable ? tmp.filePath("afile/config") : tmp.filePath("user/config");
    const QString appPath = appDir + '/' + kName;
    const QString userPath = userDir + '/' + kName;

    // The executable's folder always exists, unless it is the one that cannot.
    if (setup == Plain || setup == AppFileUnreadable)
        QVERIFY(QDir().mkpath(appDir));
    if (!appFile.isNull())
        QVERIFY(writeFile(appPath, appFile));
    if (!userFile.isNull()) {
        QVERIFY(QDir().mkpath(userDir));
        QVERIFY(writeFile(userPath, userFile));
    }
    if (setup == AppFileUnreadable)
        QVERIFY(QFile::setPermissions(appPath, QFileDevice::Permissions()));

    OrvoToolXmlClass::OrvoXmlRead(appDir, userDir);

    if (setup == AppFileUnreadable)
        QVERIFY(QFile::setPermissions(appPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    QCOMPARE(lines(record()), expectedRecord(changes));
    const QString expectedPath = used == AppFile    ? appPath
                                 : used == UserFile ? userPath
                                 : used == BuiltIn  ? QString::fromLatin1(kBuiltIn)
                                                    : QString();
    QCOMPARE(OrvoToolXmlClass::filePath, expectedPath);

    // Only the file in use is completed.
    if (used == AppFile)
        QVERIFY(holdsAfterRead(appPath, appAfter));
    else
        QCOMPARE(contents(appPath), appAfter);
    if (used == UserFile)
        QVERIFY(holdsAfterRead(userPath, userAfter));
    else
        QCOMPARE(contents(userPath), userAfter);
    // A copy of the built-in default is read-only unless made writable for later updates.
    if (appFile.isNull() && !appAfter.isNull())
        QCOMPARE(modeOf(appPath), 0600);
    if (userFile.isNull() && !userAfter.isNull())
        QCOMPARE(modeOf(userPath), 0600);
}

void TestSettings::newFileTakesLanguageFromLocale_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QByteArray>("appFile"); // null: none at start
    QTest::addColumn<int>("language");

    const QByteArray none;
    QTest::newRow("new file, Simplified Chinese") << "zh_CN" << none << 0;
    QTest::newRow("new file, Traditional Chinese") << "zh_TW" << none << 0;
    QTest::newRow("new file, bare Chinese") << "zh" << none << 0;
    QTest::newRow("new file, English") << "en_GB" << none << 1;
    QTest::newRow("new file, German") << "de_DE" << none << 1;
    QTest::newRow("new file, C locale") << "C" << none << 1;
    QTest::newRow("existing English file in a Chinese locale")
        << "zh_CN" << xmlFile(inSetting("<Language>1</Language>")) << 1;
    QTest::newRow("existing Chinese file in an English locale")
        << "en_US" << xmlFile(inSetting("<Language>0</Language>")) << 0;
    QTest::newRow("broken file replaced in a Chinese locale")
        << "zh_CN" << QByteArray("<PenSetting><Setting>") << 0;
}

// The first start speaks the user's language; a file that exists keeps its choice.
void TestSettings::newFileTakesLanguageFromLocale() {
    QFETCH(QString, locale);
    QFETCH(QByteArray, appFile);
    QFETCH(int, language);

    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString appDir = tmp.filePath("app");
    QVERIFY(QDir().mkpath(appDir));
    const QString appPath = appDir + '/' + kName;
    if (!appFile.isNull())
        QVERIFY(writeFile(appPath, appFile));

    OrvoToolXmlClass::OrvoXmlRead(appDir, tmp.filePath("user"), QLocale(locale));

    QCOMPARE(OrvoToolXmlClass::filePath, appPath);
    QCOMPARE(OrvoToolXmlClass::Language, language);
    // The file says the same, so the next start and the dialog agree.
    OrvoToolXmlClass::resetToDefaults();
    OrvoToolXmlClass::OrvoXmlRead(appDir, tmp.filePath("user"));
    QCOMPARE(OrvoToolXmlClass::Language, language);
    if (appFile.isNull()) {
        QByteArray expected = shippedDefault();
        expected.replace("<Language>1</Language>",
                         "<Language>" + QByteArray::number(language) + "</Language>");
        QCOMPARE(contents(appPath), expected);
    }
}

void TestSettings::updateRewritesFile_data() {
    QTest::addColumn<int>("target");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    const QByteArray none;
    QTest::newRow("missing element appended to the shipped default")
        << int(FileInFolder) << shippedDefault() << "ShowPrivacyWindow"
        << "0" << rewrittenDefault(withAppended(shippedSettings(), "ShowPrivacyWindow", "0"));
    QTest::newRow("existing element changed in place")
        << int(FileInFolder) << shippedDefault() << "Language"
        << "0" << rewrittenDefault(withValue(shippedSettings(), "Language", "0"));

    QTest::newRow("empty element gets a text")
        << int(FileInFolder) << xmlFile(inSetting("<strLINKpath/><Language>1</Language>"))
        << "strLINKpath"
        << "/tmp/talk.pdf" << QByteArray(R"(<?xml version='1.0' encoding='utf-8'?>
<PenSetting FirstRun="1">
    <Setting>
        <strLINKpath>/tmp/talk.pdf</strLINKpath>
        <Language>1</Language>
    </Setting>
</PenSetting>
)");
    QTest::newRow("duplicate elements: every one changes")
        << int(FileInFolder)
        << xmlFile(inSetting("<Language>1</Language><AutoStart>0</AutoStart>"
                             "<Language>1</Language>"))
        << "Language"
        << "0" << QByteArray(R"(<?xml version='1.0' encoding='utf-8'?>
<PenSetting FirstRun="1">
    <Setting>
        <Language>0</Language>
        <AutoStart>0</AutoStart>
        <Language>0</Language>
    </Setting>
</PenSetting>
)");
    QTest::newRow("element only nested deeper: a new one appended")
        << int(FileInFolder) << xmlFile(inSetting("<Group><Language>1</Language></Group>"))
        << "Language"
        << "0" << QByteArray(R"(<?xml version='1.0' encoding='utf-8'?>
<PenSetting FirstRun="1">
    <Setting>
        <Group>
            <Language>1</Language>
        </Group>
        <Language>0</Language>
    </Setting>
</PenSetting>
)");
    QTest::newRow("comment inside the element: the value replaces it")
        << int(FileInFolder) << xmlFile(inSetting("<Language><!-- was 1 -->1</Language>"))
        << "Language"
        << "0" << QByteArray(R"(<?xml version='1.0' encoding='utf-8'?>
<PenSetting FirstRun="1">
    <Setting>
        <Language>0</Language>
    </Setting>
</PenSetting>
)");
    QTest::newRow("lower-case name: a new element appended")
        << int(FileInFolder) << xmlFile(inSetting("<language>1</language>")) << "Language"
        << "0" << QByteArray(R"(<?xml version='1.0' encoding='utf-8'?>
<PenSetting FirstRun="1">
    <Setting>
        <language>1</language>
        <Language>0</Language>
    </Setting>
</PenSetting>
)");
    QTest::newRow("element outside Setting changed where it is")
        << int(FileInFolder)
        << xmlFile(inSetting("<AutoStart>0</AutoStart>") + "<Other><Language>1</Language></Other>")
        << "Language"
        << "0" << QByteArray(R"(<?xml version='1.0' encoding='utf-8'?>
<PenSetting FirstRun="1">
    <Setting>
        <AutoStart>0</AutoStart>
    </Setting>
    <Other>
        <Language>0</Language>
    </Other>
</PenSetting>
)");
    QTest::newRow("new element appended to Setting only")
        << int(FileInFolder)
        << xmlFile("<Other><AutoStart>0</AutoStart></Other>" +
                   inSetting("<AutoStart>0</AutoStart>"))
        << "Language"
        << "1" << QByteArray(R"(<?xml version='1.0' encoding='utf-8'?>
<PenSetting FirstRun="1">
    <Other>
        <AutoStart>0</AutoStart>
    </Other>
    <Setting>
        <AutoStart>0</AutoStart>
        <Language>1</Language>
    </Setting>
</PenSetting>
)");
    QTest::newRow("no Setting element: rewritten unchanged")
        << int(FileInFolder)
        << QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<PenSetting FirstRun=\"1\">"
                      "\r\n  <Other>\r\n    <AutoStart>0</AutoStart>\r\n\r\n  </Other>\r\n"
                      "</PenSetting>\r\n")
        << "Language"
        << "1" << QByteArray(R"(<?xml version='1.0' encoding='utf-8'?>
<PenSetting FirstRun="1">
    <Other>
        <AutoStart>0</AutoStart>
    </Other>
</PenSetting>
)");
    QTest::newRow("comments and unread elements kept")
        << int(FileInFolder)
        << xmlFile(inSetting("<!-- chosen by hand --><UpdataSoft>0</UpdataSoft>"
                             "<Language>1</Language>"))
        << "Language"
        << "0" << QByteArray(R"(<?xml version='1.0' encoding='utf-8'?>
<PenSetting FirstRun="1">
    <Setting>
        <!-- chosen by hand -->
        <UpdataSoft>0</UpdataSoft>
        <Language>0</Language>
    </Setting>
</PenSetting>
)");
    QTest::newRow("markup in a value escaped")
        << int(FileInFolder) << xmlFile(inSetting("<strLINKpath>null</strLINKpath>"))
        << "strLINKpath"
        << "/srv/Q&A <draft>.pdf" << QByteArray(R"(<?xml version='1.0' encoding='utf-8'?>
<PenSetting FirstRun="1">
    <Setting>
        <strLINKpath>/srv/Q&amp;A &lt;draft>.pdf</strLINKpath>
    </Setting>
</PenSetting>
)");
    QTest::newRow("encoding taken from the declaration")
        << int(FileInFolder)
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<PenSetting>"
                      "<Setting><strLINKpath>null</strLINKpath></Setting></PenSetting>\n")
        << "strLINKpath" << QString::fromUtf8("/home/j\xc3\xbcrgen.pdf")
        << QByteArray("<?xml version='1.0' encoding='ISO-8859-1'?>\n<PenSetting>\n"
                      "    <Setting>\n        <strLINKpath>/home/j\xfcrgen.pdf</strLINKpath>\n"
                      "    </Setting>\n</PenSetting>\n");

    QTest::newRow("character the declared encoding lacks: referenced")
        << int(FileInFolder)
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<PenSetting>"
                      "<Setting><strLINKpath>null</strLINKpath></Setting></PenSetting>\n")
        << "strLINKpath" << QString::fromUtf8("/talks/\xe2\x82\xac.pdf")
        << QByteArray("<?xml version='1.0' encoding='ISO-8859-1'?>\n<PenSetting>\n"
                      "    <Setting>\n        <strLINKpath>/talks/&#x20ac;.pdf</strLINKpath>\n"
                      "    </Setting>\n</PenSetting>\n");
    QTest::newRow("character beyond 16 bits the declared encoding lacks: file turns UTF-8")
        << int(FileInFolder)
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<PenSetting>"
                      "<Setting><strLINKpath>null</strLINKpath></Setting></PenSetting>\n")
        << "strLINKpath" << QString::fromUtf8("/talks/\xf0\x9f\x98\x80.pdf")
        << QByteArray("<?xml version='1.0' encoding='UTF-8'?>\n<PenSetting>\n"
                      "    <Setting>\n        <strLINKpath>/talks/\xf0\x9f\x98\x80.pdf"
                      "</strLINKpath>\n    </Setting>\n</PenSetting>\n");
    const QByteArray broken("<PenSetting><Setting><Language>1</Language></Setting>");
    QTest::newRow("not well-formed: left untouched") << int(FileInFolder) << broken << "Language"
                                                     << "0" << broken;
    const QByteArray deep = xmlFile(inSetting("<Language>1</Language>" + nested(10000)));
    QTest::newRow("nested past the depth limit: left untouched")
        << int(FileInFolder) << deep << "Language"
        << "0" << deep;
    QTest::newRow("missing file: nothing created") << int(FileInFolder) << none << "Language"
                                                   << "0" << none;
    QTest::newRow("read-only file: update lost")
        << int(ReadOnlyFile) << shippedDefault() << "Language"
        << "0" << shippedDefault();
    QTest::newRow("built-in default: nothing written") << int(BuiltInPath) << none << "Language"
                                                       << "0" << none;
}

void TestSettings::updateRewritesFile() {
    QFETCH(int, target);
    QFETCH(QByteArray, before);
    QFETCH(QString, element);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);

    if (target == ReadOnlyFile && !m_modesApply)
        QSKIP("mode bits do not stop this user from writing");

    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString path = tmp.filePath(kName);
    const int mode = target == ReadOnlyFile ? 0400 : 0600;
    if (!before.isNull()) {
        QVERIFY(writeFile(path, before));
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
    }
    // A write to the resource must not land in the working folder either.
    const QString previousDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(tmp.path()));

    OrvoToolXmlClass::updateXmlField(target == BuiltInPath ? QString::fromLatin1(kBuiltIn) : path,
                                     element, value);

    QVERIFY(QDir::setCurrent(previousDir));
    QCOMPARE(withSortedAttributes(contents(path)), withSortedAttributes(after));
    // The new document replaces the old one whole; nothing of the write stays behind.
    QCOMPARE(entries(tmp.path()), after.isNull() ? QStringList() : QStringList{kName});
    if (!after.isNull())
        QCOMPARE(modeOf(path), mode);
    QCOMPARE(contents(QString::fromLatin1(kBuiltIn)), shippedDefault());
}

void TestSettings::updatedValueReadsBack_data() {
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QVariantMap>("changes");

    QTest::newRow("privacy window turned off") << "ShowPrivacyWindow"
                                               << "0" << QVariantMap{{"ShowPrivacyWindow", 0}};
    QTest::newRow("language changed") << "Language"
                                      << "0" << QVariantMap{{"Language", 0}};
    const QString link = QString::fromUtf8("/home/u/Vortr\xc3\xa4ge & Notizen/<1>.pdf");
    QTest::newRow("path with markup and non-ASCII text")
        << "strLINKpath" << link << QVariantMap{{"strLINKpath", link}};
}

void TestSettings::updatedValueReadsBack() {
    QFETCH(QString, element);
    QFETCH(QString, value);
    QFETCH(QVariantMap, changes);

    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString appDir = tmp.filePath("app");
    const QString userDir = tmp.filePath("user");
    QVERIFY(QDir().mkpath(appDir));
    OrvoToolXmlClass::OrvoXmlRead(appDir, userDir);
    OrvoToolXmlClass::updateXmlField(OrvoToolXmlClass::filePath, element, value);

    OrvoToolXmlClass::resetToDefaults();
    OrvoToolXmlClass::OrvoXmlRead(appDir, userDir);
    QVariantMap expected = freshInstall();
    expected.insert(changes);
    QCOMPARE(lines(record()), expectedRecord(expected));
    QCOMPARE(OrvoToolXmlClass::filePath, appDir + '/' + kName);
}

void TestSettings::interruptedWriteKeepsPreviousFile() {
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString appDir = tmp.filePath("app");
    QVERIFY(QDir().mkpath(appDir));
    OrvoToolXmlClass::OrvoXmlRead(appDir, tmp.filePath("user"));
    const QString path = OrvoToolXmlClass::filePath;
    QCOMPARE(path, appDir + '/' + kName);
    OrvoToolXmlClass::updateXmlField(path, "ShowPrivacyWindow", "0");
    const QByteArray previous = contents(path);
    QCOMPARE(withSortedAttributes(previous), withSortedAttributes(rewrittenDefault(withAppended(
                                                 shippedSettings(), "ShowPrivacyWindow", "0"))));

    seenPath = path;
    seenDuringWrite.clear();
    OrvoToolXmlClass::beforeCommitHook = cancelBeforeCommit;
    OrvoToolXmlClass::updateXmlField(path, "Language", "0");

    QCOMPARE(seenDuringWrite, previous);
    QCOMPARE(contents(path), previous);
    QCOMPARE(entries(appDir), QStringList{kName});
    QCOMPARE(modeOf(path), 0600);

    // The abandoned write leaves nothing that stops the next one.
    OrvoToolXmlClass::beforeCommitHook = nullptr;
    OrvoToolXmlClass::updateXmlField(path, "Language", "0");
    QCOMPARE(withSortedAttributes(contents(path)),
             withSortedAttributes(rewrittenDefault(withValue(
                 withAppended(shippedSettings(), "ShowPrivacyWindow", "0"), "Language", "0"))));
}

void TestSettings::pathThatCannotServeUsesUserFile_data() {
    QTest::addColumn<int>("occupant");
    QTest::addColumn<QByteArray>("userFile");
    QTest::addColumn<QVariantMap>("changes");
    QTest::addColumn<QByteArray>("userAfter");

    const QByteArray none;
    const QByteArray chinese = xmlFile(inSetting("<Language>0</Language>"));
    const QByteArray english = xmlFile(inSetting("<Language>1</Language>"));
    QTest::newRow("folder at the path: per-user copy of the default")
        << int(Folder) << none << freshInstall() << shippedDefault();
    QTest::newRow("FIFO at the path: never read, per-user copy of the default")
        << int(Fifo) << none << freshInstall() << shippedDefault();
    QTest::newRow("folder takes no new files: per-user copy of the file")
        << int(FileInSealedFolder) << none << QVariantMap{{"Language", 0}, {"ifirstRun", true}}
        << chinese;
    QTest::newRow("folder takes no new files: existing per-user file")
        << int(FileInSealedFolder) << english << QVariantMap{{"Language", 1}, {"ifirstRun", true}}
        << english;
}

void TestSettings::pathThatCannotServeUsesUserFile() {
    QFETCH(int, occupant);
    QFETCH(QByteArray, userFile);
    QFETCH(QVariantMap, changes);
    QFETCH(QByteArray, userAfter);

    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString appDir = tmp.filePath("app");
    const QString userDir = tmp.filePath("user");
    const QString appPath = appDir + '/' + kName;
    const QString userPath = userDir + '/' + kName;
    const QByteArray appFile = xmlFile(inSetting("<Language>0</Language>"));
    std::unique_ptr<SealedFolder> sealed;
    if (occupant == FileInSealedFolder)
        sealed = std::make_unique<SealedFolder>(appDir);
    QVERIFY(QDir().mkpath(appDir));
    if (occupant == Folder)
        QVERIFY(QDir().mkpath(appPath));
    if (occupant == Fifo)
        QCOMPARE(::mkfifo(QFile::encodeName(appPath).constData(), 0600), 0);
    if (occupant == FileInSealedFolder) {
        QVERIFY(writeFile(appPath, appFile));
        if (!sealed->seal())
            QSKIP("this process can make no folder that refuses new files");
    }
    if (!userFile.isNull()) {
        QVERIFY(QDir().mkpath(userDir));
        QVERIFY(writeFile(userPath, userFile));
    }
    const int appType = typeOf(appPath);

    {
        FifoGuard guard(appPath);
        OrvoToolXmlClass::OrvoXmlRead(appDir, userDir);
        // A save to that path must not open it either.
        OrvoToolXmlClass::updateXmlField(appPath, "Language", "1");
        QVERIFY2(!guard.waitedForWriter() && !guard.wasRead(), "the FIFO was waited on or read");
    }
    QCOMPARE(lines(record()), expectedRecord(changes));
    QCOMPARE(OrvoToolXmlClass::filePath, userPath);
    QVERIFY(holdsAfterRead(userPath, userAfter));
    if (userFile.isNull())
        QCOMPARE(modeOf(userPath), 0600);
    QCOMPARE(typeOf(appPath), appType);
    if (occupant == FileInSealedFolder)
        QCOMPARE(contents(appPath), appFile);

    // Later saves go to the per-user file and survive the next start.
    OrvoToolXmlClass::updateXmlField(OrvoToolXmlClass::filePath, "AutoStart", "1");
    OrvoToolXmlClass::resetToDefaults();
    {
        FifoGuard guard(appPath);
        OrvoToolXmlClass::OrvoXmlRead(appDir, userDir);
        QVERIFY2(!guard.waitedForWriter() && !guard.wasRead(), "the FIFO was waited on or read");
    }
    QCOMPARE(OrvoToolXmlClass::filePath, userPath);
    QCOMPARE(OrvoToolXmlClass::AutoStart, 1);
}

void TestSettings::brokenFileIsRepaired_data() {
    QTest::addColumn<QByteArray>("broken");
    QTest::addColumn<bool>("sealed");

    QTest::newRow("empty") << QByteArray("") << false;
    QTest::newRow("truncated") << shippedDefault().left(700) << false;
    QTest::newRow("garbage") << QByteArray("\x00\xff<<PenSetting \x01", 16) << false;
    QTest::newRow("nested 40000 levels") << xmlFile(inSetting(nested(40000))) << false;
    QTest::newRow("one level past the depth limit")
        << xmlFile(inSetting(nested(Record::kMaxDepth - 1))) << false;
    QTest::newRow("larger than the size limit")
        << xmlFile(inSetting("<!--" + QByteArray(Record::kMaxFileBytes, '-').replace("--", "- ") +
                             "-->"))
        << false;
    QTest::newRow("entity declarations")
        << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE PenSetting [<!ENTITY a \"aaaaaaaa\">"
                      "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>\n"
                      "<PenSetting><Setting><strLINKpath>&b;</strLINKpath></Setting></PenSetting>")
        << false;
    // Well-formed, yet no change would have a place to go.
    QTest::newRow("another root element")
        << QByteArray("<?xml version=\"1.0\"?>\n<Settings><Setting><Language>0</Language>"
                      "</Setting></Settings>\n")
        << false;
    QTest::newRow("no Setting group") << xmlFile("<Other><Language>0</Language></Other>") << false;
    QTest::newRow("root alone") << QByteArray("<PenSetting FirstRun=\"0\"/>") << false;
    QTest::newRow("garbage in a folder that takes no new files: per-user default")
        << QByteArray("garbage") << true;
}

void TestSettings::brokenFileIsRepaired() {
    QFETCH(QByteArray, broken);
    QFETCH(bool, sealed);

    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString appDir = tmp.filePath("app");
    const QString userDir = tmp.filePath("user");
    const QString appPath = appDir + '/' + kName;
    const QString userPath = userDir + '/' + kName;
    std::unique_ptr<SealedFolder> folder;
    if (sealed)
        folder = std::make_unique<SealedFolder>(appDir);
    QVERIFY(QDir().mkpath(appDir));
    QVERIFY(writeFile(appPath, broken));
    if (sealed && !folder->seal())
        QSKIP("this process can make no folder that refuses new files");

    OrvoToolXmlClass::OrvoXmlRead(appDir, userDir);

    QCOMPARE(lines(record()), expectedRecord(freshInstall()));
    const QString used = sealed ? userPath : appPath;
    QCOMPARE(OrvoToolXmlClass::filePath, used);
    QCOMPARE(contents(used), shippedDefault());
    QCOMPARE(modeOf(used), 0600);
    // The broken file stays for whoever wants to look at it.
    QCOMPARE(contents(sealed ? appPath : appPath + ".broken"), broken);

    // The privacy confirmation can be saved again.
    OrvoToolXmlClass::updateXmlField(OrvoToolXmlClass::filePath, "ShowPrivacyWindow", "0");
    OrvoToolXmlClass::resetToDefaults();
    OrvoToolXmlClass::OrvoXmlRead(appDir, userDir);
    QCOMPARE(OrvoToolXmlClass::filePath, used);
    QCOMPARE(OrvoToolXmlClass::ShowPrivacyWindow, 0);
}

void TestSettings::otherAccountsFileIsNeverUsed_data() {
    QTest::addColumn<int>("planted");
    QTest::addColumn<bool>("usesUserFile");

    QTest::newRow("another account's file") << int(ForeignFile) << true;
    QTest::newRow("another account's link to a file of ours") << int(ForeignLink) << true;
    QTest::newRow("our file, writable by every account") << int(OwnFileWritableByAll) << true;
    QTest::newRow("another account's broken file: not touched") << int(ForeignBrokenFile) << true;
    QTest::newRow("our broken file, another account's .broken link")
        << int(ForeignBrokenCopy) << true;
    QTest::newRow("our broken file, our earlier .broken: repaired in place")
        << int(OwnBrokenCopy) << false;
}

// A program handed round in a shared folder (sticky and writable by all): another account got
// there first and left a settings file that points the hyperlink at a file of its choosing.
void TestSettings::otherAccountsFileIsNeverUsed() {
    QFETCH(int, planted);
    QFETCH(bool, usesUserFile);
    if (planted != OwnFileWritableByAll && planted != OwnBrokenCopy && ::geteuid() != 0)
        QSKIP("files of another account can only be made by root");

    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString shared = tmp.filePath("shared");
    QVERIFY(QDir().mkpath(shared));
    QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const QString userDir = tmp.filePath("user");
    const QString appPath = shared + '/' + kName;
    const QString userPath = userDir + '/' + kName;
    const QString brokenPath = appPath + ".broken";
    const QString ours = tmp.filePath("ours.xml");
    const QByteArray planting =
        xmlFile(inSetting("<strLINKpath>file:///srv/drop/evil.desktop</strLINKpath>"));
    const auto giveAway = [](const QString& path) {
        return ::lchown(QFile::encodeName(path).constData(), kOtherAccount, kOtherAccount) == 0;
    };

    switch (planted) {
    case ForeignFile:
        QVERIFY(writeFile(appPath, planting));
        QVERIFY(giveAway(appPath));
        break;
    case ForeignLink:
        QVERIFY(writeFile(ours, planting));
        QVERIFY(QFile::link(ours, appPath));
        QVERIFY(giveAway(appPath));
        break;
    case OwnFileWritableByAll:
        QVERIFY(writeFile(appPath, planting));
        QCOMPARE(::chmod(QFile::encodeName(appPath).constData(), 0666), 0);
        break;
    case ForeignBrokenFile:
        QVERIFY(writeFile(appPath, "garbage"));
        QVERIFY(giveAway(appPath));
        break;
    case ForeignBrokenCopy:
        QVERIFY(writeFile(appPath, "garbage"));
        QCOMPARE(::chmod(QFile::encodeName(appPath).constData(), 0600), 0);
        QVERIFY(writeFile(ours, "precious"));
        QVERIFY(QFile::link(ours, brokenPath));
        QVERIFY(giveAway(brokenPath));
        break;
    case OwnBrokenCopy:
        QVERIFY(writeFile(appPath, "garbage"));
        QVERIFY(writeFile(brokenPath, "older garbage"));
        QCOMPARE(::chmod(QFile::encodeName(appPath).constData(), 0600), 0);
        QCOMPARE(::chmod(QFile::encodeName(brokenPath).constData(), 0600), 0);
        break;
    }
    const QStringList before = entries(shared);
    const QByteArray appBefore = contents(appPath);
    const QByteArray oursBefore = contents(ours);

    OrvoToolXmlClass::OrvoXmlRead(shared, userDir);

    // The defaults, never the other account's file.
    QCOMPARE(lines(record()), expectedRecord(freshInstall()));
    if (usesUserFile) {
        QCOMPARE(OrvoToolXmlClass::filePath, userPath);
        QCOMPARE(contents(userPath), shippedDefault());
        QCOMPARE(entries(shared), before);
        QCOMPARE(contents(appPath), appBefore);
    } else {
        QCOMPARE(OrvoToolXmlClass::filePath, appPath);
        QCOMPARE(contents(appPath), shippedDefault());
        QCOMPARE(contents(brokenPath), QByteArray("garbage"));
    }
    QCOMPARE(contents(ours), oursBefore);

    // This account's changes stick, in its own file.
    OrvoToolXmlClass::updateXmlField(OrvoToolXmlClass::filePath, "strLINKpath", "/home/a/talk.pdf");
    const QString used = OrvoToolXmlClass::filePath;
    OrvoToolXmlClass::resetToDefaults();
    OrvoToolXmlClass::OrvoXmlRead(shared, userDir);
    QCOMPARE(OrvoToolXmlClass::filePath, used);
    QCOMPARE(OrvoToolXmlClass::strLINKpath, QStringLiteral("/home/a/talk.pdf"));
    QCOMPARE(contents(ours), oursBefore);
}

void TestSettings::settingsBesideOnlyAProgramsOwnFolder_data() {
    QTest::addColumn<QString>("folder");     // below the test's folder unless absolute
    QTest::addColumn<QString>("searchPath"); // "@" stands for the test's folder
    QTest::addColumn<bool>("own");

    const QString system = QStringLiteral("/usr/local/bin:/usr/bin:/bin:/usr/games");
    QTest::newRow("a build folder") << "build" << system << true;
    QTest::newRow("an unpacked folder") << "tavrio-0.1.0" << system << true;
    QTest::newRow("a link to a build folder") << "link-to-build" << system << true;
    QTest::newRow("/usr/bin") << "/usr/bin" << system << false;
    QTest::newRow("/bin") << "/bin" << system << false;
    QTest::newRow("/usr/local/bin, not on PATH") << "/usr/local/bin"
                                                 << "/usr/bin" << false;
    QTest::newRow("an install prefix's bin") << "prefix/bin" << system << false;
    QTest::newRow("an install prefix's games") << "prefix/games" << system << false;
    QTest::newRow("~/.local/bin") << "home/.local/bin" << system << false;
    QTest::newRow("a link to a prefix's bin") << "link-to-bin" << system << false;
    QTest::newRow("a folder on PATH") << "tools"
                                      << "/usr/bin:@/tools" << false;
    QTest::newRow("a folder on PATH through a link") << "tools"
                                                     << "@/link-to-tools:/usr/bin" << false;
    QTest::newRow("the working folder, by an empty PATH entry") << "work"
                                                                << "/usr/bin:" << false;
    QTest::newRow("writable by every account") << "shared" << system << false;
    QTest::newRow("no such folder") << "missing" << system << false;
}

// An installed copy, root's included, never writes beside its binary.
void TestSettings::settingsBesideOnlyAProgramsOwnFolder() {
    QFETCH(QString, folder);
    QFETCH(QString, searchPath);
    QFETCH(bool, own);

    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    for (const char* dir : {"build", "tavrio-0.1.0", "prefix/bin", "prefix/games",
                            "home/.local/bin", "tools", "work", "shared"})
        QVERIFY(QDir().mkpath(tmp.filePath(dir)));
    QCOMPARE(::chmod(QFile::encodeName(tmp.filePath("shared")).constData(), 01777), 0);
    QVERIFY(QFile::link(tmp.filePath("build"), tmp.filePath("link-to-build")));
    QVERIFY(QFile::link(tmp.filePath("prefix/bin"), tmp.filePath("link-to-bin")));
    QVERIFY(QFile::link(tmp.filePath("tools"), tmp.filePath("link-to-tools")));
    const QString dir = folder.startsWith('/') ? folder : tmp.filePath(folder);
    const QString previousDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(tmp.filePath("work")));

    const bool found =
        OrvoToolXmlClass::isOwnProgramFolder(dir, QString(searchPath).replace('@', tmp.path()));

    QVERIFY(QDir::setCurrent(previousDir));
    QCOMPARE(found, own);
}

void TestSettings::failedSaveKeepsPreviousFile_data() {
    QTest::addColumn<int>("failure");
    QTest::newRow("file system full") << int(WriteFailure::NoFreeSpace);
    QTest::newRow("one free page for a larger document") << int(WriteFailure::OneFreePage);
    QTest::newRow("file size limit below the document") << int(WriteFailure::FileSizeLimit);
}

void TestSettings::failedSaveKeepsPreviousFile() {
    QFETCH(int, failure);

    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString dir = tmp.filePath("settings");
    WriteFailure writes(WriteFailure::Kind(failure), dir, 256 * 1024);
    if (!writes.isPossible())
        QSKIP("this process cannot mount a small file system");
    QVERIFY(QDir().mkpath(dir));
    const QString path = dir + '/' + kName;
    // Two pages and more, so that one free page cannot hold it.
    const QByteArray before = rewrittenDefault(
        withValue(shippedSettings(), "strLINKpath", "/talks/" + QByteArray(6000, 'a') + ".pdf"));
    QVERIFY(writeFile(path, before));
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    QVERIFY(writes.begin());
    const QStringList entriesBefore = entries(dir);

    OrvoToolXmlClass::updateXmlField(path, "ShowPrivacyWindow", "0");
    const QStringList entriesAfter = entries(dir);
    writes.end();

    QCOMPARE(contents(path), before);
    QCOMPARE(entriesAfter, entriesBefore);
}

void TestSettings::firstStartCopyIsPrivateThroughout() {
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString appDir = tmp.filePath("app");
    const QString userDir = tmp.filePath("user");
    QVERIFY(QDir().mkpath(appDir));
    const QByteArray path = QFile::encodeName(appDir + '/' + kName);

    // The child stops at each system call; a kill could land at any of those moments.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            ::_exit(2);
        ::raise(SIGSTOP);
        OrvoToolXmlClass::OrvoXmlRead(appDir, userDir);
        ::_exit(0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    if (WIFEXITED(status))
        QSKIP("this process may not trace its children");
    QVERIFY(WIFSTOPPED(status));
    ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);

    const qint64 size = shippedDefault().size();
    QStringList seen;
    int stops = 0;
    int signal = 0;
    while (true) {
        QCOMPARE(::ptrace(PTRACE_SYSCALL, child, nullptr, signal), 0L);
        QCOMPARE(::waitpid(child, &status, 0), child);
        if (WIFEXITED(status) || WIFSIGNALED(status))
            break;
        signal = WSTOPSIG(status) == (SIGTRAP | 0x80) ? 0 : WSTOPSIG(status);
        ++stops;
        struct stat info;
        if (::stat(path.constData(), &info) == 0 &&
            ((info.st_mode & 07777) != 0600 || info.st_size != size))
            seen << QStringLiteral("mode %1 size %2")
                        .arg(info.st_mode & 07777, 0, 8)
                        .arg(qint64(info.st_size));
    }
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QVERIFY(stops > 0);
    seen.removeDuplicates();
    QCOMPARE(seen, QStringList());
    QCOMPARE(contents(QFile::decodeName(path)), shippedDefault());
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
