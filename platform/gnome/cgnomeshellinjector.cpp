#include "platform/gnome/cgnomeshellinjector.h"

#include "platform/gnome/cgnomeshell.h"

std::unique_ptr<CGnomeShellInjector> CGnomeShellInjector::create(CGnomeShell& shell) {
    if (shell.state() != CGnomeShell::State::Serving)
        return nullptr;
    return std::unique_ptr<CGnomeShellInjector>(new CGnomeShellInjector(shell));
}

CGnomeShellInjector::~CGnomeShellInjector() {
    releaseAll();
}

void CGnomeShellInjector::moveTo(int x, int y) {
    m_shell.warp(QPoint(x, y));
}

void CGnomeShellInjector::emitCode(int code, bool down) {
    m_batch.emplace_back(code, down);
}

void CGnomeShellInjector::endBatch() {
    m_shell.input(m_batch);
    m_batch.clear();
}
