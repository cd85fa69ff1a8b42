// AlertPaneRecord: one alert line handed to the alert panes, by the formula
// plug-in (its alarm-list callbacks) and by the frame (the server's alert
// entries). Texts are CString handles (platform/HandleRegistry) owned by the
// giver for the length of the call; the pane keeps copies.
//
// MonitorHitExpress: what the frame hands the formula plug-in with a monitor
// hit (express ids 2464 and 2496): the request's input is its handle, the
// 32-bit slot at byte 32 of the request the handle of the kind's
// AlertPaneCallback. The plug-in answers 1 when it showed the hit.
#pragma once

#include <cstdint>

#include "app/StockCode.h"

#pragma pack(push, 1)
struct AlertPaneRecord {
    int32_t update;           // 0 adds a line; nonzero updates an existing line's price text
    StockInfoRecord stock;    // market type at 8, six code characters at 10, 16-character name at 16
    uint32_t text1;           // the condition text (column "条件")
    uint32_t text2;           // kept, neither shown nor exported
    uint32_t text3;           // the price text
    int32_t colour;           // nonzero: the line is red
    uint8_t spare[4];         // handed on when the line is double-clicked
};
static_assert(sizeof(AlertPaneRecord) == 76);

// The callback a pane kind gives the plug-in: (ignored, record) -> 0.
struct AlertPaneCallback {
    int (*call)(int value, AlertPaneRecord* record);
};

struct MonitorHitExpress {
    StockInfoRecord stock;
    char task[32];       // the task name, zero-padded
    int32_t kind;        // 29903, 29904 ...
    int32_t date;        // the signal's bar date, 0 without one
    float price;         // the bar's close, else the quote's last price
    uint32_t condition;  // CString handle: the condition text, or 0
};
static_assert(sizeof(MonitorHitExpress) == 100);
#pragma pack(pop)

// Express ids of the alarm panes and of the hits they show.
constexpr uint16_t kExpressIndicatorAlarm = 2464;
constexpr uint16_t kExpressSelectionAlarm = 2496;
