// Least stand-ins for the program-wide request serial, the answer test and
// the grouped request sender, until the chart framework's request helpers
// exist. Replace these three with NextRequestSerial, IsCurrentAnswer and
// RequestQuoteData when they land.
#pragma once

#include "grid/reports/VqGridTable.h"

// step 1 advances the one-byte serial and returns it; 0 returns it.
BYTE ReportNextRequestSerial(int step);
// Pushes (0x0A00-0x0AFF) always; other answers with the current serial.
BOOL ReportIsCurrentAnswer(const BYTE* answer, int length);
// Sends every packet, in order, through the active page frame's road to the
// quote servers (or the local data channel offline); nothing without an
// active page frame. Returns the number of packets sent.
int SendReportRequests(BYTE serial, RequestPackets& packets, int flags, bool withPageRequests);
