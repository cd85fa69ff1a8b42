// The modal dialogs' test hook: a test may answer a dialog in place of the
// user. While a runner is installed for a dialog class, that dialog's
// DoModal hands itself to the runner (which reads and fills it) and returns
// its answer, and no window opens.
#pragma once

#include <functional>
#include <utility>

#include "platform/WinTypes.h"

template <class Dialog>
struct DialogAnswer {
    using Runner = std::function<INT_PTR(Dialog&)>;
    static Runner& Slot() {
        static Runner runner;
        return runner;
    }
    // Installs the runner (empty: the dialog runs for real); the previous one.
    static Runner Set(Runner runner) { return std::exchange(Slot(), std::move(runner)); }
};

// A dialog whose DoModal hands itself to its DialogAnswer runner while one
// is installed, and runs for real otherwise. Self is the dialog class, Base
// the class it would derive from.
template <class Self, class Base>
class AnswerableDialog : public Base {
public:
    using Base::Base;
    INT_PTR DoModal() override {
        if (auto& runner = DialogAnswer<Self>::Slot()) return runner(static_cast<Self&>(*this));
        return Base::DoModal();
    }
};
