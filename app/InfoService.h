// The program's side of the information service: the information plug-in
// "infoDll.dll" that reads information answers into item lists, and the
// road by which chart pages ask the information window to open an item.
// (Which information answers a page takes: CVqBase::InfoRequests.)
#pragma once

#include <vector>

#include "app/InfoIndexReply.h"
#include "platform/WinTypes.h"

class COutDataDll;
struct HWND__;
struct StockInfo;

// The information plug-in, loaded on first use and kept for the run.
COutDataDll& GetInfoDll();

// The plug-in's operation that reads an information answer into items.
inline constexpr int kInfoReadAnswer = 257;

// Reads an information answer through the plug-in into a new group list:
// the items it hands back (whole 256-byte items, optionally after a 16-byte
// head) grouped by runs of equal dates; empty when the plug-in is missing
// or hands back nothing readable. False, groups untouched, only when the
// packet could not be copied for the plug-in.
bool ReadInfoAnswerGroups(const BYTE* answer, int length, std::vector<InfoItemGroup>* groups);

// What a page asks of the information window: the item to open, the
// page's group list, the stock and the path key of the information kind.
struct InfoContentRequest {
    HWND__* owner = nullptr;
    const StockInfo* stock = nullptr;
    const InfoItem* item = nullptr;  // null: the list without an open item
    const std::vector<InfoItemGroup>* groups = nullptr;
    const char* keyFormat = nullptr;  // e.g. "%s分时资讯路径"
    const char* iniFile = nullptr;    // e.g. "infopath.ini"
};
using InfoContentHandler = int (*)(const InfoContentRequest& request);

// The information window registers itself here; null removes it. Returns
// the previous handler.
InfoContentHandler SetInfoContentHandler(InfoContentHandler handler);
// Hands the request to the information window; 0 when there is none.
int ShowInfoContent(const InfoContentRequest& request);
