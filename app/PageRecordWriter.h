// Writing a page record back into the page registry (页面设置.cfg), for the
// folders below the page views: the registry installs its writer when it is
// linked; without one nothing is written.
#pragma once

#include "platform/WinTypes.h"

struct PageRecord;

// The writer's answer: 0 when nothing was written (no writer installed, a
// null record, an empty name, or an unforced write of a page that may not
// be overwritten).
int WritePageRecord(const PageRecord* record, BOOL force);

// The writer behind WritePageRecord; returns the one it replaces.
using PageRecordWriter = int (*)(const PageRecord* record, BOOL force);
PageRecordWriter SetPageRecordWriter(PageRecordWriter writer);
