#pragma once

#include <string>
#include <vector>

// How each presentation program starts and ends its slide show, found by the names its windows
// carry (any of them, in any case): an X window's WM_CLASS, a native Wayland window's app id.
// Programs the table does not know get the keys most presentation programs share: Shift+F5 and
// Escape.
namespace SlideShowKeys {

struct Keys {
    std::vector<int> startModifiers; // macOS key codes, held for the start key
    int startKey = 0;
    int endKey = 0;
};

const Keys& of(const std::vector<std::string>& programNames);

} // namespace SlideShowKeys
