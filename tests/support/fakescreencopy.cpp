#include "support/fakescreencopy.h"

#include <algorithm>

#include <unistd.h>
#include <wayland-server.h>

#include "wlr-screencopy-unstable-v1-server-protocol.h"

namespace {

void destroyResource(wl_client*, wl_resource* resource) {
    wl_resource_destroy(resource);
}

void captureRegion(wl_client*, wl_resource*, uint32_t, int32_t, wl_resource*, int32_t, int32_t,
                   int32_t, int32_t) {}

void copyWithDamage(wl_client*, wl_resource*, wl_resource*) {}

void sendBuffer(wl_resource* frame, QSize size) {
    zwlr_screencopy_frame_v1_send_buffer(frame, WL_SHM_FORMAT_XRGB8888, uint32_t(size.width()),
                                         uint32_t(size.height()), uint32_t(size.width() * 4));
}

void sendReady(wl_resource* frame) {
    zwlr_screencopy_frame_v1_send_flags(frame, 0);
    zwlr_screencopy_frame_v1_send_ready(frame, 0, 1, 0);
}

} // namespace

FakeScreencopy::FakeScreencopy(QSize output, Order order)
    : m_output(output)
    , m_order(order) {
    m_display = wl_display_create();
    if (m_display == nullptr)
        return;
    wl_display_init_shm(m_display);
    wl_global_create(m_display, &wl_output_interface, 2, this, &FakeScreencopy::bindOutput);
    wl_global_create(m_display, &zwlr_screencopy_manager_v1_interface, 1, this,
                     &FakeScreencopy::bindManager);
    const char* name = wl_display_add_socket_auto(m_display);
    if (name == nullptr)
        return;
    m_socket = name;
    m_thread = std::thread([this] {
        wl_event_loop* loop = wl_display_get_event_loop(m_display);
        while (!m_stop) {
            wl_event_loop_dispatch(loop, 10);
            wl_display_flush_clients(m_display);
        }
    });
}

FakeScreencopy::~FakeScreencopy() {
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_display != nullptr) {
        wl_display_destroy_clients(m_display);
        wl_display_destroy(m_display);
    }
}

void FakeScreencopy::bindOutput(wl_client* client, void* data, uint32_t version, uint32_t id) {
    const auto* self = static_cast<FakeScreencopy*>(data);
    wl_resource* output = wl_resource_create(client, &wl_output_interface, int(version), id);
    static const struct wl_output_interface implementation = {destroyResource};
    wl_resource_set_implementation(output, &implementation, data, nullptr);
    wl_output_send_geometry(output, 0, 0, 0, 0, WL_OUTPUT_SUBPIXEL_UNKNOWN, "fake", "fake",
                            WL_OUTPUT_TRANSFORM_NORMAL);
    wl_output_send_mode(output, WL_OUTPUT_MODE_CURRENT, self->m_output.width(),
                        self->m_output.height(), 60000);
    if (version >= 2) {
        wl_output_send_scale(output, 1);
        wl_output_send_done(output);
    }
}

void FakeScreencopy::bindManager(wl_client* client, void* data, uint32_t version, uint32_t id) {
    wl_resource* manager =
        wl_resource_create(client, &zwlr_screencopy_manager_v1_interface, int(version), id);
    static const struct zwlr_screencopy_manager_v1_interface implementation = {
        &FakeScreencopy::captureOutput, captureRegion, destroyResource};
    wl_resource_set_implementation(manager, &implementation, data, nullptr);
}

void FakeScreencopy::captureOutput(wl_client* client, wl_resource* manager, uint32_t id, int32_t,
                                   wl_resource*) {
    auto* self = static_cast<FakeScreencopy*>(wl_resource_get_user_data(manager));
    wl_resource* frame = wl_resource_create(client, &zwlr_screencopy_frame_v1_interface,
                                            wl_resource_get_version(manager), id);
    static const struct zwlr_screencopy_frame_v1_interface implementation = {
        &FakeScreencopy::copy, destroyResource, copyWithDamage};
    wl_resource_set_implementation(frame, &implementation, self, nullptr);
    sendBuffer(frame, self->m_output);
    if (self->m_order == Order::TwoBuffers)
        sendBuffer(frame, QSize(self->m_output.width(), self->m_output.height() / 2));
    if (self->m_order == Order::ReadyBeforeCopy)
        sendReady(frame);
}

void FakeScreencopy::copy(wl_client*, wl_resource* frame, wl_resource* buffer) {
    const auto* self = static_cast<FakeScreencopy*>(wl_resource_get_user_data(frame));
    // The pixels go where the client's buffer says, whatever it was told to make.
    if (wl_shm_buffer* shm = wl_shm_buffer_get(buffer)) {
        wl_shm_buffer_begin_access(shm);
        auto* pixels = static_cast<uint32_t*>(wl_shm_buffer_get_data(shm));
        const int32_t stride = wl_shm_buffer_get_stride(shm) / 4;
        for (int32_t y = 0; y < wl_shm_buffer_get_height(shm); ++y)
            std::fill(pixels + y * stride, pixels + y * stride + wl_shm_buffer_get_width(shm),
                      kColour);
        wl_shm_buffer_end_access(shm);
    }
    if (self->m_order != Order::ReadyBeforeCopy)
        sendReady(frame);
}
