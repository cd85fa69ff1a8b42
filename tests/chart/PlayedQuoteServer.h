// While one lives, requests reach a quote server as far as the pages can
// tell: a recorder takes every packet in place of the connections (and
// drops it). Pages whose requests differ between a server and the local
// store are tested on either road with it.
#pragma once

#include "comm/RequestSending.h"

namespace charttest {

class PlayedQuoteServer {
public:
    PlayedQuoteServer() {
        SetServerRequestRecorder([](const void*, int length, int, int) { return length; });
    }
    ~PlayedQuoteServer() { SetServerRequestRecorder(nullptr); }
    PlayedQuoteServer(const PlayedQuoteServer&) = delete;
    PlayedQuoteServer& operator=(const PlayedQuoteServer&) = delete;
};

}  // namespace charttest
