// The user library of the DLLINPUT tests and benchmark.
//   CALC:  records what it saw (Seen), writes result[j] = j * 2 from the bar
//          SetFirst chose (-2: the last bar, -3: N, i.e. none) and returns it.
//   AVG5:  the 5-bar average of the closes from bar 4 on; returns 0, so
//          bars 0 to 3 are slots it leaves alone.
#include "formula/sdk/ExternDllCallInfo.h"
#include "tests/formula/userlib/MyLib.h"

#include <cstring>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {
MyLibSeen g_seen;
int32_t g_first = 0;
}  // namespace

EXPORT const MyLibSeen* Seen() { return &g_seen; }
EXPORT void SetFirst(int32_t first) { g_first = first; }

EXPORT int32_t CALC(ExternDllCallInfo* info) {
    MyLibSeen s;
    s.calls = g_seen.calls + 1;
    s.size = info->size;
    s.version = info->version;
    s.magic = info->magic;
    s.barCount = info->barCount;
    s.period = info->period;
    s.firstValid1 = info->firstValid1;
    s.paramCount = info->paramCount;
    std::memcpy(s.code, info->code, sizeof(s.code));
    if (info->barCount > 0) s.lastBar = info->bars[info->barCount - 1];
    s.param1Set = info->param1 != nullptr;
    s.param2Set = info->param2 != nullptr;
    s.param3Set = info->param3 != nullptr;
    s.param4Set = info->param4 != nullptr;
    s.paramsSet = info->params != nullptr;
    for (int j = 0; j < 8 && j < info->barCount && info->param1 && info->firstValid1 != -1; ++j) s.param1[j] = info->param1[j];
    if (info->param1 && info->firstValid1 == -1) s.param1[0] = info->param1[0];
    if (info->param2) s.param2 = info->param2[0];
    for (int k = 0; k < info->paramCount && k < 8; ++k) {
        const ExternDllParam& p = info->params[k];
        s.entryFirstValid[k] = p.firstValid;
        s.entrySeries[k] = p.firstValid != -1;
        s.entryValue[k] = p.firstValid != -1 ? p.data.values[0] : p.data.value;
    }
    g_seen = s;
    const int32_t n = info->barCount;
    const int32_t first = g_first == -2 ? n - 1 : g_first == -3 ? n : g_first;
    for (int32_t j = first < 0 ? n : first; j < n; ++j) info->result[j] = static_cast<float>(j * 2);
    return first;
}

EXPORT int32_t AVG5(ExternDllCallInfo* info) {
    const int32_t n = info->barCount;
    // Summed afresh per bar: a running float sum drifts over thousands of bars.
    for (int32_t j = 4; j < n; ++j) {
        float sum = 0;
        for (int32_t k = j - 4; k <= j; ++k) sum += info->bars[k].close;
        info->result[j] = sum / 5;
    }
    return n >= 1 ? 0 : -1;
}
