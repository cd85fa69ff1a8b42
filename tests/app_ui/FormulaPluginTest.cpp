// The formula plug-in's windows over the off-screen main window on a demo
// folder: the plug-in is the one the program loads, driven through its
// windows' controls while their modal loops run.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/Environment.h"
#include "app/ui/FormulaPluginHost.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/SaveLoadFormulaLibrary.h"
#include "platform/FileSystem.h"
#include "platform/HandleRegistry.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/TreeCtrl.h"
#include "tests/app_ui/StartupFixture.h"
#include "tools/demodata/DemoDataMaker.h"

namespace {

// Control ids of the plug-in's windows.
constexpr int kManagerTree = 3201, kManagerList = 3202, kNew = 3203, kEdit = 3204, kCopy = 3205, kDelete = 3206;
constexpr int kEditorName = 3002, kEditorGroup = 3004, kEditorCommon = 3006, kEditorText = 3007, kEditorMessage = 3009;
constexpr int kChooserList = 3303;
// The ids run row by row, four to a row: row 1, column 3 is 3107, and the last field of the
// sixteenth row is 3163.
int ParamId(int row, int column) { return 3100 + row * 4 + column; }

// Steps that run on the first top-level window with their title while a
// modal loop waits, in order, from a thread timer.
class ModalScript {
public:
    using Step = std::function<void(HWND)>;
    // The timer callback carries no object pointer, so the steps are static and only one script
    // may exist at a time. Starting with an empty queue keeps out what an earlier script left.
    ModalScript() {
        Steps().clear();
        // A timer without a window gets its id from this call, and the id is needed to stop it.
        // Its ticks are delivered by whichever message loop is running, including a dialog's modal
        // loop.
        m_timer = ::SetTimer(nullptr, 0, 20, &ModalScript::Tick);
    }
    ~ModalScript() {
        ::KillTimer(nullptr, m_timer);
        // Steps that did not run are dropped, since they refer to locals of a test that is about
        // to end.
        Steps().clear();
    }
    void Then(const char* title, Step step) { Steps().push_back({title, std::move(step)}); }
    // A step whose window did not appear stays in the queue, so this tells whether the whole
    // script ran.
    static bool Done() { return Steps().empty(); }

private:
    struct Entry {
        CString title;
        Step step;
    };
    static std::deque<Entry>& Steps() {
        static std::deque<Entry> steps;
        return steps;
    }
    static void Tick(HWND, UINT, UINT_PTR, DWORD) {
        // Only the front step is looked at, and at most one runs per tick. If its window is
        // missing or still hidden, the next tick tries again.
        if (Steps().empty()) return;
        HWND window = ::FindWindow(nullptr, Steps().front().title);
        if (!window || !::IsWindowVisible(window)) return;
        // Taken off the queue before it runs. A step may itself pump messages, and a tick arriving
        // then would otherwise run the same step twice.
        Entry entry = std::move(Steps().front());
        Steps().pop_front();
        entry.step(window);
    }
    UINT_PTR m_timer = 0;
};

// Sent, not posted: the dialog has handled the click when this returns, so a step can read the
// outcome on its next line.
void Click(HWND dialog, int id) { ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
// A click that opens a modal window: posted, so that the step ends first
// and the next steps run inside that window's loop.
void Press(HWND dialog, int id) { ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
void SetText(HWND dialog, int id, const char* text) { ::SetWindowText(::GetDlgItem(dialog, id), text); }
CString Text(HWND dialog, int id) {
    char buffer[512] = {};
    ::GetWindowText(::GetDlgItem(dialog, id), buffer, sizeof buffer);
    return buffer;
}
CListCtrl* ListOf(HWND dialog, int id) {
    // Gives null when the control is missing or is of another class; Names and SelectRow then
    // behave as for an empty list.
    return dynamic_cast<CListCtrl*>(CWnd::FromHandle(::GetDlgItem(dialog, id)));
}
std::vector<std::string> Names(HWND dialog, int id) {
    std::vector<std::string> names;
    CListCtrl* list = ListOf(dialog, id);
    for (int i = 0; list && i < list->GetItemCount(); ++i) names.emplace_back(list->GetItemText(i, 0).GetString());
    return names;
}
bool SelectRow(HWND dialog, int id, const char* name) {
    CListCtrl* list = ListOf(dialog, id);
    for (int i = 0; list && i < list->GetItemCount(); ++i)
        if (list->GetItemText(i, 0) == name) {
            list->SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            return true;
        }
    return false;
}
// Chooses the tree node with the text (a type or a group).
bool SelectNode(HWND dialog, const char* text) {
    // Searches two levels, the types at the root and the groups below them, and takes the first
    // match from the top.
    auto* tree = dynamic_cast<CTreeCtrl*>(CWnd::FromHandle(::GetDlgItem(dialog, kManagerTree)));
    if (!tree) return false;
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
    // All sixteen rows are written, with empty text beyond the given ones, so that rows from an
    // earlier fill do not linger. A given row needs four entries: name, minimum, maximum and
    // default.
    for (int row = 0; row < 16; ++row)
        for (int c = 0; c < 4; ++c)
            SetText(editor, ParamId(row, c), row < static_cast<int>(params.size()) ? params[row][c] : "");
    SetText(editor, kEditorText, text);
}

class FormulaPluginTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        CMainFrame::s_askBeforeExit = 0;
        // Kept small, as the folder is made afresh for each test.
        demodata::DemoOptions options;
        options.stocksPerMarket = 5;
        options.dayCount = 30;
        options.minuteDays = 1;
        // The folder has to be complete before InitInstance, which starts the program on it.
        ASSERT_EQ(demodata::MakeDemoFolder(home, options, nullptr), demodata::DemoResult::Made);
        ASSERT_TRUE(app->InitInstance());
        main = app->m_pMainWnd;
        ASSERT_NE(main, nullptr);
        ProcessPendingEvents();
    }
    void TearDown() override {
        // The failure switch outlives a single test, so it is turned off here even if the test
        // stopped early, and before the base class shuts the program down.
        FailFormulaLibrarySavesForTesting(false);
        StartupTest::TearDown();
    }
    std::string LibraryFile() const { return home + "Setting/CompileFile.exp"; }
    // The raw file content, for checking that a refused edit left it byte for byte the same.
    std::string LibraryBytes() const {
        std::string bytes;
        files::ReadAll(LibraryFile(), bytes);
        return bytes;
    }
    // Opens 公式管理 as the menu does; the script drives it and closes it.
    void RunManager(ModalScript& script) {
        // Returns only after the manager's modal loop has ended, so the script's last step must
        // close that window.
        main->SendMessage(WM_COMMAND, 30006, 0);
        ProcessPendingEvents();
        EXPECT_TRUE(ModalScript::Done());
    }
    // The saved library read back as the next start reads it.
    CExpValue* Saved(CExpressionMap*& map, const char* key) {
        // The caller receives the new map and has to pass it to DestroyMap. The returned value
        // belongs to the map and must not be used after that.
        map = new CExpressionMap;
        EXPECT_EQ(1, SaveLoadFormulaLibrary(0, &map, nullptr, nullptr, nullptr, LibraryFile().c_str(), nullptr, nullptr));
        // Stays null when the key is absent. Keys are the type number followed by the name, such
        // as "1MYMA" for an indicator.
        CExpValue* value = nullptr;
        map->Lookup(key, value);
        return value;
    }
    bool Common(const char* name) {
        // The number of shared names is not asked for; an empty name marks the end of the list.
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
        // Read before any node is chosen, so this is what the manager shows on opening: the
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
    // The focus may sit on a child window, so its top-level parent is compared. No focus at all
    // counts as a failure.
    EXPECT_EQ(::GetFocus() ? CWnd::FromHandle(::GetFocus())->GetTopLevelParent() : nullptr, main);
}

TEST_F(FormulaPluginTest, NewCommonIndicatorIsCompiledSavedOnceAndListed) {
    ModalScript script;
    CString message;
    script.Then("公式管理", [&](HWND manager) { Press(manager, kNew); });
    script.Then("公式编辑器", [&](HWND editor) {
        // Typed in small letters on purpose; the list, the shared names and the saved key all have
        // it as MYMA.
        FillEditor(editor, "myma", {{"N", "2", "250", "12"}}, "MA(CLOSE,N);");
        SetText(editor, kEditorGroup, "均线");
        ::SendMessage(::GetDlgItem(editor, kEditorCommon), BM_SETCHECK, BST_CHECKED, 0);
        Click(editor, IDOK);
    });
    script.Then("公式管理", [&](HWND manager) {
        // The group typed in the editor must already be a node of the manager's tree, without
        // reopening the window.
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
    EXPECT_EQ(formula->m_strExtra, "均线");
    // The ticked common box is expected back as bit 0 of the flags.
    EXPECT_EQ(formula->GetFlags() & 1, 1u);
    // No step touches the periods, so this is what a new formula starts with: bits 1 to 9 set.
    EXPECT_EQ(formula->m_wPeriodMask, 0x3FE);
    // The first parameter row comes back as a numeric value that carries its limits, with the
    // default as its current value.
    auto* n = dynamic_cast<CNumericValue*>(formula->GetParamMap()->GetOrderedAt(0));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->GetValue(nullptr), 12);
    EXPECT_EQ(n->GetMin(), 2);
    EXPECT_EQ(n->GetMax(), 250);
    DestroyMap(saved, TRUE);
}

TEST_F(FormulaPluginTest, RefusedEditsSaveNothingAndNameTheField) {
    const std::string before = LibraryBytes();
    struct Case {
        const char* name;
        std::vector<std::vector<const char*>> params;
        const char* text;
        const char* says;
    };
    // Each case breaks one rule: an undeclared variable, limits the wrong way round, a default of
    // 300 outside 2 to 250, a repeated parameter name, a name already taken, and a name starting
    // with a digit.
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
        // All cases run in the same editor window, which works because a refused OK leaves it open
        // and puts the reason in its message field.
        for (const Case& c : cases) {
            FillEditor(editor, c.name, c.params, c.text);
            Click(editor, IDOK);
            messages.push_back(Text(editor, kEditorMessage));
        }
        Click(editor, IDCANCEL);
    });
    script.Then("公式管理", [&](HWND manager) { Click(manager, IDCANCEL); });
    RunManager(script);
    ASSERT_EQ(messages.size(), cases.size());
    // Only the telling part of the message is looked for; Find gives -1 when it is absent.
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_NE(messages[i].Find(cases[i].says), -1) << messages[i];
    EXPECT_EQ(LibraryBytes(), before);
    // The formula must not be in the running library either, not just absent from the file.
    EXPECT_FALSE(GetEnvironment()->FindFormulaValue("MYMA", 1));
}

TEST_F(FormulaPluginTest, FailedSaveNamesThePathAndTheNextSaveWritesTheChange) {
    const std::string before = LibraryBytes();
    FailFormulaLibrarySavesForTesting(true);
    ModalScript script;
    script.Then("公式管理", [&](HWND manager) { Press(manager, kNew); });
    script.Then("公式编辑器", [&](HWND editor) {
        FillEditor(editor, "MYMA", {{"N", "2", "250", "12"}}, "MA(CLOSE,N);");
        // The save fails here, but the editor still closes and the formula stays in memory. The
        // later save depends on that.
        Click(editor, IDOK);
    });
    script.Then("公式管理", [&](HWND manager) {
        FailFormulaLibrarySavesForTesting(false);
        // Any later change saves the whole library, MYMA with it.
        SelectRow(manager, kManagerList, "VOL");
        // The answer has to be queued before the click, because the question is asked and answered
        // while the click is being handled.
        boxes.QueueResult(IDYES);
        Click(manager, kDelete);
        Click(manager, IDCANCEL);
    });
    RunManager(script);
    ASSERT_GE(boxes.calls.size(), 1u);
    // The first box is the one from the failed save; the question about deleting comes later.
    EXPECT_NE(boxes.calls[0].text.Find("CompileFile.exp"), -1) << boxes.calls[0].text;
    CExpressionMap* saved = nullptr;
    // MYMA was not edited again, so finding it in the file shows that the later save wrote the
    // whole library.
    EXPECT_NE(Saved(saved, "1MYMA"), nullptr);
    CExpValue* vol = nullptr;
    EXPECT_FALSE(saved->Lookup("1VOL", vol));
    DestroyMap(saved, TRUE);
}

TEST_F(FormulaPluginTest, CopyKeepsTextAndParametersAndDeleteTakesTheCopyEverywhere) {
    ModalScript script;
    script.Then("公式管理", [&](HWND manager) {
        ASSERT_TRUE(SelectRow(manager, kManagerList, "MACD"));
        Press(manager, kCopy);
    });
    script.Then("公式编辑器", [&](HWND editor) {
        // Only the name is changed, so the text and parameters compared below are those the editor
        // took over from MACD.
        SetText(editor, kEditorName, "MACD2");
        ::SendMessage(::GetDlgItem(editor, kEditorCommon), BM_SETCHECK, BST_CHECKED, 0);
        Click(editor, IDOK);
    });
    script.Then("公式管理", [&](HWND manager) {
        EXPECT_TRUE(Common("MACD2"));
        CExpression* copy = GetEnvironment()->FindFormulaExpression("MACD2", 1);
        CExpression* source = GetEnvironment()->FindFormulaExpression("MACD", 1);
        ASSERT_TRUE(copy && source);
        // Compared while the manager is still open, before the same step deletes the copy.
        EXPECT_EQ(copy->GetText(), source->GetText());
        EXPECT_EQ(copy->GetParamCount(), 3);
        EXPECT_TRUE(copy->IsCompiled());
        ASSERT_TRUE(SelectRow(manager, kManagerList, "MACD2"));
        boxes.QueueResult(IDYES);
        Click(manager, kDelete);
        Click(manager, IDCANCEL);
    });
    RunManager(script);
    CExpValue* macd = GetEnvironment()->FindFormulaValue("MACD", 1);
    // Deleting the copy must leave its source alone. The copy itself has to vanish from the
    // running library, the shared names and the saved file.
    ASSERT_NE(macd, nullptr);
    EXPECT_EQ(GetEnvironment()->FindFormulaValue("MACD2", 1), nullptr);
    EXPECT_FALSE(Common("MACD2"));
    CExpressionMap* saved = nullptr;
    EXPECT_EQ(Saved(saved, "1MACD2"), nullptr);
    DestroyMap(saved, TRUE);
}

// Records what reaches an owner frame as "Compile Drag Data".
class DragRecorder : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Registering the same text gives the same message number throughout the session, so this
        // matches the number the sender uses.
        static const UINT drag = RegisterWindowMessage("Compile Drag Data");
        if (message == drag) {
            // Both values are stored as they arrive; the tests turn the second one back into a
            // pointer.
            got.emplace_back(wParam, lParam);
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<std::pair<WPARAM, LPARAM>> got;
};

class FormulaChooserTest : public FormulaPluginTest {
protected:
    void SetUp() override {
        FormulaPluginTest::SetUp();
        // Created without being shown. It only has to exist as a window that can receive the
        // choice.
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    }
    void TearDown() override {
        // Destroyed while the program is still up, before the base class takes that down.
        owner.DestroyWindow();
        FormulaPluginTest::TearDown();
    }
    // Sends a chooser request as the menus do; the step sees the chooser.
    void Open(uint16_t code, const char* title, std::function<void(HWND)> step, uint32_t flags = 0) {
        ModalScript script;
        script.Then(title, std::move(step));
        CString text(title);
        // The request's fields are 32 bits wide, so the address of the text travels as a
        // registered handle. The text must live until the call is over.
        const uint32_t textHandle = handles::Register(&text);
        ExpressRequest request;
        request.Init(code);
        request.input = textHandle;
        const uint32_t ownerHandle = HandleFromHwnd(owner.GetSafeHwnd());
        // The data block starts with four bytes of flags, followed by the four-byte handle of the
        // owner window.
        memcpy(request.data, &flags, 4);
        memcpy(request.data + 4, &ownerHandle, 4);
        // Comes back only when the chooser has closed, so the step handed in must end with OK or
        // cancel.
        g_pCompDll->OpenExpress(0, &request);
        // Released only now, since the handle has to stay valid for the whole call.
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
    // A colour bar formula is another type, so this code must not offer it.
    EXPECT_EQ(std::find(indicators.begin(), indicators.end(), "红绿灯"), indicators.end());
    ASSERT_EQ(owner.got.size(), 1u);
    EXPECT_EQ(owner.got[0].first, 4098u);
    // The owner gets the address of the library's own entry, not of a copy.
    EXPECT_EQ(reinterpret_cast<void*>(owner.got[0].second), GetEnvironment()->FindFormulaValue("KDJ", 1));

    Open(0x708, "五彩K线指示", [&](HWND chooser) {
        colourBars = Names(chooser, kChooserList);
        // No row is chosen first, yet the owner receives 红绿灯, so the chooser opens with a row
        // already selected.
        Click(chooser, IDOK);
    });
    EXPECT_EQ(colourBars, std::vector<std::string>{"红绿灯"});
    ASSERT_EQ(owner.got.size(), 2u);
    EXPECT_EQ(reinterpret_cast<void*>(owner.got[1].second), GetEnvironment()->FindFormulaValue("红绿灯", 8));

    Open(0x70E, "系统指示", [&](HWND chooser) {
        system = Names(chooser, kChooserList);
        Click(chooser, IDCANCEL);
    });
    // This code mixes two types in one list, a colour bar and a condition formula.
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
        // The answer is a handle too, and resolving it gives the pointer that the tests compare.
        return handles::Resolve(request.output);
    };
    CExpression* macd = GetEnvironment()->FindFormulaExpression("MACD", 1);
    // The name is found regardless of case.
    EXPECT_EQ(lookUp("macd"), macd);
    EXPECT_EQ(lookUp("NOSUCH"), nullptr);  // opens nothing: no step waits
    {
        ModalScript script;
        script.Then("请选择显示指标...", [&](HWND chooser) {
            ASSERT_TRUE(SelectRow(chooser, kChooserList, "MACD"));
            Click(chooser, IDOK);
        });
        // The chooser's own title as the name asks for the window instead of a search, and the row
        // chosen there becomes the answer.
        EXPECT_EQ(lookUp("请选择显示指标..."), macd);
    }
    {
        ModalScript script;
        script.Then("请选择显示指标...", [&](HWND chooser) { Click(chooser, IDCANCEL); });
        // Cancelling gives null, the same answer as for an unknown name.
        EXPECT_EQ(lookUp("请选择显示指标..."), nullptr);
    }
    CString kdj("KDJ");
    // This entry point takes the text's address directly and gives the library entry, whereas the
    // request above gives the expression inside it.
    EXPECT_EQ(g_pCompDll->FindExpression(&kdj), GetEnvironment()->FindFormulaValue("KDJ", 1));
}

}  // namespace
