// The column catalogue: one definition per column id, filed in named groups
// (see app/ColumnGroup.h). A column id is also the string-table id of the
// column's default caption. The catalogue is built once, by the first grid
// or the child frame's start-up, and freed (each persisting group written to
// the column property file first) when the main window closes.
#pragma once

#include "app/ColumnGroup.h"
#include "grid/ColumnDef.h"
#include "platform/WinTypes.h"

// Builds every group and definition; does nothing when any group exists.
void BuildColumnCatalogue();
// The first page frame's start-up builds the catalogue and the grids' marks
// of the own block's stocks through the steps installed here.
void InstallGridFrameSteps();
// Writes and frees every group, then empties the map.
void FreeColumnCatalogue();

// The group name of an id by the fixed id ranges; empty outside them.
CString GetColumnGroupName(int id);
CColumnGroup* LookupColumnGroup(const char* name);
CColumnGroup* GetColumnGroup(int id);
// Nothing for a null group or an empty name; replaces an existing entry.
void AddColumnGroup(const char* name, CColumnGroup* group);
BOOL IsColumnDefined(int id);

// The definition of an id, or null. In the internal group a missing
// definition is created (width 12) and registered.
CColumnDef* FindColumnDef(int id);
// A copy of the caption, or "无" without a definition.
CString GetColumnCaption(int id);
int32_t* GetColumnMaskPtr(int id);
int32_t* GetHeaderFormatPtr(int id);
// Without a definition: the address of a default (0x75, 0x26) to read.
int32_t* GetCellMaskPtr(int id);
int32_t* GetCellFormatPtr(int id);
// The default column-mask parts of an id for a column mask of -1.
int GetColumnKindBits(int id);
int GetColumnSortBits(int id);
// The column mask an id's grid columns show with: the definition's, or the
// default and the id's kind and sort bits while it holds -1 or is missing.
int GetColumnDisplayFlags(int id);
// Addresses of the environment colours: 背景 for every id; the colour item
// of a colour id, or 报表动态文本 when the environment has no such item.
COLORREF* GetColumnBackColor(int id);
COLORREF* GetColumnTextColor(int colorId);

// Sets the upper title on the master and appends each member with a
// definition; the list ends with 0 or -1.
void LinkColumnDefs(const char* upperTitle, int masterId, ...);
// Enters a definition without the property file or the string table. When
// the group already holds the id, the held definition is deleted and the id
// removed; the new one is then not added (and is deleted, so nothing leaks).
void PutColumnDef(CColumnGroup* group, int id, CColumnDef* def);
