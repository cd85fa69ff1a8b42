// Server answers and drag messages through a page, its sibling views, its
// partner and its child panes.
#include "PageFixture.h"

#include <cstring>

#include "app/PacketRecords.h"
#include "app/ui/ProgramGlobals.h"
#include "comm/CommConnection.h"
#include "comm/CommManager.h"
#include "platform/HandleRegistry.h"

using namespace pagetest;

namespace {

struct DispatchFixture : PageFixture {
    CommNotify quote;
    LRESULT SendAnswer(CWnd* page, WPARAM wParam = 1) {
        return page->SendMessage(g_uMsgCommData, wParam, reinterpret_cast<LPARAM>(&quote));
    }
    // A page with a current chart object, so that quote answers reach its objects.
    FakeObject* Content(CViewCutPage* page) {
        FakeObject* o = AddFake(page, CRect(0, 0, 10, 10));
        page->m_pCurrentCut = o;
        return o;
    }
};

TEST_F(DispatchFixture, OneAnswerReachesSiblingsPartnerAndPanesOnce) {
    CViewCutPage* a = NewPage();
    FakeObject* aObj = AddFake(a, CRect(0, 0, 10, 10));  // A has no current object
    CViewCutPage* b = NewPage();
    CViewCutPage* c = NewPage();
    CViewCutPage* p = NewPage();
    CViewCutPage* d = NewPage();
    FakeObject* bObj = Content(b);
    FakeObject* cObj = Content(c);
    FakeObject* pObj = Content(p);
    FakeObject* dObj = Content(d);
    // P and D are not frame views of their own here: they stand beside the frame.
    frame->RemovePageView(p->GetSafeHwnd());
    frame->RemovePageView(d->GetSafeHwnd());
    a->SetPartnerView(p);
    a->AddChildPane(d);
    c->DestroyWindow();  // dead entry: skipped, never read

    EXPECT_EQ(-2, SendAnswer(a));
    EXPECT_EQ(0, aObj->quoteAnswers);
    EXPECT_EQ(1, bObj->quoteAnswers);
    EXPECT_EQ(1, pObj->quoteAnswers);
    EXPECT_EQ(1, dObj->quoteAnswers);
    (void)cObj;

    // Destroying the partner and the pane clears both sides of each link.
    p->DestroyWindow();
    d->DestroyWindow();
    EXPECT_EQ(nullptr, a->GetPartner());
    EXPECT_TRUE(a->GetChildPanes().empty());
    EXPECT_EQ(-2, SendAnswer(a));
    EXPECT_EQ(2, bObj->quoteAnswers);
}

TEST_F(DispatchFixture, APageThatIsSiblingAndPartnerGetsTheAnswerTwice) {
    CViewCutPage* a = NewPage();
    CViewCutPage* b = NewPage();
    FakeObject* bObj = Content(b);
    a->SetPartnerView(b);
    SendAnswer(a);
    EXPECT_EQ(2, bObj->quoteAnswers);
}

TEST_F(DispatchFixture, HiddenObjectsGetNoQuotesAndTheMainCutGetsWParamZero) {
    CViewCutPage* a = NewPage();
    FakeObject* shown = Content(a);
    FakeObject* hidden = AddFake(a, CRect(0, 0, 5, 5));
    hidden->SetVisibleFlag(0);
    SendAnswer(a);
    EXPECT_EQ(1, shown->quoteAnswers);
    EXPECT_EQ(0, hidden->quoteAnswers);

    CViewCutPage* single = NewPage();
    FakeObject* cut = AddFake(single, CRect(0, 0, 5, 5));
    single->m_pMainCut = cut;
    EXPECT_EQ(7, single->DispatchAnswer(0, reinterpret_cast<LPARAM>(&quote)));
    SendAnswer(single, 1);
    ASSERT_EQ(2u, cut->answerWParams.size());
    EXPECT_EQ(0u, cut->answerWParams.back());
}

TEST_F(DispatchFixture, InformationAnswersReachEveryObjectAndThePartnersPanel) {
    // The information connection: answers on its handle take the information road.
    CCommManager* manager = GetCommManager();
    if (!manager->GetConnection(3)) manager->CreateChannel(3, 0x40009999, kServerTypeInfo, nullptr, 0);
    CCommConnection* info = manager->GetConnection(3);
    ASSERT_NE(info, nullptr);
    const DWORD kept = info->m_hHandle;
    info->m_hHandle = 0x33;
    CViewCutPage* a = NewPage();
    FakeObject* shown = Content(a);
    FakeObject* hidden = AddFake(a, CRect(0, 0, 5, 5));
    hidden->SetVisibleFlag(0);
    CViewCutPage* partner = NewPage();
    FakeObject* panel = AddFake(partner, CRect(0, 0, 5, 5));
    partner->m_pPanelObj = panel;
    frame->RemovePageView(partner->GetSafeHwnd());
    a->SetPartnerView(partner);

    CommNotify notice{};
    notice.m_hConnection = 0x33;
    notice.m_state = kCommDataComplete;
    EXPECT_EQ(0, a->DispatchAnswer(0, reinterpret_cast<LPARAM>(&notice)));
    EXPECT_EQ(1, shown->infoAnswers);
    EXPECT_EQ(1, hidden->infoAnswers);  // hidden objects get information answers
    EXPECT_EQ(1, panel->infoAnswers);
    EXPECT_EQ(0, shown->quoteAnswers + hidden->quoteAnswers);

    notice.m_state = 0;  // not yet complete: dropped
    EXPECT_EQ(0, a->DispatchAnswer(0, reinterpret_cast<LPARAM>(&notice)));
    EXPECT_EQ(1, shown->infoAnswers);
    info->m_hHandle = kept;
}

TEST_F(DispatchFixture, DragMessagesReachTheCurrentObjectOfTheCurrentPage) {
    CViewCutPage* a = NewPage();
    FakeObject* o = Content(a);
    frame->m_hCurrentPage = a->GetSafeHwnd();
    static const UINT drag = RegisterWindowMessage("Compile Drag Data");
    int data = 5;
    const LPARAM lp = reinterpret_cast<LPARAM>(&data);
    EXPECT_EQ(0, a->SendMessage(drag, 4113, lp));
    EXPECT_TRUE(o->messages.empty());
    EXPECT_EQ(0, a->SendMessage(drag, 4105, lp));
    EXPECT_EQ(9, a->SendMessage(drag, 4118, lp));
    EXPECT_EQ(9, a->SendMessage(drag, 77, lp));
    ASSERT_EQ(3u, o->messages.size());
    EXPECT_EQ((std::pair<WPARAM, LPARAM>(0x1000, lp)), o->messages[0]);
    EXPECT_EQ((std::pair<WPARAM, LPARAM>(4118, lp)), o->messages[1]);
    EXPECT_EQ(77u, o->messages[2].first);
    EXPECT_NE(lp, o->messages[2].second);  // wrapped in the 14-byte record

    // The record's 32-bit slot names the data through a handle, whatever the
    // address; the handle lives as long as the call.
    struct Record {
        uint32_t size, zero, data;
        uint16_t tail;
    } __attribute__((packed)) seen{};
    void* resolved = nullptr;
    o->onMessage = [&](WPARAM, LPARAM record) {
        std::memcpy(&seen, reinterpret_cast<const void*>(record), sizeof seen);
        resolved = handles::Resolve(seen.data);
    };
    for (LPARAM address : {lp, static_cast<LPARAM>(0x7ffd21e43c38)}) {
        EXPECT_EQ(9, a->SendMessage(drag, 77, address));
        EXPECT_EQ(14u, seen.size);
        EXPECT_EQ(0u, seen.zero);
        EXPECT_EQ(0, seen.tail);
        EXPECT_EQ(reinterpret_cast<void*>(address), resolved);
        EXPECT_EQ(nullptr, handles::Resolve(seen.data));
    }
    o->onMessage = nullptr;
    o->messages.resize(3);

    // No data: the current object gets its formula update with the page.
    EXPECT_EQ(0, a->SendMessage(drag, 77, 0));
    ASSERT_EQ(1u, o->formulaUpdates.size());
    EXPECT_EQ(a, o->formulaUpdates[0].host);
    EXPECT_EQ(nullptr, o->formulaUpdates[0].formula);

    frame->m_hCurrentPage = nullptr;  // not the current page: nothing
    EXPECT_EQ(0, a->SendMessage(drag, 4118, lp));
    EXPECT_EQ(3u, o->messages.size());
}

TEST_F(PageFixture, WorkerStopsWhenAskedAndIsNeverKilled) {
    CViewCutPage* a = NewPage();
    std::atomic<int> polls{0};
    a->StartWorker([&](const std::atomic<bool>& stop) {
        while (!stop) {
            ++polls;
            std::this_thread::yield();
        }
    });
    EXPECT_TRUE(a->WorkerRunning());
    EXPECT_TRUE(a->StopWorker(5000));
    EXPECT_FALSE(a->WorkerRunning());
    EXPECT_TRUE(a->StopWorker(0));  // none runs
}

TEST_F(PageFixture, ActiveChildFrameOfADestroyedFrameIsNull) {
    SetCurrentChildFrame(frame);
    EXPECT_EQ(frame, GetActiveChildFrame());
    frame->DestroyWindow();
    EXPECT_EQ(nullptr, GetCurrentChildFrame());
    EXPECT_EQ(nullptr, GetActiveChildFrame());
}

}  // namespace
