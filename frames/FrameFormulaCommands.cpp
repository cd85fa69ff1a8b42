// The page frame's formula commands that figures and tools send with a
// formula argument (the indicator's name and type) or a number: the
// chip-distribution display modes (29858), the formula plug-in's windows
// for an indicator (parameters, description, edit, export), and the
// account request the information dialogs send through the quote
// connection.
#include <algorithm>
#include <cstring>
#include <vector>

#include "app/Environment.h"
#include "app/ParamTexts.h"
#include "app/ui/PluginLibraries.h"
#include "app/ui/PluginRecords.h"
#include "chart/painter/MoveCostData.h"
#include "chart/regions/CutTechAnalysis.h"
#include "frames/FrameMenuCommands.h"
#include "comm/AccountRequest.h"
#include "comm/RequestSending.h"
#include "dialogs/AnalysisDialogOpeners.h"
#include "chart/framework/ExRightsNotice.h"
#include "frames/VqChildFrame.h"
#include "app/ui/MissingWindowNotice.h"
#include "pages/ExRightsModes.h"
#include "pages/ViewCutPage.h"
#include "platform/ByteReader.h"
#include "platform/HandleRegistry.h"
#include "platform/ui/DocView.h"
#include "platform/ui/Frame.h"

namespace {

constexpr UINT kSaveBarsCommand = 3089, kNoFormulaCommand = 3344, kChipModeCommand = 29858;
constexpr UINT kCopyData = 28719;
constexpr DWORD kChipModes = 0x3800000, kChipModeFirst = 0x800000;
constexpr int kChipSettings = 27, kChipModeBase = 57;
constexpr const char* kUndefinedSuffix = "-公式未定义";


// The formula plug-in's window of an indicator command: its function code,
// whether it gets the formula and whether the name goes as its title.
struct FormulaCommand {
    UINT id;
    uint16_t code;
    bool withFormula;
    bool withName;
};
constexpr FormulaCommand kFormulaCommands[] = {
    {28720, 0x200, true, false},
    {28721, 0x300, true, false},
    {28723, 0x100, true, true},
    {28735, 0xF00, false, false},
};

void SetOption(DWORD bits, bool on) {
    if (CEnvironment* env = GetEnvironment()) {
        if (on) env->SetOptionMask(bits, 0);
        else env->ClearOptionMask(bits, 0);
    }
}

}  // namespace

int CVqChildFrame::RunChipModeCommand(int n) {
    if (n == kChipSettings) {
        CEnvironment* env = GetEnvironment();
        // The plain display has no day bands to set.
        if (env && env->TestOptionMask(kChipModeFirst, 0)) return 1;
        if (auto& open = GetAnalysisDialogOpeners().moveCost) open(this);
        else ShowMissingWindowNotice(this, "移动成本设置");
        return 1;
    }
    CViewCutPage* page = GetActiveCutPage();
    if (n >= kChipModeBase && n <= kChipModeBase + 2) {
        SetOption(kChipModes, false);
        SetOption(kChipModeFirst << (n - kChipModeBase), true);
        // The layers take the colours of the mode now chosen.
        RefreshCostColours();
        // The layers depend on the mode: the K-line page computes its
        // distribution again, then the page and its cost chart are redrawn.
        if (auto* kline = page ? dynamic_cast<CCutTechAnalysis*>(page->GetKLineCut(kPageKLine)) : nullptr)
            kline->UpdateMoveCostAtBar(nullptr, -1);
        if (page) page->Invalidate();
        if (CViewCutPage* partner = page ? page->GetPartnerView() : nullptr; partner && partner != page)
            partner->Invalidate();
        return 1;
    }
    CViewCutPage* partner = page ? page->GetPartnerView() : nullptr;
    if (partner) partner->Invalidate();
    return 1;
}

int CVqChildFrame::RunFormulaCommand(UINT id, LPARAM argument) {
    if (id == kSaveBarsCommand || id == kNoFormulaCommand) return 0;
    if (id == kChipModeCommand) return RunChipModeCommand(static_cast<int>(argument));
    auto* formula = reinterpret_cast<CParamTexts*>(argument);
    if (!formula) {
        OnMenuCommandRange(id);
        return 0;
    }
    CEnvironment* env = GetEnvironment();
    if (!env) return 0;
    const int type = formula->m_wFlags & 0xFF;
    CString name = formula->m_strName;
    CExpValue* value = env->FindFormulaValue(name.GetString(), type);
    if (!value) {
        // A name stored while its formula was missing carries the suffix.
        const int cut = name.Find(kUndefinedSuffix);
        if (cut < 0) return 0;
        name = name.Left(cut);
        value = env->FindFormulaValue(name.GetString(), type);
        if (!value) return 0;
    }
    formula->m_strName = name;
    if (id == kCopyData) return 1;
    for (const FormulaCommand& command : kFormulaCommands) {
        if (command.id != id) continue;
        if (!g_pCompDll) return 1;
        const uint32_t titleHandle = command.withName ? handles::Register(&formula->m_strName) : 0;
        const uint32_t dataHandle = command.withFormula ? handles::Register(value) : 0;
        ExpressRequest request;
        request.Init(command.code);
        request.input = titleHandle;
        request.output = dataHandle;
        StoreUnaligned<uint32_t>(request.data + 4, HandleFromHwnd(GetSafeHwnd()));
        g_pCompDll->OpenExpress(0, &request);
        if (dataHandle) handles::Release(dataHandle);
        if (titleHandle) handles::Release(titleHandle);
        return 1;
    }
    return 0;
}

LRESULT CVqChildFrame::OnCompileUpdateData(WPARAM code, LPARAM formula) {
    CViewCutPage* page = GetActiveCutPage();
    if (!page) return 0;
    std::vector<HWND> siblings;
    if (CDocument* doc = page->GetDocument()) {
        for (POSITION pos = doc->GetFirstViewPosition(); pos;) {
            CView* view = doc->GetNextView(pos);
            if (view && view != page && ::IsWindow(view->GetSafeHwnd())) siblings.push_back(view->GetSafeHwnd());
        }
    }
    // Ex-rights records changed: lParam is no formula; the pages reload
    // their bars in the current mode.
    const bool exRights = IsExRightsNotice(formula);
    auto update = [&](CViewCutPage* view) {
        if (exRights) ReloadExRightsBars(view);
        else view->OnFormulaLibraryUpdate(code, formula);
    };
    // By handle: a view that goes away while another updates is skipped.
    for (HWND window : siblings) {
        if (!::IsWindow(window)) continue;
        if (auto* sibling = dynamic_cast<CViewCutPage*>(CWnd::FromHandlePermanent(window))) update(sibling);
    }
    const HWND own = page->GetSafeHwnd();
    if (::IsWindow(own)) update(page);
    return 0;
}

