// Builders of the day-data files an install job imports: .dad entries
// ("SH600000" and float records) and .dfx files (the exchange file), and a
// notify window that records what an install job sends.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "app/BarTime.h"
#include "data/BarRecord.h"
#include "data/CDadFileReader.h"
#include "data/InstallJobRecord.h"
#include "platform/ByteReader.h"

namespace daydata {

struct DadBar {
    int date;  // yyyymmdd
    float open, high, low, close, volume, amount;
};

// One .dad entry: the code text as 8 characters (blank-padded), 20 bytes,
// then a 32-byte record per bar.
inline std::string DadEntry(const std::string& codeText, const std::vector<DadBar>& bars, bool integerAmount = false) {
    ByteWriter w;
    w.I32(-1);
    std::string text = codeText;
    text.resize(8, ' ');
    w.Bytes(text.data(), 8);
    for (int i = 0; i < 5; ++i) w.I32(0);
    for (const DadBar& b : bars) {
        w.I32(static_cast<int32_t>(DateNumberToCTime(b.date).GetTime()));
        w.F32(b.open), w.F32(b.high), w.F32(b.low), w.F32(b.close), w.F32(b.volume);
        if (integerAmount) w.I32(static_cast<int32_t>(b.amount));
        else w.F32(b.amount);
        w.I32(0);
    }
    return w.bytes();
}

// A .dad file: a 16-byte head of zeros, then the entries.
inline std::string DadFile(const std::vector<std::string>& entries) {
    std::string bytes(16, '\0');
    for (const auto& e : entries) bytes += e;
    return bytes;
}

// One .dfx entry of 30-byte records (the first 30 bytes of each bar).
inline std::string DfxEntry(const StockCode& code, const std::vector<BarRecord>& bars) {
    ByteWriter w;
    w.I32(-1);
    w.Write(code);
    w.I32(0), w.I32(0), w.I32(0);
    w.I32(static_cast<int32_t>(bars.size() * 30));
    for (const BarRecord& b : bars) w.Bytes(&b, 30);
    return w.bytes();
}

inline std::string DfxFile(const std::vector<std::string>& entries, uint32_t tag = kDfxFileTag) {
    ByteWriter w;
    w.U32(tag), w.I32(0), w.I32(static_cast<int32_t>(entries.size())), w.I32(4000);
    std::string bytes = w.bytes();
    for (const auto& e : entries) bytes += e;
    ByteWriter end;
    end.I32(-1), end.I32(0);
    return bytes + end.bytes();
}

// Records every progress record and report of an install job. The first
// progress record (kind 0) is answered with the continue flag's address;
// onProgress may change the flag.
class RecordingNotify : public InstallNotifyWindow {
public:
    struct Note {
        LONG kind, total, position;
        std::string text;
    };
    std::vector<Note> notes;
    std::vector<std::string> reports;
    std::vector<WPARAM> posts;
    std::atomic<int> keepGoing{0};
    bool offerFlag = true;
    std::function<void(const Note&)> onProgress;

    LRESULT SendInstallMessage(WPARAM wParam, LPARAM lParam) override {
        if (wParam == kInstallProgressNotice) {
            const auto* p = reinterpret_cast<const InstallProgress*>(lParam);
            notes.push_back({p->m_nKind, p->m_nTotal, p->m_nPosition, p->m_strText.GetString()});
            if (onProgress) onProgress(notes.back());
            if (p->m_nKind == 0 && offerFlag) return reinterpret_cast<LRESULT>(&keepGoing);
            return 0;
        }
        if (wParam == kInstallReportNotice)
            reports.emplace_back(reinterpret_cast<const FlagTextRecord*>(lParam)->m_strText.GetString());
        return 0;
    }
    void PostDragDataNotice(WPARAM wParam, LPARAM) override { posts.push_back(wParam); }
    int Count(LONG kind) const {
        int n = 0;
        for (const Note& note : notes) n += note.kind == kind;
        return n;
    }
};

}  // namespace daydata
