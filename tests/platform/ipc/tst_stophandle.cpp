#include <cstdint>
#include <type_traits>
#include <utility>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "input/canykeyboardkiller.h"
#include "platform/ipc/cmessageport.h"
#include "platform/ipc/cruntimedir.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Counts what happens to the stopper a handle keeps.
struct Counts {
    int stops = 0;
    int destroyed = 0;
};

class CountingStopper {
public:
    explicit CountingStopper(Counts* counts)
        : m_counts(counts) {}
    CountingStopper(CountingStopper&& other) noexcept
        : m_counts(std::exchange(other.m_counts, {})) {}
    CountingStopper& operator=(CountingStopper&&) = delete;
    ~CountingStopper() {
        if (m_counts != nullptr)
            ++m_counts->destroyed;
    }
    bool stopListening() const {
        ++m_counts->stops;
        return true;
    }

private:
    Counts* m_counts = nullptr;
};

bool isOpen(int fd) {
    return fd >= 0 && ::fcntl(fd, F_GETFD) != -1;
}

QByteArray portName(const char* what) {
    return QByteArray("tavrio-stophandle-") + QByteArray::number(qlonglong(::getpid())) + '-' +
           what;
}

} // namespace

static_assert(!std::is_copy_constructible_v<CAnyKeyboardKiller>);
static_assert(!std::is_copy_assignable_v<CAnyKeyboardKiller>);
static_assert(std::is_nothrow_move_constructible_v<CAnyKeyboardKiller>);
static_assert(!std::is_copy_constructible_v<CMessagePort>);

class TestStopHandle : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QByteArray m_savedTmp;
    QByteArray m_savedCache;
    QString m_tempCandidate;

    // Every candidate for a private runtime folder taken from us, as a careless environment
    // and another account can: no XDG_RUNTIME_DIR, the temporary folder's candidate readable
    // by others, no cache folder that can be made.
    void takeAwayPrivateFolders() {
        qunsetenv("XDG_RUNTIME_DIR");
        const QString tmp = m_dir.filePath("tmp");
        QString name = QString::number(::geteuid());
        if (const passwd* entry = ::getpwuid(::geteuid()))
            name = QString::fromLocal8Bit(entry->pw_name);
        m_tempCandidate = tmp + "/runtime-" + name;
        QDir().mkpath(m_tempCandidate);
        ::chmod(QFile::encodeName(m_tempCandidate).constData(), 0755);
        QFile blocker(m_dir.filePath("blocker"));
        blocker.open(QIODevice::WriteOnly);
        qputenv("TMPDIR", QFile::encodeName(tmp));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir.filePath("blocker/cache")));
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir().mkdir(m_dir.filePath("run")));
        QVERIFY(::chmod(QFile::encodeName(m_dir.filePath("run")).constData(), 0700) == 0);
        m_savedTmp = qgetenv("TMPDIR");
        m_savedCache = qgetenv("XDG_CACHE_HOME");
    }
    void init() {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.filePath("run")));
        m_savedTmp.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", m_savedTmp);
        m_savedCache.isNull() ? qunsetenv("XDG_CACHE_HOME")
                              : qputenv("XDG_CACHE_HOME", m_savedCache);
    }
    void runtimeFolder_data();
    void runtimeFolder();
    void staleFileIsRemovedOnlyWhenNobodyServes();
    void handleOwnsExactlyOneStopper();
    void portEndsOwnTheirSockets();
    void requestsOfThisUserAreRead_data();
    void requestsOfThisUserAreRead();
    void portNameIsExclusive_data();
    void portNameIsExclusive();
};

void TestStopHandle::handleOwnsExactlyOneStopper() {
    Counts first;
    Counts second;
    {
        CAnyKeyboardKiller handle = CAnyKeyboardKiller::make(CountingStopper(&first));
        QVERIFY(static_cast<bool>(handle));
        QVERIFY(handle.stopListening());
        QCOMPARE(first.stops, 1);

        CAnyKeyboardKiller moved(std::move(handle));
        QVERIFY(!handle);
        QVERIFY(!handle.stopListening());
        QCOMPARE(first.stops, 1);
        QVERIFY(moved.stopListening());
        QCOMPARE(first.stops, 2);
        QCOMPARE(first.destroyed, 0);

        // Taking over another stopper ends the one held before.
        moved = CAnyKeyboardKiller::make(CountingStopper(&second));
        QCOMPARE(first.destroyed, 1);
        QVERIFY(moved.stopListening());
        QCOMPARE(second.stops, 1);
    }
    QCOMPARE(first.destroyed, 1);
    QCOMPARE(second.destroyed, 1);

    const CAnyKeyboardKiller empty;
    QVERIFY(!empty);
    QVERIFY(!empty.stopListening());
}

void TestStopHandle::portEndsOwnTheirSockets() {
    CMessagePort port;
    QVERIFY(!port);
    port.Set(CMessagePort::CreateLocal(portName("own")));
    QVERIFY(port);
    const int first = port.Get();

    CMessagePort other;
    other.Set(CMessagePort::CreateRemote(portName("own")));
    QVERIFY(other);
    const int second = other.Get();

    port = std::move(other);
    QVERIFY(!other);
    QCOMPARE(port.Get(), second);
    QVERIFY(!isOpen(first));

    const int released = port.Release();
    QVERIFY(!port);
    QVERIFY(isOpen(released));
    ::close(released);

    port.Set(CMessagePort::CreateLocal(portName("own")));
    QVERIFY(port);
    const int third = port.Get();
    port = nullptr;
    QVERIFY(!port);
    QVERIFY(!isOpen(third));
}

void TestStopHandle::requestsOfThisUserAreRead_data() {
    QTest::addColumn<bool>("privateFolder");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("msgid");
    const std::int32_t stop = 0;
    const std::int32_t other = 7;
    const struct {
        const char* name;
        QByteArray payload;
        int msgid;
    } rows[] = {{"stop", QByteArray(reinterpret_cast<const char*>(&stop), sizeof(stop)), 0},
                {"other id", QByteArray(reinterpret_cast<const char*>(&other), sizeof(other)), 7},
                {"too short", QByteArray(2, '\0'), -1},
                {"too long", QByteArray(8, '\0'), -1}};
    for (bool folder : {true, false}) {
        for (const auto& row : rows)
            QTest::addRow("%s%s", row.name, folder ? "" : ", no private folder: unnamed pair")
                << folder << row.payload << row.msgid;
    }
}

void TestStopHandle::requestsOfThisUserAreRead() {
    QFETCH(bool, privateFolder);
    QFETCH(QByteArray, payload);
    QFETCH(int, msgid);
    if (!privateFolder)
        takeAwayPrivateFolders();
    CMessagePort local;
    local.Set(CMessagePort::CreateLocal(portName("read")));
    QVERIFY(local);
    CMessagePort remote;
    remote.Set(CMessagePort::CreateRemote(portName("read")));
    QVERIFY(remote);

    int received = -2;
    QVERIFY(!local.ReceiveRequest(&received));
    QCOMPARE(::send(remote.Get(), payload.constData(), std::size_t(payload.size()), 0),
             ssize_t(payload.size()));
    QVERIFY(local.ReceiveRequest(&received));
    QCOMPARE(received, msgid);
    QVERIFY(!local.ReceiveRequest(&received));

    // The sending end's own request is message 0.
    QCOMPARE(remote.SendRequest(0, 1.0), 0);
    QVERIFY(local.ReceiveRequest(&received));
    QCOMPARE(received, 0);
}

void TestStopHandle::portNameIsExclusive_data() {
    QTest::addColumn<bool>("privateFolder");
    QTest::newRow("socket file in the private folder") << true;
    QTest::newRow("no private folder: unnamed pair") << false;
}

void TestStopHandle::portNameIsExclusive() {
    QFETCH(bool, privateFolder);
    if (!privateFolder) {
        takeAwayPrivateFolders();
        QCOMPARE(CRuntimeDir::path(), QString());
    }
    QCOMPARE(CMessagePort::CreateRemote(portName("exclusive")), -1);
    CMessagePort first;
    first.Set(CMessagePort::CreateLocal(portName("exclusive")));
    QVERIFY(first);
    QCOMPARE(CMessagePort::CreateLocal(portName("exclusive")), -1);
    CMessagePort sender;
    sender.Set(CMessagePort::CreateRemote(portName("exclusive")));
    QVERIFY(sender);
    first = nullptr;
    // With the receiving end gone, nothing reaches the name and sending fails.
    QCOMPARE(CMessagePort::CreateRemote(portName("exclusive")), -1);
    QVERIFY(sender.SendRequest(0, 0) != 0);
    CMessagePort again;
    again.Set(CMessagePort::CreateLocal(portName("exclusive")));
    QVERIFY(again);
    QCOMPARE(CMessagePort::CreateLocal(QByteArray()), -1);
    if (!privateFolder) {
        // Nothing on disk that another account could take or reach.
        QCOMPARE(QDir(m_dir.filePath("tmp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QFileInfo(m_tempCandidate).fileName()});
        QCOMPARE(QDir(m_tempCandidate).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
        // A receiving end closed behind the port's back frees its name as a crash would.
        ::close(again.Release());
        CMessagePort afterCrash;
        afterCrash.Set(CMessagePort::CreateLocal(portName("exclusive")));
        QVERIFY(afterCrash);
    }
}

void TestStopHandle::runtimeFolder_data() {
    QTest::addColumn<QString>("xdg");      // how $XDG_RUNTIME_DIR is set up
    QTest::addColumn<QString>("temp");     // how the temporary folder's candidate is set up
    QTest::addColumn<QString>("expected"); // "xdg", "temp" or "cache"
    QTest::newRow("private runtime folder") << "0700"
                                            << ""
                                            << "xdg";
    QTest::newRow("unset: made in the temporary folder") << "unset"
                                                         << ""
                                                         << "temp";
    QTest::newRow("readable by others") << "0755"
                                        << ""
                                        << "temp";
    QTest::newRow("a link to a private folder") << "link"
                                                << ""
                                                << "temp";
    QTest::newRow("not a folder") << "file"
                                  << ""
                                  << "temp";
    // A private folder of the working folder: launches started elsewhere would not find it.
    QTest::newRow("a relative path") << "relative"
                                     << ""
                                     << "temp";
    QTest::newRow("temporary candidate readable by others") << "unset"
                                                            << "0755"
                                                            << "cache";
    QTest::newRow("temporary candidate of another account") << "unset"
                                                            << "stranger"
                                                            << "cache";
}

void TestStopHandle::runtimeFolder() {
    QFETCH(QString, xdg);
    QFETCH(QString, temp);
    QFETCH(QString, expected);
    if (temp == "stranger" && ::geteuid() != 0)
        QSKIP("Making a folder of another account needs root");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray savedXdg = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedTmp = qgetenv("TMPDIR");
    const QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
    qputenv("TMPDIR", QFile::encodeName(dir.filePath("tmp")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath("cache")));
    QDir().mkpath(dir.filePath("tmp"));

    const QString runtime = dir.filePath("xdg");
    const QString workingFolder = QDir::currentPath();
    if (xdg == "unset") {
        qunsetenv("XDG_RUNTIME_DIR");
    } else if (xdg == "relative") {
        QVERIFY(QDir::setCurrent(dir.path()));
        QDir().mkdir(runtime);
        ::chmod(QFile::encodeName(runtime).constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", "xdg");
    } else if (xdg == "link") {
        QDir().mkdir(dir.filePath("target"));
        ::chmod(QFile::encodeName(dir.filePath("target")).constData(), 0700);
        QVERIFY(QFile::link(dir.filePath("target"), runtime));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    } else if (xdg == "file") {
        QFile f(runtime);
        QVERIFY(f.open(QIODevice::WriteOnly));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    } else {
        QDir().mkdir(runtime);
        ::chmod(QFile::encodeName(runtime).constData(), mode_t(xdg.toInt(nullptr, 8)));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    }
    QString name = QString::number(::geteuid());
    if (const passwd* entry = ::getpwuid(::geteuid()))
        name = QString::fromLocal8Bit(entry->pw_name);
    const QString tempCandidate = dir.filePath("tmp/runtime-" + name);
    if (!temp.isEmpty()) {
        QDir().mkdir(tempCandidate);
        ::chmod(QFile::encodeName(tempCandidate).constData(), temp == "0755" ? 0755 : 0700);
        if (temp == "stranger")
            QVERIFY(::chown(QFile::encodeName(tempCandidate).constData(), 65534, 65534) == 0);
    }

    const QString found = CRuntimeDir::path();
    QDir::setCurrent(workingFolder);
    qputenv("XDG_RUNTIME_DIR", savedXdg);
    savedTmp.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", savedTmp);
    savedCache.isNull() ? qunsetenv("XDG_CACHE_HOME") : qputenv("XDG_CACHE_HOME", savedCache);

    const QString want = expected == "xdg"    ? runtime
                         : expected == "temp" ? tempCandidate
                                              : dir.filePath("cache/tavrio-runtime");
    QCOMPARE(found, want);
    QVERIFY(CRuntimeDir::isPrivate(found));
}

void TestStopHandle::staleFileIsRemovedOnlyWhenNobodyServes() {
    const QByteArray name = portName("stale");
    const QByteArray file = CMessagePort::PathOf(name);
    QVERIFY(file.startsWith(QFile::encodeName(m_dir.filePath("run/"))));

    // A live port is never removed.
    CMessagePort live;
    live.Set(CMessagePort::CreateLocal(name));
    QVERIFY(live);
    QVERIFY(!CMessagePort::RemoveStale(name));
    QVERIFY(QFile::exists(QFile::decodeName(file)));

    // A crash leaves the file behind with nobody reading it.
    ::close(live.Release());
    QVERIFY(QFile::exists(QFile::decodeName(file)));
    QCOMPARE(CMessagePort::CreateLocal(name), -1);
    QVERIFY(CMessagePort::RemoveStale(name));
    QVERIFY(!QFile::exists(QFile::decodeName(file)));

    // Something else of that name is not ours to remove.
    {
        QFile plain(QFile::decodeName(file));
        QVERIFY(plain.open(QIODevice::WriteOnly));
    }
    QVERIFY(!CMessagePort::RemoveStale(name));
    QVERIFY(QFile::remove(QFile::decodeName(file)));

    CMessagePort again;
    again.Set(CMessagePort::CreateLocal(name));
    QVERIFY(again);
    again = nullptr;
    // Freeing the bound end leaves nothing on disk.
    QVERIFY(!QFile::exists(QFile::decodeName(file)));
}

QTEST_APPLESS_MAIN(TestStopHandle)
#include "tst_stophandle.moc"
