// The loopback server's own state between runs: the trading day it served,
// the simulated second that day started at, where it stood when the server
// stopped, and the market's seed. A server started again on the same day
// (the day the folder's tables lead to: the next one after the stored day,
// or the one they are stamped as opened) with the same seed replays that
// day from its start to the second it stopped, so that a restart resumes
// the day instead of opening it again at its start.
//
// The file is one text line "date startSecond second seed"; anything else
// reads as no state.
#pragma once

#include <cstdint>
#include <string>

namespace quoteserver {

struct ServerState {
    int32_t date = 0;
    int startSecond = 0;
    int second = 0;
    uint64_t seed = 0;
};

// The state file of a served folder: beside it, named after it
// ("/x/home" -> "/x/home.quoteserver-state").
std::string StateFileOf(const std::string& home);
// False when the file is missing or not a sound state (four numbers, each
// within its type's range, a date that is a date, seconds of a day, start
// <= second); error then says what is wrong, and state is left as it was.
bool ReadServerState(const std::string& path, ServerState& state, std::string* error = nullptr);
bool WriteServerState(const std::string& path, const ServerState& state);

}  // namespace quoteserver
