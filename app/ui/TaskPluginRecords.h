// What the formula plug-in's windows hand the program: the run a selection
// window asks for through the formula services (TaskDescriptorSpec, made
// into the program's own task descriptor), and the formula monitors' task
// files as their windows edit them, through the task services. Both sides
// are built together; the records hold the program's own text class.
#pragma once

#include <cstdint>
#include <vector>

#include "app/RangeEntry.h"
#include "platform/CString.h"

struct StockInfo;

// One condition item: a library formula by name and type (or a data field,
// type 18), the condition kind with its lines A, B and C (a line name or a
// number), and its period code (6 day bars).
struct TaskItemSpec {
    CString formula;
    int type = 2;
    int kind = 8;
    CString lineA, lineB, lineC;
    int period = 6;
};

// A formula calculation over a range: one item runs alone; more items run
// as one group, all of them required or any of them. Flags are the task
// flags the window adds (all bars 0x1000, signals kept 0x40, ex-rights
// 0x20). Dates are yyyymmdd; 0 leaves the window open on that side.
struct TaskDescriptorSpec {
    std::vector<TaskItemSpec> items;
    bool allItems = true;
    std::vector<RangeEntry> range;
    uint16_t flags = 0;
    int32_t startDate = 0;
    int32_t endDate = 0;
};

// A formula monitor's task as its window edits it: the task file's name,
// its condition item, the stocks it watches (code texts) and the file's
// settings.
struct MonitorTaskSpec {
    CString name;
    TaskItemSpec item;
    std::vector<CString> stocks;
    bool enabled = true;
    CString soundFile;            // empty: no sound
    bool addToAlarmList = true;   // 加入预警列表
    bool keepMonitoring = true;   // 持续监控
    bool popUp = false;           // 弹出结果窗口
    bool timeWindow = false;
    int32_t windowStart = 0, windowEnd = 0;  // seconds since 1970; the local time of day counts
    int32_t barsToRequest = 65;
};

// A task file of a monitor as its list shows it: unreadable files are
// listed (and left alone) too.
struct MonitorTaskEntry {
    CString name;
    bool readable = false;
    bool enabled = false;
};

// The program's services for the plug-in's formula monitor windows: a
// second table handed over right after the formula services, through the
// export "NuvSetTaskHost". The task files of a monitor kind (29903, 29904):
// listed (the unreadable ones too), read, written whole, removed, enabled
// or not; a name that cannot be a file name is refused (0).
struct FormulaTaskServices {
    uint32_t size;  // sizeof(FormulaTaskServices)
    int (*listMonitorTasks)(int kind, std::vector<MonitorTaskEntry>* tasks);
    int (*readMonitorTask)(int kind, const char* name, MonitorTaskSpec* task);
    int (*writeMonitorTask)(int kind, const MonitorTaskSpec* task);
    int (*removeMonitorTask)(int kind, const char* name);
    int (*enableMonitorTask)(int kind, const char* name, int enabled);
    // The program's record of a stock code (any market), null when the
    // code tables have none; it lives as long as the program.
    const StockInfo* (*findStock)(const char* code);
};

extern "C" {
using NuvSetTaskHostFn = void (*)(const FormulaTaskServices*);
}
