// The frame's own request group sender, used until the chart library's is
// installed (QuoteGroupRoute.h): it records each group it is given and sends
// every packet through the frame's send path by the class bits it carries.
#pragma once

#include <vector>

#include "platform/WinTypes.h"

namespace standin {

struct QuoteRequestGroup {
    int serial = 0;
    int flags = 0;
    std::vector<std::vector<BYTE>> packets;
};

// Sends the packets; returns how many were sent.
int RequestQuoteData(int serial, const std::vector<std::vector<BYTE>>& packets, int flags);
std::vector<QuoteRequestGroup>& QuoteRequestGroups();

}  // namespace standin
