#include "tools/demodata/DemoPages.h"

#include <memory>
#include <utility>

#include "app/DirectoryTable.h"
#include "app/PageFile.h"
#include "app/PageRecord.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"

namespace demodata {

namespace {

// A unit's content as the insert-content menu makes it: the sub-page's
// class, its page description and the menu command it came from.
struct UnitContent {
    const char* className;
    LONG kind;
    LONG kindBits;
    int contentId;
    WORD market = 0;           // 0: the first demo stock's
    const char* code = nullptr;
};

constexpr UnitContent kKLine{"CViewQuote", 105, 6 | (3 << 16), 40534};
constexpr UnitContent kIntraday{"CViewQuote", 96, 48, 40532};
constexpr UnitContent kReport{"CViewReport", 130, 0x8100, 40591};
constexpr UnitContent kQuotePanel{"CViewRight", 0, 40000, 40541};

struct DemoPage {
    const char* name;         // the page name the program asks for a stock
    const char* description;  // the registry's "描述"
    const UnitContent* units[4];  // one unit, or a 2 x 2 page of four
};

// The names the page-name tables give stock markets under the default
// window style, and a split page of four units.
constexpr DemoPage kPages[] = {
    {"股票技术", "个股K线图", {&kKLine}},
    {"股票分时", "个股分时图", {&kIntraday}},
    {"演示拆分", "报价、分时、K线和报价栏", {&kReport, &kIntraday, &kKLine, &kQuotePanel}},
};

// A unit that shows the first demo stock (or the given code) until a stock
// is handed to it.
PageFileRecord UnitRecord(const UnitContent& content, const StockCode* code = nullptr) {
    PageFileRecord record;
    record.description.m_lId = content.kind;
    record.description.m_lKind = content.kindBits;
    record.description.m_code.m_wMarket = 0x1101;
    record.description.m_code.SetCodeText(content.kind == 130 ? "000001" : "600000");
    if (code) record.description.m_code = *code;
    if (content.market) {
        record.description.m_code.m_wMarket = content.market;
        record.description.m_code.SetCodeText(content.code ? content.code : "");
    }
    record.className = content.className;
    record.hasExtra = true;
    record.isTabPage = true;
    record.layoutFlags = 32;
    record.contentId = content.contentId;
    return record;
}

// Two units one above the other, each half of the height.
PageFileRecord Column(const UnitContent& top, const UnitContent& bottom, const StockCode* code) {
    PageFileRecord record;
    record.splitMode = 1;
    record.splitSizes = {PackSplitRatio(0.5f), PackPaneSize(300, 0), PackPaneSize(400, 0), PackPaneSize(300, 0)};
    record.panes[0] = std::make_unique<PageFileRecord>(UnitRecord(top, code));
    record.panes[1] = std::make_unique<PageFileRecord>(UnitRecord(bottom, code));
    return record;
}

PageFileDocument PageDocument(const UnitContent* const (&units)[4], const StockCode* code = nullptr) {
    PageFileDocument document;
    if (!units[1]) {
        document.pages.push_back(UnitRecord(*units[0], code));
        return document;
    }
    PageFileRecord& root = document.pages.emplace_back();
    root.splitMode = 2;
    root.splitSizes = {PackPaneSize(400, 0), PackSplitRatio(0.5f), PackPaneSize(400, 0), PackPaneSize(600, 0)};
    root.panes[0] = std::make_unique<PageFileRecord>(Column(*units[0], *units[1], code));
    root.panes[1] = std::make_unique<PageFileRecord>(Column(*units[2], *units[3], code));
    return document;
}

// The right-hand panels of each market beside one another, as the
// insert-content menu's 股票信息, 港股信息, 期货信息 and 外汇信息 entries
// put them into units: the panels the tab strip beside a chart does not
// list.
constexpr UnitContent kOrderLevels{"CViewRight", 0, 40031, 40547};
constexpr UnitContent kFinance{"CViewRight", 0, 40030, 40546};
constexpr UnitContent kPlacing{"CViewRight", 0, 40032, 40548};
constexpr UnitContent kStockValue{"CViewRight", 0, 40034, 40550};
constexpr UnitContent kHkTextQuote{"CViewRight", 0, 40012, 40554};
constexpr UnitContent kHkBidAsk{"CViewRight", 0, 40013, 40558};
constexpr UnitContent kHkBuyNames{"CViewRight", 0, 40016, 40561};
constexpr UnitContent kHkStatic{"CViewRight", 0, 40019, 40564};
constexpr UnitContent kFuturesQuote{"CViewRight", 0, 40026, 40572};
constexpr UnitContent kFuturesTicks{"CViewRight", 0, 40025, 40573};
constexpr UnitContent kPriceStats{"CViewRight", 0, 40024, 40576};
constexpr UnitContent kFuturesPosition{"CViewRight", 0, 40028, 40577};
constexpr UnitContent kForexQuote{"CViewRight", 0, 40027, 40579};
constexpr UnitContent kForexTicks{"CViewRight", 0, 40010, 40580};
constexpr UnitContent kForexTrend{"CViewRight", 0, 40003, 40581};

// Server rankings as the insert-content menu's 排名报价表 entries put them
// into units: 今日涨幅排名 and 快速涨幅排名 of the Shanghai A shares, 今日量比排名,
// and the first demo block index's 联动板块.
constexpr UnitContent kRiseRanking{"CViewSortReport", 304, 0x0001, 40599, 0x1101, "000001"};
constexpr UnitContent kFastRiseRanking{"CViewSortReport", 304, 0x0004, 40600, 0x1101, "000001"};
constexpr UnitContent kVolumeRatioRanking{"CViewSortReport", 304, 0x0080, 40606, 0x1101, "000001"};
constexpr UnitContent kBlockRanking{"CViewBlockSortReport", 320, 0x0001, 40608, 0x110E, "1C0001"};
constexpr DemoPage kRankingPage{"演示排名", "涨幅、快速涨幅、量比和联动板块排名",
                                {&kRiseRanking, &kFastRiseRanking, &kVolumeRatioRanking, &kBlockRanking}};

// After the information page, so the pages listed before it keep their
// places in the 窗口 menu.
constexpr DemoPage kStockPanelPage{"个股面板", "买卖盘、财务、配股和值", {&kOrderLevels, &kFinance, &kPlacing, &kStockValue}};

struct PanelPage {
    WORD marketClass;
    DemoPage page;
};
constexpr PanelPage kPanelPages[] = {
    {0x2000, {"港股面板", "港股报价、买卖盘、静态数据和买方经纪", {&kHkTextQuote, &kHkBidAsk, &kHkStatic, &kHkBuyNames}}},
    {0x4000, {"期货面板", "期货报价、多空统计、价格统计和分笔", {&kFuturesQuote, &kFuturesPosition, &kPriceStats, &kFuturesTicks}}},
    {0x8000, {"外汇面板", "外汇报价、分笔、走势和K线", {&kForexQuote, &kForexTicks, &kForexTrend, &kKLine}}},
};

// The stock-information page the F10 key asks for by its short name: an
// information page of F10 kind, not a split page.
constexpr const char* kInfoPageName = "资料";
constexpr int kInfoPageTemplate = 28491;

PageFileDocument InfoPageDocument() {
    PageFileDocument document;
    PageFileRecord& record = document.pages.emplace_back();
    record.description.m_lId = 80;
    record.description.m_lKind = 96;
    record.description.m_code.m_wMarket = 0x1101;
    record.description.m_code.SetCodeText("600000");
    record.className = "CViewInfo";
    return document;
}

// The Level-2 page with its right and simple bars, on 600000's intraday
// chart.
constexpr const char* kLevel2PageName = "演示Level2";
constexpr int kLevel2PageTemplate = 29902;

PageFileDocument Level2PageDocument() {
    PageFileDocument document;
    PageFileRecord& record = document.pages.emplace_back();
    record.description.m_lId = 96;
    record.description.m_lKind = 48;
    record.description.m_code.m_wMarket = 0x1101;
    record.description.m_code.SetCodeText("600000");
    record.className = "CViewLevel2Quote";
    return document;
}

// Writes one page and its registry entry unless the registry names it or
// its file exists: 1 written, 0 left alone, -1 failed.
int WritePage(const char* name, const char* description, int templateId, const PageFileDocument& document) {
    const CString registry = GetDirectory(DIR_SELF_DIR) + kPageRegistryFile;
    const auto existing = ini::Load(registry.view());
    if (existing && existing->HasSection(name)) return 0;
    const CString file = GetPageFilePath(name);
    if (files::Exists(file.view())) return 0;
    if (!atomicfile::WriteFile(file.view(), WritePageFile(document))) return -1;
    const bool ok = ini::Update(registry.view(), [&](ini::IniDocument& doc) {
        return doc.SetValue(name, "页面ID", std::to_string(templateId)) && doc.SetValue(name, "描述", description);
    });
    return ok ? 1 : -1;
}

}  // namespace

int WriteDemoOtherMarketPages(const std::vector<StockCode>& firstCodes) {
    files::CreateFolderTree(GetDirectory(DIR_SELF_DIR).view());
    int written = 0;
    for (const StockCode& code : firstCodes) {
        const char* intraday = nullptr;
        const char* tech = nullptr;
        switch (code.m_wMarket & 0xF000) {
        case 0x2000: intraday = "港股实时", tech = "港股技术"; break;
        case 0x4000: intraday = "期货分时", tech = "期货技术"; break;
        case 0x8000: intraday = "外汇分时", tech = "外汇技术"; break;
        default: continue;
        }
        for (const auto& [name, content] : {std::pair{intraday, &kIntraday}, std::pair{tech, &kKLine}}) {
            PageFileDocument document;
            document.pages.push_back(UnitRecord(*content, &code));
            const int result = WritePage(name, content == &kKLine ? "K线图" : "分时图", kSplitPageId, document);
            if (result < 0) return -1;
            written += result;
        }
        for (const PanelPage& panels : kPanelPages) {
            if (panels.marketClass != (code.m_wMarket & 0xF000)) continue;
            const int result = WritePage(panels.page.name, panels.page.description, kSplitPageId,
                                         PageDocument(panels.page.units, &code));
            if (result < 0) return -1;
            written += result;
        }
    }
    return written;
}

int WriteDemoPages() {
    files::CreateFolderTree(GetDirectory(DIR_SELF_DIR).view());
    int written = 0;
    for (const DemoPage& page : kPages) {
        const int result = WritePage(page.name, page.description, kSplitPageId, PageDocument(page.units));
        if (result < 0) return -1;
        written += result;
    }
    const int info = WritePage(kInfoPageName, "个股资料", kInfoPageTemplate, InfoPageDocument());
    if (info < 0) return -1;
    // 600001: a demo stock with a rights issue for the 配 unit.
    StockCode stock;
    stock.m_wMarket = 0x1101;
    stock.SetCodeText("600001");
    const int panels = WritePage(kStockPanelPage.name, kStockPanelPage.description, kSplitPageId,
                                 PageDocument(kStockPanelPage.units, &stock));
    if (panels < 0) return -1;
    const int rankings = WritePage(kRankingPage.name, kRankingPage.description, kSplitPageId,
                                   PageDocument(kRankingPage.units));
    if (rankings < 0) return -1;
    const int level2 = WritePage(kLevel2PageName, "Level2走势和两个Level2栏", kLevel2PageTemplate, Level2PageDocument());
    if (level2 < 0) return -1;
    return written + info + panels + rankings + level2;
}

}  // namespace demodata
