/*
 * Answers the formula code's data requests from whichever thread asks, by running the frame's data
 * callback on the GUI thread and waiting for it. Bars and quotes are copied twice: into locals
 * while still on the GUI thread, then into the asking thread's own store, whose address is
 * returned. Install the host before formulas ask for data.
 */
#include "frames/FrameFormulaDataHost.h"

#include <map>
#include <string>
#include <vector>

#include "data/BarRecord.h"
#include "data/QuoteCache.h"
#include "formula/DataSourceRecords.h"
#include "app/RealtimeQuote.h"
#include "chart/framework/FrameLookup.h"
#include "platform/GuiTask.h"

namespace {

FrameFormulaDataHost g_host;

// What a thread was last answered, per series or stock: the answers it
// holds pointers to.
struct ThreadAnswers {
    std::map<std::string, BarArray> bars;
    std::map<std::string, RealtimeQuote> quotes;
};
thread_local ThreadAnswers t_answers;

// The query's own stock, when set, takes precedence over the code in its bar request. Kind and
// period end the key, so kind 4 with period 5 gives "...|4,5" and other periods keep separate
// entries.
std::string BarKey(const BarLoadRequest* query) {
    const StockCode& code = query->m_pStock ? *query->m_pStock : query->m_pBarRequest->m_code;
    return QuoteCache::KeyOf(&code) + "|" + SeriesKey(query->m_pBarRequest) + "|" +
           std::to_string(query->m_pBarRequest->m_nKind) + "," + std::to_string(query->m_pBarRequest->m_nPeriod);
}

}  // namespace

// A returned bar or quote pointer holds until the same thread asks for the same key again or ends;
// adding other keys does not move map entries.
intptr_t FrameFormulaDataHost::RequestData(int code, const void* record) {
    intptr_t answer = 0;
    std::vector<BarRecord> bars;
    RealtimeQuote quote;
    // The GUI-side answers of bars and quotes live until the GUI thread's
    // next request: they are copied there, before the hand-over returns.
    guitask::RunOnGuiAndWait([&] {
        answer = FormulaDataCallback(code, reinterpret_cast<LPARAM>(record));
        if (!answer) return;
        if (code == kRequestBars) {
            const auto* array = reinterpret_cast<const BarArray*>(answer);
            if (array->m_pBars && array->m_nCount > 0) bars.assign(array->m_pBars, array->m_pBars + array->m_nCount);
        } else if (code == kRequestQuote) {
            quote = *reinterpret_cast<const RealtimeQuote*>(answer);
        }
    });
    if (!answer) return 0;
    if (code == kRequestBars) {
        const auto* query = static_cast<const BarLoadRequest*>(record);
        BarArray& kept = t_answers.bars[BarKey(query)];
        kept.Resize(static_cast<int>(bars.size()));
        if (!bars.empty()) std::copy(bars.begin(), bars.end(), const_cast<BarRecord*>(kept.m_pBars));
        return reinterpret_cast<intptr_t>(&kept);
    }
    if (code == kRequestQuote) {
        // The key comes from the code in the answer, not from the request.
        RealtimeQuote& kept = t_answers.quotes[QuoteCache::KeyOf(&quote.m_code)];
        kept = quote;
        return reinterpret_cast<intptr_t>(&kept);
    }
    // Other codes' answers go back uncopied.
    return answer;
}

void InstallFrameFormulaDataHost() { SetFormulaDataHost(&g_host); }

void UninstallFrameFormulaDataHost() {
    // A host installed later by other code stays in place.
    if (GetFormulaDataHost() == &g_host) SetFormulaDataHost(nullptr);
}
