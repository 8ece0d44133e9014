#pragma once

#include <atomic>
#include <thread>

#include <QByteArray>
#include <QString>

// Stands by a FIFO while the code under test runs, and tells whether that code waited in open()
// for a writer or read from it; opening it without blocking to look at what it is, and closing
// it again, is neither. Whenever anyone has it open for reading, or waits to, the guard opens
// the writing end and puts one byte in: a reader that reads takes the byte and then gets
// end-of-file, so that nothing hangs the test; one that only looks leaves the byte there.
class FifoGuard {
public:
    // Does nothing when path is no FIFO.
    explicit FifoGuard(const QString& path);
    ~FifoGuard();
    FifoGuard(const FifoGuard&) = delete;
    FifoGuard& operator=(const FifoGuard&) = delete;

    bool waitedForWriter() const { return m_waited; }
    bool wasRead() const { return m_read; }

private:
    // Whether a thread of this process is in a blocking open() of the FIFO.
    bool openWaits() const;
    // With the writing end open and the byte in: waits until it is taken or no reader is left.
    void watch(int fd);

    QByteArray m_path;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_waited{false};
    std::atomic<bool> m_read{false};
    std::thread m_thread;
};
