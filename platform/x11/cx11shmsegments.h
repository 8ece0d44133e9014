#pragma once

#include <cstddef>

// Shared-memory segments for pictures of the X screen. The last one a picture gave back is kept
// for the next picture of the same size, and handed back to the system once no picture has
// wanted it for a while: a fresh segment is paged in again, by the server as it writes and by
// us as we read, at every opening of a tool. Thread-safe; the segments are marked for removal
// at once, so they go with our last detach whatever happens to us.
class CX11ShmSegments {
public:
    struct Segment {
        int id = -1;
        void* memory = nullptr;
        std::size_t bytes = 0;
    };

    // How long a segment nobody takes is kept.
    static constexpr int kKeepMs = 30000;

    // A segment of that size, the kept one or a new one; id -1 when none can be had.
    static Segment take(std::size_t bytes);
    // Back from a picture that has gone, from any thread.
    static void give(const Segment& segment);
    // Hands the kept segment back now.
    static void release();
    // The size of the kept segment, 0 for none.
    static std::size_t keptBytes();
};
