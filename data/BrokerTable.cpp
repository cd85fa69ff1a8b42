/*
 * Turns the text of broker.ini into broker records and an index from names and seat codes to them.
 * Load picks the broker numbers worth reading, works out the seats of each and hands the finished
 * record to AddBroker, which takes ownership and enters its keys. Find then answers from the index
 * alone. The index holds plain pointers into the records, so a found broker is good until
 * RemoveAll or the table's end.
 */
#include "data/BrokerTable.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "app/DirectoryTable.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/Path.h"

namespace {

// Zero-fills the field, then copies at most N bytes. A text of N bytes or more leaves no
// terminator, so such fields must be read back through FieldText and not as C strings.
template <size_t N>
void CopyField(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N));
}

template <size_t N>
std::string FieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// The non-empty items of a comma-separated list.
std::vector<std::string> SplitItems(const std::string& list) {
    std::vector<std::string> items;
    size_t start = 0;
    // A missing comma counts as one at the end of the list, which sets start past the size and
    // ends the loop. "12,,34" gives "12" and "34"; spaces around an item stay part of it.
    while (start <= list.size()) {
        const size_t comma = std::min(list.find(',', start), list.size());
        if (comma > start) items.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    return items;
}

// The broker numbers below count that a key of the DETAIL section names
// (NCj, NEj, TELj, CSj, CEj, COj, any case), ascending. A broker without
// any line holds nothing, so a huge NUM costs no more than its lines.
std::set<long> NamedBrokers(const ini::IniDocument& doc, long count) {
    std::set<long> named;
    for (const std::string& key : doc.KeyNames("DETAIL")) {
        for (const char* prefix : {"NC", "NE", "TEL", "CS", "CE", "CO"}) {
            const size_t n = std::strlen(prefix);
            if (key.size() <= n || !path::EqualsNoCase(key.substr(0, n), prefix)) continue;
            const std::string digits = key.substr(n);
            // With at most ten digits the number may still exceed a 32-bit long; strtol then gives
            // the largest long, and the comparison with the digits below rejects it.
            if (digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
            const long j = std::strtol(digits.c_str(), nullptr, 10);
            // Only the key the reader asks for (no leading zeros) names j.
            if (j < count && std::to_string(j) == digits) named.insert(j);
        }
    }
    return named;
}

}  // namespace

std::string BrokerRecord::GetSeat(int index) const {
    if (index < 0 || index >= static_cast<int>(m_seats.size())) return {};
    const auto& seat = m_seats[static_cast<size_t>(index)];
    return std::string(seat.data(), strnlen(seat.data(), seat.size()));
}

int CBrokerTable::Load(const char* path) {
    const std::string file = path ? std::string(path) : (GetDirectory(DIR_SETTING) + "broker.ini").str();
    std::string bytes;
    files::ReadAll(file, bytes);
    const ini::IniDocument doc = ini::IniDocument::Parse(bytes);
    const std::optional<std::string> num = doc.GetValue("BROKER", "NUM");
    // Leaves before the table is touched, so brokers already held stay.
    if (!num) return -1;
    const long count = std::strtol(num->c_str(), nullptr, 10);
    auto value = [&](const char* key, long j) {
        // A key that is absent reads as empty text, which strtoll below turns into 0.
        return doc.GetValue("DETAIL", key + std::to_string(j)).value_or(std::string());
    };
    for (long j : NamedBrokers(doc, count)) {
        const std::vector<std::string> others = SplitItems(value("CO", j));
        // The range is measured without overflow, whatever CS and CE hold.
        const long long first = std::strtoll(value("CS", j).c_str(), nullptr, 10);
        const long long last = std::strtoll(value("CE", j).c_str(), nullptr, 10);
        // Unsigned subtraction gives the right distance even between the two ends of the long long
        // range. CS 1230 and CE 1234 give a span of 4 and so a range of 5 seats; CE below CS gives
        // no range, and CO alone supplies the seats.
        const unsigned long long span =
            last >= first ? static_cast<unsigned long long>(last) - static_cast<unsigned long long>(first) : 0;
        // Tested before 1 is added, so that the sum cannot overflow.
        if (last >= first && span >= kMaxSeats) continue;
        const long long range = last >= first ? static_cast<long long>(span) + 1 : 0;
        const long long seats = range + static_cast<long long>(others.size());
        // The limit covers both sources together: 198 seats of the range and 3 items of CO make
        // 201, and the whole broker is skipped.
        if (seats < 1 || seats > kMaxSeats) continue;
        auto record = std::make_unique<BrokerRecord>();
        CopyField(record->m_szNameCn, value("NC", j));
        CopyField(record->m_szNameEn, value("NE", j));
        CopyField(record->m_szTel, value("TEL", j));
        record->m_nSeatCount = static_cast<int32_t>(seats);
        for (long long i = 0; i < range; ++i) {
            char text[24];
            // Seat 7 becomes "0007", the form in which a seat code has to be looked up.
            std::snprintf(text, sizeof text, "%04lld", first + i);
            std::array<char, 4> seat{};
            std::memcpy(seat.data(), text, std::min<size_t>(4, std::strlen(text)));
            record->m_seats.push_back(seat);
        }
        for (const std::string& item : others) {
            std::array<char, 4> seat{};
            std::memcpy(seat.data(), item.data(), std::min<size_t>(4, item.size()));
            record->m_seats.push_back(seat);
        }
        // The result is not needed: a record whose NC name is already a key is dropped, so among
        // equal names the lowest broker number stays.
        AddBroker(std::move(record));
    }
    // Counts the whole table, including brokers it held before this call.
    return GetCount();
}

// A repeated NC name refuses the record, but the English name and the seat codes are simply
// assigned: when two brokers share one, the later broker answers for it. Empty names land under
// the empty key, which Find refuses to look up.
int CBrokerTable::AddBroker(std::unique_ptr<BrokerRecord> record) {
    if (!record) return 0;
    const std::string nameCn = FieldText(record->m_szNameCn);
    if (!nameCn.empty() && m_keys.count(nameCn)) return 0;
    // Taken before the move empties record. The broker itself stays in place when m_records grows,
    // so the pointers in m_keys remain good.
    const BrokerRecord* raw = record.get();
    m_records.push_back(std::move(record));
    m_keys[nameCn] = raw;
    m_keys[FieldText(raw->m_szNameEn)] = raw;
    for (int i = 0; i < static_cast<int>(raw->m_seats.size()); ++i) m_keys[raw->GetSeat(i)] = raw;
    return 1;
}

const BrokerRecord* CBrokerTable::Find(const std::string& text) const {
    if (text.empty()) return nullptr;
    const auto it = m_keys.find(text);
    return it == m_keys.end() ? nullptr : it->second;
}

void CBrokerTable::RemoveAll() {
    // The keys go first because they point into the records freed next.
    m_keys.clear();
    while (!m_records.empty()) m_records.pop_back();  // last first
}
