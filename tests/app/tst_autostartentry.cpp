#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include "app/cautostartentry.h"
#include "support/fifoguard.h"

// The login entry: what it says, that the desktop accepts it, and where it goes.
class TestAutostartEntry : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void execArgument_data();
    void execArgument();
    void refusedPaths_data();
    void refusedPaths();
    void writtenEntryIsValid();
    void desktopStartsExactlyThisBinary_data();
    void desktopStartsExactlyThisBinary();
    void entryThatCannotBeWritten();
    void enableAndDisable();
    void entryThatIsAFifoIsNotRead();
    void defaultFolder_data();
    void defaultFolder();

private:
    QTemporaryDir m_dir;
};

void TestAutostartEntry::initTestCase() {
    // Whatever a test forgets to name goes below the temporary folder, never the real home.
    QVERIFY(m_dir.isValid());
    qputenv("HOME", m_dir.filePath(QStringLiteral("home")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("home/.config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("home/.local/share")).toLocal8Bit());
}

void TestAutostartEntry::execArgument_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("exec");

    // TryExec names the same program as a plain string: only backslashes are escaped.
    QTest::newRow("plain") << "/usr/bin/tavrio"
                           << "/usr/bin/tavrio";
    QTest::newRow("space") << "/opt/my apps/tavrio"
                           << "\"/opt/my apps/tavrio\"";
    QTest::newRow("percent") << "/opt/100%/tavrio"
                             << "/opt/100%%/tavrio";
    QTest::newRow("dollar") << "/opt/$HOME/tavrio"
                            << "\"/opt/\\\\$HOME/tavrio\"";
    QTest::newRow("quote") << "/opt/a\"b/tavrio"
                           << "\"/opt/a\\\\\"b/tavrio\"";
    QTest::newRow("backslash") << "/opt/a\\b/tavrio"
                               << "\"/opt/a\\\\\\\\b/tavrio\"";
    QTest::newRow("semicolon") << "/opt/a;rm/tavrio"
                               << "\"/opt/a;rm/tavrio\"";
    QTest::newRow("non-ASCII") << "/opt/演示/tavrio"
                               << "/opt/演示/tavrio";
}

void TestAutostartEntry::execArgument() {
    QFETCH(QString, path);
    QFETCH(QString, exec);
    QCOMPARE(CAutostartEntry::execArgument(path), exec);
    const QByteArray text = CAutostartEntry::contents(path);
    QVERIFY(text.contains(("\nExec=" + exec + "\n").toUtf8()));
    QString tryExec = path;
    tryExec.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    QVERIFY2(text.contains(("\nTryExec=" + tryExec + "\n").toUtf8()), text.constData());
}

void TestAutostartEntry::refusedPaths_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("relative") << "bin/tavrio";
    QTest::newRow("empty") << "";
    QTest::newRow("newline") << "/opt/a\nExec=/bin/sh";
    QTest::newRow("tab") << "/opt/a\tb";
}

void TestAutostartEntry::refusedPaths() {
    QFETCH(QString, path);
    QVERIFY(CAutostartEntry::contents(path).isEmpty());
    const CAutostartEntry entry(m_dir.filePath(QStringLiteral("refused")));
    QCOMPARE(entry.enable(path), CAutostartEntry::Outcome::Refused);
    QVERIFY(!entry.exists());
}

void TestAutostartEntry::writtenEntryIsValid() {
    const QString validator =
        QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        QSKIP("desktop-file-validate is not installed");
    const QString paths[] = {QStringLiteral("/usr/bin/tavrio"),
                             QStringLiteral("/opt/my apps/$x \"q\" \\ 100%/tavrio")};
    for (const QString& path : paths) {
        const CAutostartEntry entry(m_dir.filePath(QStringLiteral("valid")),
                                    m_dir.filePath(QStringLiteral("valid-data")));
        QCOMPARE(entry.enable(path), CAutostartEntry::Outcome::Done);
        QProcess check;
        check.start(validator, {entry.filePath()});
        QVERIFY(check.waitForFinished());
        const QByteArray said = check.readAllStandardOutput() + check.readAllStandardError();
        QVERIFY2(check.exitCode() == 0 && said.isEmpty(), said.constData());
    }
}

void TestAutostartEntry::desktopStartsExactlyThisBinary_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("throughLink");

    QTest::newRow("plain") << "bin" << false;
    QTest::newRow("space") << "my apps" << false;
    QTest::newRow("percent and field codes") << "100% %f %u" << true;
    QTest::newRow("double percent") << "a%%b" << true;
    QTest::newRow("dollar") << "$HOME" << false;
    QTest::newRow("quotes") << "a\"b'c" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    QTest::newRow("backquote") << "`id`" << false;
    QTest::newRow("shell words") << "a;b&c|d>e<f*g?h#i(j)~k" << false;
    QTest::newRow("non-ASCII") << "演示 文稿" << false;
    QTest::newRow("equals and brackets") << "k=v [x]" << false;
}

void TestAutostartEntry::desktopStartsExactlyThisBinary() {
    QFETCH(QString, folder);
    QFETCH(bool, throughLink);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A stand-in for the program that notes, beside its real file, that it ran and how many
    // arguments it got.
    const QString binaryFolder = dir.filePath(QStringLiteral("install/") + folder);
    QVERIFY(QDir().mkpath(binaryFolder));
    const QString binary = binaryFolder + QStringLiteral("/tavrio");
    QFile stub(binary);
    QVERIFY(stub.open(QIODevice::WriteOnly));
    stub.write("#!/bin/sh\necho \"$#\" > \"$(dirname \"$(readlink -f \"$0\")\")/ran\"\n");
    stub.close();
    QVERIFY(stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    const CAutostartEntry entry(dir.filePath(QStringLiteral("autostart")),
                                dir.filePath(QStringLiteral("data/tavrio")));
    QCOMPARE(entry.enable(binary), CAutostartEntry::Outcome::Done);
    QVERIFY(entry.starts(binary));
    QCOMPARE(entry.program(), throughLink ? entry.linkPath() : binary);

    const QString validator =
        QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (!validator.isEmpty()) {
        QProcess check;
        check.start(validator, {entry.filePath()});
        QVERIFY(check.waitForFinished());
        const QByteArray said = check.readAllStandardOutput() + check.readAllStandardError();
        QVERIFY2(check.exitCode() == 0 && said.isEmpty(), said.constData());
    }
    // What GNOME's and Xfce's session start does with the entry.
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (gio.isEmpty())
        QSKIP("gio is not installed");
    QProcess launch;
    launch.start(gio, {QStringLiteral("launch"), entry.filePath()});
    QVERIFY(launch.waitForFinished());
    QVERIFY2(launch.exitCode() == 0, launch.readAllStandardError().constData());
    QFile ran(binaryFolder + QStringLiteral("/ran"));
    QTRY_VERIFY(ran.exists());
    QTRY_VERIFY(ran.size() > 0);
    QVERIFY(ran.open(QIODevice::ReadOnly));
    QCOMPARE(ran.readAll().trimmed(), QByteArray("0"));
}

void TestAutostartEntry::entryThatCannotBeWritten() {
    QTemporaryDir dir;
    // Files where the folders should be: permissions would not stop a test run as root.
    QFile block(dir.filePath(QStringLiteral("blocked")));
    QVERIFY(block.open(QIODevice::WriteOnly));
    block.close();
    const CAutostartEntry noFolder(dir.filePath(QStringLiteral("blocked/autostart")),
                                   dir.filePath(QStringLiteral("data")));
    QCOMPARE(noFolder.enable(QStringLiteral("/usr/bin/tavrio")), CAutostartEntry::Outcome::Failed);
    const CAutostartEntry noLink(dir.filePath(QStringLiteral("autostart")),
                                 dir.filePath(QStringLiteral("blocked/data")));
    QCOMPARE(noLink.enable(QStringLiteral("/opt/100%/tavrio")), CAutostartEntry::Outcome::Failed);
    QVERIFY(!noLink.exists());
    // A link folder that would need a "%" itself cannot help.
    const CAutostartEntry percentLink(dir.filePath(QStringLiteral("autostart")),
                                      dir.filePath(QStringLiteral("50%")));
    QCOMPARE(percentLink.enable(QStringLiteral("/opt/100%/tavrio")),
             CAutostartEntry::Outcome::Refused);
}

void TestAutostartEntry::enableAndDisable() {
    const QString folder = m_dir.filePath(QStringLiteral("deep/config/autostart"));
    const CAutostartEntry entry(folder);
    QCOMPARE(entry.filePath(), folder + QStringLiteral("/com.tavrio.Tavrio.desktop"));
    QVERIFY(entry.disable());
    QCOMPARE(entry.enable(QStringLiteral("/usr/bin/tavrio")), CAutostartEntry::Outcome::Done);
    QVERIFY(entry.exists());
    // Another program's entry beside ours stays.
    QFile other(folder + QStringLiteral("/other.desktop"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();
    QVERIFY(entry.disable());
    QVERIFY(!entry.exists());
    QVERIFY(other.exists());

    // An entry under the old name takes the current one; turning off removes either.
    QVERIFY(QFile::copy(other.fileName(), entry.oldFilePath()));
    QVERIFY(entry.adoptOldEntry());
    QVERIFY(entry.exists() && !QFileInfo::exists(entry.oldFilePath()));
    QVERIFY(QFile::copy(other.fileName(), entry.oldFilePath()));
    QVERIFY(entry.disable());
    QVERIFY(!entry.exists() && !QFileInfo::exists(entry.oldFilePath()));
}

// A FIFO under the entry's name, which nobody writes to: whether the entry starts this copy is
// answered at once, as no.
void TestAutostartEntry::entryThatIsAFifoIsNotRead() {
    const QString folder = m_dir.filePath(QStringLiteral("fifo/autostart"));
    QVERIFY(QDir().mkpath(folder));
    const CAutostartEntry entry(folder);
    QCOMPARE(::mkfifo(QFile::encodeName(entry.filePath()).constData(), 0600), 0);
    FifoGuard guard(entry.filePath());
    QVERIFY(!entry.starts(QStringLiteral("/usr/bin/tavrio")));
    QVERIFY2(!guard.waitedForWriter() && !guard.wasRead(), "the FIFO was waited on or read");
}

void TestAutostartEntry::defaultFolder_data() {
    QTest::addColumn<QByteArray>("configHome");
    QTest::addColumn<QString>("folder");
    const QString home = m_dir.filePath(QStringLiteral("home"));
    QTest::newRow("set") << m_dir.filePath(QStringLiteral("cfg")).toLocal8Bit()
                         << m_dir.filePath(QStringLiteral("cfg/autostart"));
    QTest::newRow("unset") << QByteArray() << home + QStringLiteral("/.config/autostart");
    QTest::newRow("relative is ignored")
        << QByteArray("cfg") << home + QStringLiteral("/.config/autostart");
}

void TestAutostartEntry::defaultFolder() {
    QFETCH(QByteArray, configHome);
    QFETCH(QString, folder);
    qputenv("HOME", m_dir.filePath(QStringLiteral("home")).toLocal8Bit());
    if (configHome.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", configHome);
    QCOMPARE(CAutostartEntry::defaultFolder(), folder);
    QCOMPARE(CAutostartEntry().filePath(), folder + QStringLiteral("/com.tavrio.Tavrio.desktop"));
}

QTEST_GUILESS_MAIN(TestAutostartEntry)
#include "tst_autostartentry.moc"
