#include "platform/wayland/cwlrscreencopygrabber.h"

#include <algorithm>

#include <QSocketNotifier>

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include "platform/cpendinggrab.h"
#include "wlr-screencopy-unstable-v1-client-protocol.h"

namespace {

// Larger than any screen: a buffer named larger is no picture of one.
constexpr uint32_t kMaxSide = 16384;

} // namespace

// One capture in flight: the compositor names the buffer it wants, we hand it shared memory,
// and it says when the copy is in. In that order only: a second buffer, or a copy said to be in
// before our request for it can have reached the compositor, would leave the memory blank or
// part written, which is no picture of the screen; the capture fails instead.
struct CWlrScreencopyGrabber::Frame {
    enum class Stage { AwaitingBuffer, CopyAsked, CopySent, Done };

    std::shared_ptr<CPendingGrab> pending;
    wl_shm* shm = nullptr;
    zwlr_screencopy_frame_v1* frame = nullptr;
    wl_buffer* buffer = nullptr;
    void* data = MAP_FAILED;
    size_t size = 0;
    uint32_t format = 0, width = 0, height = 0, stride = 0, flags = 0;
    Stage stage = Stage::AwaitingBuffer;
    bool done = false;

    ~Frame() {
        if (frame)
            zwlr_screencopy_frame_v1_destroy(frame);
        if (buffer)
            wl_buffer_destroy(buffer);
        if (data != MAP_FAILED)
            munmap(data, size);
    }

    void end(const QImage& picture) {
        done = true;
        stage = Stage::Done;
        pending->finish(picture);
    }

    QImage picture() const {
        QImage::Format qtFormat = QImage::Format_Invalid;
        switch (format) {
        case WL_SHM_FORMAT_ARGB8888:
        case WL_SHM_FORMAT_XRGB8888:
            // Opaque either way: the screen has no transparency to keep.
            qtFormat = QImage::Format_RGB32;
            break;
        case WL_SHM_FORMAT_ABGR8888:
        case WL_SHM_FORMAT_XBGR8888:
            qtFormat = QImage::Format_RGBX8888;
            break;
        default:
            return QImage();
        }
        QImage view(static_cast<const uchar*>(data), int(width), int(height), int(stride),
                    qtFormat);
        QImage copy =
            (flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT) ? view.mirrored() : view.copy();
        return copy.convertToFormat(QImage::Format_RGB32);
    }

    static void onBuffer(void* data, zwlr_screencopy_frame_v1* frame, uint32_t format,
                         uint32_t width, uint32_t height, uint32_t stride) {
        auto* f = static_cast<Frame*>(data);
        if (f->stage == Stage::Done)
            return;
        if (f->stage != Stage::AwaitingBuffer || width == 0 || height == 0 || width > kMaxSide ||
            height > kMaxSide || stride / 4 < width) {
            f->end(QImage());
            return;
        }
        f->format = format;
        f->width = width;
        f->height = height;
        f->stride = stride;
        f->size = size_t(stride) * height;
        const int fd = memfd_create("tavrio-screencopy", MFD_CLOEXEC);
        if (fd < 0 || ftruncate(fd, off_t(f->size)) != 0) {
            if (fd >= 0)
                close(fd);
            f->end(QImage());
            return;
        }
        f->data = mmap(nullptr, f->size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (f->data == MAP_FAILED) {
            close(fd);
            f->end(QImage());
            return;
        }
        wl_shm_pool* pool = wl_shm_create_pool(f->shm, fd, int32_t(f->size));
        f->buffer = wl_shm_pool_create_buffer(pool, 0, int32_t(width), int32_t(height),
                                              int32_t(stride), format);
        wl_shm_pool_destroy(pool);
        close(fd);
        zwlr_screencopy_frame_v1_copy(frame, f->buffer);
        f->stage = Stage::CopyAsked;
    }
    static void onFlags(void* data, zwlr_screencopy_frame_v1*, uint32_t flags) {
        static_cast<Frame*>(data)->flags = flags;
    }
    static void onReady(void* data, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {
        auto* f = static_cast<Frame*>(data);
        if (f->stage == Stage::Done)
            return;
        f->end(f->stage == Stage::CopySent ? f->picture() : QImage());
    }
    static void onFailed(void* data, zwlr_screencopy_frame_v1*) {
        auto* f = static_cast<Frame*>(data);
        if (f->stage != Stage::Done)
            f->end(QImage());
    }
    static void onDamage(void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t, uint32_t) {
    }
    static void onDmabuf(void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {}
    static void onBufferDone(void*, zwlr_screencopy_frame_v1*) {}
};

namespace {

void onGeometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t,
                const char*, const char*, int32_t) {
    static_cast<CWlrScreencopyGrabber::Output*>(data)->position = QPoint(x, y);
}
void onMode(void*, wl_output*, uint32_t, int32_t, int32_t, int32_t) {}
void onDone(void*, wl_output*) {}
void onScale(void*, wl_output*, int32_t) {}
void onName(void*, wl_output*, const char*) {}
void onDescription(void*, wl_output*, const char*) {}

} // namespace

CWlrScreencopyGrabber::CWlrScreencopyGrabber(int timeoutMs)
    : m_timeoutMs(timeoutMs) {}

std::unique_ptr<CWlrScreencopyGrabber> CWlrScreencopyGrabber::create(int timeoutMs) {
    std::unique_ptr<CWlrScreencopyGrabber> grabber(new CWlrScreencopyGrabber(timeoutMs));
    if (!grabber->setUp())
        return nullptr;
    return grabber;
}

bool CWlrScreencopyGrabber::setUp() {
    if (!m_connection.isOpen() || !m_connection.offers("zwlr_screencopy_manager_v1"))
        return false;
    m_shm = static_cast<wl_shm*>(m_connection.bind(&wl_shm_interface, 1));
    // Version 1: the buffer is named in one event, and the copy can follow at once.
    m_manager = static_cast<zwlr_screencopy_manager_v1*>(
        m_connection.bind(&zwlr_screencopy_manager_v1_interface, 1));
    static const wl_output_listener outputListener = {onGeometry, onMode, onDone,
                                                      onScale,    onName, onDescription};
    for (void* bound : m_connection.bindAll(&wl_output_interface, 2)) {
        auto output = std::make_unique<Output>();
        output->output = static_cast<wl_output*>(bound);
        wl_output_add_listener(output->output, &outputListener, output.get());
        m_outputs.push_back(std::move(output));
    }
    if (!m_shm || !m_manager || m_outputs.empty() || !m_connection.roundtrip())
        return false;
    m_notifier =
        new QSocketNotifier(wl_display_get_fd(m_connection.display()), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CWlrScreencopyGrabber::readEvents);
    return true;
}

CWlrScreencopyGrabber::~CWlrScreencopyGrabber() {
    m_frames.clear();
    for (auto& output : m_outputs)
        wl_output_destroy(output->output);
    if (m_manager)
        zwlr_screencopy_manager_v1_destroy(m_manager);
    if (m_shm)
        wl_shm_destroy(m_shm);
}

void CWlrScreencopyGrabber::grab(const QRect& area, QObject* context, Done done) {
    auto pending = CPendingGrab::start(context, std::move(done), m_timeoutMs);
    if (!m_notifier->isEnabled()) {
        CPendingGrab::finishLater(pending, QImage());
        return;
    }
    const auto at = std::find_if(m_outputs.begin(), m_outputs.end(),
                                 [&](const auto& o) { return o->position == area.topLeft(); });
    wl_output* output = (at != m_outputs.end() ? *at : m_outputs.front())->output;

    static const zwlr_screencopy_frame_v1_listener listener = {
        &Frame::onBuffer, &Frame::onFlags,  &Frame::onReady,     &Frame::onFailed,
        &Frame::onDamage, &Frame::onDmabuf, &Frame::onBufferDone};
    auto frame = std::make_unique<Frame>();
    frame->pending = pending;
    frame->shm = m_shm;
    frame->frame = zwlr_screencopy_manager_v1_capture_output(m_manager, 0, output);
    zwlr_screencopy_frame_v1_add_listener(frame->frame, &listener, frame.get());
    m_frames.push_back(std::move(frame));
    flush();
}

void CWlrScreencopyGrabber::readEvents() {
    wl_display* display = m_connection.display();
    while (wl_display_prepare_read(display) != 0)
        wl_display_dispatch_pending(display);
    flush();
    // The notifier said there is data, so this does not wait.
    const bool broken =
        wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0;
    if (broken) {
        // The compositor went: every capture in flight ends without a picture, and so will
        // every later one.
        m_notifier->setEnabled(false);
        for (auto& frame : m_frames)
            frame->end(QImage());
    }
    // Requests made by the handlers (the copy into the buffer just named) leave now.
    flush();
    dropFinished();
}

void CWlrScreencopyGrabber::flush() {
    // Only an answer read after the copy request has left can be one to it.
    if (wl_display_flush(m_connection.display()) < 0)
        return;
    for (auto& frame : m_frames) {
        if (frame->stage == Frame::Stage::CopyAsked)
            frame->stage = Frame::Stage::CopySent;
    }
}

void CWlrScreencopyGrabber::dropFinished() {
    // A capture timed out on our side is dropped too: its late answer has nowhere to go.
    m_frames.erase(
        std::remove_if(m_frames.begin(), m_frames.end(),
                       [](const auto& f) { return f->done || f->pending->isFinished(); }),
        m_frames.end());
}
