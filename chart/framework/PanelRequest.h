// The record with which the right-hand panels talk to the page that hosts
// them (CVqView::OnObjectNotify): tab changes, the placing of the page's
// windows over a tab, the HTML window of tab 40007 and requests that the
// page builds for a tab. The caller zero-fills it; unused fields stay null.
// The page answers in the record: the HTML window it made (kind 2) in
// window, a packet it built in result.
#pragma once

#include "chart/framework/RequestPackets.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"
#include "platform/ui/Messages.h"

struct StockInfo;

// Kinds of the HTML window requests (code 40007).
constexpr int kPanelHtmlDestroy = 1;
constexpr int kPanelHtmlCreate = 2;
constexpr int kPanelHtmlShow = 3;
constexpr int kPanelHtmlHide = 4;

// Host notification codes of the panels.
constexpr int kNotifyTickWindowArea = 30018;
constexpr int kNotifyHtmlWindow = 40007;

struct PanelRequestRecord {
    int kind = 0;                 // 40007: one of kPanelHtml*; 0 a tab-change notice; else the command
    const CRect* area = nullptr;  // where a window tab's window goes (null: keep its place)
    int serial = 0;               // the request serial when the page builds a request
    RequestPacket* result = nullptr;  // where the page puts the packet it builds
    const StockInfo* stock = nullptr;
    RequestPacketList* packets = nullptr;
    RequestStockList* extra = nullptr;
    HWND window = nullptr;        // the HTML window
};
