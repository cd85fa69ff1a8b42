// The information tree control: finding and adding items, the addresses
// of web items, the stock-selection request and the block its answer
// becomes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "app/DirectoryTable.h"
#include "app/PacketRecords.h"
#include "app/RequestSerial.h"
#include "app/ui/ProgramGlobals.h"
#include "data/MarketRegistry.h"
#include "chart/framework/FrameHelpers.h"
#include "comm/RequestSending.h"
#include "chart/framework/FrameHelpers.h"
#include "info/NewsTreeCtrl.h"
#include "platform/ByteReader.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/MainFrameFixture.h"

namespace {

// Each row is a target, a code and the address expected from them. In the fourth row "%%" shrinks
// to one percent sign, the first "%s" becomes 600000, and the second "%s" and the "%d" stay as
// text. A null code leaves "%s" standing, and unknown marks such as "%n" or a percent sign at the
// end pass through unchanged.
TEST(TreeAddressTest, OnlyTheFirstPlaceholderTakesTheCode) {
    const struct {
        const char* target;
        const char* code;
        const char* address;
    } cases[] = {
        {"http://a/b.htm", "600000", "http://a/b.htm"},
        {"http://a/%s.htm", "600000", "http://a/600000.htm"},
        {"http://a/%s.htm", nullptr, "http://a/%s.htm"},
        {"100%%/%s/%s/%d", "600000", "100%/600000/%s/%d"},
        {"%n%x%", "600000", "%n%x%"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatTreeAddress(c.target, c.code), c.address) << c.target;
}

TEST(ConditionRequestTest, TheTextFollowsValueAndLength) {
    // Whole 8-byte units for the value, the length, the text and its zero.
    struct Case {
        const char* text;
        size_t size;
        int16_t units;
    } cases[] = {{"", 36, 2}, {"abcdefg", 36, 2}, {"abcdefgh", 44, 3}};
    // The sizes follow from 20 bytes of head plus 8 for each unit. Seven characters need 4 + 4 + 7
    // + 1 = 16 bytes, exactly 2 units and 36 bytes in all; an eighth character makes 17 bytes, so
    // 3 units and 44. The empty text still takes 2 units, because value, length and zero come to 9
    // bytes.
    for (const Case& c : cases) {
        const std::vector<BYTE> sized = BuildTextRequest(c.text, 1, 0);
        EXPECT_EQ(sized.size(), c.size) << c.text;
        EXPECT_EQ(LoadUnaligned<int16_t>(sized.data() + 18), c.units) << c.text;
    }
    // Serial 7 and value 42 differ from each other and from the length 3, so two fields written in
    // each other's place would show.
    const std::vector<BYTE> packet = BuildTextRequest("abc", 7, 42);
    ASSERT_EQ(packet.size(), 36u) << "(3 + 9) / 8 rounded up is 2 units";
    EXPECT_EQ(LoadUnaligned<WORD>(packet.data()), 0x0506);
    EXPECT_EQ(packet[2], 7);
    EXPECT_EQ(LoadUnaligned<int32_t>(packet.data() + 20), 42);
    EXPECT_EQ(LoadUnaligned<int32_t>(packet.data() + 24), 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(packet.data() + 28), 3), "abc");
}

// Runs the tree as a child of the main frame, with a market of one stock and an ini file that
// gives meaning to the exchange and type codes in an answer's rows.
class NewsTreeCtrlTest : public mainframetest::MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        NewChild();
        ClearMarkets();
        marketfixtures::AddMarket(0x1101, {marketfixtures::MakeCode(0x1101, "600000", "浦发银行")});
        const CString types = GetDirectory(DIR_SETTING) + "SelectStockType.ini";
        // These two entries turn a row's "SH" into market 0x1101 and its type "1" into 新高, the
        // word the block lines carry in brackets.
        WritePrivateProfileString("交易所代码", "SH", "1101", types.GetString());
        WritePrivateProfileString("类型代号", "1", "新高", types.GetString());
        tree = std::make_unique<CNewsTreeCtrl>();
        tree->SetMode(3);
        ASSERT_TRUE(tree->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 300), main, 4321));
        // Stands in for the connection: a request counts as sent with its full length, and nothing
        // is kept of it.
        SetServerRequestRecorder([](const void*, int length, int, int) { return length; });
    }
    void TearDown() override {
        SetServerRequestRecorder({});
        // The window goes while its object and its parent still exist; the checks cover a set-up
        // that stopped before the tree was created.
        if (tree && tree->GetSafeHwnd()) tree->DestroyWindow();
        tree.reset();
        ClearMarkets();
        MainFrameFixture::TearDown();
    }
    // A selection answer: head, the text from byte 280 and a zero.
    static std::vector<BYTE> SelectionAnswer(uint32_t key, const std::string& text, int serialStep = 0) {
        std::vector<BYTE> b(280 + text.size() + 1, 0);
        StoreUnaligned<WORD>(b.data(), 0x0506);
        // The serial is asked for anew with each answer, and the fourth one delivered must still
        // match, so the tests rely on an argument of 0 not moving the counter on. A serialStep
        // other than 0 makes an answer to some other request.
        b[2] = static_cast<BYTE>(NextRequestSerial(0) + serialStep);
        StoreUnaligned<uint32_t>(b.data() + 4, key);
        std::memcpy(b.data() + 280, text.data(), text.size());
        return b;
    }
    // Returns the tree's own result: 1 for an answer it took, 0 for one it passed over. The record
    // points into the caller's bytes, which is enough because SendMessage returns after the
    // handler is done.
    LRESULT Deliver(const std::vector<BYTE>& bytes, uintptr_t state = kCommDataComplete) {
        CommNotify record;
        record.m_state = state;
        record.m_dwTotal = record.m_dwReceived = static_cast<DWORD>(bytes.size());
        record.m_pData = bytes.data();
        return tree->SendMessage(g_uMsgCommData, 0, reinterpret_cast<LPARAM>(&record));
    }
    std::string Block(const char* name) {
        return testsupport::ReadFileBytes(path::ToNative((GetDirectory(DIR_BLOCK) + name + ".blk").str()));
    }
    std::unique_ptr<CNewsTreeCtrl> tree;
};

TEST_F(NewsTreeCtrlTest, AnItemIsAddedOnceBelowItsParentAndAtTheRootWithoutOne) {
    ASSERT_NE(tree->AddItem("", "我的收藏", 0, "", false), nullptr);
    HTREEITEM item = tree->AddItem("我的收藏", "Notes", 5, "a.fav", true);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(tree->GetParentItem(item), tree->FindItemByText("我的收藏"));
    EXPECT_EQ(tree->NodeOf(item)->section, "a.fav");
    EXPECT_EQ(tree->AddItem("我的收藏", "NOTES", 5, "b.fav", false), nullptr) << "already there, in any case";
    // The unknown parent puts the item at the root, where "notes" is accepted although "Notes"
    // exists below 我的收藏: the same text under another parent is no duplicate.
    HTREEITEM root = tree->AddItem("无此组", "notes", 5, "c.fav", false);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(tree->GetParentItem(root), nullptr);
    EXPECT_EQ(tree->FindItemByText("notes"), item) << "depth first: the child comes before the later root";
    EXPECT_EQ(tree->FindItemByText(""), nullptr);
    EXPECT_TRUE(tree->ContainsNode(tree->NodeOf(root)));
    EXPECT_FALSE(tree->ContainsNode(nullptr));
}

TEST_F(NewsTreeCtrlTest, ASelectionAnswerOfTheTreeBecomesATextBlock) {
    auto node = std::make_unique<InfoTreeNode>();
    node->kind = kTreeNodeSelection;
    node->target = "条件";
    node->label = "创新高";
    // The tree takes ownership of the node below, so this plain pointer is what remains for
    // reading the key that opening the item fills in.
    InfoTreeNode* raw = node.get();
    HTREEITEM item = tree->InsertNode(nullptr, "创新高", std::move(node));
    tree->OpenItem(item);
    ASSERT_NE(raw->key, 0u) << "the request carries the node's key";
    // Rows hold type, exchange, code and an optional remark. The first gives "[新高-A]", the second
    // has no remark and gives "[新高]".
    const std::string text = "1,SH,600000,A\r\n1,SH,600000xyz\r\n2,SH,999999,B\r\nx,y\r\n";
    // The refused answers come first: the block must still be absent after them, and the matching
    // one must still be accepted, so a refusal doesn't end the wait.
    EXPECT_EQ(Deliver(SelectionAnswer(raw->key, text, 1)), 0) << "another serial";
    EXPECT_EQ(Deliver(SelectionAnswer(raw->key + 1, text)), 0) << "another key";
    EXPECT_EQ(Deliver(SelectionAnswer(raw->key, text), 2), 0) << "not complete";
    EXPECT_EQ(Block("创新高"), "");
    EXPECT_EQ(Deliver(SelectionAnswer(raw->key, text)), 1);
    EXPECT_EQ(Block("创新高"), "SELF\r\n1101.600000=浦发银行 [新高-A]\r\n1101.600000=浦发银行 [新高]\r\n")
        << "the code cut to six; an unknown stock and a short line left out";
}

// Calls the writer directly with a node outside the tree, so key and serial play no part; an empty
// return means no block was written, otherwise it is the block's name.
TEST_F(NewsTreeCtrlTest, AnAnswerTheBlockCannotTakeWritesNothing) {
    InfoTreeNode node;
    node.label = "..";
    const std::vector<BYTE> answer = SelectionAnswer(1, "1,SH,600000\r\n");
    EXPECT_EQ(WriteSelectionBlockFile(node, answer.data(), answer.size()), "") << "a label leaving Block";
    node.label = "b";
    std::vector<BYTE> unterminated = answer;
    // The last byte is the text's closing zero; overwriting it leaves the text without an end
    // inside the given size.
    unterminated.back() = 'x';
    EXPECT_EQ(WriteSelectionBlockFile(node, unterminated.data(), unterminated.size()), "") << "text past the answer";
    const std::vector<BYTE> empty = SelectionAnswer(1, "");
    EXPECT_EQ(WriteSelectionBlockFile(node, empty.data(), empty.size()), "");
    EXPECT_EQ(Block("b"), "") << "no file";
    EXPECT_EQ(WriteSelectionBlockFile(node, answer.data(), answer.size()), "b");
    EXPECT_EQ(Block("b"), "SELF\r\n1101.600000=浦发银行 [新高]\r\n");
    // An item named like the trader's own block never replaces it.
    const std::string own = path::ToNative((GetDirectory(DIR_BLOCK) + "自选板块.blk").str());
    testsupport::WriteFileBytes(own, "mine");
    node.label = "自选板块";
    EXPECT_EQ(WriteSelectionBlockFile(node, answer.data(), answer.size()), "");
    EXPECT_EQ(testsupport::ReadFileBytes(own), "mine");
}

}  // namespace
