// NormalizeRSSDate: a feed's publication date in the program's form
// "yyyy/mm/dd hh:mm:ss", from the forms news feeds write:
//   "Tue, 10 Jun 2003 04:00:00 +0800", "10 Jun 2003 04:00:00 +0800",
//   "Tue Jun 10 04:00:00 CST 2003", "2003-06-10 04:00:00" and
//   "Tue, 10 Jun 2003 04:00:00 GMT".
// The zone is read but not applied: the clock time stays as the feed wrote
// it. Month names match in any case; a two-digit year is 20xx below 70 and
// 19xx from 70. Any other text comes back unchanged.
#pragma once

#include "platform/CString.h"

CString NormalizeRSSDate(const CString& text);
