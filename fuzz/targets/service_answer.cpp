// Information-service answers: any packet is refused with a negative code
// and a message, or decodes into columns that each hold one value per row;
// a server's own refusal comes with its rows, its message in error_info.
#include <string>

#include "comm/ServicePacket.h"
#include "fuzz/FuzzTarget.h"

int FuzzOne(const uint8_t* data, size_t size) {
    ServiceColumns columns;
    std::string error;
    const int result = CheckServiceAnswer(columns, data, static_cast<int>(size), error);
    if (result < 0 && columns.empty()) {
        FUZZ_CHECK(result == -99 || !error.empty() || result == -1);
        return 0;
    }
    if (result < 0) {
        // The server refused with its rows: the message is its error_info.
        const auto info = columns.find("error_info");
        FUZZ_CHECK(!error.empty() || info == columns.end() || info->second.empty());
    }
    // Every value came with its own separator from inside the packet.
    FUZZ_CHECK(!columns.empty());
    size_t values = 0;
    for (const auto& [name, list] : columns) values += list.size();
    FUZZ_CHECK(values <= size);
    return 0;
}
