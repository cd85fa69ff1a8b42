#include "comm/RequestMirror.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/PageStockView.h"
#include "data/StockInfo.h"
#include "platform/HandleRegistry.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

namespace {

class RecordingView : public IPageStockView {
public:
    std::vector<UINT> keys;
    // Returns 7, a value no other path in these tests gives, so a 7 from SendViewRequest proves
    // the view's own result was passed through.
    LRESULT SetPageStock(UINT key, const StockInfo*, int show, int flags) override {
        EXPECT_EQ(1, show);
        EXPECT_EQ(0, flags);
        keys.push_back(key);
        return 7;
    }
};

// The relay target: keeps what each relay carried while the send lasted.
class RelayTarget : public CWnd {
public:
    // Holds copies, not pointers, because the tests look at the record and block after the send
    // has returned and the block's handle no longer resolves.
    struct Relay {
        WPARAM wParam;
        RelayMessageRecord record;
        RelayStockBlock block;
    };
    std::vector<Relay> relays;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        static const UINT commData = RegisterWindowMessage("NUV Comm Data");
        if (message == commData) {
            Relay r{wParam, *reinterpret_cast<const RelayMessageRecord*>(lParam), {}};
            // The handle has to be resolved inside the message handler. If it does not resolve,
            // the block stays zeroed and the later field comparisons fail.
            if (auto* block = handles::ResolveAs<RelayStockBlock>(r.record.m_hBlock)) r.block = *block;
            relays.push_back(r);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class RequestMirrorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
        ASSERT_TRUE(target.CreateEx(0, nullptr, "target", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
        app.m_pMainWnd = &main;
        stock.m_code.m_wMarket = 0x1101;
        stock.m_code.SetCodeText("600000");
        std::strcpy(stock.m_szName, "浦发银行");
        std::strcpy(stock.m_szShortCode, "PFYH");
        stock.m_lPrevClose = 1234;
        stock.m_lAvgVolume5 = 5678;
    }
    // The application lets go of the main window before that window is destroyed, so it never
    // points at a dead one.
    void TearDown() override {
        app.m_pMainWnd = nullptr;
        target.DestroyWindow();
        main.DestroyWindow();
    }
    CWinApp app{"relay"};
    CWnd main;
    RelayTarget target;
    RecordingView view;
    StockInfo stock;
    CRequestMirror mirror;
};

}  // namespace

TEST_F(RequestMirrorTest, WithoutTargetTheViewTakesTheStock) {
    EXPECT_EQ(0, mirror.SendViewRequest(nullptr, 13, &stock, ""));
    EXPECT_EQ(7, mirror.SendViewRequest(&view, 13, &stock, ""));
    EXPECT_EQ(std::vector<UINT>{13}, view.keys);
    EXPECT_TRUE(target.relays.empty());
}

// A set target alone silences both receivers: the result is 0, the view gets no key and nothing is
// relayed. With kViewsTakeStock the same call reaches both, and the view's 7 is the result.
TEST_F(RequestMirrorTest, ATargetKeepsTheStockUnlessViewsMayTakeIt) {
    mirror.m_hTarget = target.GetSafeHwnd();
    EXPECT_EQ(0, mirror.SendViewRequest(&view, 13, &stock, ""));
    EXPECT_TRUE(view.keys.empty());
    EXPECT_TRUE(target.relays.empty());

    mirror.m_dwOptions = CRequestMirror::kViewsTakeStock;
    EXPECT_EQ(7, mirror.SendViewRequest(&view, 34, &stock, ""));
    EXPECT_EQ(std::vector<UINT>{34}, view.keys);
    ASSERT_EQ(1u, target.relays.size());
    const RelayTarget::Relay& r = target.relays[0];
    EXPECT_EQ(static_cast<WPARAM>(RegisterWindowMessage("NUV Comm Data")), r.wParam);
    EXPECT_EQ(HandleFromHwnd(main.GetSafeHwnd()), r.record.m_hMainWindow);
    EXPECT_EQ(34u, r.record.m_nKey);
    EXPECT_EQ(CString("600000"), r.block.m_code.GetCode());
    EXPECT_STREQ("浦发银行", r.block.m_szName);
    EXPECT_STREQ("PFYH", r.block.m_szShortCode);
    EXPECT_EQ(1234, r.block.m_lPrevClose);
    // The stock's m_lAvgVolume5 travels as the block's m_lFiveDayVolume.
    EXPECT_EQ(5678, r.block.m_lFiveDayVolume);
    // The block's handle lives only while the send lasts.
    EXPECT_EQ(nullptr, handles::Resolve(r.record.m_hBlock));

    // A status byte also lets the view take it; without a main window
    // nothing is relayed and the result is 0.
    mirror.m_dwOptions = 0;
    // The view's log grows to two keys although the result is 0, so here the return value does not
    // tell whether the view was called.
    mirror.m_status[3] = 1;
    app.m_pMainWnd = nullptr;
    EXPECT_EQ(0, mirror.SendViewRequest(&view, 13, &stock, ""));
    EXPECT_EQ(2u, view.keys.size());
    EXPECT_EQ(1u, target.relays.size());
}
