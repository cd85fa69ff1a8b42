// The special information page: where it puts the plug-in's window, which
// relayed messages it takes, its title, and that it releases the plug-in's
// page once however it goes.
#include "pages/ViewSpecial.h"

#include <cstring>
#include <vector>

#include "PageFixture.h"
#include "app/ui/ProgramGlobals.h"
#include "platform/ui/Resources.h"

using namespace pagetest;

namespace {

// Counts the key messages that reach the window procedure and still passes every message on to the
// base class, so the page behaves as usual while it is being watched.
class RecordingSpecial : public CViewSpecial {
public:
    std::vector<UINT> keys;
    // Set by a test that wants the release count after the page is gone. The int it points at must
    // outlive the page; null means no report.
    int* releasesAtEnd = nullptr;
    ~RecordingSpecial() override {
        // This body runs before the CViewSpecial destructor, while the object can still answer
        // ReleaseCount().
        if (releasesAtEnd) *releasesAtEnd = ReleaseCount();
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_KEYDOWN || message == WM_CHAR) keys.push_back(message);
        return CViewSpecial::WindowProc(message, wParam, lParam);
    }
};

// A window message as a window relays it: id at byte 6, wParam at 10,
// lParam at 14.
std::vector<BYTE> Relayed(UINT message, uint32_t wParam) {
    // 18 bytes hold the id at 6, wParam at 10 and lParam at 14, four bytes each. lParam stays
    // zero.
    std::vector<BYTE> record(18, 0);
    // Offsets 6 and 10 are not multiples of four, so the fields are copied bytewise instead of
    // being written through a wider pointer.
    std::memcpy(record.data() + 6, &message, 4);
    std::memcpy(record.data() + 10, &wParam, 4);
    return record;
}

using ViewSpecialTest = PageFixture;

TEST_F(ViewSpecialTest, ThePluginWindowCoversTheContentWithItsOverlap) {
    auto* page = NewPage<RecordingSpecial>(nullptr, CRect(0, 0, 500, 400));
    page->Relayout(CRect(0, 0, 400, 300));  // no window yet: nothing
    CWnd plugin;
    ASSERT_TRUE(plugin.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 10, 20, 20), page, 7));
    page->SetPluginWindow(&plugin);
    page->Relayout(CRect(0, 0, 400, 300));
    CRect placed;
    plugin.GetWindowRect(&placed);
    page->ScreenToClient(&placed);
    // The content 0..400 by 0..300 grows by 4 at the left and top and by 2 at the right and
    // bottom, hence 402 + 4 = 406 wide and 302 + 4 = 306 high.
    EXPECT_EQ(placed, CRect(-4, -4, 402, 302)) << "406 x 306 from (-4, -4)";
    page->MoveWindow(0, 0, 300, 200);  // a size change follows the content rectangle
    plugin.GetWindowRect(&placed);
    page->ScreenToClient(&placed);
    const CRect content = page->GetContentRect();
    EXPECT_EQ(placed, CRect(content.left - 4, content.top - 4, content.right + 2, content.bottom + 2));
    // The plug-in window is a local of this test, so the page must drop its pointer before that
    // window goes.
    page->SetPluginWindow(nullptr);
}

TEST_F(ViewSpecialTest, OnlyEscapeAndCharactersAreResent) {
    auto* page = NewPage<RecordingSpecial>();
    struct Case {
        WPARAM wParam;
        UINT message;
        uint32_t key;
        LRESULT answer;
        bool resent;
    } cases[] = {
        {g_uMsgCommData, WM_KEYDOWN, 'A', 0, false},
        {g_uMsgCommData, WM_KEYDOWN, VK_ESCAPE, 1, true},
        {g_uMsgCommData, WM_CHAR, 'x', 1, true},
        {g_uMsgCommData, WM_KEYUP, VK_ESCAPE, 0, false},
        {0, WM_CHAR, 'x', 0, false},  // not a relayed window message
    };
    for (const Case& c : cases) {
        // Without this, a key resent in an earlier case would be counted again here.
        page->keys.clear();
        std::vector<BYTE> record = Relayed(c.message, c.key);
        EXPECT_EQ(page->OnCommData(c.wParam, reinterpret_cast<LPARAM>(record.data())), c.answer) << c.message;
        EXPECT_EQ(page->keys.size(), c.resent ? 1u : 0u) << c.message << " " << c.key;
    }
    // A null record is answered with 0, like a message the page does not take.
    EXPECT_EQ(page->OnCommData(g_uMsgCommData, 0), 0);
}

TEST_F(ViewSpecialTest, TheTitleIsTheResourceUpToItsLineBreak) {
    RegisterStringResource(47101, "特色资料\n资料");
    RegisterStringResource(47102, "特色资料浏览");
    auto* page = NewPage<RecordingSpecial>();
    EXPECT_EQ(page->GetTitle(), CString());
    page->SetTitleId(47101);
    EXPECT_EQ(page->GetTitle(), CString("特色资料"));
    page->SetTitleId(47102);
    EXPECT_EQ(page->GetTitle(), CString("特色资料浏览"));
}

TEST_F(ViewSpecialTest, ThePluginPageIsReleasedOnceWhenThePageGoes) {
    // Starting at -1 tells a destructor that never ran apart from a page that released nothing.
    int releases = -1;
    auto* page = NewPage<RecordingSpecial>();
    page->releasesAtEnd = &releases;
    // The count is written by the destructor, so the page has to be deleted within this call and
    // must not be used after it.
    page->DestroyWindow();  // WM_DESTROY, WM_NCDESTROY, the destructor
    EXPECT_EQ(releases, 1);
}

}  // namespace
