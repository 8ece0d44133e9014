#include "platform/x11/cx11shmsegments.h"

#include <mutex>

#include <QCoreApplication>
#include <QTimer>

#include <sys/ipc.h>
#include <sys/shm.h>

namespace {

std::mutex g_mutex;
CX11ShmSegments::Segment g_kept;
// Counts the takes and gives: a hand-back timer that finds it changed has been overtaken.
unsigned g_generation = 0;

void detach(const CX11ShmSegments::Segment& segment) {
    if (segment.memory)
        shmdt(segment.memory);
}

void releaseIfUnchanged(unsigned generation) {
    CX11ShmSegments::Segment old;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (generation != g_generation)
            return;
        old = g_kept;
        g_kept = {};
    }
    detach(old);
}

} // namespace

CX11ShmSegments::Segment CX11ShmSegments::take(std::size_t bytes) {
    Segment old;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        ++g_generation;
        if (g_kept.memory && g_kept.bytes == bytes) {
            const Segment found = g_kept;
            g_kept = {};
            return found;
        }
        old = g_kept;
        g_kept = {};
    }
    detach(old);
    Segment made;
    made.id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (made.id < 0)
        return {};
    void* memory = shmat(made.id, nullptr, 0);
    shmctl(made.id, IPC_RMID, nullptr);
    if (memory == reinterpret_cast<void*>(-1))
        return {};
    made.memory = memory;
    made.bytes = bytes;
    return made;
}

void CX11ShmSegments::give(const Segment& segment) {
    Segment old;
    unsigned generation = 0;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        old = g_kept;
        g_kept = segment;
        generation = ++g_generation;
    }
    detach(old);
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        releaseIfUnchanged(generation);
        return;
    }
    // The timer runs on the application's thread, whichever thread let the picture go.
    QMetaObject::invokeMethod(
        app,
        [app, generation] {
            QTimer::singleShot(kKeepMs, app, [generation] { releaseIfUnchanged(generation); });
        },
        Qt::QueuedConnection);
}

void CX11ShmSegments::release() {
    Segment old;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        ++g_generation;
        old = g_kept;
        g_kept = {};
    }
    detach(old);
}

std::size_t CX11ShmSegments::keptBytes() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_kept.memory ? g_kept.bytes : 0;
}
