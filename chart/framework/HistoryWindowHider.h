// What hides the history-day viewer, set once the viewer exists: a chart
// host that shows another page outside history mode hides it.
#pragma once

void (*&HistoryWindowHider())();
