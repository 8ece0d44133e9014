#pragma once

#include <functional>

#include <QByteArray>
#include <QObject>

class QSocketNotifier;

// A pipe whose write end goes to another process (a compositor writing a picture into it): the
// read end is read from the event loop until the writer has closed it, or until what came is
// enough, then everything that came is handed over, once. Deleted with its parent, or by itself
// once it has handed over. Enough matters because the message that carried the write end may
// keep a copy of it open in this process for seconds after the call was answered.
class CPipeReader : public QObject {
    Q_OBJECT
public:
    using Ended = std::function<void(const QByteArray& data)>;
    using Enough = std::function<bool(const QByteArray& data)>;

    // Null when no pipe can be made. enough is asked after each read, and by readNow().
    static CPipeReader* open(QObject* parent, Ended ended, Enough enough = {});
    ~CPipeReader() override;

    // The write end, for the message that hands it over; closeWriteEnd() once it is sent, so
    // that the pipe ends when the other side closes its copy.
    int writeEnd() const { return m_write; }
    void closeWriteEnd();
    // Reads what is there now and hands it over if it is enough: for a writer that has said it
    // is done.
    void readNow() { readSome(); }

private:
    CPipeReader(QObject* parent, int readEnd, int writeEnd, Ended ended, Enough enough);
    void readSome();
    void handOver();

    int m_read = -1;
    int m_write = -1;
    QByteArray m_data;
    Ended m_ended;
    Enough m_enough;
    QSocketNotifier* m_notifier = nullptr;
};
