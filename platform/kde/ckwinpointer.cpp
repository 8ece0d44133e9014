#include "platform/kde/ckwinpointer.h"

#include "platform/kde/ckdefakeinputinjector.h"

CKWinPointer::CKWinPointer(std::unique_ptr<CKdeFakeInputInjector> input)
    : m_input(std::move(input)) {}

CKWinPointer::~CKWinPointer() = default;

std::unique_ptr<CKWinPointer> CKWinPointer::create() {
    auto input = CKdeFakeInputInjector::create();
    if (!input)
        return nullptr;
    return std::unique_ptr<CKWinPointer>(new CKWinPointer(std::move(input)));
}

bool CKWinPointer::warp(QPoint to) {
    m_input->moveTo(to.x(), to.y());
    return true;
}
