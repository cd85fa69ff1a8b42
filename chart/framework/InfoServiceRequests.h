// The information-service requests (the HTML views' information requests):
// their builders note each request here (CPaneRequests::NoteAnyAnswer), and
// the chart pages' information strips take an information answer only
// through this note, by the one answer rule, never by a serial of their own.
// GUI thread only.
#pragma once

#include "chart/framework/PaneRequests.h"

CPaneRequests& InfoServiceRequests();
