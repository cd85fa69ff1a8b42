// The page frame's commands with a formula argument or a number, as figures
// send them through the data sink, and the account request of the
// information dialogs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/Environment.h"
#include "comm/AccountRequest.h"
#include "app/FormulaLibraryHooks.h"
#include "app/ParamTexts.h"
#include "app/RequestHeader.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/MoveCostData.h"
#include "comm/CommConnection.h"
#include "comm/CommDll.h"
#include "comm/CommManager.h"
#include "frames/ChildFrame.h"
#include "chart/framework/ExRightsNotice.h"
#include "frames/VqChildFrame.h"
#include "tests/support/MissingWindowNotices.h"
#include "platform/ui/MessageBox.h"
#include "platform/HandleRegistry.h"
#include "tests/comm/CommFixtures.h"
#include "tests/frames/pages/PageFixture.h"

namespace {

// A library that knows only MACD (type 1); its value is a marker address.
CExpValue* const kMacdValue = reinterpret_cast<CExpValue*>(0x1000);
std::vector<std::string> g_lookups;
CExpValue* FindInFakeLibrary(CExpressionMap*, const char* name, int type) {
    g_lookups.emplace_back(name);
    return std::string(name) == "MACD" && type == 1 ? kMacdValue : nullptr;
}
const FormulaLibraryHooks kFakeHooks{FindInFakeLibrary, nullptr, nullptr, nullptr, nullptr, nullptr};

class FrameFormulaCommandsTest : public pagetest::PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        savedOptions = GetEnvironment()->GetOptionMask();
        savedHooks = GetFormulaLibraryHooks();
        savedMap = GetEnvironment()->m_pFormulaMap1;
        SetFormulaLibraryHooks(&kFakeHooks);
        GetEnvironment()->m_pFormulaMap1 = reinterpret_cast<CExpressionMap*>(0x2000);
        g_lookups.clear();
    }
    void TearDown() override {
        GetEnvironment()->m_pFormulaMap1 = savedMap;
        SetFormulaLibraryHooks(savedHooks);
        GetEnvironment()->ReplaceOptionMask(savedOptions);
        PageFixture::TearDown();
    }
    ULONGLONG savedOptions = 0;
    const FormulaLibraryHooks* savedHooks = nullptr;
    CExpressionMap* savedMap = nullptr;
    MessageBoxRecorder boxes;
};

TEST_F(FrameFormulaCommandsTest, ChipModesLeaveExactlyOneDisplayBit) {
    CEnvironment* env = GetEnvironment();
    env->SetOptionMask(0x800000 | 0x2000000 | 0x4, 0);
    // Each mode colours the distribution's layers its own way.
    std::vector<std::vector<COLORREF>> layerColours;
    for (int n : {58, 59, 57}) {
        EXPECT_EQ(frame->PageCommand(29858, n), 1);
        const DWORD bits = static_cast<DWORD>(env->GetOptionMask() & 0x3800000);
        EXPECT_EQ(bits, 0x800000u << (n - 57)) << n;
        EXPECT_TRUE(env->TestOptionMask(0x4, 0)) << "other options stay";
        std::vector<COLORREF> colours;
        for (const CostLayerColour& layer : GetMoveCostColours()->layers) colours.push_back(COLORREF{layer.colour});
        EXPECT_EQ(colours.size(), 11u) << n;
        for (const std::vector<COLORREF>& earlier : layerColours) EXPECT_NE(colours, earlier) << n;
        layerColours.push_back(colours);
    }
    // The settings dialog only while the first mode is off.
    frame->PageCommand(29858, 27);
    EXPECT_TRUE(testsupport::MissingWindowNotices(boxes).empty());
    env->ClearOptionMask(0x3800000, 0);
    frame->PageCommand(29858, 27);
    EXPECT_EQ(testsupport::MissingWindowNotices(boxes), std::vector<std::string>{"移动成本设置"});
    // The layers take the colours of the new mode at once: the plain mode's
    // oldest layer is the background, the flame's newest yellow over red.
    frame->PageCommand(29858, 57);
    const COLORREF background = chartenv::ColorValue(chartenv::kBackground);
    ASSERT_EQ(GetMoveCostColours()->layers.size(), 11u);
    EXPECT_EQ(COLORREF{GetMoveCostColours()->layers[10].colour}, background);
    frame->PageCommand(29858, 58);
    const COLORREF flame = GetMoveCostColours()->attr.color;
    EXPECT_EQ(COLORREF{GetMoveCostColours()->layers[0].colour}, RGB(GetRValue(flame), 255, 0));
}

TEST_F(FrameFormulaCommandsTest, AFormulaStoredAsUndefinedIsFoundUnderItsPlainName) {
    CParamTexts formula;
    formula.m_strName = "MACD-公式未定义";
    formula.AssignFlags(1);
    EXPECT_EQ(frame->PageCommand(28719, reinterpret_cast<LPARAM>(&formula)), 1);
    EXPECT_EQ(std::string(formula.m_strName.GetString()), "MACD");
    EXPECT_EQ(g_lookups, (std::vector<std::string>{"MACD-公式未定义", "MACD"}));

    // Unknown formulas, other types and the commands the frame leaves
    // alone answer 0.
    CParamTexts other;
    other.m_strName = "KDJ-公式未定义";
    other.AssignFlags(1);
    EXPECT_EQ(frame->PageCommand(28719, reinterpret_cast<LPARAM>(&other)), 0);
    EXPECT_EQ(std::string(other.m_strName.GetString()), "KDJ-公式未定义");
    formula.AssignFlags(8);
    EXPECT_EQ(frame->PageCommand(28719, reinterpret_cast<LPARAM>(&formula)), 0);
    formula.AssignFlags(1);
    EXPECT_EQ(frame->PageCommand(28800, reinterpret_cast<LPARAM>(&formula)), 0);
    EXPECT_EQ(frame->PageCommand(3344, reinterpret_cast<LPARAM>(&formula)), 0);
}

// A communication plug-in that keeps the request its options call gets.
class OptionsDll : public commtest::FakeCommDll {
public:
    OptionsDll(commtest::FakePlugin& plugin, std::vector<int>& modes, std::vector<BYTE>& request)
        : FakeCommDll(plugin), m_modes(modes), m_request(request) {}
    int SetCommOptions(CommSettings*, intptr_t, int mode, void* parameter) override {
        m_modes.push_back(mode);
        const auto* block = static_cast<const uint32_t*>(parameter);
        const auto* bytes = static_cast<const BYTE*>(handles::Resolve(block[1]));
        if (bytes && block[2] == 2) m_request.assign(bytes, bytes + block[3]);
        return 7;
    }

private:
    std::vector<int>& m_modes;
    std::vector<BYTE>& m_request;
};

TEST_F(FrameFormulaCommandsTest, TheAccountRequestCarriesTheRecordWithTheLoginWrittenIn) {
    std::vector<BYTE> record(396, 0xAB);
    DestroyCommManager();  // an earlier case's manager holds another plug-in
    EXPECT_EQ(SendAccountRequest(record.data(), 396, 3), 0) << "no quote connection";

    commtest::FakePlugin plugin;
    std::vector<int> modes;
    std::vector<BYTE> request;
    CCommDll::SetFactory([&] { return std::make_unique<OptionsDll>(plugin, modes, request); });
    CCommManager* manager = GetCommManager();
    ASSERT_GE(manager->CreateChannels(0x40001234, 0, 1, 0, 0, 0, 0, 0, 0, nullptr, 0), 1);
    CCommConnection* quotes = manager->GetConnection(1);
    ASSERT_NE(quotes, nullptr);
    std::snprintf(quotes->Settings().m_szUser, 64, "%s", "trader");
    std::snprintf(quotes->Settings().m_szPassword, 64, "%s", "secret");
    EXPECT_EQ(SendAccountRequest(record.data(), 396, 3), 7);
    EXPECT_EQ(BuildAccountRequest(record.data(), 100, 3).size(), 0u) << "too short for its fields";
    DestroyCommManager();
    CCommDll::SetFactory(nullptr);

    EXPECT_EQ(modes, (std::vector<int>{512}));
    ASSERT_EQ(request.size(), 424u);
    RequestHeader header;
    std::memcpy(&header, request.data(), sizeof header);
    EXPECT_EQ(header.m_wType, 0x010C);
    EXPECT_EQ(header.m_lKey, 0x1000119);
    EXPECT_EQ(header.m_nCount, 396 / 8);
    EXPECT_EQ(header.m_nOption, 3);
    // Name and password are written into the caller's record (zero-filled
    // 64-byte fields) and copied; the rest of the record is kept.
    EXPECT_STREQ(reinterpret_cast<const char*>(record.data()), "trader");
    EXPECT_STREQ(reinterpret_cast<const char*>(record.data() + 64), "secret");
    EXPECT_EQ(record[63], 0);
    EXPECT_EQ(record[128], 0xAB);
    EXPECT_TRUE(std::equal(record.begin(), record.end(), request.begin() + 20));
    EXPECT_EQ(std::vector<BYTE>(request.end() - 8, request.end()), std::vector<BYTE>(8, 0));
}

}  // namespace

// A figure that also writes its name in a shared list when a formula changes.
struct OrderedFigure : pagetest::FakeObject {
    std::vector<std::string>* order = nullptr;
    void OnFormulaUpdate(CVqView* host, LPARAM code, CExpression* formula) override {
        if (order) order->push_back(name);
        FakeObject::OnFormulaUpdate(host, code, formula);
    }
};

// A formula edited in the formula plug-in: every page view of the command
// page's document updates its figures, the other views first.
TEST_F(FrameFormulaCommandsTest, AChangedFormulaReachesEveryPageOfTheDocumentOwnLast) {
    const UINT message = RegisterWindowMessage("Compile Update Data");
    std::vector<std::string> order;
    auto addFigure = [&order](CVqView* host, const char* name) {
        auto figure = std::make_unique<OrderedFigure>();
        figure->m_rect = CRect(0, 0, 10, 10);
        figure->name = name;
        figure->order = &order;
        return static_cast<OrderedFigure*>(host->AddObject(std::move(figure)));
    };
    CViewCutPage* own = NewPage();
    CViewCutPage* other = NewPage();
    CViewCutPage* outside = NewPage();
    pagetest::FakeObject* ownFigure = addFigure(own, "own");
    pagetest::FakeObject* otherFigure = addFigure(other, "other");
    pagetest::FakeObject* outsideFigure = addFigure(outside, "outside");
    CDocument doc;
    doc.m_bAutoDelete = FALSE;  // on the stack
    doc.AddView(own);
    doc.AddView(other);
    frame->m_hCurrentPage = own->GetSafeHwnd();
    auto* formula = reinterpret_cast<CExpression*>(0x3000);
    EXPECT_EQ(0, frame->SendMessage(message, message, reinterpret_cast<LPARAM>(formula)));
    EXPECT_EQ((std::vector<std::string>{"other", "own"}), order);
    for (pagetest::FakeObject* figure : {ownFigure, otherFigure}) {
        ASSERT_EQ(1u, figure->formulaUpdates.size()) << figure->name;
        EXPECT_EQ(static_cast<LPARAM>(message), figure->formulaUpdates[0].code);
        EXPECT_EQ(formula, figure->formulaUpdates[0].formula);
    }
    EXPECT_EQ(static_cast<CVqView*>(own), ownFigure->formulaUpdates[0].host);
    EXPECT_EQ(static_cast<CVqView*>(other), otherFigure->formulaUpdates[0].host);
    EXPECT_TRUE(outsideFigure->formulaUpdates.empty()) << "a view of no document of the page";
    // Without a page in front nothing is told.
    doc.RemoveView(own);
    doc.RemoveView(other);
    frame->m_hCurrentPage = nullptr;
    frame->SetActiveView(nullptr);
    ownFigure->formulaUpdates.clear();
    EXPECT_EQ(0, frame->SendMessage(message, message - 1, 0));
    EXPECT_TRUE(ownFigure->formulaUpdates.empty());
}

// The ex-rights notice carries a record, not a formula: the same message
// pair, but the figures are not handed the record as a formula.
TEST_F(FrameFormulaCommandsTest, AnExRightsNoticeIsNotTakenForAChangedFormula) {
    CViewCutPage* own = NewPage();
    pagetest::FakeObject* figure = pagetest::AddFake(own, CRect(0, 0, 10, 10), "own");
    frame->m_hCurrentPage = own->GetSafeHwnd();
    SetCurrentChildFrame(frame);
    const int32_t groups = 3;
    EXPECT_EQ(0, SendExRightsNotice(&groups));
    EXPECT_TRUE(figure->formulaUpdates.empty());
    EXPECT_FALSE(IsExRightsNotice(reinterpret_cast<LPARAM>(&groups)));  // only while it is sent
    SetCurrentChildFrame(nullptr);
}
