// A bounds-checked view of one intraday answer: every read answers 0 when
// it does not fit the packet, and record counts from the wire are clamped
// to what the packet holds and what the caller can take.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/WinTypes.h"

struct IntradayPacket {
    const BYTE* data = nullptr;
    int length = 0;

    template <class T>
    T At(int offset) const {
        T v{};
        if (!data || offset < 0 || length < 0 || static_cast<size_t>(offset) + sizeof(T) > static_cast<size_t>(length))
            return v;
        std::memcpy(&v, data + offset, sizeof(T));
        return v;
    }
    bool Holds(int offset, int bytes) const {
        return data && offset >= 0 && bytes >= 0 && static_cast<int64_t>(offset) + bytes <= length;
    }
    const BYTE* Ptr(int offset) const { return Holds(offset, 0) ? data + offset : nullptr; }
    uint16_t Type() const { return At<uint16_t>(0); }
    // max(0, min(count, capacity, records that fit after offset)).
    int Clamp(int64_t count, int offset, int size, int capacity) const {
        if (size <= 0 || offset > length) return 0;
        const int64_t fit = (static_cast<int64_t>(length) - offset) / size;
        return static_cast<int>(std::max<int64_t>(0, std::min<int64_t>({count, capacity, fit})));
    }
};

// Answer head and layout offsets.
namespace intraday {
inline constexpr int kHeadSize = 20;
inline constexpr int kCountOffset = 16;
inline constexpr int kCommonOffset = 20;
inline constexpr int kCommonSize = 24;
inline constexpr int kBodyOffset = 44;
inline constexpr int kBodySize = 112;
inline constexpr int kTrendRecords = 156;
inline constexpr int kDayDateOffset = 16;
inline constexpr int kDayCloseOffset = 20;
inline constexpr int kDayBodyOffset = 24;
inline constexpr int kDayCountOffset = 136;
inline constexpr int kDayRecords = 140;
inline constexpr int kDayRecordSize = 20;
inline constexpr int kDayHeadSize = 124;
inline constexpr int kTickBodyOffset = 40;
inline constexpr int kTickCountOffset = 152;
inline constexpr int kTickRecords = 156;
inline constexpr int kTickRecordSize = 24;
// Body fields.
inline constexpr int kBodyPrevClose = 0;
inline constexpr int kBodyHigh = 4;
inline constexpr int kBodyLow = 8;
inline constexpr int kBodyLast = 12;
inline constexpr int kBodyVolume = 16;
inline constexpr int kBodyHoldings = 20;
inline constexpr int kBodyBids = 24;
inline constexpr int kBodyAsks = 64;
inline constexpr int kBodySettlement = 40;
inline constexpr int kBodyLead = 42;
}  // namespace intraday
