// The real-time push registration of the codes shown outside the pages:
// the alarm list and the scrolling ticker answer "Compile Data" 7, the
// alarm list with its conditions (std::vector<HqAlarmCondition*>), the
// ticker with the code records it shows (std::vector<const StockCode*>).
#pragma once

#include <vector>

#include "chart/framework/RequestPackets.h"

class CWnd;

// The live sources, alarm list first.
std::vector<CWnd*> PushSourceWindows();

// For each server class 1-6 whose stocks are among the sources' codes, a
// 0x0A03 code-list request, and a 0x0201 copy when it names any stock.
void BuildPushRequests(const std::vector<CWnd*>& sources, RequestPacketList* requests);
