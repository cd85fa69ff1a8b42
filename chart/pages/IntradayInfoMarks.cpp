/*
 * Turns an information answer into marks on minute slots and, from a mark, back into tip text and
 * the item window. ReadInfoServiceAnswer fills the groups, MarkInfoSlot stores a group's number in
 * a slot, and InfoGroupOfMark later resolves that number against the groups it is given. A slot
 * holds only the number, so replacing or reordering the groups calls for clearing and marking the
 * slots again.
 */
#include "chart/pages/IntradayInfoMarks.h"

#include <algorithm>
#include <cstring>

#include "app/InfoService.h"
#include "app/PacketRecords.h"
#include "chart/framework/VqView.h"
#include "chart/regions/CutTechAnalysis.h"

namespace {
constexpr int kItemTime = 7;  // i32 hhmmss
constexpr uint16_t kMarkedMinute = 0x1;
constexpr UINT kShowTipCommand = 30010;
// A click finds a marked minute this many minutes either side.
constexpr int kInfoMarkReach = 3;
constexpr const char* kIntradayInfoKey = "%s分时资讯路径";
constexpr const char* kInfoPathFile = "infopath.ini";
}  // namespace

int32_t InfoItemClock(const InfoItem& item) {
    int32_t time = 0;
    // Copied bytewise because offset 7 is not aligned for an int32. A time of 93015 then becomes
    // 930, dropping the seconds.
    std::memcpy(&time, item.data() + kItemTime, sizeof time);
    return time / 100;
}

bool ReadInfoServiceAnswer(const CommNotify* answer, std::vector<InfoItemGroup>& groups) {
    WORD type = 0;
    std::memcpy(&type, answer->m_pData, sizeof type);
    // Only the lowest and the third hex digit count: 0x0123 passes, 0x0203 does not.
    if ((type & 0xF) != 3 || (type & 0xF00) != 0x100) return false;
    // A received count of 0 stands for the total; otherwise the smaller of the two is the length,
    // capped below so that the cast to int cannot turn negative.
    const DWORD length = std::min(answer->m_dwReceived ? answer->m_dwReceived : answer->m_dwTotal, answer->m_dwTotal);
    return ReadInfoAnswerGroups(answer->m_pData, static_cast<int>(std::min<DWORD>(length, 0x7FFFFFFF)), &groups);
}

void ClearInfoMarks(std::vector<PriceSlot>& slots) {
    for (PriceSlot& slot : slots) {
        // Only the mark bit is cleared; the slot's other flags stay.
        slot.flags &= static_cast<uint16_t>(~kMarkedMinute);
        std::memset(slot.rest, 0, sizeof slot.rest);
    }
}

void MarkInfoSlot(PriceSlot& slot, uint32_t number) {
    slot.flags |= kMarkedMinute;
    std::memcpy(slot.rest, &number, sizeof number);
}

const InfoItemGroup* InfoGroupOfMark(const PriceSlot& slot, const std::vector<InfoItemGroup>& groups) {
    uint32_t number = 0;
    std::memcpy(&number, slot.rest, sizeof number);
    // Number 0 is refused before the subtraction below, which would otherwise wrap; with 5 groups,
    // 1 to 5 are valid.
    if (!(slot.flags & kMarkedMinute) || number == 0 || number > groups.size()) return nullptr;
    return &groups[number - 1];
}

int FindMarkedMinuteNear(int minute, int count, const std::function<bool(int)>& isMarked) {
    // The end is exclusive: minute 10 of 240 tries 7 to 12 in rising order, so the earliest marked
    // minute wins, not the nearest.
    const int end = std::min(minute + kInfoMarkReach, count);
    for (int m = std::max(minute - kInfoMarkReach, 0); m < end; ++m)
        if (isMarked(m)) return m;
    return -1;
}

CString InfoTipLines(const InfoItemGroup& group, int minute, const std::function<int(int32_t)>& minuteOf) {
    CString text;
    int number = 0;
    for (const InfoItem& item : group.items) {
        if (minuteOf(InfoItemClock(item)) != minute) continue;
        CString title(InfoItemTitle(item).c_str());
        title.Trim();
        if (number > 0) text += "\r\n";
        CString line;
        // The number grows only for items that match the minute, so the lines run from 1 without
        // gaps.
        line.Format("%i、%s", ++number, title.GetString());
        text += line;
    }
    return text;
}

int ShowInfoTip(CVqView& host, const CString& text, const char* title) {
    if (text.IsEmpty()) return 0;
    TipWindowInfo tip;
    tip.m_strText = text;
    tip.m_strTitle = title;
    return host.OnPageCommand(kShowTipCommand, &tip);
}

void OpenInfoItem(CVqView* host, const StockInfo* stock, const InfoItem* item,
                  const std::vector<InfoItemGroup>& groups) {
    InfoContentRequest request;
    request.owner = host ? host->GetWindow() : nullptr;
    request.stock = stock;
    request.item = item;
    request.groups = &groups;
    request.keyFormat = kIntradayInfoKey;
    request.iniFile = kInfoPathFile;
    ShowInfoContent(request);
}
