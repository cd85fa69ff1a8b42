// The trading day the program's data reach, from which the date dialogs
// propose their periods: a folder whose data end long ago offers its own
// last month, never days it holds nothing of.
#pragma once

// The date (yyyymmdd) of the Shanghai market table, else the newest date of
// any market table: the trading day the quote tables describe, offline the
// last day the folder holds, on a live market the server's day. Without a
// dated table, the weekday before today.
int LastHeldTradingDay();
// The day the given number of calendar days before day (yyyymmdd); day
// itself when it is not a calendar date.
int CalendarDaysBefore(int day, int days);
