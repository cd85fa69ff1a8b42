// Page views over the demo program folder, offline: the local data channel
// answers requests as the program does without a server; the answers are
// caught and handed to a page view as the connection's messages would be.
#pragma once

#include "PageFixture.h"

#include <memory>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "frames/FormulaLibraryStartup.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/pages/CutStockTrend.h"
#include "data/CVqDisk.h"
#include "data/LocalDataChannel.h"
#include "data/MarketRegistry.h"
#include "data/SnapshotFiles.h"
#include "chart/framework/FrameDataAccess.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "tests/support/TestSupport.h"
#include "tools/demodata/DemoDataMaker.h"

namespace pagetest {

inline std::vector<std::vector<BYTE>>& CapturedAnswers() {
    static std::vector<std::vector<BYTE>> answers;
    return answers;
}

inline bool CaptureAnswer(DWORD, UINT, CommNotify* event) {
    if (event->m_state == kCommDataComplete && event->m_pData)
        CapturedAnswers().emplace_back(event->m_pData, event->m_pData + event->m_dwTotal);
    return true;
}

// Makes the demo folder in home and opens its market as the program does
// offline: snapshot files, colours, the formula library, the local channel
// (connected, its handle in *handle) whose answers are caught.
inline void OpenDemoMarket(const std::string& home, const demodata::DemoOptions& options, DWORD* handle) {
    ASSERT_EQ(demodata::MakeDemoFolder(home, options, nullptr), demodata::DemoResult::Made);
    ASSERT_GT(OpenAllFenFiles(), 0);
    GetEnvironment()->InitColorsAndFonts();
    WireFormulaLibrary();
    SetAnswerNotifySender(&CaptureAnswer);
    ASSERT_EQ(GetLocalDataChannel().Connect(1, handle), 1);
    SetLocalStoreHandle(*handle);
}

struct NoStocks : IHostDataOwner {
    void FillSteppingList(const CStockParam&, std::vector<StockInfo*>&) override {}
    StockInfo* GetNextStock(const StockInfo*) override { return nullptr; }
    StockInfo* GetPrevStock(const StockInfo*) override { return nullptr; }
    void RefreshPage(int, int) override {}
};

// A demo folder of 20 stocks a market and 20 days with today's minutes, its
// snapshot files open, the local channel connected and the intraday page
// installed.
struct DemoPageFixture : PageFixture {
    NoStocks owner;
    std::string home;
    DWORD handle = 0;
    std::unique_ptr<CFrameDataSinkBase> sink;

    void SetUpDemo(const char* scratchName) {
        PageFixture::SetUp();
        home = testsupport::MakeScratchDir(scratchName);
        SetProgramFolder(home.c_str());
        demodata::DemoOptions options;
        options.stocksPerMarket = 20;
        options.dayCount = 20;
        options.minuteDays = 1;
        ASSERT_EQ(demodata::MakeDemoFolder(home, options, nullptr), demodata::DemoResult::Made);
        ASSERT_GT(OpenAllFenFiles(), 0);
        GetEnvironment()->InitColorsAndFonts();
        SetAnswerNotifySender(&CaptureAnswer);
        ASSERT_EQ(GetLocalDataChannel().Connect(1, &handle), 1);
        if (!GetFrameDataSink()) sink = std::make_unique<CFrameDataSinkBase>();
        InstallIntradayPage();
    }
    void TearDown() override {
        RegisterCutCreator(CutKind::Intraday, {});
        GetLocalDataChannel().Release(handle);
        SetAnswerNotifySender(nullptr);
        CloseAllFenFiles();
        sink.reset();
        PageFixture::TearDown();
    }
    // The Shanghai A-share of the code.
    static StockInfo* DemoStock(const char* text) {
        StockCode code{};
        code.m_wMarket = 0x1101;
        code.SetCodeText(text);
        return FindStock(&code, false);
    }
    // Shows the stock's intraday page (page id 96) in the page view; its
    // cut, or null.
    CCutStockTrend* ShowIntradayPage(CViewCutPage* page, const StockInfo* stock) {
        page->SetDataOwner(&owner);
        CStockParam request;
        request.Zero();
        request.m_lId = 96;
        request.m_code = stock->m_code;
        page->ShowPage(request, TRUE, FALSE, 0, FALSE);
        return dynamic_cast<CCutStockTrend*>(page->GetCurrentCut());
    }
    // Hands the answers to the page as the connection's messages (a copy: an
    // answer may lead to new requests whose answers are caught meanwhile).
    static void Deliver(CViewCutPage* page, std::vector<std::vector<BYTE>> answers) {
        for (const auto& answer : answers) {
            CommNotify notify;
            notify.m_dwEvent = kCommEventData;
            notify.m_state = kCommDataComplete;
            notify.m_pData = answer.data();
            notify.m_dwTotal = notify.m_dwReceived = static_cast<DWORD>(answer.size());
            page->SendMessage(g_uMsgCommData, 1, reinterpret_cast<LPARAM>(&notify));
        }
    }
};

}  // namespace pagetest
