/*
 * Answers DoModal from a runner shared by all objects of the dialog class; the object itself only
 * carries the item and parent.
 */
#include "controls/SettingDialogsStandIn.h"

#include <utility>

#include "app/EnvItems.h"

namespace {
CDlgSetLineStyle::Runner& LineStyleRunner() {
    static CDlgSetLineStyle::Runner runner;
    return runner;
}
CSystemParamPage::Runner& ParamRunner() {
    static CSystemParamPage::Runner runner;
    return runner;
}
}  // namespace

INT_PTR CDlgSetLineStyle::DoModal() {
    return (m_item && LineStyleRunner()) ? LineStyleRunner()(*m_item, m_parent) : IDCANCEL;
}
CDlgSetLineStyle::Runner CDlgSetLineStyle::SetRunner(Runner runner) {
    // The old runner is moved out and returned, so the caller can put it back afterwards; an empty
    // one restores the IDCANCEL answer.
    Runner old = std::move(LineStyleRunner());
    LineStyleRunner() = std::move(runner);
    return old;
}

INT_PTR CSystemParamPage::DoModal() { return (m_item && ParamRunner()) ? ParamRunner()(*m_item, m_parent) : IDCANCEL; }
CSystemParamPage::Runner CSystemParamPage::SetRunner(Runner runner) {
    Runner old = std::move(ParamRunner());
    ParamRunner() = std::move(runner);
    return old;
}
