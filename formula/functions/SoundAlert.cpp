/*
 * Plays a wave file when a formula's condition holds on the newest bar and that bar is new to the
 * function's memory. Both evaluators spread their arguments over the bars, ask their own
 * SoundBarMemory about the newest date and stock, and only then look at the condition and the file
 * name. The output series is allocated but gets no marks here.
 */
#include "formula/functions/SoundAlert.h"

#include "app/DataRequest.h"
#include "app/NumericUtil.h"
#include "app/RunLog.h"
#include "formula/CArgumentList.h"
#include "formula/CExpToken.h"
#include "formula/CVqDataSource.h"
#include "formula/functions/DrawingArguments.h"
#include "formula/functions/FunctionFrame.h"
#include "platform/FileSystem.h"
#include "platform/Sound.h"

namespace {

// The newest bar's date, truncated; the memory's decision for it.
bool NewestBarIsNew(SoundBarMemory& memory, CVqDataSource* source, int bars) {
    // Reads the last bar without a check, so bars must be at least 1; both callers have already
    // returned for fewer than 2. Without a date series the date is 0.
    const FormulaNumber* dates = source->GetFieldSeries(CVqDataSource::kDate);
    const int date = dates ? TruncateToInt32(dates[bars - 1].m_dValue) : 0;
    const DataRequest* stock = source->GetStockRecord();
    return memory.TakeIfNew(date, stock ? &stock->m_code : nullptr);
}

}  // namespace

bool SoundBarMemory::TakeIfNew(int date, const StockCode* stock) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_used) {
        m_used = true;
        m_date = date;
        m_code.Clear();
    }
    if (!stock) return false;
    // An earlier date of the same stock is not new. The memory holds a single stock, so a change
    // of stock is new whatever its date.
    const bool fresh = m_date < date || m_code.m_wMarket != stock->m_wMarket ||
                       m_code.GetCode().CompareNoCase(stock->GetCode()) != 0;
    if (fresh) {
        m_date = date;
        m_code = *stock;
    }
    return fresh;
}

void SoundBarMemory::Reset() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_used = false;
    m_date = 0;
    m_code.Clear();
}

SoundBarMemory& PlaySoundMemory() {
    static SoundBarMemory memory;
    return memory;
}

SoundBarMemory& PlaySoundExMemory() {
    static SoundBarMemory memory;
    return memory;
}

void PlayAlertSound(const CString& path) {
    static std::once_flag logged;
    // Evaluation threads can arrive here together; call_once installs the logger a single time
    // before any of them goes on to play.
    std::call_once(logged, [] { sound::SetLogger([](const std::string& line) { AppendRunLog(line.c_str()); }); });
    if (path.IsEmpty() || !files::IsFile(path.view())) return;
    PlaySound(path, nullptr, SND_FILENAME | SND_ASYNC);
}

CORVEL_DECLARE_EVALUATOR(EvalPlaySound) {
    enum { kCond = 0, kFile = 2 };
    CVqDataSource* source = CheckDrawingCall(formula, args, series, status, result, 1, 3);
    if (!source) return result;
    DrawingArguments a(formula, args, series, 3);
    const int bars = source->GetBarCount();
    for (int i = 0; i < 3; ++i) a.Spread(i, bars);
    if (!AllocDrawingOutput(series, bars) || bars < 2) return SetResult(result, 0);
    // The memory takes the bar before the condition is tested. If the condition fails now and
    // holds later on the same bar, that later evaluation finds the bar already taken.
    const bool fresh = NewestBarIsNew(PlaySoundMemory(), source, bars);
    const CString* name = LiteralText(args->GetAt(kFile));
    if (fresh && name && Holds(a.At(kCond, bars - 1))) PlayAlertSound(ExternFilePath(*name, ""));
    return SetResult(result, SeriesMarker);
}

CORVEL_DECLARE_EVALUATOR(EvalPlaySoundEx) {
    enum { kCond = 0, kFolder = 2, kNumber = 3 };
    CVqDataSource* source = CheckDrawingCall(formula, args, series, status, result, 3, 4);
    if (!source) return result;
    DrawingArguments a(formula, args, series, 4);
    const int bars = source->GetBarCount();
    for (int i = 0; i < 4; ++i) a.Spread(i, bars);
    if (!AllocDrawingOutput(series, bars) || bars < 2) return SetResult(result, 0);
    const bool fresh = NewestBarIsNew(PlaySoundExMemory(), source, bars);
    const CString* folder = LiteralText(args->GetAt(kFolder));
    if (fresh && folder && Holds(a.At(kCond, bars - 1))) {
        CString name;
        // Folder "alarm" and number 3 on the newest bar give alarm\3; the .wav extension is passed
        // separately.
        name.Format("%s\\%i", folder->GetString(), TruncateToInt32(a.At(kNumber, bars - 1)));
        PlayAlertSound(ExternFilePath(name, ".wav"));
    }
    return SetResult(result, SeriesMarker);
}
