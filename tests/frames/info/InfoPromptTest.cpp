// The information pop-up: pushed items and the ring file they go into, its
// three modes and what a click on its text opens.
#include "info/DlgAutoInfoPrompt.h"

#include <cstring>

#include "app/DirectoryTable.h"
#include "comm/CommConnection.h"
#include "info/InfoListShow.h"
#include "info/InfoTempFolder.h"
#include "info/PimPrompList.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "tests/frames/MainFrameFixture.h"

namespace {

using Bytes = std::vector<BYTE>;

// A pushed item: answer 0x0906 with its index, column file and title.
Bytes PushedItem(const char* title, int index = 0, const char* path = "Info\\每日要闻.txt", size_t size = 340) {
    Bytes b(size, 0);
    StoreUnaligned<WORD>(b.data(), 0x0906);
    // Fields are filled in only for a block of at least 340 bytes, so a request for 339 yields the
    // type word followed by zeros, and nothing is written past the vector.
    if (size >= 340) {
        StoreUnaligned<int32_t>(b.data() + 16, index);
        // At most 63 bytes are copied into a zeroed block, so a longer path or title is cut and
        // still ends in a zero. The path takes 20 to 82, the title 95 to 157.
        std::strncpy(reinterpret_cast<char*>(b.data() + 20), path, 63);
        std::strncpy(reinterpret_cast<char*>(b.data() + 95), title, 63);
    }
    return b;
}

// The open pop-ups, their finder and the pending index are program-wide and outlive a test, so
// SetUp prepares them and TearDown closes the windows and takes the finder out.
class InfoPromptTest : public mainframetest::MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        child = NewChild();
        CCommConnection* quotes = GetCommManager()->GetConnection(1);
        ASSERT_NE(quotes, nullptr);
        // The ring's folder depends on the user of connection 1. This name and the one given to
        // TempFolderFor below must match, or RingValue reads a file the pop-up does not write.
        std::strcpy(quotes->Settings().m_szUser, "zhang");
        ring = TempFolderFor("zhang", 2) + "PrompList.dat";
        InstallInfoPrompt();
        // -1 cannot be mistaken for a pushed index, while 0 is one the tests do send.
        PendingInfoItemIndex() = -1;
    }
    // The front entry is fetched anew on each pass because destroying a window shortens the list
    // under the loop.
    void TearDown() override {
        while (!OpenInfoPrompts().empty()) OpenInfoPrompts().front()->DestroyWindow();
        SetInfoPromptFinder(nullptr);
        MainFrameFixture::TearDown();
    }
    CDlgAutoInfoPrompt* Prompt() { return dynamic_cast<CDlgAutoInfoPrompt*>(FindOrCreateInfoPrompt(true)); }
    // received: the bytes of the answer that arrived (all of them when 0).
    static LRESULT Push(CWnd* prompt, const Bytes& answer, uintptr_t state = kCommDataComplete, DWORD received = 0) {
        // SendMessage returns only after the handler has run, so the record on the stack and the
        // pointer into the answer outlast the pop-up's reading of them.
        CommNotify record;
        record.m_dwEvent = 32;
        record.m_state = state;
        record.m_dwTotal = static_cast<DWORD>(answer.size());
        record.m_dwReceived = received ? received : record.m_dwTotal;
        record.m_pData = answer.data();
        return prompt->SendMessage(g_uMsgCommData, 0, reinterpret_cast<LPARAM>(&record));
    }
    // The default of -1 tells a missing key from a stored 0.
    int RingValue(const char* key) { return static_cast<int>(GetPrivateProfileInt("PROMP", key, -1, ring.GetString())); }
    // Scans row by row for the first pixel that hits the text and steps two pixels inwards, off
    // the edge. The result (-1, -1) means no text within 300 by 300, an area larger than the 250
    // by 150 client area.
    CPoint TextPoint(CDlgAutoInfoPrompt* prompt) {
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 300; ++x)
                if (prompt->HitAt(CPoint(x, y)) == CDlgAutoInfoPrompt::kHitText) return CPoint(x + 2, y + 2);
        return CPoint(-1, -1);
    }
    // A press on the text (the pop-up acts on the press, and may be gone
    // before a release).
    static void PressText(CDlgAutoInfoPrompt* prompt, CPoint point) {
        prompt->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
    }
    int Sent(WPARAM code) {
        int n = 0;
        for (const auto& r : child->received) n += r.message == g_uMsgCompileDragData && r.wParam == code;
        return n;
    }
    mainframetest::RecordingChild* child = nullptr;
    CString ring;
};

TEST_F(InfoPromptTest, PushedItemsGoIntoTheRingOnceEachAndListNewestFirst) {
    CDlgAutoInfoPrompt* prompt = Prompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(FindOrCreateInfoPrompt(true), prompt) << "one pop-up";
    Push(prompt, PushedItem("[公告]甲公司停牌", 7));
    EXPECT_EQ(RingValue("LISTCOUNT"), 20) << "a new ring of 20";
    // LIST holds the slot the next item goes into, not the last one written: the first item lies
    // in slot 0 and LIST becomes 1.
    EXPECT_EQ(RingValue("LIST"), 1);
    EXPECT_EQ(PendingInfoItemIndex(), 7);
    // The same title again only repaints; a new one takes the next slot.
    Push(prompt, PushedItem("[公告]甲公司停牌", 8));
    EXPECT_EQ(RingValue("LIST"), 1);
    Push(prompt, PushedItem("乙公司复牌"));
    EXPECT_EQ(RingValue("LIST"), 2);
    // Short, incomplete and foreign answers change nothing.
    Push(prompt, PushedItem("丙", 0, "", 339));
    Push(prompt, PushedItem("丁"), 0);
    Push(prompt, PushedItem("己", 9), kCommDataComplete, 339);  // one byte still on its way
    Bytes foreign = PushedItem("戊");
    StoreUnaligned<WORD>(foreign.data(), 0x0905);
    Push(prompt, foreign);
    EXPECT_EQ(RingValue("LIST"), 2);
    EXPECT_EQ(PendingInfoItemIndex(), 0);
    EXPECT_EQ(prompt->Item().Title(), "乙公司复牌");

    const auto records = ReadPromptList(ring.GetString());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->Title(), "乙公司复牌");
    EXPECT_EQ(records[1]->Title(), "[公告]甲公司停牌");
}

TEST_F(InfoPromptTest, TheRingWrapsAndADamagedHeadStartsItAgain) {
    InfoPromptRecord record;
    std::strcpy(reinterpret_cast<char*>(record.bytes + 95), "末条");
    struct {
        const char* count;
        const char* next;
        const char* key;
        int after;
    } cases[] = {{"20", "19", "19", 0}, {"20", "5", "5", 6}, {"20", "5000", "0", 1}, {"-3", "2", "2", 3}, {"0", "0", "0", 1}};
    // After slot 19 of 20 the next would be 20, which wraps to 0. A next slot of 5000 lies outside
    // the ring, so slot 0 is written and LIST becomes 1. A count of -3 does not spoil the next
    // slot 2, which is used and moves on to 3.
    for (const auto& c : cases) {
        // Each case needs a new file, otherwise slots filled by an earlier case could satisfy the
        // checks.
        files::DeleteFile(ring.str());
        WritePrivateProfileString("PROMP", "LISTCOUNT", c.count, ring.GetString());
        WritePrivateProfileString("PROMP", "LIST", c.next, ring.GetString());
        ASSERT_TRUE(SavePromptRecord(ring.GetString(), record)) << c.count << "/" << c.next;
        EXPECT_EQ(RingValue("LIST"), c.after) << c.count << "/" << c.next;
        char value[8] = {};
        GetPrivateProfileString("PROMP", c.key, "", value, sizeof value, ring.GetString());
        EXPECT_STRNE(value, "") << "slot " << c.key;
        const auto records = ReadPromptList(ring.GetString());
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records[0]->Title(), "末条") << "the newest is listed first";
    }
    EXPECT_FALSE(SavePromptRecord("", record));
}

TEST_F(InfoPromptTest, HeadingAndTextOfEachMode) {
    CDlgAutoInfoPrompt* prompt = Prompt();
    // The text starts after the first ], and there is a heading only when a [ stands before it: in
    // 甲]乙[丙 the ] comes first, so the heading is empty and 乙[丙 remains. What precedes the [ is
    // dropped, like the 甲 of the third case.
    const struct {
        const char* title;
        const char* heading;
        const char* text;
    } cases[] = {{"[公告]甲公司停牌", "公告", "甲公司停牌"},
                 {"甲公司停牌", "", "甲公司停牌"},
                 {"  甲[乙]丙  ", "乙", "丙"},
                 {"甲]乙[丙", "", "乙[丙"}};
    for (const auto& c : cases) {
        prompt->SetPromptText(c.title);
        const auto [heading, text] = prompt->ShownTexts();
        EXPECT_EQ(heading, c.heading) << c.title;
        EXPECT_EQ(text, c.text) << c.title;
    }
    prompt->ShowLabelPrompt("三条新资讯", "http://example.invalid/news", nullptr);
    EXPECT_EQ(prompt->ShownTexts(), (std::pair<CString, CString>{"信息速递", "三条新资讯"}));
}

TEST_F(InfoPromptTest, ItSitsAtTheMainWindowsLowerRightCorner) {
    CDlgAutoInfoPrompt* prompt = Prompt();
    CRect area, client, window;
    main->GetWindowRect(&area);
    prompt->GetClientRect(&client);
    prompt->GetWindowRect(&window);
    EXPECT_EQ(client.Size(), CSize(250, 150)) << "the background's size";
    // The offsets use the client size, not the window size: with a main window ending at x 1000
    // and y 700, the pop-up's corner is at 746, 524.
    EXPECT_EQ(window.left, area.right - client.Width() - 4);
    EXPECT_EQ(window.top, area.bottom - client.Height() - 26);
    EXPECT_TRUE(prompt->IsWindowVisible());
}

TEST_F(InfoPromptTest, AClickOnTheTextOpensWhatItAnnounces) {
    // Alert mode: the stock, then its period; the pop-up stays.
    CDlgAutoInfoPrompt* prompt = Prompt();
    StockInfo stock{};
    stock.m_code.m_wMarket = 0x1101;
    std::memcpy(stock.m_code.m_szCode, "600000", 6);
    const BYTE period[4] = {5, 0, 2, 0};
    prompt->ShowAlert(stock, period, "[预警：浦发银行]条件：突破");
    SimulateClick(prompt, TextPoint(prompt));
    EXPECT_EQ(Sent(0x1000), 1);
    EXPECT_EQ(child->labelCode, "600000");
    EXPECT_EQ(Sent(0x1017), 1);
    ASSERT_EQ(OpenInfoPrompts().size(), 1u) << "an alert stays";

    // Label mode: the address goes to the frame, and the pop-up closes.
    prompt->DestroyWindow();
    prompt = Prompt();
    prompt->ShowLabelPrompt("新资讯", "http://example.invalid/a", nullptr);
    PressText(prompt, TextPoint(prompt));
    EXPECT_EQ(Sent(0x100B), 1);
    EXPECT_TRUE(OpenInfoPrompts().empty());
}

TEST_F(InfoPromptTest, AnItemsClickNamesItsColumnInTheInfoTree) {
    // The opener below captures nothing, so it can only count in a static. The reset on the next
    // line matters when the test is repeated in one process.
    static int opened = 0;
    opened = 0;
    const InfoTreePageOpener previous = SetInfoTreePageOpener([](const InfoTreePageList& page) {
        EXPECT_EQ(page.mode, 2);
        EXPECT_EQ(page.displayModeAfter, std::optional<int>(1)) << "a pop-up with an item shows items";
        ++opened;
        return true;
    });
    const CString tree = GetDirectory(DIR_SETTING) + "InfoTree.ini";
    const struct {
        const char* path;
        const char* key;
    } cases[] = {{"Info\\每日要闻.txt", "每日要闻"}, {"Info\\a=b[c]\r\n.txt", "abc"}, {"Info\\[=].txt", ""}};
    // The key is the file name without folder and extension, and without =, [, ] and line breaks,
    // which would upset an ini entry. So a=b[c] with a line break becomes abc, and [=] leaves
    // nothing.
    for (const auto& c : cases) {
        EXPECT_EQ(PromptColumnKey(c.path), c.key) << c.path;
        // A file left by the previous case would make the no-file check of the empty key fail.
        files::DeleteFile(tree.str());
        CDlgAutoInfoPrompt* prompt = Prompt();
        Push(prompt, PushedItem("新资讯", 3, c.path));
        PressText(prompt, TextPoint(prompt));
        EXPECT_TRUE(OpenInfoPrompts().empty()) << "the pop-up closes";
        char value[256] = {};
        if (*c.key) {
            GetPrivateProfileString("_系统信息_", c.key, "", value, sizeof value, tree.GetString());
            EXPECT_EQ(CString(value), CString(c.key) + "\\" + c.key + ";" + c.key + "\\%s");
        } else {
            EXPECT_FALSE(files::IsFile(tree.str())) << "an empty key writes nothing";
        }
    }
    SetInfoTreePageOpener(previous);
    // All three cases open the page, the one with the empty key included, although it stores no
    // column.
    EXPECT_EQ(opened, 3);
}

}  // namespace
