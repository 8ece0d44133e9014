#pragma once

#include <functional>

#include <QByteArray>
#include <QObject>

class QSocketNotifier;

// A pipe whose write end goes to another process (a compositor writing a picture into it): the
// read end is read from the event loop until the writer has closed it, then everything that came
// is handed over, once. Deleted with its parent, or by itself once it has handed over.
class CPipeReader : public QObject {
    Q_OBJECT
public:
    using Ended = std::function<void(const QByteArray& data)>;

    // Null when no pipe can be made.
    static CPipeReader* open(QObject* parent, Ended ended);
    ~CPipeReader() override;

    // The write end, for the message that hands it over; closeWriteEnd() once it is sent, so
    // that the pipe ends when the other side closes its copy.
    int writeEnd() const { return m_write; }
    void closeWriteEnd();

private:
    CPipeReader(QObject* parent, int readEnd, int writeEnd, Ended ended);
    void readSome();

    int m_read = -1;
    int m_write = -1;
    QByteArray m_data;
    Ended m_ended;
    QSocketNotifier* m_notifier = nullptr;
};
