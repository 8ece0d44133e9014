#include "platform/evdev/cevdevhandon.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// The event types copied, with the uinput request that offers a code of each and the codes
// there are. Key repeat (EV_REP) is left out, so the kernel repeats nothing: the desktop does.
// Force feedback and power events need a driver behind them, which the hand-on is not.
struct Copied {
    int type;
    unsigned long offer;
    int codes;
};
const Copied kCopied[] = {
    {EV_KEY, UI_SET_KEYBIT, KEY_CNT}, {EV_REL, UI_SET_RELBIT, REL_CNT},
    {EV_ABS, UI_SET_ABSBIT, ABS_CNT}, {EV_MSC, UI_SET_MSCBIT, MSC_CNT},
    {EV_SW, UI_SET_SWBIT, SW_CNT},    {EV_LED, UI_SET_LEDBIT, LED_CNT},
    {EV_SND, UI_SET_SNDBIT, SND_CNT},
};

bool has(const unsigned char* bits, int bit) {
    return ((bits[bit / 8] >> (bit % 8)) & 1) != 0;
}

// The node's name, within what uinput takes, not cut inside a character.
std::string handOnName(const char* node) {
    const std::size_t room = UINPUT_MAX_NAME_SIZE - 1;
    std::string name(node);
    if (name.size() > room) {
        std::size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    return name;
}

bool copyCodes(int source, int fd, const Copied& copied) {
    unsigned char codes[(KEY_CNT + 7) / 8] = {};
    if (ioctl(source, EVIOCGBIT(copied.type, (copied.codes + 7) / 8), codes) < 0)
        return false;
    if (ioctl(fd, UI_SET_EVBIT, copied.type) != 0)
        return false;
    for (int code = 0; code < copied.codes; ++code) {
        if (!has(codes, code))
            continue;
        if (ioctl(fd, copied.offer, code) != 0)
            return false;
        if (copied.type != EV_ABS)
            continue;
        uinput_abs_setup axis{};
        axis.code = __u16(code);
        if (ioctl(source, EVIOCGABS(code), &axis.absinfo) < 0 ||
            ioctl(fd, UI_ABS_SETUP, &axis) != 0)
            return false;
    }
    return true;
}

bool setUp(int source, int fd, const std::string& name) {
    unsigned char types[(EV_CNT + 7) / 8] = {};
    if (ioctl(source, EVIOCGBIT(0, sizeof types), types) < 0 ||
        ioctl(fd, UI_SET_EVBIT, EV_SYN) != 0)
        return false;
    for (const Copied& copied : kCopied) {
        if (has(types, copied.type) && !copyCodes(source, fd, copied))
            return false;
    }
    unsigned char properties[(INPUT_PROP_CNT + 7) / 8] = {};
    if (ioctl(source, EVIOCGPROP(sizeof properties), properties) >= 0) {
        for (int property = 0; property < INPUT_PROP_CNT; ++property) {
            if (has(properties, property) && ioctl(fd, UI_SET_PROPBIT, property) != 0)
                return false;
        }
    }
    uinput_setup setup{};
    // The receiver's ids, so that the desktop's per-device settings and quirks apply.
    if (ioctl(source, EVIOCGID, &setup.id) < 0)
        setup.id.bustype = BUS_VIRTUAL;
    std::memcpy(setup.name, name.c_str(), name.size() + 1);
    return ioctl(fd, UI_DEV_SETUP, &setup) == 0 && ioctl(fd, UI_DEV_CREATE) == 0;
}

} // namespace

std::unique_ptr<CEvdevHandOn> CEvdevHandOn::create(int source, const char* uinput) {
    // Room for more than uinput takes, so that handOnName() cuts it where a character ends.
    char nodeName[256] = {};
    if (ioctl(source, EVIOCGNAME(sizeof nodeName - 1), nodeName) < 0)
        std::strcpy(nodeName, "Receiver");
    const std::string name = handOnName(nodeName);
    const int fd = open(uinput, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    if (!setUp(source, fd, name)) {
        close(fd);
        return nullptr;
    }
    return std::unique_ptr<CEvdevHandOn>(new CEvdevHandOn(fd, name));
}

bool CEvdevHandOn::available(const char* uinput) {
    const int fd = open(uinput, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

CEvdevHandOn::~CEvdevHandOn() {
    ioctl(m_fd, UI_DEV_DESTROY);
    close(m_fd);
}

bool CEvdevHandOn::send(const std::vector<input_event>& events) {
    const auto* data = reinterpret_cast<const char*>(events.data());
    std::size_t left = events.size() * sizeof(input_event);
    while (left > 0) {
        const ssize_t n = write(m_fd, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        left -= std::size_t(n);
    }
    return true;
}
