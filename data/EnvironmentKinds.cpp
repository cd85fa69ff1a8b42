// The environment's names and categories of market kinds, read from the
// market tables.
#include <cstring>

#include "data/EnvironmentMarket.h"
#include "app/StockCode.h"
#include "data/MarketHead.h"
#include "data/MarketInfo.h"
#include "data/MarketLock.h"
#include "data/MarketRegistry.h"
#include "platform/GbkText.h"

namespace {
constexpr uint16_t kShanghaiGroup = 0x1100;

// A slot counts as used with either stocks or a type, so a typed kind that has no stocks yet is
// still found.
bool KindInUse(const MarketKindInfo& kind) { return kind.m_nStockCount > 0 || kind.m_wKindType != 0; }

int16_t Group(int type) { return static_cast<int16_t>(type & 0xFFF0); }
// The signed result is negative from 0x8000 up, so compare it with a value cast the same way, as
// SameClass does, and not with the plain constant.
int16_t Class(int type) { return static_cast<int16_t>(type & 0xF000); }
bool SameClass(int a, int b) { return Class(a) == Class(b); }

CString ClassName(int type) {
    static const struct {
        int marketClass;
        const char* name;
    } kNames[] = {{0x1000, "股票"}, {0x2000, "港股"}, {0x4000, "期货"}, {0x5000, "外盘"}, {0x8000, "外汇"}};
    for (const auto& n : kNames)
        if (SameClass(type, n.marketClass)) return n.name;
    return CString();
}

CString CategoryName(const MarketHead& head, int slot) {
    // The field may fill all 20 bytes without a terminator, so the length is bounded instead of
    // relying on one.
    CString name(std::string_view(head.m_szCategoryNames[slot], strnlen(head.m_szCategoryNames[slot], 20)));
    name.Trim();
    return name;
}
}  // namespace

// Returns the caller's own string, emptied first, so an unknown market or kind gives an empty
// name. The first used slot with the same low four bits decides; if its name is blank, the general
// class name stands in.
CString& CEnvironmentMarket::GetMarketKindName(CString& name, int marketType, int kind, int) {
    name.Empty();
    MarketReadLock lock;
    const MarketInfo* table = GetMarketInfo(static_cast<MarketType>(static_cast<uint16_t>(marketType)));
    if (!table) return name;
    const MarketHead& head = table->Head();
    for (int i = 0; i < MarketHead::kMaxKinds; ++i) {
        const MarketKindInfo& k = head.m_kinds[i];
        if (!KindInUse(k) || (k.m_wKindType & 0xF) != (kind & 0xF)) continue;
        name = CategoryName(head, i);
        if (name.IsEmpty()) name = ClassName(k.m_wKindType);
        return name;
    }
    return name;
}

CString& CEnvironmentMarket::GetCodeTypeName(CString& name, const StockCode* code, int arg) {
    name.Empty();
    if (!code) return name;
    const int type = code->m_wMarket;
    // This group is named from the fixed list without a table lookup; a type not listed, such as
    // 0x1145, stays empty.
    if (Group(type) == 0x1140) {
        switch (type) {
            case 0x1140: name = "所有指数"; break;
            case 0x1141: name = "所有A股"; break;
            case 0x1142: name = "所有B股"; break;
            case 0x1143: name = "所有债券"; break;
            case 0x1144: name = "所有基金"; break;
            case 0x114A: name = "所有权证"; break;
            default: break;
        }
        return name;
    }
    // The cast to unsigned undoes the sign of Group. For example, 0x1102 asks market 0x1100 for
    // kind 2.
    return GetMarketKindName(name, static_cast<uint16_t>(Group(type)), type & 0xF, arg);
}

int CEnvironmentMarket::GetKindTypeOfCategory(int id) {
    int found = -1;
    MarketReadLock lock;
    ForEachMarket([&](MarketType key, MarketInfo& table) {
        // The walk goes on over the remaining markets, so this guard keeps the first match. With
        // no match the result is -1.
        if (found >= 0) return;
        const MarketHead& head = table.Head();
        // The Shanghai group is searched through all slots whatever its kind count says; other
        // markets stop at their count, capped at the array size.
        const int kinds = Group(key) == static_cast<int16_t>(kShanghaiGroup) ? MarketHead::kMaxKinds
                                                                             : std::min<int>(head.m_nKindCount, MarketHead::kMaxKinds);
        for (int i = 0; i < kinds && found < 0; ++i)
            if (KindInUse(head.m_kinds[i]) && head.m_categoryIds[i] == id) found = head.m_kinds[i].m_wKindType;
    });
    return found;
}

int CEnvironmentMarket::GetCategoryOfKind(int marketClass, int kind) {
    int found = -1;
    // Joins both parts into the full type to compare, so 0x1100 and 2 look for 0x1102. Markets of
    // another class are passed over.
    const int wanted = (marketClass | kind) & 0xFFFF;
    MarketReadLock lock;
    ForEachMarket([&](MarketType key, MarketInfo& table) {
        if (found >= 0 || !SameClass(key, marketClass)) return;
        const MarketHead& head = table.Head();
        for (int i = 0; i < MarketHead::kMaxKinds && found < 0; ++i)
            if (KindInUse(head.m_kinds[i]) && head.m_kinds[i].m_wKindType == wanted) found = head.m_categoryIds[i];
    });
    return found;
}
