// IntelligentSelect.ini in the Setting folder: one section per condition
// item of a selection, named by the item's formula; the keys are the codes
// of the stocks that met the item, with empty values.
#pragma once

#include <vector>

#include "platform/CString.h"

CString IntelligentSelectPath();
// Replaces the section with one key per code (one write of the file; the
// other sections stay). The file is created when missing. False when it
// cannot be written.
bool WriteIntelligentSelectSection(const CString& section, const std::vector<CString>& codes);
// An empty key deletes the whole section, another key is written with an
// empty value. 0 when the file did not exist (it is created empty and
// nothing else is done), else 1.
int ClearIntelligentSelectEntry(const char* section, const char* key);
