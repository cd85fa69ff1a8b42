/*
 * Checks what the creation of page frames sets off and how frames are kept under their page names.
 * The first frame does the one-time work: startup steps, communication channels, saved cost
 * settings and the block index; a later frame must not repeat it. File names with a variant are
 * worked out again when a frame is created. The name registry decides whether a page may close, so
 * the tests make frames, name them and then look at the registry and at the messages the frames
 * recorded.
 */
#include <atomic>
#include <thread>

#include "app/BlockFileNames.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/painter/MoveCostData.h"
#include "comm/CommManager.h"
#include "data/MarketInfo.h"
#include "data/MarketRegistry.h"
#include "data/MarketType.h"
#include "frames/FrameCreation.h"
#include "chart/framework/PageNameMap.h"
#include "platform/GuiTask.h"
#include "tests/frames/MainFrameFixture.h"

using namespace mainframetest;

namespace {

struct FrameCreationTest : MainFrameFixture {
    // Counts messages whose id and wParam are both g_uMsgGetNuvMain. The same message with another
    // wParam is not the startup call and is left out.
    int StartupMessages(const RecordingChild* child) const {
        int n = 0;
        for (const Received& r : child->received) n += r.message == g_uMsgGetNuvMain && r.wParam == g_uMsgGetNuvMain;
        return n;
    }
    // Despite its name, GetPageRecord acts on the name in the record: the frame is entered under
    // it and leaves the name it had before.
    void Name(RecordingChild* child, const char* name) {
        PageRecord record;
        record.m_strName = name;
        child->GetPageRecord(&record);
    }
};

// With "a.b.c" and "V" the split is at the first dot, giving "a_V.b.c". A name without a dot gets
// the variant at its end, and an empty variant changes nothing.
TEST(VariantFileNameTest, VariantGoesBeforeTheFirstDot) {
    const struct {
        const char* base;
        const char* variant;
        const char* expected;
    } cases[] = {{"dynnews.ini", "", "dynnews.ini"},
                 {"dynnews.ini", "ABC", "dynnews_ABC.ini"},
                 {"welcome.htm", "ABC", "welcome_ABC.htm"},
                 {"a.b.c", "V", "a_V.b.c"},
                 {"plain", "V", "plain_V"}};
    for (const auto& c : cases) EXPECT_EQ(CString(c.expected), VariantFileName(c.base, c.variant)) << c.base;
}

TEST_F(FrameCreationTest, NamesFollowTheVariantOfTheMenuFilter) {
    NewChild();
    EXPECT_EQ(CString("dynnews.ini"), GetTickerFileName());
    EXPECT_EQ(CString("welcome.htm"), GetWelcomePageName());
    testsupport::WriteFileBytes(home + "Setting/FilterMenu.cfg", "[VersionInfo]\r\nVerName=ABC\r\n");
    // The menu filter was written after the first frame had been made; creating another one is
    // what brings in the new variant.
    NewChild();
    EXPECT_EQ(CString("dynnews_ABC.ini"), GetTickerFileName());
    EXPECT_EQ(CString("welcome_ABC.htm"), GetWelcomePageName());
}

TEST_F(FrameCreationTest, OnlyTheFirstFrameWiresAndStartsUp) {
    // The installed steps of the layers above run once, with the wiring.
    static int catalogues = 0, marks = 0;
    catalogues = marks = 0;
    struct Steps {
        // Installed by a local object, so the destructor empties the list again even when an
        // ASSERT leaves the test early. The counters are static, which lets the lambdas use them
        // without a capture.
        Steps() { GetFrameStartupSteps() = {[] { ++catalogues; }, [] { ++marks; }}; }
        ~Steps() { GetFrameStartupSteps() = {}; }
    } installed;
    RecordingChild* first = NewChild();
    EXPECT_EQ(1, StartupMessages(first));
    EXPECT_EQ(1, catalogues);
    EXPECT_EQ(1, marks);
    const size_t channels = GetCommManager()->Channels().size();
    EXPECT_GT(channels, 0u);
    RecordingChild* second = NewChild();
    EXPECT_EQ(0, StartupMessages(second));
    EXPECT_EQ(1, catalogues);
    EXPECT_EQ(1, marks);
    EXPECT_EQ(channels, GetCommManager()->Channels().size());
    // A direct call finds the communication already set up and answers 0.
    EXPECT_EQ(0, InitCommunicationOnce(second->GetSafeHwnd()));
}

TEST_F(FrameCreationTest, TheFirstFrameLoadsTheSavedCostSettingsOnce) {
    // The profile is a file of this test. The application keeps a bare pointer into this string,
    // so the string must live until the pointer is cleared at the end.
    const std::string profile = home + "movecost.ini";
    app.m_pszProfileName = profile.c_str();
    MoveCostData saved;
    saved.mode = 2;
    ASSERT_TRUE(app.WriteProfileBinary("UserData", "MoveCostData", reinterpret_cast<const BYTE*>(&saved), sizeof saved));
    *GetMoveCostData() = MoveCostData{};
    // The live settings have just been reset, so a mode of 2 can come from the saved record and
    // nowhere else.
    NewChild();
    EXPECT_EQ(2, GetMoveCostData()->mode);
    EXPECT_EQ(11u, GetMoveCostColours()->layers.size());
    // Changed to 1 in memory while the file still says 2: a second load would bring the 2 back.
    GetMoveCostData()->mode = 1;
    NewChild();
    EXPECT_EQ(1, GetMoveCostData()->mode);
    *GetMoveCostData() = MoveCostData{};
    app.m_pszProfileName = nullptr;
}

TEST_F(FrameCreationTest, TheLastRegisteredPageStaysOpen) {
    RecordingChild* first = NewChild();
    Name(first, "行情");
    // The handle is kept because the window can be gone after the close; IsWindow then needs
    // nothing from the frame object.
    HWND firstWindow = first->GetSafeHwnd();
    // With one registered page the close is refused. Once "分析" is registered too, the same message
    // closes this one.
    first->SendMessage(WM_CLOSE);
    ASSERT_TRUE(::IsWindow(firstWindow));
    RecordingChild* second = NewChild();
    Name(second, "分析");
    first->SendMessage(WM_CLOSE);
    EXPECT_FALSE(::IsWindow(firstWindow));
    // Its name went with it.
    EXPECT_EQ(nullptr, FindFrameByPageName("行情"));
    EXPECT_EQ(1, CountRegisteredPageNames());
}

TEST_F(FrameCreationTest, ATakenNameGivesTheFirstFrame) {
    RecordingChild* first = NewChild();
    RecordingChild* second = NewChild();
    EXPECT_EQ(first, RegisterFrameByPageName("Page", first));
    // The call answers the frame that holds the name. "page" is the same name as "Page", so the
    // second frame gets the first one back and no entry is added.
    EXPECT_EQ(first, RegisterFrameByPageName("page", second));
    EXPECT_EQ(first, FindFrameByPageName("PAGE"));
    EXPECT_EQ(1, CountRegisteredPageNames());
    EXPECT_EQ(nullptr, RegisterFrameByPageName("x", nullptr));
    // A renamed frame leaves its old name.
    Name(second, "Old");
    Name(second, "New");
    EXPECT_EQ(nullptr, FindFrameByPageName("Old"));
    EXPECT_EQ(second, FindFrameByPageName("New"));
    // So does one whose page loses its name: a stale entry would count as a
    // second open page and let the last one close.
    Name(second, "");
    EXPECT_EQ(nullptr, FindFrameByPageName("New"));
    // What remains is the first frame's "Page".
    EXPECT_EQ(1, CountRegisteredPageNames());
}

}  // namespace

// The first frame fills the block market, whose first entry is BK0001, and connects block changes
// to the page frame.
TEST_F(FrameCreationTest, FirstFrameBuildsTheBlockIndexAndHearsBlockChanges) {
    // The local store starts once per process; tests run before this one in
    // the same process may have cleared the markets it made.
    if (!GetMarketInfo(kMarketBlockIndex)) CreateLocalMarkets();
    RecordingChild* first = NewChild();
    MarketInfo* blocks = GetMarketInfo(kMarketBlockIndex);
    ASSERT_NE(nullptr, blocks);
    ASSERT_GE(blocks->GetStockCount(), 1);
    EXPECT_EQ(CString("BK0001"), blocks->GetStock(0)->GetCode());

    // A change made on a worker reaches the active frame on the GUI thread.
    std::atomic<bool> done{false};
    std::thread worker([&] {
        NotifyBlockChange();
        done = true;
    });
    // The worker may be waiting for the GUI thread while the change is passed on, so the GUI is
    // served before the join.
    guitask::WaitServingGui([&] { return done.load(); }, std::chrono::seconds(10));
    worker.join();
    int changes = 0;
    // The change arrives as g_uMsgCompileData with wParam 45, and exactly one such message is
    // expected.
    for (const Received& r : first->received) changes += r.message == g_uMsgCompileData && r.wParam == 45;
    EXPECT_EQ(1, changes);
    // Takes the notifier out, so that a block change in a later test does not run it.
    SetBlockChangeNotifier(nullptr);
}
