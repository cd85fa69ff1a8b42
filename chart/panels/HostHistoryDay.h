// The history day of the page a panel's host shows: the date of an
// intraday trend page that holds a history day, else 0.
#pragma once

class CVqView;

int HostHistoryDay(CVqView* host);
