// The formula plug-in's windows over the off-screen main window on a demo
// folder: the plug-in is the one the program loads, driven through its
// windows' controls while their modal loops run.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/Environment.h"
#include "app/SystemLook.h"
#include "app/ui/SharedColorItems.h"
#include "frames/FormulaPluginHost.h"
#include "app/ui/PluginRecords.h"
#include "data/CVqDisk.h"
#include "data/PriceRules.h"
#include "data/StockInfo.h"
#include "frames/ChildFrame.h"
#include "frames/DownloadMessages.h"
#include "frames/VqChildFrame.h"
#include "pages/ViewCutPage.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/SaveLoadFormulaLibrary.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "app/ui/ProgramGlobals.h"
#include "platform/HandleRegistry.h"
#include "platform/Zlib.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/TreeCtrl.h"
#include "tests/shell/StartupFixture.h"
#include "tools/demodata/DemoDataMaker.h"

namespace {

// Control ids of the plug-in's windows.
constexpr int kManagerTree = 3201, kManagerList = 3202, kNew = 3203, kEdit = 3204, kCopy = 3205, kDelete = 3206;
constexpr int kEditorName = 3002, kEditorGroup = 3004, kEditorCommon = 3006, kEditorText = 3007, kEditorMessage = 3009;
constexpr int kEditorTest = 3011;
constexpr int kChooserList = 3303;
// Each parameter row has four fields: name, minimum, maximum and default. Row 1, column 2 is 3100
// + 4 + 2 = 3106, the second parameter's maximum; row 15, column 3 gives the last id, 3163.
int ParamId(int row, int column) { return 3100 + row * 4 + column; }

// Steps that run on the first top-level window with their title while a
// modal loop waits, in order, from a thread timer.
class ModalScript {
public:
    using Step = std::function<void(HWND)>;
    // A timer without a window is served by whichever message loop runs on this thread, so it
    // keeps ticking inside the modal loops of the windows under test. The queue is shared by all
    // scripts, and creating one drops any steps still waiting, so only one script should be alive
    // at a time.
    ModalScript() {
        Steps().clear();
        m_timer = ::SetTimer(nullptr, 0, 20, &ModalScript::Tick);
    }
    // Steps capture locals of the test by reference. Stopping the timer and emptying the queue
    // here keeps a leftover step from running after those locals are gone.
    ~ModalScript() {
        ::KillTimer(nullptr, m_timer);
        Steps().clear();
    }
    // The title must equal the window's caption. A window that is needed again after another one
    // has closed gets a second entry with the same title.
    void Then(const char* title, Step step) { Steps().push_back({title, std::move(step)}); }
    // An entry leaves the queue before its step runs, so this tells that every step was started,
    // not that the last one has returned.
    static bool Done() { return Steps().empty(); }

private:
    struct Entry {
        CString title;
        Step step;
    };
    // Static because the timer callback receives no object pointer and has to find the queue by
    // itself.
    static std::deque<Entry>& Steps() {
        static std::deque<Entry> steps;
        return steps;
    }
    // Runs at most one step per tick. While the window of the front entry is missing or hidden the
    // entry stays queued and the next tick tries again; later entries wait behind it even if their
    // windows are already open.
    static void Tick(HWND, UINT, UINT_PTR, DWORD) {
        if (Steps().empty()) return;
        HWND window = ::FindWindow(nullptr, Steps().front().title);
        if (!window || !::IsWindowVisible(window)) return;
        // The entry is taken off before it runs. A step can enter another message loop, whose
        // ticks come back into this function; with the entry still at the front, the same step
        // would start a second time.
        Entry entry = std::move(Steps().front());
        Steps().pop_front();
        entry.step(window);
    }
    UINT_PTR m_timer = 0;
};

// Sent, not posted: the handler has finished when this returns, so a step can read the resulting
// message or list on its next line.
void Click(HWND dialog, int id) { ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
// A click that opens a modal window: posted, so that the step ends first
// and the next steps run inside that window's loop.
void Press(HWND dialog, int id) { ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
void SetText(HWND dialog, int id, const char* text) { ::SetWindowText(::GetDlgItem(dialog, id), text); }
CString Text(HWND dialog, int id) {
    // Holds 511 characters and the terminator; a longer text is cut, so searches see only the
    // beginning of it.
    char buffer[512] = {};
    ::GetWindowText(::GetDlgItem(dialog, id), buffer, sizeof buffer);
    return buffer;
}
// Null when the object behind the control's handle is not a CListCtrl, so callers check the result
// before use.
CListCtrl* ListOf(HWND dialog, int id) {
    return dynamic_cast<CListCtrl*>(CWnd::FromHandle(::GetDlgItem(dialog, id)));
}
// Reads the first column from top to bottom. A missing list gives an empty vector, which then
// shows up as a failed comparison in the test.
std::vector<std::string> Names(HWND dialog, int id) {
    std::vector<std::string> names;
    CListCtrl* list = ListOf(dialog, id);
    for (int i = 0; list && i < list->GetItemCount(); ++i) names.emplace_back(list->GetItemText(i, 0).GetString());
    return names;
}
// Selects the rows of the names (a click, then Ctrl+clicks), no others.
bool SelectRows(HWND dialog, int id, std::vector<const char*> names) {
    CListCtrl* list = ListOf(dialog, id);
    size_t found = 0;
    for (int i = 0; list && i < list->GetItemCount(); ++i) {
        bool wanted = false;
        for (const char* name : names) wanted = wanted || list->GetItemText(i, 0) == name;
        // Both state bits are in the mask for every row, so a row that is not wanted loses an
        // earlier selection instead of keeping it.
        list->SetItemState(i, wanted ? LVIS_SELECTED | LVIS_FOCUSED : 0, LVIS_SELECTED | LVIS_FOCUSED);
        found += wanted ? 1 : 0;
    }
    // True only when the number of matching rows equals the number of names: {"MA", "MACD"} needs
    // exactly two. On false the selection has already changed to the rows that did match.
    return found == names.size();
}
bool SelectRow(HWND dialog, int id, const char* name) { return SelectRows(dialog, id, {name}); }
// Chooses the tree node with the text (a type or a group).
bool SelectNode(HWND dialog, const char* text) {
    auto* tree = dynamic_cast<CTreeCtrl*>(CWnd::FromHandle(::GetDlgItem(dialog, kManagerTree)));
    if (!tree) return false;
    // Looks at two levels, the types at the top and the groups below them. The whole text must
    // match and the first match wins, so "均线" does not pick an entry called "均线金叉".
    for (HTREEITEM item = tree->GetRootItem(); item; item = tree->GetNextSiblingItem(item)) {
        if (tree->GetItemText(item) == text) return tree->SelectItem(item);
        for (HTREEITEM child = tree->GetChildItem(item); child; child = tree->GetNextSiblingItem(child))
            if (tree->GetItemText(child) == text) return tree->SelectItem(child);
    }
    return false;
}
// Fills the editor's fields: name, parameter rows, text.
void FillEditor(HWND editor, const char* name, std::vector<std::vector<const char*>> params, const char* text) {
    SetText(editor, kEditorName, name);
    // Writes all sixteen rows and blanks those beyond the given ones. Without that, a second fill
    // of the same editor would keep parameters of the first. A given row must have four strings,
    // since each column is read from it.
    for (int row = 0; row < 16; ++row)
        for (int c = 0; c < 4; ++c)
            SetText(editor, ParamId(row, c), row < static_cast<int>(params.size()) ? params[row][c] : "");
    SetText(editor, kEditorText, text);
}

// Runs the whole program on a demo folder for each test. SetUp starts it with the demo's own
// library, while Restart starts it again with the library saved so far; main is set anew by each
// start. Tests drive the windows through a ModalScript and then compare three places: the
// environment's formulas, its list of common formulas and the saved file.
class FormulaPluginTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        Start("");
    }
    // The program on a new demo folder; a library given replaces the demo's.
    void Start(const std::string& library) {
        CMainFrame::s_askBeforeExit = 0;
        demodata::DemoOptions options;
        options.stocksPerMarket = 5;
        // Thirty days give the test of 测试 more than the five daily bars its HHV(HIGH,5) comparison
        // needs.
        options.dayCount = 30;
        options.minuteDays = 1;
        ASSERT_EQ(demodata::MakeDemoFolder(home, options, nullptr), demodata::DemoResult::Made);
        // The given library goes in after the demo folder is made, so that it replaces the demo's
        // file, and before InitInstance, which reads it.
        if (!library.empty()) {
            ASSERT_TRUE(atomicfile::WriteFile(LibraryFile(), library));
        }
        ASSERT_TRUE(app->InitInstance());
        main = app->m_pMainWnd;
        ASSERT_NE(main, nullptr);
        ProcessPendingEvents();
    }
    // Ends the program and starts it again with the library it saved.
    void Restart() {
        // Read into memory first, because the new start makes a demo folder again. Formula and
        // window pointers obtained before a restart must be looked up again afterwards.
        const std::string library = LibraryBytes();
        // The qualified call keeps the teardown to this class, so a derived fixture's own TearDown
        // does not run in the middle of a test.
        FormulaPluginTest::TearDown();
        // Calls the base SetUp, since this class's SetUp would already start the program with the
        // demo's library and leave no chance to put the saved one in.
        StartupTest::SetUp();
        Start(library);
    }
    void TearDown() override {
        // The failure switch is not a member of the fixture, so it is reset here in case a test
        // stops between turning it on and off; later tests would otherwise fail to save.
        FailFormulaLibrarySavesForTesting(false);
        StartupTest::TearDown();
    }
    std::string LibraryFile() const { return home + "Setting/CompileFile.exp"; }
    std::string LibraryBytes() const {
        std::string bytes;
        files::ReadAll(LibraryFile(), bytes);
        return bytes;
    }
    // Opens 公式管理 as the menu does; the script drives it and closes it.
    void RunManager(ModalScript& script) {
        // Returns only after the manager's modal loop has ended, so one of the script's steps has
        // to close the manager. Steps left over afterwards mean that an expected window never
        // appeared.
        main->SendMessage(WM_COMMAND, 30006, 0);
        ProcessPendingEvents();
        EXPECT_TRUE(ModalScript::Done());
    }
    // The saved library read back as the next start reads it.
    CExpValue* Saved(CExpressionMap*& map, const char* key) {
        // The caller owns the map and ends it with DestroyMap(map, TRUE), reading the returned
        // value before that. The first argument of SaveLoadFormulaLibrary is 0 to load and 1 to
        // store. Keys are the type digit and the name, as in "1MYMA"; an absent key gives null.
        map = new CExpressionMap;
        EXPECT_EQ(1, SaveLoadFormulaLibrary(0, &map, nullptr, nullptr, nullptr, LibraryFile().c_str(), nullptr, nullptr));
        CExpValue* value = nullptr;
        map->Lookup(key, value);
        return value;
    }
    // Asks for names by rising index until an empty one marks the end of the list. The comparison
    // respects case, so callers pass the stored upper-case form.
    bool Common(const char* name) {
        for (int i = 0;; ++i) {
            CString each;
            GetEnvironment()->GetSharedFormulaNameAt(each, i);
            if (each.IsEmpty()) return false;
            if (each == name) return true;
        }
    }
    CWnd* main = nullptr;
};

TEST_F(FormulaPluginTest, ManagerShowsTheLibraryByTypeAndClosingRefocusesTheMainWindow) {
    ModalScript script;
    std::vector<std::string> indicators, conditions, colourBars;
    script.Then("公式管理", [&](HWND manager) {
        // Read before any node is chosen, so these are the rows the manager opens with: the
        // indicators.
        indicators = Names(manager, kManagerList);
        SelectNode(manager, "条件选股");
        conditions = Names(manager, kManagerList);
        SelectNode(manager, "五彩K线");
        colourBars = Names(manager, kManagerList);
        Click(manager, IDCANCEL);
    });
    RunManager(script);
    EXPECT_NE(std::find(indicators.begin(), indicators.end(), "MA"), indicators.end());
    EXPECT_EQ(std::find(indicators.begin(), indicators.end(), "均线金叉"), indicators.end());
    EXPECT_EQ(conditions, std::vector<std::string>{"均线金叉"});
    EXPECT_EQ(colourBars, std::vector<std::string>{"红绿灯"});
    // The focus may sit on a child window, so its top-level parent is compared with the main
    // window. Without any focus the expression is null and the check fails.
    EXPECT_EQ(::GetFocus() ? CWnd::FromHandle(::GetFocus())->GetTopLevelParent() : nullptr, main);
}

TEST_F(FormulaPluginTest, NewCommonIndicatorIsCompiledSavedOnceAndListed) {
    ModalScript script;
    CString message;
    // New opens the editor as a modal window, so the click is posted and this step ends. The
    // editor step comes next, and the second manager step waits behind it until the editor has
    // been dealt with.
    script.Then("公式管理", [&](HWND manager) { Press(manager, kNew); });
    script.Then("公式编辑器", [&](HWND editor) {
        // The name is typed in lower case and must be listed and saved as MYMA. The four fields
        // become minimum 2, maximum 250 and value 12 of parameter N.
        FillEditor(editor, "myma", {{"N", "2", "250", "12"}}, "MA(CLOSE,N);");
        SetText(editor, kEditorGroup, "均线");
        ::SendMessage(::GetDlgItem(editor, kEditorCommon), BM_SETCHECK, BST_CHECKED, 0);
        Click(editor, IDOK);
    });
    script.Then("公式管理", [&](HWND manager) {
        // Choosing a group node narrows the list to that group, so the new formula must stand
        // there alone.
        SelectNode(manager, "均线");
        EXPECT_EQ(Names(manager, kManagerList), std::vector<std::string>{"MYMA"});
        Click(manager, IDCANCEL);
    });
    RunManager(script);
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_TRUE(Common("MYMA"));
    CExpressionMap* saved = nullptr;
    CExpValue* value = Saved(saved, "1MYMA");
    ASSERT_NE(value, nullptr);
    CExpression* formula = value->GetFormula();
    // The group typed in the editor is kept in m_strExtra, and the checked common box becomes bit
    // 0 of the flags.
    EXPECT_EQ(formula->m_strExtra, "均线");
    EXPECT_EQ(formula->GetFlags() & 1, 1u);
    // The step sets no periods, so this is what a new formula gets: bits 1 to 9 set and bit 0
    // clear.
    EXPECT_EQ(formula->m_wPeriodMask, 0x3FE);
    auto* n = dynamic_cast<CNumericValue*>(formula->GetParamMap()->GetOrderedAt(0));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->GetValue(nullptr), 12);
    EXPECT_EQ(n->GetMin(), 2);
    EXPECT_EQ(n->GetMax(), 250);
    DestroyMap(saved, TRUE);

    // The next start announces the saved common indicators: MYMA is on the
    // list the pages' 常用指标 read, with its parameter.
    Restart();
    EXPECT_TRUE(Common("MYMA"));
    // Looked up afresh, because the restart replaced the environment's formulas. The parameter
    // value must come from the file, not from an object left in memory.
    CExpression* loaded = GetEnvironment()->FindFormulaExpression("MYMA", 1);
    ASSERT_NE(loaded, nullptr);
    auto* restored = dynamic_cast<CNumericValue*>(loaded->GetParamMap()->GetOrderedAt(0));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->GetValue(nullptr), 12);
}

TEST_F(FormulaPluginTest, RefusedEditsSaveNothingAndNameTheField) {
    const std::string before = LibraryBytes();
    struct Case {
        const char* name;
        std::vector<std::vector<const char*>> params;
        const char* text;
        const char* says;
    };
    // Each row has one mistake: M is not a parameter, the minimum 250 exceeds the maximum 2, the
    // default 300 lies outside 2 to 250, N is named twice, MACD is taken, and a name starts with a
    // digit.
    const std::vector<Case> cases = {
        {"MYMA", {{"N", "2", "250", "12"}}, "MA(CLOSE,M);", "变量不存在 M"},
        {"MYMA", {{"N", "250", "2", "12"}}, "MA(CLOSE,N);", "最小值大于最大值"},
        {"MYMA", {{"N", "2", "250", "300"}}, "MA(CLOSE,N);", "缺省值不在"},
        {"MYMA", {{"N", "2", "250", "12"}, {"N", "1", "5", "2"}}, "MA(CLOSE,N);", "参数2的名称N重复"},
        {"MACD", {{"N", "2", "250", "12"}}, "MA(CLOSE,N);", "MACD已经存在"},
        {"9MA", {}, "MA(CLOSE,5);", "不能以数字开头"},
    };
    std::vector<CString> messages;
    ModalScript script;
    script.Then("公式管理", [&](HWND manager) { Press(manager, kNew); });
    script.Then("公式编辑器", [&](HWND editor) {
        // A refused OK leaves the editor open, so all cases go through the same window. A case
        // that was accepted by mistake would close it and spoil the messages read after it.
        for (const Case& c : cases) {
            FillEditor(editor, c.name, c.params, c.text);
            Click(editor, IDOK);
            messages.push_back(Text(editor, kEditorMessage));
        }
        Click(editor, IDCANCEL);
    });
    script.Then("公式管理", [&](HWND manager) { Click(manager, IDCANCEL); });
    RunManager(script);
    // Must hold before the loop below, which indexes messages by case number.
    ASSERT_EQ(messages.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_NE(messages[i].Find(cases[i].says), -1) << messages[i];
    EXPECT_EQ(LibraryBytes(), before);
    EXPECT_FALSE(GetEnvironment()->FindFormulaValue("MYMA", 1));
}

// 测试 tries the entered formula over the stock of the page in front and
// lists each drawn line's last value; it saves nothing.
TEST_F(FormulaPluginTest, TestListsTheLinesLastValuesOverThePagesStock) {
    const std::string before = LibraryBytes();
    CString tried, failed;
    ModalScript script;
    script.Then("公式管理", [&](HWND manager) { Press(manager, kNew); });
    script.Then("公式编辑器", [&](HWND editor) {
        FillEditor(editor, "TRY", {}, "HH:HHV(HIGH,5);CC:CLOSE;");
        // The test button's handler has finished when Click returns, so the message can be read at
        // once, before the next fill changes the editor.
        Click(editor, kEditorTest);
        tried = Text(editor, kEditorMessage);
        FillEditor(editor, "TRY", {}, "CC:CLOSE+M;");
        Click(editor, kEditorTest);
        failed = Text(editor, kEditorMessage);
        Click(editor, IDCANCEL);
    });
    script.Then("公式管理", [&](HWND manager) { Click(manager, IDCANCEL); });
    RunManager(script);
    CVqChildFrame* frame = GetActiveChildFrame(nullptr);
    CViewCutPage* page = frame ? frame->GetActiveCutPage() : nullptr;
    const StockInfo* stock = page ? page->GetCurrentStock() : nullptr;
    ASSERT_NE(stock, nullptr) << tried;
    const BarArray* bars = CVqDisk::LoadDayBars(stock->m_code);
    // The loop below starts five bars before the end, so fewer bars would give a negative index.
    ASSERT_TRUE(bars && bars->m_nCount >= 5);
    const double unit = GetPriceUnitOfCode(&stock->m_code);
    double highest = 0;
    // Recomputes by hand the last value of HHV(HIGH,5): the greatest high among the last five
    // bars. Bars hold whole numbers and the price unit turns them into prices; with a unit of 100,
    // a stored 1234 would be 12.34.
    for (int i = bars->m_nCount - 5; i < bars->m_nCount; ++i) highest = std::max(highest, bars->m_pBars[i].m_nHigh / unit);
    const double last = bars->m_pBars[bars->m_nCount - 1].m_nClose / unit;
    EXPECT_NE(tried.Find(GetStockCodeText(stock)), -1) << tried.GetString();
    EXPECT_NE(tried.Find(CString::Formatted("HH = %.3f", highest)), -1) << tried;
    EXPECT_NE(tried.Find(CString::Formatted("CC = %.3f", last)), -1) << tried;
    EXPECT_NE(failed.Find("变量不存在"), -1) << failed;
    EXPECT_EQ(LibraryBytes(), before);
    EXPECT_FALSE(GetEnvironment()->FindFormulaValue("TRY", 1));
}

TEST_F(FormulaPluginTest, FailedSaveNamesThePathAndTheNextSaveWritesTheChange) {
    const std::string before = LibraryBytes();
    // On before the editor's OK, so the save of MYMA fails while the formula itself stays in the
    // library in memory.
    FailFormulaLibrarySavesForTesting(true);
    ModalScript script;
    script.Then("公式管理", [&](HWND manager) { Press(manager, kNew); });
    script.Then("公式编辑器", [&](HWND editor) {
        FillEditor(editor, "MYMA", {{"N", "2", "250", "12"}}, "MA(CLOSE,N);");
        Click(editor, IDOK);
    });
    script.Then("公式管理", [&](HWND manager) {
        // Saving works again from here. The deletion that follows is an unrelated change, and its
        // save has to carry MYMA to the file as well.
        FailFormulaLibrarySavesForTesting(false);
        // Any later change saves the whole library, MYMA with it.
        SelectRow(manager, kManagerList, "VOL");
        // The answer is queued before the click because the deletion asks its question while the
        // click is being handled.
        boxes.QueueResult(IDYES);
        Click(manager, kDelete);
        Click(manager, IDCANCEL);
    });
    RunManager(script);
    ASSERT_GE(boxes.calls.size(), 1u);
    // The first box is the report of the failed save and must name the library file; the
    // deletion's question comes later.
    EXPECT_NE(boxes.calls[0].text.Find("CompileFile.exp"), -1) << boxes.calls[0].text;
    CExpressionMap* saved = nullptr;
    // MYMA present and VOL absent in the same file show that the later save wrote both changes.
    EXPECT_NE(Saved(saved, "1MYMA"), nullptr);
    CExpValue* vol = nullptr;
    EXPECT_FALSE(saved->Lookup("1VOL", vol));
    DestroyMap(saved, TRUE);
}

// The formula tree page the plug-in makes inside a window; null when none.
CWnd* OpenTreePage(HWND parent) {
    // The request's output field carries the parent window's handle into the call; the new page
    // comes back as the return value. The caller destroys the page's window when a test is done
    // with it.
    ExpressRequest request;
    request.Init(0x400);
    request.output = HandleFromHwnd(parent);
    return static_cast<CWnd*>(g_pCompDll->OpenExpress(0, &request));
}
// Whether a formula line of the page's tree starts with the name.
bool TreeLists(CWnd* page, const char* name) {
    auto* tree = dynamic_cast<CTreeCtrl*>(CWnd::FromHandle(::GetDlgItem(page->GetSafeHwnd(), 3801)));
    // Held in a std::function so that it can call itself for the children. A null item ends the
    // loop at once, so a node without children needs no check of its own.
    std::function<bool(HTREEITEM)> walk = [&](HTREEITEM item) {
        for (; item; item = tree->GetNextSiblingItem(item)) {
            // The space after the name is part of the search, and the match must be at position 0.
            // A line for MACD2 therefore does not count as MACD.
            if (tree->GetItemText(item).Find(CString(name) + " ") == 0 || walk(tree->GetChildItem(item))) return true;
        }
        return false;
    };
    // The tree is checked before the walk, because the walk uses it without checking.
    return tree && walk(tree->GetRootItem());
}

TEST_F(FormulaPluginTest, CopyKeepsTextAndParametersAndDeleteTakesTheCopyEverywhere) {
    // Opened before the manager, so the page can show the copy and later lose it only by following
    // the changes made while it is open.
    CWnd* treePage = OpenTreePage(main->GetSafeHwnd());
    ASSERT_NE(treePage, nullptr);
    bool treeHadCopy = false;
    ModalScript script;
    script.Then("公式管理", [&](HWND manager) {
        ASSERT_TRUE(SelectRow(manager, kManagerList, "MACD"));
        Press(manager, kCopy);
    });
    script.Then("公式编辑器", [&](HWND editor) {
        SetText(editor, kEditorName, "MACD2");
        ::SendMessage(::GetDlgItem(editor, kEditorCommon), BM_SETCHECK, BST_CHECKED, 0);
        Click(editor, IDOK);
    });
    script.Then("公式管理", [&](HWND manager) {
        EXPECT_TRUE(Common("MACD2"));
        CExpression* copy = GetEnvironment()->FindFormulaExpression("MACD2", 1);
        CExpression* source = GetEnvironment()->FindFormulaExpression("MACD", 1);
        ASSERT_TRUE(copy && source);
        // The step changes only the name and the common box, so text and the three parameters must
        // have come from MACD.
        EXPECT_EQ(copy->GetText(), source->GetText());
        EXPECT_EQ(copy->GetParamCount(), 3);
        EXPECT_TRUE(copy->IsCompiled());
        // Recorded inside the step, since the copy is deleted a few lines below and could not be
        // seen in the tree afterwards.
        treeHadCopy = TreeLists(treePage, "MACD2");
        ASSERT_TRUE(SelectRow(manager, kManagerList, "MACD2"));
        boxes.QueueResult(IDYES);
        Click(manager, kDelete);
        Click(manager, IDCANCEL);
    });
    RunManager(script);
    CExpValue* macd = GetEnvironment()->FindFormulaValue("MACD", 1);
    ASSERT_NE(macd, nullptr);
    // The copy has to be gone from the environment, the common list, the saved file and the tree
    // page, while MACD stays.
    EXPECT_EQ(GetEnvironment()->FindFormulaValue("MACD2", 1), nullptr);
    EXPECT_FALSE(Common("MACD2"));
    CExpressionMap* saved = nullptr;
    EXPECT_EQ(Saved(saved, "1MACD2"), nullptr);
    DestroyMap(saved, TRUE);
    // The tree page beside the manager followed both changes.
    EXPECT_TRUE(treeHadCopy);
    EXPECT_FALSE(TreeLists(treePage, "MACD2"));
    EXPECT_TRUE(TreeLists(treePage, "MACD"));
    treePage->DestroyWindow();
}

TEST_F(FormulaPluginTest, TheClosingMainWindowEndsEveryFormulaWindow) {
    CWnd* treePage = OpenTreePage(main->GetSafeHwnd());
    ASSERT_NE(treePage, nullptr);
    // Only the window handle is kept for the check after closing, because the page object may be
    // gone by then.
    const HWND treeWindow = treePage->GetSafeHwnd();
    bool managerClosed = false;
    ModalScript script;
    // No button is clicked here. The closing request alone has to end the manager's modal loop, or
    // RunManager would not return.
    script.Then("公式管理", [&](HWND) {
        // The program's command record for its closing, as the main frame sends it.
        ExpressRequest request;
        request.Init(kExpressMainClosing);
        g_pCompDll->OpenExpress(0, &request);
    });
    RunManager(script);
    managerClosed = ::FindWindow(nullptr, "公式管理") == nullptr;
    EXPECT_TRUE(managerClosed);
    EXPECT_FALSE(::IsWindow(treeWindow));
}

// The formula windows draw with the program's control colours: the ones it
// read at start-up (before the plug-in was loaded), and after a reload the
// environment's new pairs, which the system look's records take as well.
TEST_F(FormulaPluginTest, FormulaWindowsTakeTheProgramsControlColours) {
    CEnvironment* environment = GetEnvironment();
    // The colour items 57-72 (dialog, label, edit box ... list control: back,
    // text), by their slots.
    auto item = [&](short id) { return environment->GetColorSlot(id - 57 + kFirstSharedColorSlot); };
    auto colourOf = [&](short id) { return item(id)->GetColor(); };
    // What a window answers a colour request of that kind: its brush's colour
    // and the text colour it set (a sentinel when it set none).
    struct Answer {
        COLORREF back = 0, text = 0;
    };
    // Asks as a control does before painting. The text colour RGB(1, 2, 3) is set first, so
    // getting it back means that the window set none.
    auto ask = [](HWND window, UINT message) {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        dc.SetTextColor(RGB(1, 2, 3));
        // The answer is used as a pointer to a CBrush object, not as a brush handle.
        const auto* brush = reinterpret_cast<CBrush*>(
            ::SendMessage(window, message, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), reinterpret_cast<LPARAM>(window)));
        // 0xFFFFFFFF stands for a missing brush. It cannot equal an RGB value, whose top byte is
        // zero.
        return Answer{brush ? brush->GetLogBrush().lbColor : 0xFFFFFFFFu, dc.GetTextColor()};
    };
    Answer dialog, label, edit;
    COLORREF listBack = 0, listText = 0, treeBack = 0, treeText = 0;
    // Opens the manager once and stores its colours in the variables outside, so each run
    // overwrites the previous readings.
    auto openManager = [&] {
        ModalScript script;
        script.Then("公式管理", [&](HWND manager) {
            dialog = ask(manager, WM_CTLCOLORDLG);
            label = ask(manager, WM_CTLCOLORSTATIC);
            edit = ask(manager, WM_CTLCOLOREDIT);
            CListCtrl* list = ListOf(manager, kManagerList);
            listBack = list ? list->GetBkColor() : 0xFFFFFFFFu;
            listText = list ? list->GetTextColor() : 0xFFFFFFFFu;
            const HWND tree = ::GetDlgItem(manager, kManagerTree);
            treeBack = static_cast<COLORREF>(::SendMessage(tree, TVM_GETBKCOLOR, 0, 0));
            treeText = static_cast<COLORREF>(::SendMessage(tree, TVM_GETTEXTCOLOR, 0, 0));
            Click(manager, IDCANCEL);
        });
        RunManager(script);
    };
    openManager();
    // The first opening uses the colours from start-up, before any item is changed.
    EXPECT_EQ(label.text, colourOf(60));
    EXPECT_EQ(edit.back, colourOf(61));
    EXPECT_EQ(edit.text, colourOf(62));

    struct Item {
        short id;
        COLORREF colour, was;
    };
    std::vector<Item> items;
    // Gives every item its own colour, so a swapped or shifted pair shows up. Item 57 becomes
    // RGB(57, 198, 114) and item 72 becomes RGB(72, 183, 144). The old colour is kept in was for
    // putting back.
    for (short id = 57; id <= 72; ++id) items.push_back({id, RGB(id, 255 - id, 2 * id), colourOf(id)});
    for (const Item& each : items) item(each.id)->color = each.colour;
    // Writing an item's colour changes just the item; the reload hands the new pairs on to the
    // formula windows and to the system look's records.
    ReloadSharedColorItems(0);
    openManager();
    // The old colours go back before the checks below, which work on values already read.
    for (const Item& each : items) item(each.id)->color = each.was;
    const CSystemLook::ColorRecord& record = GetSystemLook().m_colorRecords[kSharedColorListCtrl];
    // Copied out now because record refers to the live entry, which the next reload overwrites
    // with the old colours.
    const COLORREF recordBack = record.back, recordBrush = record.brush.GetLogBrush().lbColor;
    ReloadSharedColorItems(0);

    // Each pair is background, then text: dialog 57 and 58, label 59 and 60, edit box 61 and 62,
    // tree 69 and 70, list 71 and 72.
    EXPECT_EQ(dialog.back, RGB(57, 198, 114));
    EXPECT_EQ(dialog.text, RGB(58, 197, 116));
    EXPECT_EQ(label.back, RGB(59, 196, 118));
    EXPECT_EQ(label.text, RGB(60, 195, 120));
    EXPECT_EQ(edit.back, RGB(61, 194, 122));
    EXPECT_EQ(treeBack, RGB(69, 186, 138));
    EXPECT_EQ(treeText, RGB(70, 185, 140));
    EXPECT_EQ(listBack, RGB(71, 184, 142));
    EXPECT_EQ(listText, RGB(72, 183, 144));
    EXPECT_EQ(recordBack, RGB(71, 184, 142));
    EXPECT_EQ(recordBrush, RGB(71, 184, 142));
    // After the second reload the record must hold the old colour of item 57 again.
    EXPECT_EQ(GetSystemLook().m_colorRecords[0].back, items[0].was);
}

// Records what reaches an owner frame as "Compile Drag Data".
class DragRecorder : public CWnd {
public:
    // RegisterWindowMessage gives the same number for the same string, so this catches what the
    // plug-in sends under that name. It answers 1 and does not pass the message on; the parameters
    // are kept as raw values for the test to compare.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        static const UINT drag = RegisterWindowMessage("Compile Drag Data");
        if (message == drag) {
            got.emplace_back(wParam, lParam);
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<std::pair<WPARAM, LPARAM>> got;
};

// Adds an owner frame that records the choices sent to it, and a helper that opens a chooser by
// request code. The owner is created after the program has started and destroyed before the
// program is taken down.
class FormulaChooserTest : public FormulaPluginTest {
protected:
    void SetUp() override {
        FormulaPluginTest::SetUp();
        // Created without WS_VISIBLE: a hidden window still receives the messages sent to it.
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    }
    void TearDown() override {
        owner.DestroyWindow();
        FormulaPluginTest::TearDown();
    }
    // Sends a chooser request as the menus do; the step sees the chooser.
    void Open(uint16_t code, const char* title, std::function<void(HWND)> step, uint32_t flags = 0) {
        ModalScript script;
        script.Then(title, std::move(step));
        CString text(title);
        // Requests carry 32-bit handles in place of pointers. The text is a local, so it has to
        // stay registered until OpenExpress has returned and is released right after.
        const uint32_t textHandle = handles::Register(&text);
        ExpressRequest request;
        request.Init(code);
        request.input = textHandle;
        const uint32_t ownerHandle = HandleFromHwnd(owner.GetSafeHwnd());
        // The request's data begins with four bytes of flags, followed by four bytes with the
        // owner window's handle. Copying the bytes works whatever the type and alignment of that
        // area.
        memcpy(request.data, &flags, 4);
        memcpy(request.data + 4, &ownerHandle, 4);
        g_pCompDll->OpenExpress(0, &request);
        handles::Release(textHandle);
        EXPECT_TRUE(ModalScript::Done());
    }
    DragRecorder owner;
};

TEST_F(FormulaChooserTest, EachCodeOffersItsTypesAndTheChoiceGoesToTheOwnerFrame) {
    std::vector<std::string> indicators, colourBars, system;
    Open(0x701, "请选择技术指标", [&](HWND chooser) {
        indicators = Names(chooser, kChooserList);
        ASSERT_TRUE(SelectRow(chooser, kChooserList, "KDJ"));
        Click(chooser, IDOK);
    });
    EXPECT_NE(std::find(indicators.begin(), indicators.end(), "KDJ"), indicators.end());
    EXPECT_EQ(std::find(indicators.begin(), indicators.end(), "红绿灯"), indicators.end());
    // Exactly one message per choice. Its lParam is the library's own value object, not a copy, so
    // the pointers are compared.
    ASSERT_EQ(owner.got.size(), 1u);
    EXPECT_EQ(owner.got[0].first, 4098u);
    EXPECT_EQ(reinterpret_cast<void*>(owner.got[0].second), GetEnvironment()->FindFormulaValue("KDJ", 1));

    Open(0x708, "五彩K线指示", [&](HWND chooser) {
        colourBars = Names(chooser, kChooserList);
        // OK without choosing a row: the chooser must already have one selected, as the next check
        // expects the formula to arrive.
        Click(chooser, IDOK);
    });
    EXPECT_EQ(colourBars, std::vector<std::string>{"红绿灯"});
    ASSERT_EQ(owner.got.size(), 2u);
    EXPECT_EQ(reinterpret_cast<void*>(owner.got[1].second), GetEnvironment()->FindFormulaValue("红绿灯", 8));

    Open(0x70E, "系统指示", [&](HWND chooser) {
        system = Names(chooser, kChooserList);
        Click(chooser, IDCANCEL);
    });
    // This code offers formulas of two types in one list, the colour bars and the conditions.
    EXPECT_EQ(system, (std::vector<std::string>{"红绿灯", "均线金叉"}));
    EXPECT_EQ(owner.got.size(), 2u);  // 取消 sends nothing
}

TEST_F(FormulaChooserTest, LookUpByNameOrThroughTheChooser) {
    auto lookUp = [](const char* text) {
        CString name(text);
        const uint32_t handle = handles::Register(&name);
        ExpressRequest request;
        request.Init(0x801);
        request.input = handle;
        g_pCompDll->OpenExpress(0, &request);
        handles::Release(handle);
        // The found formula comes back as a handle in the output field and is resolved to a
        // pointer for comparing.
        return handles::Resolve(request.output);
    };
    CExpression* macd = GetEnvironment()->FindFormulaExpression("MACD", 1);
    // A lower-case name must find the formula.
    EXPECT_EQ(lookUp("macd"), macd);
    EXPECT_EQ(lookUp("NOSUCH"), nullptr);  // opens nothing: no step waits
    {
        ModalScript script;
        // This text is the chooser's title, not a formula name. Passed to the look-up it opens the
        // chooser, and the row chosen there becomes the answer; cancelling gives null.
        script.Then("请选择显示指标...", [&](HWND chooser) {
            ASSERT_TRUE(SelectRow(chooser, kChooserList, "MACD"));
            Click(chooser, IDOK);
        });
        EXPECT_EQ(lookUp("请选择显示指标..."), macd);
    }
    {
        ModalScript script;
        script.Then("请选择显示指标...", [&](HWND chooser) { Click(chooser, IDCANCEL); });
        EXPECT_EQ(lookUp("请选择显示指标..."), nullptr);
    }
    CString kdj("KDJ");
    // FindExpression answers with the library's value, whereas the request above answers with the
    // expression inside it.
    EXPECT_EQ(g_pCompDll->FindExpression(&kdj), GetEnvironment()->FindFormulaValue("KDJ", 1));
}

TEST_F(FormulaChooserTest, ATextHandedToCompileBecomesTheLibraryFormulasSourceOnlyWhenItCompiles) {
    CExpValue* kdj = GetEnvironment()->FindFormulaValue("KDJ", 1);
    ASSERT_NE(kdj, nullptr);
    const auto compile = [&](const char* source) {
        CString text(source);
        const uint32_t handle = handles::Register(&text);
        // The handle of the text travels as the message's integer parameter and the library value
        // as its pointer. The result is 1 when the text was taken over and 0 when it was refused.
        const int result = g_pCompDll->OnMessage(g_uMsgCompileDragData, static_cast<int>(handle), kdj);
        handles::Release(handle);
        return result;
    };
    EXPECT_EQ(compile("K:CLOSE*2;\r\nD:OPEN;\r\n"), 1);
    EXPECT_NE(kdj->GetFormula()->GetText().Find("CLOSE*2"), -1) << kdj->GetFormula()->GetText().GetString();
    EXPECT_TRUE(kdj->GetFormula()->IsCompiled());
    // The multiplication lacks its right operand, so the text cannot compile. The formula must
    // keep the source from the call before and stay compiled.
    EXPECT_EQ(compile("K:CLOSE*;\r\n"), 0);
    EXPECT_NE(kdj->GetFormula()->GetText().Find("CLOSE*2"), -1) << "a text that does not compile changes nothing";
    EXPECT_TRUE(kdj->GetFormula()->IsCompiled());
}

// Answers the file dialogs with the next path of a list.
class FilePaths : public ICommonDialogService {
public:
    FilePaths() { m_previous = SetCommonDialogService(this); }
    ~FilePaths() override { SetCommonDialogService(m_previous); }
    BOOL ChooseColor(CHOOSECOLOR&) override { return FALSE; }
    BOOL ChooseFont(CHOOSEFONT&) override { return FALSE; }
    BOOL GetFileName(BOOL, OPENFILENAME& ofn) override {
        // An empty list acts like a cancelled dialog. Open and save dialogs draw from the same
        // list, so the paths must be in the order in which the dialogs appear.
        if (paths.empty()) return FALSE;
        strncpy(ofn.lpstrFile, paths.front().c_str(), ofn.nMaxFile - 1);
        paths.pop_front();
        return TRUE;
    }
    std::deque<std::string> paths;

private:
    ICommonDialogService* m_previous = nullptr;
};

// Adds helpers that build formula files and hand them to the plug-in, next to the route through
// the manager's import button. The files are written with the program's own library saver, then
// wrapped with a trailer.
class FormulaFileTest : public FormulaPluginTest {
protected:
    // A formula file as the plug-in writes them: the library's format and
    // the trailer "CVFUN001", length, CRC-32.
    static std::string Wrap(const std::string& body) {
        std::string bytes = body + "CVFUN001";
        // Both words describe the body without the marker and are stored low byte first: a length
        // of 300 (0x12C) becomes 2C 01 00 00. With the eight marker characters the trailer is 16
        // bytes long.
        for (uint32_t word : {static_cast<uint32_t>(body.size()), zlib::Crc32(body)})
            for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(word >> (8 * i)));
        return bytes;
    }
    // 0x910 with the file record as the program hands it over: the result.
    void* ImportDelivered(const std::string& path, uint32_t* result = nullptr) {
        CString text(path.c_str());
        CString server("演示主站 (127.0.0.1:7709)");
        const uint32_t pathHandle = handles::Register(&text);
        const uint32_t serverHandle = handles::Register(&server);
        // The record lives on the stack and points to its texts through handles, so all three
        // registrations last until the call has returned.
        FormulaFileRecord record{pathHandle, 0x11, 0xFFFFFFFF, serverHandle};
        const uint32_t recordHandle = handles::Register(&record, kFormulaFileHandleKind);
        ExpressRequest request;
        request.Init(0x910);
        // The output field serves as input here and carries the handle of the file record.
        request.output = recordHandle;
        void* answer = g_pCompDll->OpenExpress(0, &request);
        handles::Release(recordHandle);
        handles::Release(serverHandle);
        handles::Release(pathHandle);
        // The plug-in writes its result into the record itself, so it can still be read after the
        // handles are released.
        if (result) *result = record.result;
        return answer;
    }
    std::string Exported() const { return home + "export.fun"; }
    struct Entry {
        const char* key;
        const char* name;
        const char* text;
    };
    // A formula file of indicators under the keys given.
    void WriteFile(const std::string& path, std::vector<Entry> entries) {
        auto* map = new CExpressionMap;
        for (const Entry& entry : entries) {
            auto* formula = new CExpression;
            // Key and name are set independently, so a file can hold an entry whose key does not
            // fit its formula. The source is stored without compiling, which lets a test write one
            // that will be refused.
            formula->SetName(entry.name);
            formula->m_byType = 1;
            formula->SetTextWithEndMark(entry.text);
            auto* value = new CExpValue;
            value->SetValuePtr(formula);
            map->SetAtOrdered(entry.key, value);
        }
        const std::string body = home + "body.exp";
        ASSERT_EQ(1, SaveLoadFormulaLibrary(1, &map, nullptr, nullptr, nullptr, body.c_str(), nullptr, nullptr));
        // The objects were needed only for saving; the test works with the file from here on.
        DestroyMap(map, TRUE);
        std::string bytes;
        ASSERT_TRUE(files::ReadAll(body, bytes));
        ASSERT_TRUE(atomicfile::WriteFile(path, Wrap(bytes)));
    }
};

TEST_F(FormulaFileTest, RefusedEntriesAreListedWithTheirReasonAndTheRestImport) {
    const std::string path = home + "mixed.fun";
    // One good entry and three refused ones: Q is unknown in BAD, the key says WRONG while the
    // formula is called OTHER, and 9X starts with a digit.
    WriteFile(path, {{"1GOOD", "GOOD", "G:CLOSE;"},
                     {"1BAD", "BAD", "B:MA(CLOSE,Q);"},
                     {"1WRONG", "OTHER", "O:CLOSE;"},
                     {"19X", "9X", "N:CLOSE;"}});
    FilePaths files;
    files.paths = {path};
    ModalScript script;
    script.Then("公式管理", [&](HWND manager) {
        // None of these names is in the library, so the import opens no question window and the
        // click can be sent directly. The message box is recorded by boxes.
        Click(manager, 3207);
        Click(manager, IDCANCEL);
    });
    RunManager(script);
    EXPECT_NE(GetEnvironment()->FindFormulaValue("GOOD", 1), nullptr);
    for (const char* name : {"BAD", "OTHER", "9X"}) EXPECT_EQ(GetEnvironment()->FindFormulaValue(name, 1), nullptr);
    ASSERT_EQ(boxes.calls.size(), 1u);
    const CString& text = boxes.calls[0].text;
    EXPECT_NE(text.Find("导入了1个公式"), -1) << text;
    EXPECT_NE(text.Find("BAD：编译错误"), -1) << text;
    EXPECT_NE(text.Find("OTHER：公式名称与类型不符"), -1) << text;
    EXPECT_NE(text.Find("9X：名称不能以数字开头"), -1) << text;
}

TEST_F(FormulaFileTest, ExportedFormulasComeBackAndAFormulaPresentIsAsked) {
    FilePaths files;
    // The first path answers the export dialog and the second the import dialog, so the file just
    // written is read back.
    files.paths = {Exported(), Exported()};
    ModalScript script;
    script.Then("公式管理", [&](HWND manager) {
        ASSERT_TRUE(SelectRows(manager, kManagerList, {"MA", "MACD"}));
        Click(manager, 3208);  // 导出
        ASSERT_TRUE(SelectRow(manager, kManagerList, "MACD"));
        boxes.QueueResult(IDYES);
        Click(manager, kDelete);
        // Posted, because the import finds MA in the library and opens a question window. MACD was
        // deleted just before and comes in without being asked about.
        Press(manager, 3207);  // 导入
    });
    script.Then("导入公式", [&](HWND question) { Click(question, 3402); });  // MA: 跳过
    script.Then("公式管理", [&](HWND manager) {
        SelectNode(manager, "技术指标");
        EXPECT_TRUE(SelectRow(manager, kManagerList, "MACD"));
        Click(manager, IDCANCEL);
    });
    CExpression* ma = GetEnvironment()->FindFormulaExpression("MA", 1);
    const CString maText = ma->GetText();
    // A copy of the text, since the MACD object is deleted during the run and a new one takes its
    // place.
    const CString macdText = GetEnvironment()->FindFormulaExpression("MACD", 1)->GetText();
    RunManager(script);
    EXPECT_EQ(GetEnvironment()->FindFormulaExpression("MA", 1), ma);  // skipped: the same object
    EXPECT_EQ(ma->GetText(), maText);
    CExpression* macd = GetEnvironment()->FindFormulaExpression("MACD", 1);
    ASSERT_NE(macd, nullptr);
    EXPECT_EQ(macd->GetText(), macdText);
    EXPECT_EQ(macd->GetParamCount(), 3);
    CExpressionMap* saved = nullptr;
    EXPECT_NE(Saved(saved, "1MACD"), nullptr);
    DestroyMap(saved, TRUE);
}

TEST_F(FormulaFileTest, ACutOrChangedFileIsRefusedWholeWithOneMessage) {
    FilePaths files;
    files.paths = {Exported()};
    ModalScript script;
    script.Then("公式管理", [&](HWND manager) {
        ASSERT_TRUE(SelectRows(manager, kManagerList, {"MA", "MACD"}));
        Click(manager, 3208);
        Click(manager, IDCANCEL);
    });
    // Writes the intact export that every damaged variant below is made from.
    RunManager(script);
    std::string good;
    ASSERT_TRUE(files::ReadAll(Exported(), good));
    GetEnvironment()->FindFormulaExpression("MA", 1);
    const std::string library = LibraryBytes();
    const int formulas = GetEnvironment()->m_pFormulaMap1->GetCount();
    const std::string damaged = home + "damaged.fun";
    // Every cut, and one flipped bit in every byte.
    std::vector<std::string> variants;
    // Lengths from 0, an empty file, up to one byte short of the whole.
    for (size_t length = 0; length < good.size(); ++length) variants.push_back(good.substr(0, length));
    for (size_t at = 0; at < good.size(); ++at) {
        std::string flipped = good;
        // The flipped bit moves with the position: byte 0 loses or gains bit 0, byte 10 bit 2. The
        // variants reach body, marker, length and CRC alike.
        flipped[at] = static_cast<char>(flipped[at] ^ (1 << (at % 8)));
        variants.push_back(flipped);
    }
    for (const std::string& bytes : variants) {
        ASSERT_TRUE(atomicfile::WriteFile(damaged, bytes));
        // Set to 1 beforehand, so a 0 afterwards proves that the plug-in wrote the refusal.
        uint32_t result = 1;
        EXPECT_EQ(ImportDelivered(damaged, &result), nullptr);
        EXPECT_EQ(result, 0u);
    }
    EXPECT_EQ(GetEnvironment()->m_pFormulaMap1->GetCount(), formulas);
    EXPECT_EQ(LibraryBytes(), library);

    // Through 导入: one message, nothing asked, nothing saved.
    boxes.calls.clear();
    // The file still holds the last variant, with a changed bit in the final byte, which belongs
    // to the CRC.
    files.paths = {damaged};
    ModalScript again;
    again.Then("公式管理", [&](HWND manager) {
        Click(manager, 3207);
        Click(manager, IDCANCEL);
    });
    RunManager(again);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_NE(boxes.calls[0].text.Find("已损坏"), -1) << boxes.calls[0].text;
    EXPECT_EQ(LibraryBytes(), library);
}

// A file a server sent changes the library only after the trader's yes to
// a question naming the formulas it adds and the server; a no (the default
// answer) leaves the library byte for byte. A formula present is never
// replaced, and a file that adds nothing asks nothing.
TEST_F(FormulaFileTest, AFileFromTheServerImportsOnlyAfterTheTradersYesAndNeverReplaces) {
    // A file holding a changed MA and XYZ.
    const std::string path = home + "server.fun";
    // MA is already in the library and is given a different text here; only XYZ is new.
    WriteFile(path, {{"1MA", "MA", "X:CLOSE;"}, {"1XYZ", "XYZ", "X:CLOSE*2;"}});
    const std::string before = LibraryBytes();
    const CString maText = GetEnvironment()->FindFormulaExpression("MA", 1)->GetText();

    // A start value other than 0, so the check below shows that the field was written.
    uint32_t result = 7;
    // No answer is queued, so the question gets its default answer, which is no.
    EXPECT_EQ(ImportDelivered(path, &result), nullptr);
    EXPECT_EQ(result, 0u);
    ASSERT_EQ(boxes.calls.size(), 1u);
    const CString question = boxes.calls[0].text;
    EXPECT_NE(question.Find("XYZ"), -1) << question;
    // Searches for the name with the list separator, the way MA would appear if it were listed
    // before XYZ.
    EXPECT_EQ(question.Find("MA、"), -1) << "the formula present is not offered: " << question;
    EXPECT_NE(question.Find("演示主站 (127.0.0.1:7709)"), -1) << question;
    // The mask picks the bits that name the default button out of the box type.
    EXPECT_EQ(boxes.calls[0].type & MB_DEFMASK, static_cast<UINT>(MB_DEFBUTTON2)) << "no is the default";
    EXPECT_EQ(GetEnvironment()->FindFormulaValue("XYZ", 1), nullptr);
    EXPECT_EQ(LibraryBytes(), before);

    boxes.QueueResult(IDYES);
    void* answer = ImportDelivered(path, &result);
    CExpValue* xyz = GetEnvironment()->FindFormulaValue("XYZ", 1);
    ASSERT_NE(xyz, nullptr);
    // The call returns the added formula's value, and the record's result is a handle to the same
    // object.
    EXPECT_EQ(answer, xyz);
    EXPECT_EQ(handles::Resolve(result), xyz);
    EXPECT_EQ(GetEnvironment()->FindFormulaExpression("MA", 1)->GetText(), maText);
    CExpressionMap* saved = nullptr;
    EXPECT_NE(Saved(saved, "1XYZ"), nullptr);
    DestroyMap(saved, TRUE);

    // Again: nothing to add, nothing asked; the first formula present (MA)
    // is the answer and nothing is saved.
    const std::string library = LibraryBytes();
    EXPECT_EQ(ImportDelivered(path), GetEnvironment()->FindFormulaValue("MA", 1));
    // Still the two questions from before, so this third delivery asked nothing.
    EXPECT_EQ(boxes.calls.size(), 2u);
    EXPECT_EQ(LibraryBytes(), library);
}

// A formula file that a download names (download message 3, its path) asks
// the same question; a name that is no formula file imports nothing.
TEST_F(FormulaFileTest, ADownloadedFileNamedByItsPathIsImportedAfterTheQuestion) {
    const std::string path = home + "downloaded.fun";
    WriteFile(path, {{"1DLX", "DLX", "X:CLOSE*3;"}});
    const std::string other = home + "downloaded.txt";
    // A valid formula file under another extension, so what keeps it out is its name and not its
    // content.
    WriteFile(other, {{"1DLY", "DLY", "Y:CLOSE;"}});
    // The message answers 0 whether or not something is imported, so the library and the boxes are
    // checked instead.
    EXPECT_EQ(ServeDownloadMessage(nullptr, 3, reinterpret_cast<LPARAM>(other.c_str())), 0);
    EXPECT_EQ(GetEnvironment()->FindFormulaValue("DLY", 1), nullptr);
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_EQ(ServeDownloadMessage(nullptr, 3, reinterpret_cast<LPARAM>(path.c_str())), 0);
    EXPECT_EQ(GetEnvironment()->FindFormulaValue("DLX", 1), nullptr) << "the default answer is no";
    boxes.QueueResult(IDYES);
    EXPECT_EQ(ServeDownloadMessage(nullptr, 3, reinterpret_cast<LPARAM>(path.c_str())), 0);
    EXPECT_NE(GetEnvironment()->FindFormulaValue("DLX", 1), nullptr);
    // One question per delivery of the .fun file, the declined and the accepted one; the .txt file
    // added none.
    ASSERT_EQ(boxes.calls.size(), 2u);
    EXPECT_NE(boxes.calls[1].text.Find("DLX"), -1);
}

TEST_F(FormulaChooserTest, FindListsTheFormulasThatHoldTheText) {
    std::vector<std::string> found, byName;
    ModalScript script;
    script.Then("公式查找", [&](HWND find) {
        SetText(find, 3501, "均线");
        Click(find, 3502);
        // The search has finished when Click returns, so the result list can be read directly.
        found = Names(find, 3503);
        // Names only: the descriptions' 均线 (MA, MACD's 平均线) drop out.
        for (int box = 3511; box <= 3514; ++box) ::SendMessage(::GetDlgItem(find, box), BM_SETCHECK, BST_UNCHECKED, 0);
        // The second search has to replace the earlier rows, since only the name match may remain.
        Click(find, 3502);
        byName = Names(find, 3503);
        Click(find, IDCANCEL);
    });
    main->SendMessage(WM_COMMAND, 29886, 0);  // 公式 → 公式查找...
    ProcessPendingEvents();
    EXPECT_TRUE(ModalScript::Done());
    EXPECT_EQ(found, (std::vector<std::string>{"MA", "MACD", "均线金叉"}));
    EXPECT_EQ(byName, std::vector<std::string>{"均线金叉"});
}

TEST_F(FormulaChooserTest, ParametersStayWithinTheirLimitsAndAreSaved) {
    CExpValue* macd = GetEnvironment()->FindFormulaValue("MACD", 1);
    // The dialog is opened for a particular formula, which is handed over as a handle and stays
    // registered until the request returns.
    const uint32_t handle = handles::Register(macd);
    auto open = [&] {
        ExpressRequest request;
        request.Init(0x300);
        request.output = handle;
        g_pCompDll->OpenExpress(0, &request);
    };
    CString refused;
    ModalScript script;
    script.Then("调整指标参数 - MACD", [&](HWND params) {
        // 1 is below the minimum of 2, so OK is refused and the window stays open with a message.
        // The same step can then enter 10, which is accepted and closes it.
        SetText(params, 3710, "1");
        Click(params, IDOK);
        refused = Text(params, 3701);
        SetText(params, 3710, "10");
        Click(params, IDOK);
    });
    open();
    handles::Release(handle);
    EXPECT_TRUE(ModalScript::Done());
    EXPECT_NE(refused.Find("SHORT"), -1) << refused;
    EXPECT_NE(refused.Find("2到200"), -1) << refused;
    // The first parameter of MACD is SHORT, the one the refusal names. Its new value must be in
    // the live formula as well as in the saved file.
    auto* shortValue = dynamic_cast<CNumericValue*>(macd->GetFormula()->GetParamMap()->GetOrderedAt(0));
    EXPECT_EQ(shortValue->GetValue(nullptr), 10);
    CExpressionMap* saved = nullptr;
    CExpValue* stored = Saved(saved, "1MACD");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(dynamic_cast<CNumericValue*>(stored->GetFormula()->GetParamMap()->GetOrderedAt(0))->GetValue(nullptr), 10);
    DestroyMap(saved, TRUE);
}

TEST_F(FormulaChooserTest, TheCommonIndicatorPageSavesOnceAndTheListFollows) {
    CExpression* macd = GetEnvironment()->FindFormulaExpression("MACD", 1);
    CExpression* kdj = GetEnvironment()->FindFormulaExpression("KDJ", 1);
    const std::string before = LibraryBytes();
    static const UINT drag = RegisterWindowMessage("Compile Drag Data");
    // The page sets the flags, announces each changed formula, then saves.
    macd->AddFlags(1);
    kdj->AddFlags(1);
    // The message makes the common list follow the formula's flag in memory. Writing the file is
    // left to the 0x2000 request, so several changes cost one save.
    EXPECT_EQ(1, g_pCompDll->OnMessage(drag, 0x100C, macd));
    EXPECT_EQ(1, g_pCompDll->OnMessage(drag, 0x100C, kdj));
    EXPECT_TRUE(Common("MACD") && Common("KDJ"));
    EXPECT_EQ(LibraryBytes(), before);  // nothing saved before 0x2000
    ExpressRequest request;
    request.Init(0x2000);
    g_pCompDll->OpenExpress(0, &request);
    CExpressionMap* saved = nullptr;
    CExpValue* stored = Saved(saved, "1KDJ");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetFormula()->GetFlags() & 1, 1u);
    DestroyMap(saved, TRUE);
    // The same message serves for removal: it follows the flag's current state, so KDJ leaves the
    // list while MACD stays.
    kdj->RemoveFlags(1);
    g_pCompDll->OnMessage(drag, 0x100C, kdj);
    EXPECT_FALSE(Common("KDJ"));
    EXPECT_TRUE(Common("MACD"));
}

TEST_F(FormulaChooserTest, TheTreePageListsTheLibraryInsideTheGivenWindow) {
    ExpressRequest request;
    request.Init(0x400);
    request.output = HandleFromHwnd(owner.GetSafeHwnd());
    auto* page = static_cast<CWnd*>(g_pCompDll->OpenExpress(0, &request));
    ASSERT_NE(page, nullptr);
    // The page must be a direct child of the window whose handle was passed in.
    EXPECT_EQ(page->GetParent(), &owner);
    auto* tree = dynamic_cast<CTreeCtrl*>(CWnd::FromHandle(::GetDlgItem(page->GetSafeHwnd(), 3801)));
    ASSERT_NE(tree, nullptr);
    std::vector<std::string> tops;
    for (HTREEITEM item = tree->GetRootItem(); item; item = tree->GetNextSiblingItem(item))
        tops.emplace_back(tree->GetItemText(item).GetString());
    // The top level lists the four types in this fixed order; the comparison fails on an extra,
    // missing or moved node.
    EXPECT_EQ(tops, (std::vector<std::string>{"技术指标", "条件选股", "交易系统", "五彩K线"}));
    // A word that is no window opens nothing.
    request.output = 0x7FFFFFF0;
    EXPECT_EQ(g_pCompDll->OpenExpress(0, &request), nullptr);
    page->DestroyWindow();
}

}  // namespace
