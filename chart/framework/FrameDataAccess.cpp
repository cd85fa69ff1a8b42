/*
 * Finds the data sink, current stock and local data manager for code that holds no pointer to
 * them. The sink comes from asking the main window by message, or from walking up the parents of a
 * given chart host. The current stock code is pulled through an installed function pointer, so
 * nothing is cached here.
 */
#include "chart/framework/FrameDataAccess.h"

#include <memory>

#include "chart/framework/VqView.h"
#include "data/CVqDisk.h"
#include "data/MarketRegistry.h"
#include "data/QuoteCache.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/WinApp.h"

namespace {

CurrentCodeSource g_currentCodeSource = nullptr;

UINT NuvMainMessage() {
    static const UINT id = RegisterWindowMessage("NUV_GET_NUVMAIN");
    return id;
}

}  // namespace

CFrameDataSinkBase* GetFrameDataSink() {
    if (CWnd* main = AfxGetMainWnd(); main && ::IsWindow(main->GetSafeHwnd())) {
        // The frame answers with its data-sink interface.
        const LRESULT answer = main->SendMessage(NuvMainMessage(), 0, 0);
        if (answer != 0) {
            // The answer must have been converted from an IFrameDataSink pointer, as the cast back
            // names that type; a sink of another class ends in the fallback below.
            if (auto* sink = dynamic_cast<CFrameDataSinkBase*>(reinterpret_cast<IFrameDataSink*>(answer))) return sink;
        }
    }
    return GetFallbackDataSink();
}

CFrameDataSinkBase* GetFrameDataSink(CVqView* host) {
    if (!host) return GetFrameDataSink();
    auto* window = dynamic_cast<CWnd*>(host);
    // A host that is no live window gives null and not the fallback sink, so callers must test the
    // result.
    if (!window || !::IsWindow(window->GetSafeHwnd())) return nullptr;
    // The walk starts at the parent and the nearest sink wins; the host's own window is not
    // tested.
    for (CWnd* parent = window->GetParent(); parent; parent = parent->GetParent())
        if (auto* sink = dynamic_cast<CFrameDataSinkBase*>(parent)) return sink;
    return nullptr;
}

void InstallCurrentCodeSource(CurrentCodeSource source) { g_currentCodeSource = source; }

const StockCode* GetCurrentCode() { return g_currentCodeSource ? g_currentCodeSource() : nullptr; }

StockInfo* FindStockOrCurrent(const StockCode* code, bool placeholder) {
    if (code) return FindStock(code, placeholder);
    const StockCode* current = GetCurrentCode();
    // Without this test an installed source with a blank code would start a look-up, and with
    // placeholder set that look-up would be asked for one.
    if (!current || current->m_szCode[0] == '\0') return nullptr;
    return FindStock(current, placeholder);
}

void SetCurrentLabelText(const char* text) { GetCurrentStockLabel().SetText(text); }

void SetCurrentLabelCode(const StockCode* code) { GetCurrentStockLabel().SetCode(code); }

void CopyToCurrentLabel(const CStockLabel* label) { GetCurrentStockLabel().CopyFrom(label); }

namespace {
std::unique_ptr<CVqDisk>& LocalDataManagerSlot() {
    static std::unique_ptr<CVqDisk> manager;
    return manager;
}
}  // namespace

CVqDisk* GetLocalDataManager() {
    // The slot is tested on each call, which is what allows a new manager after ReleaseDataCaches
    // has emptied it.
    if (!LocalDataManagerSlot()) LocalDataManagerSlot() = std::make_unique<CVqDisk>();
    return LocalDataManagerSlot().get();
}

void ReleaseDataCaches() {
    ReleaseQuoteCaches();
    LocalDataManagerSlot().reset();
}
