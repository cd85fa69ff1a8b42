// A column group of the report column catalogue and the catalogue itself.
//
// A group owns its column definitions by 16-bit column id and keeps the ids
// in registration order (an id removed from the map stays in the order list;
// readers of the list skip it). Its 32-bit state word holds flags in bits 16
// to 31 (1 persist: read from and written to the column property file;
// 2 keep captions) and the group kind in bits 8 to 15 (1 ordinary, 2 the
// internal group "内部使用", 3 "自定义", 4 "资讯/EMAIL字段", 0 until set).
//
// The catalogue is one process-wide map from group name to group. The map
// lives here so that the formula plug-in can be handed its address; the
// grid subsystem builds and frees the groups in it.
#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/CString.h"

class CColumnDef;

enum ColumnGroupFlag : uint32_t {
    kColumnGroupPersist = 1,
    kColumnGroupKeepCaptions = 2,
};

class CColumnGroup {
public:
    std::unordered_map<uint16_t, CColumnDef*> columns;
    uint32_t attributes = kColumnGroupPersist << 16;
    std::vector<uint16_t> order;

    uint32_t TestFlags(uint32_t bits) const { return (attributes >> 16) & bits; }
    void SetFlags(uint32_t set, uint32_t clear) {
        uint32_t flags = (attributes >> 16) | set;
        flags &= ~clear;
        attributes = (attributes & 0xFFFF) | (flags << 16);
    }
    void SetKind(int kind) { attributes = (attributes & ~0xFF00u) | ((static_cast<uint32_t>(kind) & 0xFF) << 8); }
    int GetKind() const { return static_cast<int>((attributes >> 8) & 0xFF); }
};

enum ColumnGroupKind : int {
    kColumnGroupOrdinary = 1,
    kColumnGroupInternal = 2,
    kColumnGroupCustom = 3,
    kColumnGroupInfoFields = 4,
};

// Bits 8 to 15 of the group's attribute word.
inline int GetColumnGroupKind(const CColumnGroup& group) { return group.GetKind(); }

using ColumnCatalogue = std::map<CString, CColumnGroup*>;

// The process-wide catalogue map (empty until the grid subsystem builds it).
ColumnCatalogue& GetColumnCatalogue();

// The main window's confirmed close frees the catalogue through the
// operation that built it registered here; nothing happens when none did.
void SetColumnCatalogueRelease(void (*release)());
void ReleaseColumnCatalogue();
