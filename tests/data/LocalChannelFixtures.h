// A scratch store with snapshot files open, a local channel handle whose
// answers are captured, and builders of request packets.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/PacketRecords.h"
#include "data/CFenFile.h"
#include "data/CVqDisk.h"
#include "data/LocalDataChannel.h"
#include "data/SnapshotFiles.h"
#include "tests/data/StoreFixtures.h"

namespace localfixtures {

struct CapturedEvent {
    uintptr_t completeness;
    DWORD total;
    DWORD received;
    std::string data;
};

inline std::vector<CapturedEvent>& Events() {
    static std::vector<CapturedEvent> events;
    return events;
}

inline bool CaptureEvent(DWORD, UINT, CommNotify* event) {
    Events().push_back({event->m_state, event->m_dwTotal, event->m_dwReceived,
                        std::string(reinterpret_cast<const char*>(event->m_pData), event->m_dwTotal)});
    return true;
}

// The complete answers delivered so far.
inline std::vector<std::string> Answers() {
    std::vector<std::string> out;
    for (const auto& e : Events())
        if (e.completeness == 4) out.push_back(e.data);
    return out;
}

template <typename T>
T At(const std::string& bytes, size_t offset) {
    T v{};
    EXPECT_LE(offset + sizeof v, bytes.size());
    if (offset + sizeof v <= bytes.size()) std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

// A request packet: header of type and code, count, then the body.
inline std::string Packet(uint16_t type, const StockCode& code, const std::string& body, int16_t count = 0x7FFF) {
    RequestHeader h{};
    h.m_wType = type;
    h.m_lKey = 77;
    h.m_code = code;
    h.m_nCount = count == 0x7FFF ? static_cast<int16_t>(-static_cast<int>(body.size())) : count;
    std::string p(reinterpret_cast<const char*>(&h), sizeof h);
    return p + body;
}

template <typename T>
void Append(std::string& s, T v) {
    s.append(reinterpret_cast<const char*>(&v), sizeof v);
}

class ChannelTest : public storefixtures::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        Events().clear();
        SetAnswerNotifySender(&CaptureEvent);
        ASSERT_EQ(GetLocalDataChannel().Connect(1, &handle), 1);
    }
    void TearDown() override {
        GetLocalDataChannel().Release(handle);
        SetAnswerNotifySender(nullptr);
        CloseAllFenFiles();
        StoreTest::TearDown();
    }
    // Sends the packet as a request with the force flag; the send result.
    int Send(const std::string& packet, DWORD force = 1) {
        LocalChannelRecord record;
        record.m_wCode = kLocalAnswerRequest;
        record.m_dwLength = static_cast<DWORD>(packet.size());
        record.m_pData = packet.data();
        record.m_dwExtra = force;
        return GetLocalDataChannel().SendData(handle, &record);
    }
    // A market of kind 1 with stocks "600000", "600001", ... whose previous
    // close is 10000 + 100 i and whose five-day volume is 1000 + i; its
    // snapshot file open.
    MarketInfo* Market(uint16_t type, int stocks, bool open = true) {
        std::vector<MarketCodeRecord> codes;
        for (int i = 0; i < stocks; ++i) {
            char code[16];
            std::snprintf(code, sizeof code, "%06d", (type == 0x1100 ? 600000 : 1) + i);
            codes.push_back(marketfixtures::MakeCode(static_cast<uint16_t>(type | 1), code, "S", 10000 + 100 * i,
                                                     1000 + i));
        }
        MarketInfo* market = marketfixtures::AddMarket(type, codes);
        if (market && open) {
            EXPECT_EQ(MarketInfo::OpenFenFile(market, true), 1);
        }
        return market;
    }
    // Writes a quote into the stock's slot: latest price and volume.
    void Quote(const StockCode& code, int32_t latest, uint32_t volume, int16_t minute = 240) {
        uint8_t common[24] = {};
        std::memcpy(common, &minute, 2);
        uint8_t body[112] = {};
        const int32_t fields[] = {latest, latest + 10, latest - 10, latest};
        std::memcpy(body, fields, sizeof fields);
        std::memcpy(body + 16, &volume, 4);
        const std::shared_ptr<CFenFile> file = GetFenFileOfStock(&code);
        ASSERT_NE(file, nullptr);
        ASSERT_TRUE(file->WriteSlotPart(&code, common, 0, 24));
        ASSERT_TRUE(file->WriteSlotPart(&code, body, 24, 112));
    }
    DWORD handle = 0;
};

}  // namespace localfixtures
