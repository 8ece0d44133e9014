#include "platform/x11/xclientwindows.h"

// The client's id range is kept only in the display's private part; its header defines macros
// (min, max) that would break other code, so it stays in this file.
#include <X11/Xlibint.h>

namespace XClientWindows {

bool sameClient(Display* d, unsigned long a, unsigned long b) {
    const XID mask = d->resource_mask;
    return a != 0 && b != 0 && (a & ~mask) == (b & ~mask);
}

} // namespace XClientWindows
