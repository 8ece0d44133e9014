#include "platform/evdev/cuinputinjector.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/evdev/inputevent.h"

namespace {

// The name the desktop shows for the device (input settings, libinput list-devices).
constexpr char kDeviceName[] = "Tavrio virtual input";

bool setBit(int fd, unsigned long request, int bit) {
    return ioctl(fd, request, bit) == 0;
}

bool setUp(int fd) {
    bool ok = setBit(fd, UI_SET_EVBIT, EV_KEY) && setBit(fd, UI_SET_EVBIT, EV_SYN);
    for (int mac = 0; ok && mac < 128; ++mac) {
        const int code = CEvdevCodeInjector::linuxFromMac(mac);
        if (code > 0)
            ok = setBit(fd, UI_SET_KEYBIT, code);
    }
    for (int button : {BTN_LEFT, BTN_RIGHT, BTN_MIDDLE})
        ok = ok && setBit(fd, UI_SET_KEYBIT, button);
    ok = ok && setBit(fd, UI_SET_EVBIT, EV_REL);
    for (int axis : {REL_X, REL_Y, REL_WHEEL})
        ok = ok && setBit(fd, UI_SET_RELBIT, axis);
    if (!ok)
        return false;
    uinput_setup setup{};
    std::snprintf(setup.name, sizeof setup.name, "%s", kDeviceName);
    setup.id.bustype = BUS_VIRTUAL;
    return ioctl(fd, UI_DEV_SETUP, &setup) == 0 && ioctl(fd, UI_DEV_CREATE) == 0;
}

} // namespace

std::unique_ptr<CUInputInjector> CUInputInjector::create(const char* node) {
    const int fd = open(node, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    if (!setUp(fd)) {
        close(fd);
        return nullptr;
    }
    return std::unique_ptr<CUInputInjector>(new CUInputInjector(fd));
}

CUInputInjector::~CUInputInjector() {
    releaseAll();
    ioctl(m_fd, UI_DEV_DESTROY);
    close(m_fd);
}

void CUInputInjector::queue(int type, int code, int value) {
    m_batch.push_back(inputEvent(type, code, value));
}

void CUInputInjector::emitCode(int code, bool down) {
    // Each change is its own report: a press and its release in one report would cancel out.
    queue(EV_KEY, code, down ? 1 : 0);
    queue(EV_SYN, SYN_REPORT, 0);
}

void CUInputInjector::moveBy(int dx, int dy) {
    if (dx)
        queue(EV_REL, REL_X, dx);
    if (dy)
        queue(EV_REL, REL_Y, dy);
    if (dx || dy)
        queue(EV_SYN, SYN_REPORT, 0);
    endBatch();
}

void CUInputInjector::endBatch() {
    // One write, so that no reader sees the press of a tap without its release.
    const auto* data = reinterpret_cast<const char*>(m_batch.data());
    size_t left = m_batch.size() * sizeof(input_event);
    while (left > 0) {
        const ssize_t n = write(m_fd, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        data += n;
        left -= static_cast<size_t>(n);
    }
    m_batch.clear();
}
