// The information marks the intraday pages (a stock's and an index's) share:
// the information answer's groups, the minute marks on the price slots that
// point at a group (by number, 1-based, in the slot's rest bytes), the tip of
// a marked minute and the opening of an item.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "app/InfoIndexReply.h"
#include "chart/painter/PainterBlocks.h"
#include "platform/WinTypes.h"

class CString;
class CVqView;
struct CommNotify;
struct StockInfo;

// The item's time of day, hhmm.
int32_t InfoItemClock(const InfoItem& item);

// Reads an information service answer (type x1x3) into groups; false for
// another type or when nothing could be read.
bool ReadInfoServiceAnswer(const CommNotify* answer, std::vector<InfoItemGroup>& groups);

// Clears every slot's mark and group number.
void ClearInfoMarks(std::vector<PriceSlot>& slots);
// Marks the slot with the group's number.
void MarkInfoSlot(PriceSlot& slot, uint32_t number);
// The group a marked slot points at; null for an unmarked slot or a number
// outside the groups.
const InfoItemGroup* InfoGroupOfMark(const PriceSlot& slot, const std::vector<InfoItemGroup>& groups);

// The first minute from three before minute to two after it, and below
// count, that isMarked accepts; -1 for none.
int FindMarkedMinuteNear(int minute, int count, const std::function<bool(int)>& isMarked);

// The numbered, trimmed titles of the group's items whose clock minuteOf
// maps onto minute, one a line.
CString InfoTipLines(const InfoItemGroup& group, int minute, const std::function<int(int32_t)>& minuteOf);

// Shows the text in the page's tip window with the title; 0 for no text.
int ShowInfoTip(CVqView& host, const CString& text, const char* title);

// Opens the information window on the item (null: on the list) of the page's
// groups, for the stock, with the intraday information paths.
void OpenInfoItem(CVqView* host, const StockInfo* stock, const InfoItem* item,
                  const std::vector<InfoItemGroup>& groups);
