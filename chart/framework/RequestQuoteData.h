// RequestQuoteData: the one road by which pages, grids, panels and dialogs
// send their quote requests.
//
// A call becomes a request group: its packets are sorted by server class
// into class batches (classes 2-6 keep their own, every other class goes
// to class 1), each packet's operator byte reduced to its two flag bits as
// a signed number. Unless told otherwise the group waits 150 ms on a timer
// of a hidden window; a newer group supersedes what the waiting one asked
// for the same panes (the key field of each packet; without one, the same
// type), so a burst of key presses sends only its last request, while the
// waiting requests of other panes go with the newer group. Every packet is
// noted as sent by the pane its key names (PaneRequests.h). When the timer fires, every
// batch goes out as one multi-request packet (RequestPackets.h) with the
// code-list requests of the caller's stocks. A group that is not plain sends
// the code-list reset first; its stocks replace only its panes' share of the
// push list (PushCodeList.h), and the class-1 code lists after the reset
// name every pane's stocks.
//
// The timer id is the group's 32-bit handle: a timer whose group is gone
// finds nothing and does nothing. GUI thread only.
#pragma once

#include "chart/framework/RequestPackets.h"
#include "platform/WinTypes.h"

// Flags of RequestQuoteData (the rest pass through to SendServerRequest).
constexpr int kRequestNoCodeLists = 0x100;    // no code-list requests in the batches
constexpr int kRequestOperatorOne = 0x200;    // the multi-request operator byte is 1
constexpr int kRequestPlain = 0x800;          // no code-list reset and no code lists at all
constexpr int kRequestAtOnce = 0x1000;        // send before returning, no coalescing
constexpr int kRequestKeepPending = 0x2000;   // a waiting group with the same key wins
constexpr UINT kRequestCoalesceMs = 150;

// Takes the packets (their slots are cleared) and sends or schedules them;
// always 1.
int RequestQuoteData(int key, RequestPacketList& packets, const RequestStockList& codes, int flags);

// Notes each packet as sent by the pane its key field names (a pane
// enrolled under that key, else the chart object whose handle it is), as
// RequestQuoteData does; for packets sent by another road.
void NoteSentPackets(const RequestPacketList& packets);

// The handle of the waiting group (its timer id), or 0.
UINT_PTR PendingRequestTimerId();
// The timer procedure of the coalescing window; tests call it instead of
// waiting.
void OnRequestTimer(UINT_PTR id);
// Drops a waiting group unsent (tests start clean).
void DiscardPendingRequests();
