/*
 * Saves and restores a served day as one text line of four numbers, in a file named after the
 * served folder. Reading cuts the fields off the front of the text in the order that writing
 * prints them, so the two must change together. The values are then checked as a date and as
 * seconds of one day before the caller gets them.
 */
#include "tools/quoteserver/ServerState.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <string_view>

#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"

namespace quoteserver {

std::string StateFileOf(const std::string& home) {
    // Trailing slashes would put the suffix inside the folder: "/x/home/" must give the same name
    // as "/x/home". A lone "/" stays.
    std::string folder = home;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder + ".quoteserver-state";
}

namespace {

// The next field of the line: digits (a leading minus allowed) up to a
// space or the end, converted with a range check. A field out of T's range
// or with other characters is refused and named in error.
template <typename T>
bool NextField(std::string_view& rest, const char* name, T& value, std::string& error) {
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\n')) rest.remove_prefix(1);
    const char* begin = rest.data();
    const char* end = begin + rest.size();
    const auto [stop, failure] = std::from_chars(begin, end, value);
    if (failure == std::errc::result_out_of_range) {
        error = std::string("the ") + name + " is out of range";
        return false;
    }
    // Conversion stops at the first character that is no digit, so "12x" yields 12 and only the
    // look at stop refuses it; end is compared first because nothing may be read there.
    if (failure != std::errc() || (stop != end && *stop != ' ' && *stop != '\n')) {
        error = std::string("no ") + name;
        return false;
    }
    rest.remove_prefix(static_cast<size_t>(stop - begin));
    return true;
}

}  // namespace

bool ReadServerState(const std::string& path, ServerState& state, std::string* why) {
    std::string unasked;
    std::string& error = why ? *why : unasked;
    std::string text;
    if (!files::ReadAll(path, text)) {
        error = "no state file";
        return false;
    }
    if (text.size() > 200) {
        error = "the state file is too long";
        return false;
    }
    // Filled apart from state, so a later bad field cannot leave the caller with half a state.
    ServerState read;
    std::string_view rest = text;
    if (!NextField(rest, "date", read.date, error) || !NextField(rest, "start second", read.startSecond, error) ||
        !NextField(rest, "second", read.second, error) || !NextField(rest, "seed", read.seed, error))
        return false;
    for (const char c : rest)
        if (c != '\n' && c != ' ') {
            error = "more after the state line";
            return false;
        }
    const int32_t date = read.date;
    // For 20260102, date / 100 % 100 is month 1 and date % 100 is day 2.
    const bool isDate = date >= 19900101 && date <= 21001231 && date / 100 % 100 >= 1 && date / 100 % 100 <= 12 &&
                        date % 100 >= 1 && date % 100 <= 31;
    if (!isDate) {
        error = "the date is not a date";
        return false;
    }
    if (read.startSecond < 0 || read.second < read.startSecond || read.second > 86399) {
        error = "the seconds are not seconds of the day from its start";
        return false;
    }
    state = read;
    error.clear();
    return true;
}

bool WriteServerState(const std::string& path, const ServerState& state) {
    // With 32-bit ints the longest line is 57 characters, within this buffer and the reader's
    // limit of 200.
    char line[96];
    std::snprintf(line, sizeof line, "%d %d %d %" PRIu64 "\n", state.date, state.startSecond, state.second,
                  state.seed);
    return atomicfile::WriteFile(path, line);
}

}  // namespace quoteserver
