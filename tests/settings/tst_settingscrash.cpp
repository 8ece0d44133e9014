#include <csignal>
#include <memory>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "settings/orvotoolxmlclass.h"
#include "support/sealedfolder.h"

namespace {

const char kName[] = "TavrioSetting.xml";
const int kKills = 200;
// The elements a saving child changes, in the order it changes them.
const QStringList kChanged = {"LaserPenSize", "Language", "strLINKpath"};

using Elements = QMap<QString, QString>;

QString valueText(const QString& element, qint64 n) {
    // Markup and non-ASCII text make the document change length and need escaping.
    return element == QLatin1String("strLINKpath")
               ? QStringLiteral("/talks/Q&A <%1> Vortr\u00e4ge.pdf").arg(n)
               : QString::number(n);
}

// The elements the reader takes, by name; false when the file does not parse.
bool readElements(const QString& path, Elements* out) {
    QFile file(path);
    QDomDocument document;
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file, false))
        return false;
    out->clear();
    const QDomElement root = document.documentElement();
    for (QDomElement group = root.firstChildElement(); !group.isNull();
         group = group.nextSiblingElement()) {
        for (QDomElement e = group.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
            out->insert(e.tagName(), e.text());
    }
    out->insert(QStringLiteral("@FirstRun"), root.attribute(QStringLiteral("FirstRun")));
    return true;
}

// Saves values base+1, base+2, ... into the changed elements, one element per save, until
// killed; writes one byte to readyFd once the first save is done.
[[noreturn]] void saveForever(const QString& path, qint64 base, int readyFd) {
    for (qint64 n = base + 1;; ++n) {
        for (const QString& element : kChanged) {
            OrvoToolXmlClass::updateXmlField(path, element, valueText(element, n));
            if (readyFd >= 0) {
                ::write(readyFd, "s", 1);
                ::close(readyFd);
                readyFd = -1;
            }
        }
    }
}

// Whether one byte arrived on fd within a few seconds.
bool waitForByte(int fd) {
    struct pollfd ready = {fd, POLLIN, 0};
    char byte = 0;
    return ::poll(&ready, 1, 10000) == 1 && ::read(fd, &byte, 1) == 1;
}

// Whether after is what some number of the child's saves make of before: each changed element
// holds its old value or its new one, in the order the child writes them.
bool isStateAfterSomeSaves(const Elements& before, const Elements& after, qint64 base) {
    if (after == before)
        return true;
    const QString first = after.value(kChanged.first());
    const qint64 round = first.toLongLong() - base;
    if (round < 1 || round > 1000000)
        return false;
    for (int done = 1; done <= kChanged.size(); ++done) {
        Elements expected = before;
        for (int i = 0; i < kChanged.size(); ++i) {
            const qint64 n = i < done ? base + round : base + round - 1;
            if (n > base)
                expected[kChanged[i]] = valueText(kChanged[i], n);
        }
        if (after == expected)
            return true;
    }
    return false;
}

} // namespace

class TestSettingsCrash : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void killedSavesLeaveOldOrNewValues_data();
    void killedSavesLeaveOldOrNewValues();
};

void TestSettingsCrash::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
}

void TestSettingsCrash::killedSavesLeaveOldOrNewValues_data() {
    QTest::addColumn<bool>("sealed");
    QTest::newRow("folder next to the executable") << false;
    QTest::newRow("folder that takes no new files") << true;
}

void TestSettingsCrash::killedSavesLeaveOldOrNewValues() {
    QFETCH(bool, sealed);

    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString appDir = tmp.filePath("app");
    const QString userDir = tmp.filePath("user");
    std::unique_ptr<SealedFolder> folder;
    if (sealed) {
        folder = std::make_unique<SealedFolder>(appDir);
        // The state a first start in a writable folder leaves, before the folder is sealed.
        OrvoToolXmlClass::OrvoXmlRead(appDir, userDir);
        QCOMPARE(OrvoToolXmlClass::filePath, appDir + '/' + kName);
        QDir(userDir).removeRecursively();
        if (!folder->seal())
            QSKIP("this process can make no folder that refuses new files");
    }
    QVERIFY(QDir().mkpath(appDir));
    OrvoToolXmlClass::resetToDefaults();
    OrvoToolXmlClass::OrvoXmlRead(appDir, userDir);
    const QString path = OrvoToolXmlClass::filePath;
    QVERIFY(!path.isEmpty());
    const QByteArray appFileBefore = [&] {
        QFile file(appDir + '/' + kName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    Elements before;
    QVERIFY(readElements(path, &before));
    const Elements untouched = [&] {
        Elements rest = before;
        for (const QString& element : kChanged)
            rest.remove(element);
        return rest;
    }();

    // A fixed seed: the moments vary over the run, not between runs.
    QRandomGenerator random(12);
    for (int kill = 0; kill < kKills; ++kill) {
        const qint64 base = qint64(kill + 1) * 10000000;
        int ready[2];
        QCOMPARE(::pipe(ready), 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            ::close(ready[0]);
            saveForever(path, base, ready[1]);
        }
        ::close(ready[1]);
        // Kills that all landed before the first save would prove nothing.
        const bool saved = waitForByte(ready[0]);
        ::close(ready[0]);
        if (saved)
            ::usleep(random.bounded(0, 3000));
        QCOMPARE(::kill(child, SIGKILL), 0);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(saved);
        QVERIFY(WIFSIGNALED(status));

        Elements after;
        QVERIFY2(readElements(path, &after), qPrintable(QStringLiteral("kill %1").arg(kill)));
        Elements rest = after;
        for (const QString& element : kChanged)
            rest.remove(element);
        QCOMPARE(rest, untouched);
        QVERIFY2(isStateAfterSomeSaves(before, after, base),
                 qPrintable(QStringLiteral("kill %1: %2").arg(kill).arg(after.value("Language"))));
        QVERIFY(after != before);
        before = after;
    }

    // The file the next start reads is the one that was saved to.
    OrvoToolXmlClass::resetToDefaults();
    OrvoToolXmlClass::OrvoXmlRead(appDir, userDir);
    QCOMPARE(OrvoToolXmlClass::filePath, path);
    QCOMPARE(OrvoToolXmlClass::strLINKpath, before.value("strLINKpath"));
    if (sealed) {
        QFile file(appDir + '/' + kName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), appFileBefore);
    }
}

QTEST_GUILESS_MAIN(TestSettingsCrash)
#include "tst_settingscrash.moc"
