// The last finished trading day of a market, kept while a live day runs.
//
// When a market's code table moves on to a later trading day (a login's
// new table), the table of the day before is kept beside it
// ("<type>.int.last" in InitDat); the snapshot file is kept
// ("<type>.fen.last" in FenshiDat) before the file takes anything of the
// later day: its move to that day or a quote of it, whichever comes first
// (CFenFileBase::KeepDayBefore), so that no quote of the new day is in it;
// each later day keeps again. A start
// whose snapshot file holds a day that did not run to the close (the live
// session ended before it) puts both back, so that the part day's quotes,
// minutes and base go together and every page shows the last finished day
// with its own line, base (the table's previous close) and volumes. A day
// that ran to the close stays, and the kept day goes. A later login brings
// the running day again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace finishedday {

inline constexpr char kKeptSuffix[] = ".last";

// Writes bytes as the kept day of the file at path (path + ".last"); false
// when it could not be written.
bool Keep(std::string_view path, std::string_view bytes);
// The trading date and the shortest trading minutes of any kind in the
// bytes of a code-table cache file; false when they do not read as one.
bool ReadTableDay(std::string_view bytes, int32_t& date, int& tradingMinutes);
// Whether the bytes of a snapshot file hold a day that ran to the close:
// some slot's quote is of that date with its minutes traded reaching
// tradingMinutes (slots kept from an earlier day do not count).
bool SnapshotRanToClose(std::string_view bytes, int32_t date, int tradingMinutes);
// Before the code tables are read at start: every market whose snapshot
// holds a part day later than its kept day gets the kept day back (with a
// run-log line); a kept day older than a finished one is removed, and so
// is a kept snapshot without its kept table. The number of markets given
// their kept day back.
int RestoreAfterPartDays();

}  // namespace finishedday
