// The initial transfer after a login: the batch of requests a connected
// server type is asked for (changed code tables, report paths, external
// files, configuration files, the end marker, data-file stamps and the
// user's folder packages), each stamped with what the client holds so that
// the server sends only what changed.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/WinTypes.h"

using RequestList = std::vector<std::vector<BYTE>>;

// The requests of the server type in their order; frameKey is the key of
// the code-table request. Nothing for the information server (267). With
// quoteRequests, the monitored stock list's requests (the last ones) go
// there instead, to travel with the quotes.
RequestList BuildInitialRequests(int serial, int showWait, int serverType, int32_t frameKey,
                                 RequestList* quoteRequests = nullptr);

// Type 257: the cached code tables of the server type's market class with
// their stamps (none with showWait 2).
std::vector<BYTE> BuildInitRequest(int serial, int showWait, int serverType, int32_t frameKey);
// 28 bytes: type, serial, count 1, the stamp at 20.
std::vector<BYTE> BuildFileStampRequest(WORD type, int serial, int32_t stamp);
// The configuration files of the Setting folder, in their order.
RequestList BuildConfigFileRequests(int serial, int showWait);

// Asks the server type for its initial data and sends the batch; 0 when its
// class is not connected or nothing was asked. With a download template
// (slot 1) of the class, the initialisation requests go by the template and
// only the stock list's by the quote group.
int RequestMarketInitData(int showWait, int serverType, int32_t frameKey);

// The program-wide multi-market switch (1, on, from the start): a
// re-initialisation of the data asks the other markets' servers (267, 264,
// 265, 263, 266) as well as the quote server (258).
int& MultiMarketInitSwitch();
