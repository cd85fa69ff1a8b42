// A formula hit sent to other users: the packet's layout and its queueing,
// and the right it needs.
#include "frames/SendHits.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/LoginValues.h"
#include "platform/ByteReader.h"
#include "platform/CString.h"
#include "platform/HandleRegistry.h"
#include "platform/ui/MessageBox.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/RecordingDownloadTemplates.h"

namespace {

class SendHitsTest : public marketfixtures::MarketTest {
protected:
    void SetUp() override {
        MarketTest::SetUp();
        // Reset before and after each test, so that function right 13 granted in one test does not
        // reach the next.
        GetLoginValues().Reset();
    }
    void TearDown() override {
        for (uint32_t h : m_handles) handles::Release(h);
        GetLoginValues().Reset();
        MarketTest::TearDown();
    }
    // Turns a pointer into a 32-bit number that fits the four-byte fields of the request. The
    // object has to outlive the handle, which is why the texts and buffers are members and the
    // release happens in TearDown.
    uint32_t Handle(void* object) { return m_handles.emplace_back(handles::Register(object)); }
    // The plug-in's send request for an item of 600000 and the recipients.
    std::string Request(const char* recipients) {
        // Filled completely before any element's address is registered, because a growing vector
        // would move the strings. A later call overwrites these members, so send one request
        // before building the next.
        m_texts = {CString("标题"), CString("KDJ"), CString("金叉"), CString(recipients)};
        m_item.assign(76, '\0');
        const StockCode code = marketfixtures::Code(0x1101, "600000");
        std::memcpy(m_item.data() + 8, &code, sizeof code);
        // The three text handles lie at offsets 56, 60 and 64 of the item, directly before the
        // number 42 at 68.
        for (int i = 0; i < 3; ++i) StoreUnaligned<uint32_t>(m_item.data() + 56 + 4 * i, Handle(&m_texts[i]));
        StoreUnaligned<int32_t>(m_item.data() + 68, 42);
        m_record.assign(556, '\0');
        // The recipients' handle takes the last four bytes of the 556-byte record.
        StoreUnaligned<uint32_t>(m_record.data() + 552, Handle(&m_texts[3]));
        std::string request(44, '\0');
        StoreUnaligned<int32_t>(request.data() + 12, 7);
        StoreUnaligned<uint32_t>(request.data() + 36, Handle(m_item.data()));
        StoreUnaligned<uint32_t>(request.data() + 40, Handle(m_record.data()));
        return request;
    }
    int Send(const std::string& request) { return SendHitToUsers(0, reinterpret_cast<const BYTE*>(request.data())); }

    std::vector<uint32_t> m_handles;
    std::vector<CString> m_texts;
    std::string m_item, m_record;
    MessageBoxRecorder m_boxes;
    RecordingTemplates m_templates;
};

TEST_F(SendHitsTest, PacketCarriesTheRecipientsAndTheItem) {
    GetLoginValues().EditRights([](RightsTable& rights) { rights.AddFunction(13); });
    // Anything from a dot onwards is dropped from each recipient, so the packet is expected to
    // hold "alice;bob;carol", which is 5 + 1 + 3 + 1 + 5 = 15 bytes.
    EXPECT_EQ(0, Send(Request("alice.1;bob;carol.x")));
    ASSERT_EQ(1u, m_templates.templates.size());
    RecordingTemplate* sender = m_templates.Find(1, 6);
    ASSERT_NE(nullptr, sender);
    EXPECT_EQ(std::vector<std::string>{"userCheckAddr.cfg"}, sender->serverListFiles);
    EXPECT_EQ(std::vector<int>{0}, sender->starts);
    ASSERT_EQ(1u, sender->queued.size());
    EXPECT_EQ(4096, sender->queued[0].second);
    const std::vector<BYTE>& p = sender->queued[0].first;
    ASSERT_EQ(278u, p.size());
    EXPECT_EQ(0x0F08, LoadUnaligned<uint16_t>(p.data()));
    EXPECT_EQ(7, LoadUnaligned<int32_t>(p.data() + 4));
    // Counts the bytes that follow this field: 278 in all, less the 28 up to its end, gives 250.
    EXPECT_EQ(250, LoadUnaligned<int32_t>(p.data() + 24));
    EXPECT_EQ(15, LoadUnaligned<int32_t>(p.data() + 92));
    EXPECT_EQ("alice;bob;carol", std::string(reinterpret_cast<const char*>(p.data()) + 100, 15));
    // What follows the recipients moves with their length: 100 + 15 puts this field at 115, the
    // next at 119 and the block at 123. Those offsets are not aligned, hence LoadUnaligned.
    EXPECT_EQ(1, LoadUnaligned<int32_t>(p.data() + 115));
    EXPECT_EQ(144, LoadUnaligned<int32_t>(p.data() + 119));
    const BYTE* block = p.data() + 123;
    EXPECT_EQ("600000", std::string(reinterpret_cast<const char*>(block) + 2, 6));
    EXPECT_EQ("标题", std::string(reinterpret_cast<const char*>(block) + 8));
    EXPECT_EQ("金叉", std::string(reinterpret_cast<const char*>(block) + 104));
    EXPECT_EQ(42, LoadUnaligned<int32_t>(block + 136));
    EXPECT_TRUE(m_boxes.calls.empty());
}

TEST_F(SendHitsTest, NothingGoesWithoutRightOrRecipients) {
    // The rights were just reset, so the refusal shows one message box.
    EXPECT_EQ(0, Send(Request("alice")));
    ASSERT_EQ(1u, m_boxes.calls.size());
    EXPECT_EQ("无权限发送！", m_boxes.calls[0].text);
    GetLoginValues().EditRights([](RightsTable& rights) { rights.AddFunction(13); });
    EXPECT_EQ(0, Send(Request("")));
    EXPECT_EQ(0, SendHitToUsers(0, nullptr));
    // The calls return 0 whether or not something was sent, so the proof is here: an empty map
    // means that no template was even looked up.
    EXPECT_TRUE(m_templates.templates.empty());
}

}  // namespace
