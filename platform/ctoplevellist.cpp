#include "platform/ctoplevellist.h"

#include <algorithm>

unsigned long CToplevelList::activeWindow() {
    if (!refresh())
        return 0;
    const auto it = std::find_if(m_toplevels.begin(), m_toplevels.end(),
                                 [](const Toplevel& t) { return t.active; });
    return it == m_toplevels.end() ? 0 : it->id;
}

CToplevelList::FullScreen CToplevelList::fullScreen(unsigned long window) {
    if (window == 0)
        return FullScreen::No;
    if (!refresh())
        return FullScreen::Unknown;
    const Toplevel* front = findConst(window);
    if (!front)
        return FullScreen::No;
    const auto sameProgram = [front](const Toplevel& t) {
        if (front->pid != 0 && t.pid != 0)
            return t.pid == front->pid;
        return !front->appId.empty() && t.appId == front->appId;
    };
    const bool shows = front->fullScreen ||
                       std::any_of(m_toplevels.begin(), m_toplevels.end(),
                                   [&](const auto& t) { return t.fullScreen && sameProgram(t); });
    return shows ? FullScreen::Yes : FullScreen::No;
}

std::vector<std::string> CToplevelList::programNames(unsigned long window) {
    const Toplevel* t = findConst(window);
    if (!t || t->appId.empty())
        return {};
    return {t->appId};
}

void CToplevelList::activate(unsigned long window) {
    if (window != 0 && findConst(window))
        requestActivation(window);
}

CToplevelList::Toplevel& CToplevelList::add() {
    m_toplevels.push_back(Toplevel());
    m_toplevels.back().id = m_nextId++;
    return m_toplevels.back();
}

CToplevelList::Toplevel* CToplevelList::find(unsigned long id) {
    return const_cast<Toplevel*>(findConst(id));
}

const CToplevelList::Toplevel* CToplevelList::findConst(unsigned long id) const {
    const auto it = std::find_if(m_toplevels.begin(), m_toplevels.end(),
                                 [id](const Toplevel& t) { return t.id == id; });
    return it == m_toplevels.end() ? nullptr : &*it;
}

void CToplevelList::remove(unsigned long id) {
    m_toplevels.erase(std::remove_if(m_toplevels.begin(), m_toplevels.end(),
                                     [id](const Toplevel& t) { return t.id == id; }),
                      m_toplevels.end());
}
