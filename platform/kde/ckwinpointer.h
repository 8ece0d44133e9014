#pragma once

#include <memory>

#include "platform/ipointer.h"

class CKdeFakeInputInjector;

// KWin's pointer, moved through its fake input (absolute motion), which KWin grants the binary
// its installed desktop file names. KWin tells no one where its pointer is.
class CKWinPointer : public IPointer {
public:
    ~CKWinPointer() override;

    // Null where KWin does not offer us its fake input.
    static std::unique_ptr<CKWinPointer> create();

    std::optional<QPoint> position() override { return std::nullopt; }
    bool warp(QPoint to) override;

private:
    explicit CKWinPointer(std::unique_ptr<CKdeFakeInputInjector> input);

    std::unique_ptr<CKdeFakeInputInjector> m_input;
};
