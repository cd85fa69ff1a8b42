// The broker table of the Hong Kong broker queues, read from broker.ini
// (GBK) in the Setting folder: per broker its two names, telephone and the
// seat codes behind which it trades. A panel finds a broker by a seat code
// or by either name.
//
// broker.ini: [BROKER] NUM = n; [DETAIL] NCj, NEj, CSj, CEj, COj, TELj for
// j = 0 .. n-1. The seats are CS .. CE as four-digit numbers, then the
// comma-separated items of CO (empty items are no seats). Only brokers
// that some DETAIL key names are read: whatever NUM says, the table never
// holds more brokers than the file has lines.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct BrokerRecord {
    char m_szNameEn[36] = {};  // NE; zero-terminated when shorter
    char m_szNameCn[36] = {};  // NC
    char m_szTel[16] = {};
    int32_t m_nSeatCount = 0;  // 1 to 200
    std::vector<std::array<char, 4>> m_seats;  // without terminators

    std::string GetSeat(int index) const;
};

class CBrokerTable {
public:
    static constexpr int kMaxSeats = 200;

    // Null path: Setting folder + "broker.ini". The number of brokers
    // loaded; -1 without [BROKER] NUM.
    int Load(const char* path);
    // 1 when added (the table owns it); 0 when its NC name is not empty and
    // already a key (the record is dropped).
    int AddBroker(std::unique_ptr<BrokerRecord> record);
    // The broker under a seat code or a name; null for the empty text.
    const BrokerRecord* Find(const std::string& text) const;
    void RemoveAll();
    int GetCount() const { return static_cast<int>(m_records.size()); }

private:
    std::vector<std::unique_ptr<BrokerRecord>> m_records;
    std::unordered_map<std::string, const BrokerRecord*> m_keys;
};
