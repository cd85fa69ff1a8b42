// A modal dialog (or sheet) of class Base that runs a test's step at the
// first idle moment of its modal loop, once: the step reads the dialog,
// drives it and usually ends it.
#pragma once

#include <functional>
#include <utility>

#include "platform/ui/Messages.h"

namespace testsupport {

template <class Base>
class ScriptedModal : public Base {
public:
    using Base::Base;
    std::function<void(ScriptedModal&)> step;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_KICKIDLE && lParam == 0 && step) {
            auto run = std::move(step);
            step = nullptr;
            run(*this);
        }
        return Base::WindowProc(message, wParam, lParam);
    }
};

}  // namespace testsupport
