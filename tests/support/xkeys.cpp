#include "support/xkeys.h"

#include <iterator>

#include "input/keycodemap.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace XKeys {

unsigned keycode(PenChords::Key key) {
    return unsigned(KeyCodeMap::xFromMac(key));
}

void hold(Display* display, PenChords::Key press) {
    for (PenChords::Key modifier : PenChords::kModifiers)
        XTestFakeKeyEvent(display, keycode(modifier), True, CurrentTime);
    XTestFakeKeyEvent(display, keycode(press), True, CurrentTime);
    XSync(display, False);
}

void release(Display* display, PenChords::Key press) {
    XTestFakeKeyEvent(display, keycode(press), False, CurrentTime);
    for (int i = int(std::size(PenChords::kModifiers)) - 1; i >= 0; --i)
        XTestFakeKeyEvent(display, keycode(PenChords::kModifiers[i]), False, CurrentTime);
    XSync(display, False);
}

void chord(Display* display, PenChords::Key press) {
    hold(display, press);
    release(display, press);
}

void tap(Display* display, unsigned key) {
    XTestFakeKeyEvent(display, key, True, CurrentTime);
    XTestFakeKeyEvent(display, key, False, CurrentTime);
    XSync(display, False);
}

} // namespace XKeys
