#pragma once

#include <atomic>
#include <thread>

#include <QByteArray>
#include <QSize>

struct wl_client;
struct wl_display;
struct wl_resource;

// A compositor that offers one output and wlroots' screen copy, and nothing else, on a socket
// of its own in the runtime folder, served on a thread of its own. A capture gets the buffer
// named and the output's pixels (one colour) copied in, in the protocol's order, or the events
// in an order a faulty compositor might send them.
class FakeScreencopy {
public:
    enum class Order {
        Proper,          // buffer; on the copy request, the pixels, flags and ready
        ReadyBeforeCopy, // buffer, flags and ready at once, before any copy request
        TwoBuffers,      // a buffer, then another of half the height; ready after the copy
    };
    static constexpr unsigned kColour = 0xff2080c0;

    FakeScreencopy(QSize output, Order order);
    ~FakeScreencopy();
    FakeScreencopy(const FakeScreencopy&) = delete;
    FakeScreencopy& operator=(const FakeScreencopy&) = delete;

    // The WAYLAND_DISPLAY that reaches it; empty when it could not start.
    QByteArray socketName() const { return m_socket; }

private:
    static void bindOutput(wl_client* client, void* data, uint32_t version, uint32_t id);
    static void bindManager(wl_client* client, void* data, uint32_t version, uint32_t id);
    static void captureOutput(wl_client* client, wl_resource* manager, uint32_t frame,
                              int32_t overlayCursor, wl_resource* output);
    static void copy(wl_client* client, wl_resource* frame, wl_resource* buffer);

    const QSize m_output;
    const Order m_order;
    wl_display* m_display = nullptr;
    QByteArray m_socket;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
