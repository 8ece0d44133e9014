#pragma once

#include "platform/iinputinjector.h"

// Where nothing can send input: every request is dropped. Ships for sessions without a way in,
// and stands in for one wherever none has been given.
class CNullInputInjector : public IInputInjector {
public:
    void moveTo(int, int) override {}
    void leftButton(bool) override {}
    void leftClick() override {}
    void key(int, bool) override {}
    void tap(int) override {}
    void tapWithExactly(const std::vector<int>&, int) override {}
};
