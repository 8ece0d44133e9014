#include "support/listenerthreads.h"

#include <QDir>
#include <QFile>

QStringList listenerThreadTasks() {
    QStringList found;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "tavrio-input")
            found << tasks.filePath(tid);
    }
    return found;
}
