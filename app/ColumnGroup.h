// A column group of the report column catalogue: the group's column
// definitions by 16-bit column id, and a 32-bit attribute word whose bits 8
// to 15 are the group's kind (1 ordinary groups, 2 the internal group
// "内部使用", 3 "自定义", 4 "资讯/EMAIL字段").
#pragma once

#include <cstdint>
#include <map>

struct ColumnDefinition;

struct ColumnGroup {
    std::map<uint16_t, ColumnDefinition*> columns;
    uint32_t attributes = 0;
};

enum ColumnGroupKind : int {
    kColumnGroupOrdinary = 1,
    kColumnGroupInternal = 2,
    kColumnGroupCustom = 3,
    kColumnGroupInfoFields = 4,
};

// Bits 8 to 15 of the group's attribute word.
inline int GetColumnGroupKind(const ColumnGroup& group) { return static_cast<int>((group.attributes >> 8) & 0xFF); }
