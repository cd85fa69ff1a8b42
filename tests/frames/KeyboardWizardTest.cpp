// The keyboard wizard from the page frame's side: the quick keys, opening
// the wizard from typed keys, the order of the market kinds it searches,
// and the formula plug-in's wizard window choosing a stock for the frame.
#include "dialogs/KeyboardWizard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/PendingKeyInput.h"
#include "app/StockParam.h"
#include "app/ui/PluginRecords.h"
#include "data/MarketLock.h"
#include "comm/RequestSending.h"
#include "frames/WindowRelayRecord.h"
#include "platform/HandleRegistry.h"
#include "platform/Profile.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/TestInput.h"
#include "plugins/Comp/KeyboardWizard.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/MainFrameFixture.h"

using namespace mainframetest;
using namespace marketfixtures;

namespace {

TEST(QuickKeyTest, NumbersGiveKindDisplayWordAndMarket) {
    struct Case {
        int number;
        int accepted;
        LONG kind;
        LONG display;
        WORD market;
    };
    const Case cases[] = {
        {1, 1, 130, 0x8100, 0x1101},          {9, 1, 130, 0x8100, 0x1206},
        {31, 1, 272, 0x140, 0x110E},          {61, 1, 272, 0x140, 0x1101},
        {63, 1, 272, 0x140, 0x1201},          {71, 1, 80, 28514, 28513},
        {76, 1, 80, 28519, 28513},            {90, 1, 272, 0x14A, 0x120B},
        {8105, 1, 272, 0x0500014A, 0x1101},   {9099, 1, 272, 0x6300014A, 0x120B},
        {88, 0, 0, 0, 0},                     {8800, 0, 0, 0, 0},
        {8700, 0, 0, 0, 0},                   {0, 0, 0, 0, 0},
        {10, 0, 0, 0, 0},                     {9100, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CStockParam param;
        param.Zero();
        EXPECT_EQ(c.accepted, CVqChildFrame::MapQuickKey(&param, c.number)) << c.number;
        EXPECT_EQ(c.kind, param.m_lId) << c.number;
        EXPECT_EQ(c.display, param.m_lKind) << c.number;
        EXPECT_EQ(c.market, param.m_code.m_wMarket) << c.number;
    }
    EXPECT_EQ(0, CVqChildFrame::MapQuickKey(nullptr, 1));
}

// ---- order of the market kinds ------------------------------------------------------------

struct WizardOrderTest : MarketTest {
    std::string file;
    void SetUp() override {
        MarketTest::SetUp();
        file = home + "KeyboardOrder.ini";
    }
    std::vector<WORD> Order(const char* section) {
        const WizardOrderMap order = ReadKeyboardWizardOrder(file.c_str(), section);
        std::vector<WizardSlot> list;
        std::map<int, WizardKindEntry> ordered;
        MarketReadLock lock;
        ForEachMarket([&](MarketType, MarketInfo& market) {
            AddWizardMarketEntries(list, market, file.c_str(), section, ordered, order, {});
        });
        std::vector<WORD> types;
        for (const WizardKindEntry& e : MergeWizardEntries(list, ordered)) types.push_back(e.type);
        return types;
    }
    CString Value(const char* section, const char* key) {
        char buffer[64] = {};
        GetPrivateProfileString(section, key, "", buffer, sizeof buffer, file.c_str());
        return buffer;
    }
};

TEST_F(WizardOrderTest, SignExtendedKeysOrderKindsAndTheFileLearnsTheRest) {
    EXPECT_EQ("1101", WizardOrderKey(0x1101));
    EXPECT_EQ("FFFF8100", WizardOrderKey(0x8100));
    Apply(BuildSection(0x8100, 20240105, {MakeKind("外汇", 0x8100, 0, 2), MakeKind("美元", 0x8101, 0, 2)},
                       NumberedCodes(0x8101, 2)),
          2);
    Apply(BuildSection(0x1100, 20240105, {MakeKind("上海", 0x1100, 0, 2), MakeKind("上证A股", 0x1101, 0, 2)},
                       NumberedCodes(0x1101, 2)),
          2);
    // Without a file: discovery order, each market's kinds before the market.
    const std::vector<WORD> discovered = Order("风格");
    ASSERT_EQ(4u, discovered.size());
    EXPECT_EQ("上证A股", Value("风格", "1101"));
    EXPECT_EQ("美元", Value("风格", "FFFF8101"));

    // FFFF8101 first; a key 8101 (not sign-extended) orders nothing.
    WritePrivateProfileSection("甲", "FFFF8101=美元\0" "8100=外汇\0", file.c_str());
    std::vector<WORD> types = Order("甲");
    ASSERT_EQ(4u, types.size());
    EXPECT_EQ(0x8101, types[0]);
    EXPECT_EQ("外汇", Value("甲", "FFFF8100"));  // learnt under its own key

    // An empty value is counted but orders nothing: FFFF8101 keeps place 1.
    WritePrivateProfileSection("乙", "1101=\0" "FFFF8101=美元\0", file.c_str());
    types = Order("乙");
    ASSERT_EQ(4u, types.size());
    EXPECT_EQ(0x8101, types[1]);
    EXPECT_EQ("上证A股", Value("乙", "1101"));
}

TEST_F(WizardOrderTest, TwoKindsOfOneTypeShareAPlaceFirstComerTakesIt) {
    Apply(BuildSection(0x1100, 20240105,
                       {MakeKind("上海", 0x1100, 0, 4), MakeKind("甲种", 0x1101, 0, 2), MakeKind("乙种", 0x1101, 2, 2)},
                       NumberedCodes(0x1101, 4)),
          4);
    WritePrivateProfileSection("丙", "1101=旧名\0", file.c_str());
    const std::vector<WORD> types = Order("丙");
    ASSERT_EQ(3u, types.size());
    EXPECT_EQ((std::vector<WORD>{0x1101, 0x1101, 0x1100}), types);
    // The second goes into its discovery slot and writes its name again.
    EXPECT_EQ("乙种", Value("丙", "1101"));
}

TEST_F(WizardOrderTest, RestrictedAndExcludedTypesAreNeverListed) {
    Apply(BuildSection(0x2100, 20240105, {MakeKind("港股", 0x2100, 0, 2), MakeKind("排除", 0x210C, 0, 2)},
                       NumberedCodes(0x210C, 2)),
          2);
    Apply(BuildSection(0x1200, 20240105, {MakeKind("深圳", 0x1200, 0, 2), MakeKind("深证A股", 0x1201, 0, 2)},
                       NumberedCodes(0x1201, 2)),
          2);
    SetRightsMarkets({0x1201});
    EXPECT_EQ((std::vector<WORD>{0x2100, 0x1200}), Order("丁"));
}

// ---- the wizard's lists (the plug-in's side) -----------------------------------------------

TEST(WizardListTest, CodesAndInitialsMatchInEntryOrderThenPageHotKeys) {
    auto stock = [](WORD type, const char* code, const char* initials) {
        StockInfoRecord r{};
        r.m_code.m_wMarket = type;
        r.m_code.SetCodeText(code);
        std::strncpy(r.m_szShortCode, initials, sizeof r.m_szShortCode);
        return r;
    };
    std::vector<StockInfoRecord> shanghai = {stock(0x1101, "600000", "PFYH"), stock(0x1101, "600036", "ZSYH")};
    std::vector<StockInfoRecord> shenzhen = {stock(0x1201, "000001", "PAYH")};
    std::vector<WizardEntry> entries(3);
    entries[0] = {handles::Register(shenzhen.data()), 1, 0, 0x1201, 0};
    entries[1] = {handles::Register(shanghai.data()), 2, 0, 0x1101, 0};
    entries[2] = {handles::Register(shanghai.data()), 2, 0, 0x1100, 0};  // the whole market repeats them
    WizardEntryBlock block{};
    block.entries = handles::Register(entries.data());
    block.count = 3;
    WizardList list;
    EXPECT_EQ(3, list.TakeEntries(block));
    for (const WizardEntry& e : entries) handles::Release(e.stocks);
    handles::Release(block.entries);
    list.SetPageHotKey("PJ", "我的页面", false);

    auto codes = [&](const char* text) {
        std::vector<std::string> out;
        for (const WizardList::Match& m : list.Find(text, 10))
            out.push_back(m.kind == WizardList::Kind::Stock ? std::string(m.stock.m_code.m_szCode, 6) : m.pageName);
        return out;
    };
    EXPECT_EQ((std::vector<std::string>{"600000", "600036"}), codes("600"));  // copies kept after release
    EXPECT_EQ((std::vector<std::string>{"000001", "600000", "我的页面"}), codes("p"));
    EXPECT_EQ((std::vector<std::string>{"600000"}), codes("pfy"));
    EXPECT_TRUE(codes("zzz").empty());
    EXPECT_TRUE(codes("").empty());
    EXPECT_EQ(1u, list.Find("6", 1).size());
    list.SetPageHotKey("PJ", "我的页面", true);
    EXPECT_EQ((std::vector<std::string>{"000001", "600000"}), codes("p"));
}

// Indicator names of the formula library match like codes, in either case,
// after the stocks and quick numbers and before the page hot keys; the
// match carries the library value that Enter hands on.
TEST(WizardListTest, IndicatorNamesMatchAfterTheStocksAndBeforeThePages) {
    StockInfoRecord share{};
    share.m_code.m_wMarket = 0x1101;
    share.m_code.SetCodeText("600001");
    std::strncpy(share.m_szShortCode, "KDYH", sizeof share.m_szShortCode);
    std::vector<StockInfoRecord> shares = {share};
    std::vector<WizardEntry> entries = {{handles::Register(shares.data()), 1, 0, 0x1101, 0}};
    WizardEntryBlock block{};
    block.entries = handles::Register(entries.data());
    block.count = 1;
    WizardList list;
    ASSERT_EQ(1, list.TakeEntries(block));
    handles::Release(entries[0].stocks);
    handles::Release(block.entries);
    list.SetPageHotKey("KX", "K线页面", false);
    int kdj = 0, macd = 0;
    int asked = 0;
    list.SetIndicatorSource([&] {
        ++asked;
        return std::vector<WizardList::Indicator>{{&kdj, "KDJ", "随机指标"}, {nullptr, "KD", "no value"},
                                                  {&macd, "MACD", "平滑异同平均线"}};
    });
    auto lines = [&](const char* text, size_t limit = 50) {
        std::vector<std::string> out;
        for (const WizardList::Match& m : list.Find(text, limit)) {
            if (m.kind == WizardList::Kind::Stock) {
                out.push_back(std::string(m.stock.m_code.m_szCode, 6));
                continue;
            }
            out.push_back(m.hotKey + " " + m.pageName);
            if (m.kind == WizardList::Kind::Indicator) {
                EXPECT_EQ(m.formula, m.hotKey == "KDJ" ? static_cast<void*>(&kdj) : static_cast<void*>(&macd));
            }
        }
        return out;
    };
    EXPECT_EQ((std::vector<std::string>{"600001", "KDJ 随机指标", "KX K线页面"}), lines("k"));
    EXPECT_EQ((std::vector<std::string>{"KDJ 随机指标"}), lines("kdj"));
    EXPECT_EQ((std::vector<std::string>{"MACD 平滑异同平均线"}), lines("Mac"));
    EXPECT_TRUE(lines("kdjx").empty());
    EXPECT_EQ((std::vector<std::string>{"600001"}), lines("k", 1)) << "the limit holds";
    // The library is asked each time: a formula added later is found.
    const int before = asked;
    lines("m");
    EXPECT_GT(asked, before);
}

// A name with several readings carries one variant of its initials per
// group of four letters; each group is a match of its own.
TEST(WizardListTest, EveryGroupOfTheInitialsMatches) {
    // 成信成盛: 信 S/X, 盛 C/S.
    const char field[16] = {'C', 'S', 'C', 'C', 'C', 'X', 'C', 'S', 'C', 'S', 'C', 'S', 'C', 'X', 'C', 'C'};
    char initials[16];
    std::memcpy(initials, field, sizeof initials);
    for (const char* text : {"cscc", "cxcs", "cscs", "cxcc", "CXC", "c"})
        EXPECT_TRUE(InitialsBeginWith(initials, text)) << text;
    // Texts longer than a group or crossing two groups match nothing.
    for (const char* text : {"cxcsc", "cccx", "sc", ""}) EXPECT_FALSE(InitialsBeginWith(initials, text)) << text;
    char single[16] = {'P', 'F', 'Y', 'H'};
    EXPECT_TRUE(InitialsBeginWith(single, "pfyh"));
    EXPECT_FALSE(InitialsBeginWith(single, "pfyhp"));
}

// Typed numbers list the quick numbers of the markets the program holds:
// the number named exactly first, then the stocks, then longer numbers.
TEST(WizardListTest, NumbersListTheQuickNumbersOfTheHeldMarkets) {
    StockInfoRecord index{};
    index.m_code.m_wMarket = 0x1100;
    index.m_code.SetCodeText("1A0001");
    StockInfoRecord share{};
    share.m_code.m_wMarket = 0x1101;
    share.m_code.SetCodeText("600000");
    std::vector<StockInfoRecord> indexes = {index}, shares = {share};
    std::vector<WizardEntry> entries(2);
    entries[0] = {handles::Register(shares.data()), 1, 0, 0x1101, 0};
    entries[1] = {handles::Register(indexes.data()), 1, 0, 0x1100, 0};
    WizardEntryBlock block{};
    block.entries = handles::Register(entries.data());
    block.count = 2;
    WizardList list;
    ASSERT_EQ(2, list.TakeEntries(block));
    for (const WizardEntry& e : entries) handles::Release(e.stocks);
    handles::Release(block.entries);

    auto lines = [&](const char* text) {
        std::vector<std::string> out;
        for (const WizardList::Match& m : list.Find(text, 50))
            out.push_back(m.kind == WizardList::Kind::Stock ? std::string(m.stock.m_code.m_szCode, 6)
                                                            : m.hotKey + " " + m.pageName);
        return out;
    };
    const auto line = [](const char* number, const char* label) { return std::string(number) + " " + label; };
    EXPECT_EQ((std::vector<std::string>{line("1", "上证A股"), "1A0001", line("10", "个股资料")}), lines("1"));
    EXPECT_EQ((std::vector<std::string>{line("61", "上证A股涨幅排名")}), lines("61"));
    EXPECT_EQ((std::vector<std::string>{line("06", "自选板块")}), lines("06"));
    EXPECT_EQ((std::vector<std::string>{line("81", "上证A股综合排名")}), lines("81"));
    EXPECT_EQ((std::vector<std::string>{line("8105", "上证A股综合排名 第5项")}), lines("8105"));
    EXPECT_EQ((std::vector<std::string>{line("60", "所有A股涨幅排名"), "600000"}), lines("60"));
    // Shenzhen is not held: 3 and 63 are no lines (nor 6, Shenzhen bonds);
    // 88 is no quick number.
    EXPECT_TRUE(lines("3").empty());
    EXPECT_TRUE(lines("63").empty());
    EXPECT_TRUE(lines("88").empty());
    EXPECT_EQ((std::vector<std::string>{"600000", line("60", "所有A股涨幅排名"), line("61", "上证A股涨幅排名")}),
              lines("6"));
}

TEST(WizardPositionTest, LowerRightInsideTheWindowAndOnTheScreen) {
    const CRect screen(0, 0, 1600, 1000);
    struct Case {
        const char* name;
        CRect target;
        CPoint expected;
    };
    const Case cases[] = {
        {"inside", CRect(0, 60, 1600, 970), CPoint(1360, 732)},
        {"below the screen", CRect(0, 300, 1600, 1200), CPoint(1360, 762)},
        {"right of the screen", CRect(1500, 100, 1900, 600), CPoint(1360, 362)},
        {"left and above", CRect(-500, -500, 100, 100), CPoint(0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, WizardPosition(c.target, screen, CKeyboardWizardWnd::kWidth, CKeyboardWizardWnd::kHeight))
            << c.name;
}

// ---- opening and choosing over a page frame -----------------------------------------------

// The page of the frame: it keeps the pending key input it saw with Enter.
class EnterRecordingView : public CView {
public:
    std::vector<std::pair<std::string, std::string>> enters;  // text, code
    std::vector<LPARAM> enterParams;
    void OnDraw(CDC*) override {}
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override {
        if (key == VK_RETURN) {
            const PendingKeyInput& input = GetPendingKeyInput();
            enters.emplace_back(input.GetText().GetString(), input.m_code.GetCode().GetString());
            enterParams.push_back(static_cast<LPARAM>((flags << 16) | repeat));
        }
    }
};

struct WizardFrameTest : MainFrameFixture {
    CVqChildFrame* frame = nullptr;
    EnterRecordingView* view = nullptr;
    void SetUp() override {
        MainFrameFixture::SetUp();
        ClearMarkets();
        AddMarket(0x1101, {MakeCode(0x1101, "600000", "浦发银行"), MakeCode(0x1101, "600036", "招商银行")});
        ASSERT_TRUE(g_pCompDll->Load());
        frame = new CVqChildFrame;
        ASSERT_TRUE(frame->Create(nullptr, "页面", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400),
                                  main));
        main->MDIActivate(frame);
        view = new EnterRecordingView;
        ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), frame, 0xE900));
        frame->m_hCurrentPage = view->GetSafeHwnd();
        ASSERT_GT(ReloadKeyboardWizardOrder(), 0);
    }
    void TearDown() override {
        SetServerRequestRecorder(nullptr);  // a failed assertion leaves a test's recorder behind
        if (CWnd* wizard = KeyboardWizardWindow()) wizard->ShowWindow(SW_HIDE);
        ReleaseSimulatedKeys();
        ClearPendingKeyInput();
        MainFrameFixture::TearDown();
        ClearMarkets();
    }
    MSG Message(UINT message, WPARAM key) {
        MSG msg{};
        msg.hwnd = frame->GetSafeHwnd();
        msg.message = message;
        msg.wParam = key;
        return msg;
    }
    CKeyboardWizardWnd* Wizard() { return static_cast<CKeyboardWizardWnd*>(KeyboardWizardWindow()); }
};

TEST_F(WizardFrameTest, TypedDigitsListTheStockAndEnterHandsItToThePage) {
    for (UINT ch : {'+', '*', '/', '-'}) frame->SendMessage(WM_CHAR, ch, 0);
    EXPECT_TRUE(!Wizard() || !Wizard()->IsWindowVisible());

    frame->SendMessage(WM_CHAR, '6', 0);
    ASSERT_NE(Wizard(), nullptr);
    EXPECT_TRUE(Wizard()->IsWindowVisible());
    EXPECT_EQ("6", Wizard()->Text());
    // It stands at the lower right inside the frame's window, on the screen.
    CRect frameRect, wizardRect, work;
    frame->GetWindowRect(&frameRect);
    Wizard()->GetWindowRect(&wizardRect);
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(WizardPosition(frameRect, work, wizardRect.Width(), wizardRect.Height()), wizardRect.TopLeft());
    EXPECT_EQ(CSize(CKeyboardWizardWnd::kWidth, CKeyboardWizardWnd::kHeight), wizardRect.Size());

    for (char c : std::string("00000")) SimulateKey(Wizard(), c, std::string(1, c).c_str());
    EXPECT_EQ("600000", Wizard()->Text());
    ASSERT_EQ(1u, Wizard()->Matches().size());
    // A picture to look at, in the test's working folder.
    EXPECT_TRUE(RenderWindowToPng(Wizard(), (std::filesystem::current_path().string() + "/keyboard-wizard.png").c_str()));

    SimulateKey(Wizard(), VK_RETURN);
    EXPECT_FALSE(Wizard()->IsWindowVisible());
    ASSERT_EQ(1u, view->enters.size());
    EXPECT_EQ("600000", view->enters[0].first);
    EXPECT_EQ("600000", view->enters[0].second);
    EXPECT_EQ(4096, view->enterParams[0]);
    EXPECT_EQ("", std::string(GetPendingKeyInput().GetText().GetString()));
    EXPECT_FALSE(GetPendingKeyInput().HasCode());
}

TEST_F(WizardFrameTest, UpDownChooseEscClosesAndTheSwallowFlagDropsOneCharacter) {
    SwallowNextCharFlag() = 1;
    frame->SendMessage(WM_CHAR, '6', 0);
    EXPECT_TRUE(!Wizard() || !Wizard()->IsWindowVisible());
    EXPECT_EQ(0, SwallowNextCharFlag());

    frame->SendMessage(WM_CHAR, '6', 0);
    ASSERT_NE(Wizard(), nullptr);
    SimulateKey(Wizard(), '0', "0");
    // The quick number 60 (all A shares' ranking), then the two stocks.
    ASSERT_EQ(3u, Wizard()->Matches().size());
    EXPECT_EQ(WizardList::Kind::Number, Wizard()->Matches()[0].kind);
    EXPECT_EQ(0, Wizard()->Selection());
    SimulateKey(Wizard(), VK_UP);
    EXPECT_EQ(2, Wizard()->Selection());
    SimulateKey(Wizard(), VK_DOWN);
    SimulateKey(Wizard(), VK_DOWN);
    EXPECT_EQ(1, Wizard()->Selection());
    SimulateKey(Wizard(), VK_DOWN);
    SimulateKey(Wizard(), VK_RETURN);
    ASSERT_EQ(1u, view->enters.size());
    EXPECT_EQ("60", view->enters[0].first);
    EXPECT_EQ("600036", view->enters[0].second);

    frame->SendMessage(WM_CHAR, 'z', 0);
    ASSERT_TRUE(Wizard()->IsWindowVisible());
    EXPECT_TRUE(Wizard()->Matches().empty());
    SimulateKey(Wizard(), VK_ESCAPE);
    EXPECT_FALSE(Wizard()->IsWindowVisible());
    EXPECT_EQ(1u, view->enters.size());
}

TEST_F(WizardFrameTest, KeyMessagesOpenTheWizardExceptPageAndFunctionKeys) {
    for (WPARAM key : {33, 37, 45, 46, 47, 13, 27, 9, 112, 121, 135}) {
        const MSG msg = Message(WM_KEYDOWN, key);
        EXPECT_EQ(nullptr, CVqChildFrame::OpenKeyboardWizard(frame, &msg)) << key;
    }
    const MSG other = Message(WM_KEYUP, 'A');
    EXPECT_EQ(nullptr, CVqChildFrame::OpenKeyboardWizard(frame, &other));
    const MSG keypad = Message(WM_KEYDOWN, 101);
    ASSERT_NE(nullptr, CVqChildFrame::OpenKeyboardWizard(frame, &keypad));
    EXPECT_EQ("5", Wizard()->Text());
    // While the wizard is open for this page a key that still reaches the
    // page adds to the text; once closed, the key starts a fresh text.
    const MSG letter = Message(WM_CHAR, 'a');
    ASSERT_NE(nullptr, CVqChildFrame::OpenKeyboardWizard(frame, &letter));
    EXPECT_EQ("5a", Wizard()->Text());
    SimulateKey(Wizard(), VK_ESCAPE);
    ASSERT_FALSE(Wizard()->IsWindowVisible());
    ASSERT_NE(nullptr, CVqChildFrame::OpenKeyboardWizard(frame, &letter));
    EXPECT_EQ("a", Wizard()->Text());
}

// Other windows hand the frame a relay record with "NUV WINDOW DATA EXCHANGE".
TEST_F(WizardFrameTest, RelayRecordsOpenTheWizardOrSendThePacket) {
    std::vector<std::pair<std::string, int>> sent;  // bytes, flags
    SetServerRequestRecorder([&](const void* data, int length, int flags, int) {
        sent.emplace_back(std::string(static_cast<const char*>(data), static_cast<size_t>(length)), flags);
        return 1;
    });
    const auto relay = [&](LONG kind, LPARAM first, LPARAM second) {
        WindowRelayRecord record;
        record.m_lKind = kind;
        record.m_first = first;
        record.m_second = second;
        return frame->SendMessage(g_uMsgWindowDataExchange, 0, reinterpret_cast<LPARAM>(&record));
    };
    const MSG key = Message(WM_CHAR, '6');
    const LRESULT wizard = relay(kRelayKeyboardWizard, reinterpret_cast<LPARAM>(frame), reinterpret_cast<LPARAM>(&key));
    ASSERT_NE(0, wizard);
    EXPECT_EQ(reinterpret_cast<LRESULT>(KeyboardWizardWindow()), wizard);
    EXPECT_EQ("6", Wizard()->Text());

    // A packet whose class field (operator bits 2-7) names the quotes class.
    std::string packet(32, '\0');
    packet[0] = 0x02;
    packet[1] = 0x0A;
    packet[3] = 1 << 2;
    EXPECT_EQ(0, relay(kRelaySendPacket, reinterpret_cast<LPARAM>(packet.data()), static_cast<LPARAM>(packet.size())));
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(packet, sent[0].first);
    EXPECT_EQ(2, sent[0].second);

    EXPECT_EQ(1, relay(0x10003, 0, 0));
    EXPECT_EQ(1, relay(0x20001, 0, 0));
    EXPECT_EQ(1, frame->SendMessage(g_uMsgWindowDataExchange, 0, 0));
    EXPECT_EQ(1u, sent.size());
    SetServerRequestRecorder(nullptr);
}

// The wizard follows the frame's window: a move moves it, a new size or a
// hidden page closes it.
TEST_F(WizardFrameTest, TheWizardFollowsTheWindowAndClosesWithItsPage) {
    view->SetFocus();
    frame->SendMessage(WM_CHAR, '6', 0);
    ASSERT_NE(Wizard(), nullptr);
    ASSERT_TRUE(Wizard()->IsWindowVisible());
    CRect before;
    Wizard()->GetWindowRect(&before);
    frame->MoveWindow(0, 0, 560, 400);  // narrower: a new size closes it
    Wizard()->FollowTarget();
    EXPECT_FALSE(Wizard()->IsWindowVisible());

    frame->SendMessage(WM_CHAR, '6', 0);
    ASSERT_TRUE(Wizard()->IsWindowVisible());
    Wizard()->GetWindowRect(&before);
    frame->MoveWindow(-20, -10, 560, 400);  // moved, same size: it follows
    Wizard()->FollowTarget();
    EXPECT_TRUE(Wizard()->IsWindowVisible());
    CRect after;
    Wizard()->GetWindowRect(&after);
    EXPECT_EQ(before.TopLeft() + CSize(-20, -10), after.TopLeft());

    view->ShowWindow(SW_HIDE);  // the page it was opened for goes
    Wizard()->FollowTarget();
    EXPECT_FALSE(Wizard()->IsWindowVisible());
    view->ShowWindow(SW_SHOW);
}

// The program closes the plug-in before releasing its library: the wizard's
// window goes with it and the page has the keys again; the next key makes
// a new wizard.
TEST_F(WizardFrameTest, ClosingThePluginDestroysTheWizardAndTheNextKeyMakesANewOne) {
    view->SetFocus();
    frame->SendMessage(WM_CHAR, '6', 0);
    ASSERT_TRUE(Wizard()->IsWindowVisible());
    const HWND shown = Wizard()->GetSafeHwnd();
    g_pCompDll->CloseCompile(0);
    EXPECT_FALSE(::IsWindow(shown));
    EXPECT_EQ(KeyboardWizardWindow(), nullptr) << "the program forgets the plug-in's deleted wizard by itself";
    EXPECT_EQ(CWnd::GetFocus(), view);
    frame->SendMessage(WM_CHAR, '6', 0);
    ASSERT_NE(Wizard(), nullptr);
    EXPECT_TRUE(Wizard()->IsWindowVisible());
    EXPECT_EQ("6", Wizard()->Text());
}

// Closing hands the keys back to the page and forgets the text: what is
// typed next starts a fresh text that grows with each key.
TEST_F(WizardFrameTest, AfterEscOrBackspaceTypingStartsAFreshTextThatGrows) {
    for (UINT closer : {static_cast<UINT>(VK_ESCAPE), static_cast<UINT>(VK_BACK)}) {
        view->SetFocus();
        frame->SendMessage(WM_CHAR, '6', 0);
        ASSERT_TRUE(Wizard()->IsWindowVisible());
        EXPECT_EQ(CWnd::GetFocus(), Wizard());
        if (closer == VK_BACK) SimulateKey(Wizard(), VK_BACK, "\b");
        else SimulateKey(Wizard(), VK_ESCAPE);
        EXPECT_FALSE(Wizard()->IsWindowVisible()) << closer;
        EXPECT_EQ("", Wizard()->Text());
        EXPECT_EQ(CWnd::GetFocus(), view) << closer;

        frame->SendMessage(WM_CHAR, '6', 0);
        EXPECT_EQ(CWnd::GetFocus(), Wizard()) << closer;
        for (char c : std::string("00000")) SimulateKey(CWnd::GetFocus(), c, std::string(1, c).c_str());
        EXPECT_EQ("600000", Wizard()->Text()) << closer;
        SimulateKey(Wizard(), VK_ESCAPE);
    }
}

}  // namespace
