// The column property file "ColProperty.cfg" in the Setting folder: one
// section per column group, one key per column id (decimal), the value
// "caption;cell mask;cell format;column mask;header format;colour id;width".
//
// A value is read from the right: the last six ';'-separated fields are the
// numbers (C decimal integers, anything else 0) and everything before them is
// the caption, so a caption holding ';' keeps its numbers in place. A value
// with fewer than seven fields is no line. A negative width reads as 0.
#pragma once

#include <vector>

#include "app/ColumnGroup.h"
#include "grid/ColumnDef.h"
#include "platform/WinTypes.h"

CString GetColumnPropertyFile();

// FALSE when the file does not exist; else TRUE exactly when the value read
// is not empty.
BOOL ReadColumnProperty(const char* section, int id, CString& value);
// Applies the file (or the string-table caption) to a newly built
// definition and enters it in the group; a null definition maps the id to
// nothing.
void RegisterColumnDef(CColumnGroup* group, int id, CColumnDef* def, const char* groupName);
// The line of a definition as entered, and forgetting it before the
// definition is deleted: the close writes a persisted group's definitions
// back only when they changed since they were entered.
void RememberColumnProperty(const CColumnDef* def);
void ForgetColumnProperty(const CColumnDef* def);
// Writes the definition's line (section: the id's group name when null;
// file: the default when null). Sets the configured width first.
void WriteColumnProperty(int id, CColumnDef* def, const char* section = nullptr, const char* file = nullptr);
// The lines of several definitions, each under its id's group name, in one
// replace of the file (default: the property file); the same bytes as
// writing them one after the other.
struct ColumnPropertyLine {
    int id;
    CColumnDef* def;
};
void WriteColumnProperties(const std::vector<ColumnPropertyLine>& lines, const char* file = nullptr);
// Writes (when persisting) and frees one group, then deletes the group.
void FreeColumnGroup(const char* groupName);
// Removes one definition from a persisting group and clears the id's
// custom-column mark; the file's line stays.
void DeleteColumnDef(int id);

