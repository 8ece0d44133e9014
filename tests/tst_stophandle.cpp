#include <cstdint>
#include <type_traits>
#include <utility>

#include <QByteArray>
#include <QtTest>

#include "input/canykeyboardkiller.h"
#include "input/cmessageport.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Counts what happens to the stopper a handle keeps.
struct Counts {
    int stops = 0;
    int destroyed = 0;
};

// A stopper whose life can be followed from outside. Only the object that still holds the Counts
// pointer reports its destruction, so being moved into a handle does not count as one. The Counts
// must outlive the stopper.
class CountingStopper {
public:
    explicit CountingStopper(Counts* counts)
        : m_counts(counts) {}
    CountingStopper(CountingStopper&& other) noexcept
        : m_counts(std::exchange(other.m_counts, {})) {}
    // The handle has to get by with move construction alone, even when it replaces the stopper it
    // holds.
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

// F_GETFD only reads the descriptor's flags and fails on a closed one. A closed number can be
// handed out again by the next open, so ask before anything else opens a descriptor.
bool isOpen(int fd) {
    return fd >= 0 && ::fcntl(fd, F_GETFD) != -1;
}

// The process id keeps test runs at the same time from claiming each other's names: process 1234
// asking for "own" gets tavrio-stophandle-1234-own.
QByteArray portName(const char* what) {
    return QByteArray("tavrio-stophandle-") + QByteArray::number(qlonglong(::getpid())) + '-' +
           what;
}

} // namespace

// A copy would give one stopper or one socket two owners, and both would try to end it.
static_assert(!std::is_copy_constructible_v<CAnyKeyboardKiller>);
static_assert(!std::is_copy_assignable_v<CAnyKeyboardKiller>);
static_assert(std::is_nothrow_move_constructible_v<CAnyKeyboardKiller>);
static_assert(!std::is_copy_constructible_v<CMessagePort>);

class TestStopHandle : public QObject {
    Q_OBJECT

private slots:
    void handleOwnsExactlyOneStopper();
    void portEndsOwnTheirSockets();
    void requestsOfThisUserAreRead_data();
    void requestsOfThisUserAreRead();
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
        // An emptied handle answers false without reaching a stopper, so the count stays at 1
        // until the new owner is called.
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
    // Still 1 and not 2: the stopper replaced above is not ended again when the handle goes out of
    // scope.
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

    // Assignment closes the receiving end held before and takes over the sender's descriptor. That
    // also frees the name, which is bound again further down.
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
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("msgid");
    const std::int32_t stop = 0;
    const std::int32_t other = 7;
    QTest::newRow("stop") << QByteArray(reinterpret_cast<const char*>(&stop), sizeof(stop)) << 0;
    QTest::newRow("other id") << QByteArray(reinterpret_cast<const char*>(&other), sizeof(other))
                              << 7;
    QTest::newRow("too short") << QByteArray(2, '\0') << -1;
    QTest::newRow("too long") << QByteArray(8, '\0') << -1;
}

void TestStopHandle::requestsOfThisUserAreRead() {
    QFETCH(QByteArray, payload);
    QFETCH(int, msgid);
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

void TestStopHandle::portNameIsExclusive() {
    QCOMPARE(CMessagePort::CreateRemote(portName("exclusive")), -1);
    CMessagePort first;
    first.Set(CMessagePort::CreateLocal(portName("exclusive")));
    QVERIFY(first);
    QCOMPARE(CMessagePort::CreateLocal(portName("exclusive")), -1);
    first = nullptr;
    CMessagePort again;
    again.Set(CMessagePort::CreateLocal(portName("exclusive")));
    QVERIFY(again);
    QCOMPARE(CMessagePort::CreateLocal(QByteArray()), -1);
}

QTEST_APPLESS_MAIN(TestStopHandle)
#include "tst_stophandle.moc"
