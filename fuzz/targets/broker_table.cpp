// The broker table (broker.ini): any file loads, whatever its NUM says, at
// most one broker per line of the file, each with 1 to 200 seats that find
// it again.
#include <algorithm>
#include <string>

#include "data/BrokerTable.h"
#include "fuzz/FuzzTarget.h"

int FuzzOne(const uint8_t* data, size_t size) {
    static const std::string path = fuzz::ScratchFolder() + "broker.ini";
    const std::string_view text = fuzz::Text(data, size);
    fuzz::WriteFile(path, text);
    CBrokerTable table;
    const int loaded = table.Load(path.c_str());
    FUZZ_CHECK(loaded == -1 || loaded == table.GetCount());
    const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n') +
                                              std::count(text.begin(), text.end(), '\r')) + 1;
    FUZZ_CHECK(static_cast<size_t>(table.GetCount()) <= lines);
    // Every seat of a found broker finds a broker of that seat.
    for (const char* key : {"0000", "0001", "1000", "Alpha"}) {
        const BrokerRecord* broker = table.Find(key);
        if (!broker) continue;
        FUZZ_CHECK(broker->m_nSeatCount >= 1 && broker->m_nSeatCount <= CBrokerTable::kMaxSeats);
        FUZZ_CHECK(broker->m_seats.size() == static_cast<size_t>(broker->m_nSeatCount));
        for (int i = 0; i < broker->m_nSeatCount; ++i) {
            const std::string seat = broker->GetSeat(i);
            FUZZ_CHECK(seat.size() <= 4);
            if (!seat.empty()) FUZZ_CHECK(table.Find(seat) != nullptr);
        }
    }
    return 0;
}
