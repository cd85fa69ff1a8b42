// What the formula plug-in's selection windows ask the program to run
// through the services table (TaskDescriptorSpec, made into the program's
// own task descriptor). Both sides are built together; the record holds the
// program's own text class.
#pragma once

#include <cstdint>
#include <vector>

#include "app/RangeEntry.h"
#include "platform/CString.h"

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
