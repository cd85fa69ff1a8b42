// The common-indicator page of the settings sheet over a small formula
// library (DMI with a description, EMA, MA common, MACD), and the drag list
// its two lists are made of.
#include "dialogs/settings/CommonTechSetDlg.h"

#include <memory>
#include <string>
#include <vector>

#include "app/Environment.h"
#include "dialogs/settings/SystemSetProSheet.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/FormulaLibraryAccess.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/TestInput.h"
#include "tests/frames/MainFrameFixture.h"
#include "tests/support/FormulaMapSlot.h"

namespace {

using Texts = std::vector<std::string>;

// Takes the texts exactly as the box holds them, so a comparison also covers the trailing * of a
// marked indicator and the description after the dash. An empty box gives an empty vector.
Texts TextsOf(CListBox& list) {
    Texts texts;
    for (int i = 0; i < list.GetCount(); ++i) {
        CString text;
        list.GetText(i, text);
        texts.push_back(text.str());
    }
    return texts;
}

// The rectangle is in client coordinates at the present scroll position, so the point has to be
// taken anew after scrolling.
CPoint CentreOf(CListBox& list, int index) {
    CRect r;
    list.GetItemRect(index, &r);
    return r.CenterPoint();
}

// Each test gets its own formula library in map slot 1, with MA as the one common indicator. Tests
// change the page through Open and the static helpers, then compare three things: the texts of the
// two lists, the flag on each formula, and the shared list that CommonList reads.
class CommonTechSetDlgTest : public mainframetest::MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        library = new CExpressionMap;
        // The names go in out of alphabetical order, while the tests expect DMI, EMA, MA, MACD;
        // the order they check is therefore not that of insertion.
        for (const char* name : {"MACD", "EMA", "MA", "DMI"}) {
            auto* formula = new CExpression;
            formula->SetName(name);
            formula->m_byType = CExpression::kIndicator;
            auto* value = new CExpValue;
            value->SetValuePtr(formula);
            // The key is a type digit followed by the name. Value builds the same key with "1", so
            // the condition stored under "3COND" cannot be found through it.
            library->SetAtOrdered((std::string("1") + name).c_str(), value);
        }
        auto* condition = new CExpression;  // not an indicator: never listed
        condition->SetName("COND");
        condition->m_byType = CExpression::kCondition;
        auto* conditionValue = new CExpValue;
        conditionValue->SetValuePtr(condition);
        library->SetAtOrdered("3COND", conditionValue);
        // DMI alone gets a description and reads "DMI-趋向" in the lists; the others show the bare
        // name.
        Formula("DMI")->m_strDescribe = "趋向";
        testsupport::UseFormulaMap1(library);
        // Empties the shared list, so that entries of an earlier test do not appear beside MA.
        OnFormulaLibraryEvent(nullptr, nullptr, nullptr, kLibraryEventCleared);
        // The flag alone does not put a formula on the shared list; the event on the next line
        // does. A later test uses this difference by flagging EMA without sending the event.
        Formula("MA")->AddFlags(CCommonTechSetDlg::kCommonFlag);
        OnFormulaLibraryEvent(Value("MA"), nullptr, nullptr, kLibraryEventAdded);
    }
    // The order matters: the sheet goes while the formulas still live, then the shared list and
    // the map slot let go of the library, and the library is destroyed after that. Destroying it
    // earlier could leave pointers to dead formulas behind.
    void TearDown() override {
        sheet.reset();
        OnFormulaLibraryEvent(nullptr, nullptr, nullptr, kLibraryEventCleared);
        testsupport::ReleaseFormulaMap1();
        DestroyMap(library, TRUE);
        ParkSimulatedMouse();
        MainFrameFixture::TearDown();
    }
    // Gives null for a name that is not in the library, since a failed lookup leaves the pointer
    // null and the cast keeps it so.
    CExpValue* Value(const char* name) {
        CObject* object = nullptr;
        library->Lookup((std::string("1") + name).c_str(), object);
        return dynamic_cast<CExpValue*>(object);
    }
    // Uses the result of Value unchecked, so the name must be one that SetUp added.
    CExpression* Formula(const char* name) { return Value(name)->GetFormula(); }
    bool Common(const char* name) { return Formula(name)->TestFlags(CCommonTechSetDlg::kCommonFlag) != 0; }
    // Reads the shared map and not the page, so it shows the list in force, in its own order and
    // by bare names without descriptions.
    Texts CommonList() {
        Texts names;
        CExpressionMap* shared = GetSharedNameMap();
        for (int i = 0; i < shared->GetOrderedCount(); ++i)
            names.push_back(dynamic_cast<CExpValue*>(shared->GetOrderedAt(i))->GetFormula()->GetName().str());
        return names;
    }
    // The start page is chosen before Create, so the sheet comes up on this page. The returned
    // reference belongs to the sheet and ends with it; a second call replaces the sheet and makes
    // earlier references invalid.
    CCommonTechSetDlg& Open() {
        sheet = std::make_unique<CSystemSetProSheet>("系统设置", main, 0);
        AddSystemSettingsPages(*sheet, main);
        sheet->SetStartPageById(CCommonTechSetDlg::IDD);
        EXPECT_TRUE(sheet->Create(main));
        auto* page = dynamic_cast<CCommonTechSetDlg*>(sheet->FindPageById(CCommonTechSetDlg::IDD));
        EXPECT_NE(page, nullptr);
        return *page;
    }
    // Reaches the handler even when the button is disabled, which the Up and Down checks below
    // depend on.
    static void Click(CCommonTechSetDlg& page, UINT id) {
        page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(page.GetDlgItem(id)->GetSafeHwnd()));
    }
    // SetCurSel sends no LBN_SELCHANGE, so the page is told by hand; its buttons are enabled or
    // disabled in answer to that.
    static void Select(CCommonTechSetDlg& page, CListBox& list, int index) {
        list.SetCurSel(index);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(list.GetDlgCtrlID(), LBN_SELCHANGE), reinterpret_cast<LPARAM>(list.GetSafeHwnd()));
    }
    static bool Enabled(CCommonTechSetDlg& page, UINT id) { return page.GetDlgItem(id)->IsWindowEnabled() != FALSE; }

    // Created in SetUp and destroyed in TearDown by hand; the map slot only borrows it.
    CExpressionMap* library = nullptr;
    std::unique_ptr<CSystemSetProSheet> sheet;
};

TEST_F(CommonTechSetDlgTest, EntriesMoveBetweenTheListsAndKeepTheirMarks) {
    CCommonTechSetDlg& page = Open();
    CDragListBoxEx& all = page.AllList();
    CDragListBoxEx& chosen = page.ChosenList();
    EXPECT_EQ(TextsOf(all), (Texts{"DMI-趋向", "EMA", "MA*", "MACD"}));
    EXPECT_EQ(TextsOf(chosen), Texts{"MA"});
    EXPECT_TRUE(RenderWindowToPng(sheet.get(), (home + "settings-30849.png").c_str()));

    // Entry 2 is "MA*", already chosen; entry 1 is EMA, still free.
    Select(page, all, 2);
    EXPECT_FALSE(Enabled(page, CCommonTechSetDlg::IDC_ADD)) << "a chosen indicator cannot be added";
    Select(page, all, 1);
    EXPECT_TRUE(Enabled(page, CCommonTechSetDlg::IDC_ADD));
    Click(page, CCommonTechSetDlg::IDC_ADD);
    // Adding leaves EMA at its place and marks it there, while the chosen list takes it at the
    // end.
    EXPECT_EQ(TextsOf(all), (Texts{"DMI-趋向", "EMA*", "MA*", "MACD"}));
    EXPECT_EQ(TextsOf(chosen), (Texts{"MA", "EMA"}));
    EXPECT_EQ(all.GetCurSel(), 2) << "the selection moves on";

    // A double click on a marked entry only selects its chosen entry.
    chosen.SetCurSel(0);
    SimulateDoubleClick(&all, CentreOf(all, 1));
    EXPECT_EQ(TextsOf(chosen), (Texts{"MA", "EMA"}));
    EXPECT_EQ(chosen.GetCurSel(), 1);

    // Removing MA unmarks MA itself, never EMA, whose text holds "MA".
    Select(page, chosen, 0);
    Click(page, CCommonTechSetDlg::IDC_REMOVE);
    EXPECT_EQ(TextsOf(all), (Texts{"DMI-趋向", "EMA*", "MA", "MACD"}));
    EXPECT_EQ(TextsOf(chosen), Texts{"EMA"});
    // Index 2 is MA, the entry just given back.
    EXPECT_EQ(all.GetCurSel(), 2);

    // Up on the first and down on the last do nothing.
    Select(page, chosen, 0);
    // With one entry left, EMA is both first and last, so neither direction is open. The clicks
    // below are sent all the same, to show that the handlers themselves also do nothing.
    EXPECT_FALSE(Enabled(page, CCommonTechSetDlg::IDC_UP));
    EXPECT_FALSE(Enabled(page, CCommonTechSetDlg::IDC_DOWN));
    Click(page, CCommonTechSetDlg::IDC_UP);
    Click(page, CCommonTechSetDlg::IDC_DOWN);
    EXPECT_EQ(TextsOf(chosen), Texts{"EMA"});

    // A double click on a chosen entry moves it back like "<- 删除(&R)".
    SimulateDoubleClick(&chosen, CentreOf(chosen, 0));
    EXPECT_EQ(TextsOf(chosen), Texts{});
    EXPECT_EQ(TextsOf(all), (Texts{"DMI-趋向", "EMA", "MA", "MACD"}));
    EXPECT_FALSE(Enabled(page, CCommonTechSetDlg::IDC_REMOVE));
    Click(page, CCommonTechSetDlg::IDC_REMOVE_ALL);  // nothing to remove
    EXPECT_EQ(TextsOf(all), (Texts{"DMI-趋向", "EMA", "MA", "MACD"}));
}

TEST_F(CommonTechSetDlgTest, OkMakesTheChosenOrderTheCommonListAndFlagsThoseAlone) {
    CCommonTechSetDlg& page = Open();
    CDragListBoxEx& all = page.AllList();
    CDragListBoxEx& chosen = page.ChosenList();
    // Adding marks an entry without taking it out, so index 0 is still DMI after MACD was added
    // from index 3.
    for (int index : {3, 0}) {  // MACD, then DMI
        Select(page, all, index);
        Click(page, CCommonTechSetDlg::IDC_ADD);
    }
    ASSERT_EQ(TextsOf(chosen), (Texts{"MA", "MACD", "DMI-趋向"}));
    // DMI dragged onto the first entry goes before it.
    const CPoint from = CentreOf(chosen, 2), to = CentreOf(chosen, 0);
    SimulateMouseDown(&chosen, from);
    // A first step of six pixels is enough to turn the press into a drag; a later test shows that
    // two pixels are not.
    SimulateMouseMove(&chosen, CPoint(from.x, from.y - 6));
    SimulateMouseMove(&chosen, to);
    SimulateMouseUp(&chosen, to);
    ASSERT_EQ(TextsOf(chosen), (Texts{"DMI-趋向", "MA", "MACD"}));
    EXPECT_EQ(chosen.GetCurSel(), 0);
    // No selection message was sent by the test here, so the enabled button shows that the page
    // refreshes its buttons after a drop as well.
    EXPECT_TRUE(Enabled(page, CCommonTechSetDlg::IDC_DOWN));
    EXPECT_EQ(CommonList(), Texts{"MA"}) << "nothing changes before OK";

    sheet->PressButton(PSBTN_OK);
    // The shared list takes over the dragged order, not the alphabetical one and not the order of
    // adding, which was MA, MACD, DMI.
    EXPECT_EQ(CommonList(), (Texts{"DMI", "MA", "MACD"}));
    EXPECT_TRUE(Common("DMI") && Common("MA") && Common("MACD"));
    EXPECT_FALSE(Common("EMA"));
}

TEST_F(CommonTechSetDlgTest, AnEmptiedListClearsEveryFlagAndCancelChangesNothing) {
    Formula("EMA")->AddFlags(CCommonTechSetDlg::kCommonFlag);  // flagged, yet not on the list
    {
        CCommonTechSetDlg& page = Open();
        Click(page, CCommonTechSetDlg::IDC_REMOVE_ALL);
        // The mark follows the flag: EMA shows * without being in the chosen list. Removing all
        // clears the mark of MA, which was in that list, and leaves EMA's.
        EXPECT_EQ(TextsOf(page.AllList()), (Texts{"DMI-趋向", "EMA*", "MA", "MACD"}));
        sheet->PressButton(PSBTN_CANCEL);
        // The page had already emptied its list, yet both the shared list and the flag are as
        // before, so the page works on its own copy until OK.
        EXPECT_EQ(CommonList(), Texts{"MA"});
        EXPECT_TRUE(Common("MA"));
    }
    CCommonTechSetDlg& page = Open();
    Click(page, CCommonTechSetDlg::IDC_REMOVE_ALL);
    EXPECT_EQ(TextsOf(page.ChosenList()), Texts{});
    sheet->PressButton(PSBTN_OK);
    EXPECT_EQ(CommonList(), Texts{});
    // EMA is the telling case: it was never in the chosen list, so its flag goes only if OK clears
    // the flags of the whole library and not just those of removed entries.
    for (const char* name : {"DMI", "EMA", "MA", "MACD"}) EXPECT_FALSE(Common(name)) << name;
}

TEST_F(CommonTechSetDlgTest, EscapeInTheMiddleOfADragCancelsTheDragNotTheSheet) {
    CCommonTechSetDlg& page = Open();
    CDragListBoxEx& all = page.AllList();
    const Texts before = TextsOf(all);
    all.SetFocus();
    SimulateMouseDown(&all, CentreOf(all, 0));
    SimulateMouseMove(&all, CentreOf(all, 2));
    ASSERT_TRUE(all.IsDragging());
    // Escape normally closes a dialog, so the list has to use up the key while a drag is running.
    SimulateKey(&all, VK_ESCAPE);
    EXPECT_FALSE(all.IsDragging());
    // The button is still held after Escape; letting it go must not count as a drop.
    SimulateMouseUp(&all, CentreOf(all, 2));
    EXPECT_EQ(TextsOf(all), before);
    EXPECT_TRUE(::IsWindow(sheet->GetSafeHwnd()) && sheet->IsWindowVisible()) << "the sheet stays open";
}

// A host window that records the drag list's calls.
class ListHost : public CWnd, public DragListHost {
public:
    // Keeps the indices in the order of the calls, so a test can tell which entry was stored and
    // how often.
    void StoreFieldEntry(int index) override { stored.push_back(index); }
    void MoveFieldEntryBack(CDragListBoxEx*, const char*) override { ++backs; }
    std::vector<int> stored;
    int backs = 0;
};

// A host holding one drag list of five entries.
class DragListBoxExTest : public mainframetest::MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        ASSERT_TRUE(host.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 300), main, 99));
        // There is no LBS_SORT, so entries keep the order in which they are added and a changed
        // order can only come from a move.
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_HASSTRINGS, CRect(0, 0, 200, 200), &host, 100));
        Fill(5);
    }
    // The child list is destroyed before the host that is its parent and receives its calls.
    void TearDown() override {
        ReleaseSimulatedKeys();
        ParkSimulatedMouse();
        list.DestroyWindow();
        host.DestroyWindow();
        MainFrameFixture::TearDown();
    }
    void Fill(int count) {
        list.ResetContent();
        // The data is the index plus one, so no entry carries 0, the value an entry has when its
        // data was never set.
        for (int i = 0; i < count; ++i) list.SetItemData(list.AddString(CString::Formatted("E%d", i)), static_cast<DWORD_PTR>(i + 1));
    }
    // Presses on one entry and moves the held mouse to a point.
    void DragFromTo(int source, CPoint to) {
        // The button stays down on return; the caller ends the drag with a mouse release or with
        // Escape.
        SimulateMouseDown(&list, CentreOf(list, source));
        SimulateMouseMove(&list, to);
    }
    ListHost host;
    CDragListBoxEx list;
};

TEST_F(DragListBoxExTest, ADropMovesTheEntryBeforeTheTargetExceptOntoItselfOrTheNext) {
    // The destination is the entry to land in front of, counted before the move. For 2 to 4,
    // taking E2 out shifts E4 to index 3, so E2 goes in at 3 and is selected there. For 2 to 3 the
    // entry already stands in front of E3, so nothing moves. A destination of -1 means no entry
    // was hit.
    const struct {
        int source, destination;
        BOOL moved;
        Texts after;
        int selected;
    } cases[] = {
        {2, 4, TRUE, {"E0", "E1", "E3", "E2", "E4"}, 3},
        {2, 3, FALSE, {"E0", "E1", "E2", "E3", "E4"}, -1},
        {2, 2, FALSE, {"E0", "E1", "E2", "E3", "E4"}, -1},
        {4, 0, TRUE, {"E4", "E0", "E1", "E2", "E3"}, 0},
        {1, -1, FALSE, {"E0", "E1", "E2", "E3", "E4"}, -1},
    };
    for (const auto& c : cases) {
        list.ResetContent();
        for (int i = 0; i < 5; ++i) list.SetItemData(list.AddString(CString::Formatted("E%d", i)), static_cast<DWORD_PTR>(i + 1));
        // Starting without a selection lets the -1 in the table show that a refused drop selects
        // nothing.
        list.SetCurSel(-1);
        EXPECT_EQ(list.Dropped(c.source, c.destination), c.moved) << c.source << "->" << c.destination;
        EXPECT_EQ(TextsOf(list), c.after) << c.source << "->" << c.destination;
        EXPECT_EQ(list.GetCurSel(), c.selected);
        if (c.moved) {
            EXPECT_EQ(list.GetItemData(c.selected), static_cast<DWORD_PTR>(c.source + 1)) << "the data moves along";
        }
    }
}

TEST_F(DragListBoxExTest, TheMouseDragShowsTheInsertMarkAndDropsOrCancels) {
    const Texts untouched{"E0", "E1", "E2", "E3", "E4"};
    // Dropped on entry 4: lands before it, selected.
    DragFromTo(1, CentreOf(list, 4));
    EXPECT_TRUE(list.IsDragging());
    EXPECT_EQ(list.InsertMark(), 4);
    SimulateMouseMove(&list, CentreOf(list, 3));
    EXPECT_EQ(list.InsertMark(), 3) << "the mark follows the pointer";
    SimulateMouseMove(&list, CentreOf(list, 4));
    SimulateMouseUp(&list, CentreOf(list, 4));
    EXPECT_FALSE(list.IsDragging());
    EXPECT_EQ(list.InsertMark(), -1);
    // E1 was dropped on E4: once it is out, E4 stands at index 3, and E1 takes that place.
    EXPECT_EQ(TextsOf(list), (Texts{"E0", "E2", "E3", "E1", "E4"}));
    EXPECT_EQ(list.GetCurSel(), 3);

    // Escape cancels: the release afterwards moves nothing.
    Fill(5);
    DragFromTo(0, CentreOf(list, 3));
    EXPECT_EQ(list.InsertMark(), 3);
    SimulateKey(&list, VK_ESCAPE);
    EXPECT_FALSE(list.IsDragging());
    EXPECT_EQ(list.InsertMark(), -1);
    // Had the drag still been alive, this release would give E1, E2, E0, E3, E4.
    SimulateMouseUp(&list, CentreOf(list, 3));
    EXPECT_EQ(TextsOf(list), untouched);

    // A drop below the last entry lies on no entry.
    CRect last;
    list.GetItemRect(4, &last);
    DragFromTo(0, CPoint(last.CenterPoint().x, last.bottom + 20));
    EXPECT_EQ(list.InsertMark(), -1);
    SimulateMouseUp(&list, CPoint(last.CenterPoint().x, last.bottom + 20));
    EXPECT_EQ(TextsOf(list), untouched);
    // A small move is a click, not a drag.
    SimulateMouseDown(&list, CentreOf(list, 2));
    // Two pixels each way stay below the distance that starts a drag.
    SimulateMouseMove(&list, CentreOf(list, 2) + CPoint(2, 2));
    EXPECT_FALSE(list.IsDragging());
    SimulateMouseUp(&list, CentreOf(list, 2) + CPoint(2, 2));
    EXPECT_EQ(TextsOf(list), untouched);
}

TEST_F(DragListBoxExTest, APointAboveOrBelowScrollsByOneEntryWhenAsked) {
    // Forty entries do not fit into the box, so there is room to scroll.
    Fill(40);
    CRect client;
    list.GetClientRect(&client);
    const CPoint below(20, client.bottom + 5), above(20, -5);
    ASSERT_EQ(list.GetTopIndex(), 0);
    EXPECT_EQ(list.LBItemFromPt(above, TRUE), -1);
    EXPECT_EQ(list.GetTopIndex(), 0) << "nothing above the first entry";
    EXPECT_EQ(list.LBItemFromPt(below, FALSE), -1);
    EXPECT_EQ(list.GetTopIndex(), 0) << "no scroll unless asked";
    // The answer is -1 even when the call scrolls: the point itself lies on no entry, and the
    // scroll is a side effect of one entry per call.
    EXPECT_EQ(list.LBItemFromPt(below, TRUE), -1);
    EXPECT_EQ(list.GetTopIndex(), 1);
    EXPECT_EQ(list.LBItemFromPt(below, TRUE), -1);
    EXPECT_EQ(list.GetTopIndex(), 2);
    EXPECT_EQ(list.LBItemFromPt(above, TRUE), -1);
    EXPECT_EQ(list.GetTopIndex(), 1);
    EXPECT_EQ(list.LBItemFromPt(CPoint(20, 1), FALSE), 1) << "the top entry after scrolling";
}

TEST_F(DragListBoxExTest, HostCallsFollowTheMode) {
    // Mode 2: a press on another entry first stores the selected one; a
    // press on the selected entry calls nothing.
    list.SetMode(2);
    list.SetCurSel(1);
    SimulateClick(&list, CentreOf(list, 1));
    EXPECT_EQ(host.stored, std::vector<int>{});
    // The stored index is 1, the entry being left, not 3, the one pressed.
    SimulateClick(&list, CentreOf(list, 3));
    EXPECT_EQ(host.stored, std::vector<int>{1});
    SimulateDoubleClick(&list, CentreOf(list, 3));
    EXPECT_EQ(host.backs, 0) << "mode 2 calls nothing on a double click";
    list.SetMode(1);
    // Entry 2 is pressed while 3 is selected. In mode 2 that would store 3; here it does not.
    SimulateDoubleClick(&list, CentreOf(list, 2));
    EXPECT_EQ(host.backs, 1);
    EXPECT_EQ(host.stored, std::vector<int>{1}) << "mode 1 stores nothing";
}

}  // namespace
