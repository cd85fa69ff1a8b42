// The page's wheel: chart pages turn notches into Page Up and Page Down,
// single-cut pages into Up and Down, and a wheel over another page goes to
// that page once.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/TestInput.h"
#include "platform/ui/WindowFromPoint.h"
#include "tests/frames/pages/PageFixture.h"

namespace {

using pagetest::PageFixture;

// A page that keeps the keys it is sent.
class KeyPage : public CViewCutPage {
public:
    std::vector<UINT> keys;
    int HandleKeyDown(UINT key, UINT, UINT) override {
        keys.push_back(key);
        return 1;
    }
};

using PageWheelTest = PageFixture;

TEST_F(PageWheelTest, NotchesBecomePagingKeysOnChartPagesAndLineKeysInSingleCut) {
    KeyPage* page = NewPage<KeyPage>();
    struct Case {
        int contentKind;
        bool singleCut;
        short delta;
        std::vector<UINT> keys;
    };
    pagetest::FakeObject cut;
    const std::vector<Case> cases = {
        {4, false, 240, {VK_PRIOR, VK_PRIOR}},
        {3, false, -120, {VK_NEXT}},
        {4, false, -119, {}},  // less than a notch
        {1, true, -240, {VK_DOWN, VK_DOWN}},
        {1, false, 120, {}},  // a table page without a single cut keeps it
    };
    for (const Case& c : cases) {
        page->keys.clear();
        page->m_nContentKind = c.contentKind;
        page->m_pMainCut = c.singleCut ? &cut : nullptr;
        EXPECT_FALSE(page->OnMouseWheelPage(CViewCutPage::kForwardedWheel, c.delta, 0, 0));
        ProcessPendingEvents();
        EXPECT_EQ(page->keys, c.keys) << c.contentKind << " " << c.delta;
    }
    page->m_pMainCut = nullptr;
}

TEST_F(PageWheelTest, AWheelOverAnotherPageGoesThereOnce) {
    KeyPage* left = NewPage<KeyPage>(nullptr, CRect(0, 0, 200, 200));
    KeyPage* right = NewPage<KeyPage>(nullptr, CRect(200, 0, 400, 200));
    left->m_nContentKind = right->m_nContentKind = 4;
    CPoint over(300, 100);
    frame->ClientToScreen(&over);
    ASSERT_EQ(::WindowFromPoint(POINT{over.x, over.y}), right->GetSafeHwnd());
    EXPECT_TRUE(left->OnMouseWheelPage(0, 120, over.x, over.y));
    ProcessPendingEvents();  // the wheel reaches the other page
    ProcessPendingEvents();  // and its key
    EXPECT_TRUE(left->keys.empty());
    EXPECT_EQ(right->keys, std::vector<UINT>{VK_PRIOR});
}

}  // namespace
