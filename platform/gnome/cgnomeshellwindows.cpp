#include "platform/gnome/cgnomeshellwindows.h"

#include <algorithm>

#include "platform/gnome/cgnomeshell.h"

namespace {

constexpr size_t kKeep = 8;

} // namespace

unsigned long CGnomeShellWindows::activeWindow() {
    const std::optional<CGnomeShell::Focused> focused = m_shell.focusedWindow();
    m_answered = focused.has_value();
    if (!focused || focused->id == 0)
        return 0;
    std::vector<std::string> names;
    for (const QString& name : focused->names)
        names.push_back(name.toStdString());
    auto it = std::find_if(m_known.begin(), m_known.end(),
                           [&](const Known& k) { return k.shellId == focused->id; });
    if (it == m_known.end()) {
        if (m_known.size() >= kKeep)
            m_known.erase(m_known.begin());
        m_known.push_back(Known{m_nextId++, focused->id, {}, false});
        it = m_known.end() - 1;
    }
    it->names = names;
    it->showing = focused->showing;
    return it->id;
}

const CGnomeShellWindows::Known* CGnomeShellWindows::find(unsigned long id) const {
    const auto it =
        std::find_if(m_known.begin(), m_known.end(), [id](const Known& k) { return k.id == id; });
    return it == m_known.end() ? nullptr : &*it;
}

CGnomeShellWindows::FullScreen CGnomeShellWindows::fullScreen(unsigned long window) {
    // As the extension said when the window was last named in front, a moment ago.
    if (window == 0)
        return m_answered ? FullScreen::No : FullScreen::Unknown;
    const Known* known = find(window);
    if (!known)
        return FullScreen::Unknown;
    return known->showing ? FullScreen::Yes : FullScreen::No;
}

std::vector<std::string> CGnomeShellWindows::programNames(unsigned long window) {
    const Known* known = find(window);
    return known ? known->names : std::vector<std::string>();
}

void CGnomeShellWindows::activate(unsigned long window) {
    if (const Known* known = find(window))
        m_shell.activate(known->shellId);
}
