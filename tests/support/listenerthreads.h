#pragma once

#include <QString>
#include <QStringList>

// The listener threads of this process, as their /proc/self/task folders, found by the name the
// keyboard handler gives them.
QStringList listenerThreadTasks();

// How many listener threads run.
inline int listenerThreads() {
    return int(listenerThreadTasks().size());
}
