#include "support/xkeys.h"

#include <initializer_list>

#include <X11/extensions/XTest.h>

namespace XKeys {

void chord(Display* display, unsigned key) {
    for (unsigned k : {kCtrl, kShift, kAlt, key})
        XTestFakeKeyEvent(display, k, True, CurrentTime);
    for (unsigned k : {key, kAlt, kShift, kCtrl})
        XTestFakeKeyEvent(display, k, False, CurrentTime);
    XSync(display, False);
}

void tap(Display* display, unsigned key) {
    XTestFakeKeyEvent(display, key, True, CurrentTime);
    XTestFakeKeyEvent(display, key, False, CurrentTime);
    XSync(display, False);
}

} // namespace XKeys
