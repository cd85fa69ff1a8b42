// The indicator drop-downs (the hover button's, and the frame's own 趋势指标
// command) with an active page frame: the chosen indicator's formula reaches
// the frame as "Compile Drag Data" 0x1002.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/Environment.h"
#include "app/MainProfile.h"
#include "bars/tabs/ExternalOrderMenu.h"
#include "app/ui/ProgramGlobals.h"
#include "controls/HoverButton.h"
#include "formula/FormulaLibraryAccess.h"
#include "platform/IniFile.h"
#include "platform/Profile.h"
#include "platform/ui/Menu.h"
#include "platform/ui/TestInput.h"
#include "tests/formula/LibraryFormula.h"
#include "tests/frames/MainFrameFixture.h"

using namespace mainframetest;

// The test builds its own formula map, puts it in the environment for the duration of the click,
// and lets the pop-up tracker stand in for the user. The click, the menu and the message all run
// inside SimulateClick, so the results can be checked straight afterwards.
TEST_F(MainFrameFixture, ChosenIndicatorReachesTheActivePageFrameWithItsFormula) {
    RecordingChild* child = NewChild();
    InstallFormulaLibraryHooks();
    CExpressionMap* library = new CExpressionMap;
    testsupport::AddLibraryFormula(library, "MA", 1, "MA(C,5)");
    // The pointer identifies the formula. It is compared as an address at the end, after the map
    // has been destroyed, so it must not be dereferenced there.
    CObject* ma = nullptr;
    ASSERT_TRUE(library->FindFormula("MA", 1, ma));
    CExpressionMap* saved = GetEnvironment()->m_pFormulaMap1;
    // The indicator code finds formulas through the environment, so the map has to be in place
    // before the click.
    GetEnvironment()->m_pFormulaMap1 = library;
    const CString techList = GetDirectory(DIR_SETTING) + "TechList.ini";
    // The key is the caption and the value is the formula name that is looked up in the library,
    // here 均线 for the formula MA.
    WritePrivateProfileString("趋势指标", "均线", "MA", techList);
    WritePrivateProfileString("趋势指标", "无名", "", techList);  // no formula name: not listed

    int shown = 0;
    UINT pick = 0;
    // The tracker's return value counts as the chosen command. Returning the first item's id plays
    // a user who picks it, and returning 0 means that nothing was chosen.
    SetPopupTracker([&](const PopupRequest& request) {
        ++shown;
        EXPECT_EQ(1, request.menu->GetMenuItemCount());
        return pick = request.menu->GetMenuItemID(0);
    });
    // 28775 is also the command the next test sends to the page frame, so both tests open the same
    // list by different routes.
    CHoverButton indicators(28775);
    ASSERT_TRUE(indicators.Create("趋势", WS_CHILD | WS_VISIBLE, RECT{0, 0, 60, 24}, main, 101));
    // The point must lie inside the button's 60 by 24 rectangle for the click to hit it.
    SimulateClick(&indicators, CPoint(5, 5));
    // The lambda captures locals by reference, so it is removed before they go out of scope.
    SetPopupTracker({});
    // The old map goes back before the test's map is destroyed, so the environment never holds a
    // pointer to a destroyed map.
    GetEnvironment()->m_pFormulaMap1 = saved;
    DestroyMap(library, TRUE);

    EXPECT_EQ(1, shown);
    // This is an ASSERT because the next step calls back(), which is undefined on an empty vector.
    ASSERT_EQ(1, child->Count(g_uMsgCompileDragData));
    const Received& sent = child->received.back();
    EXPECT_EQ(0x1002u, sent.wParam);
    EXPECT_EQ(reinterpret_cast<LPARAM>(ma), sent.lParam);
}

// This takes the same path without a button: the command goes to the page frame, and the test
// picks the second of two formulas, so a menu that always sent its first entry would fail.
TEST_F(MainFrameFixture, TheFramesTrendIndicatorMenuSendsTheChosenFormula) {
    RecordingChild* child = NewChild();
    InstallFormulaLibraryHooks();
    CExpressionMap* library = new CExpressionMap;
    testsupport::AddLibraryFormula(library, "MACD", 1, "DIF:EMA(C,12)-EMA(C,26)");
    testsupport::AddLibraryFormula(library, "KDJ", 1, "K:C");
    CObject* macd = nullptr;
    ASSERT_TRUE(library->FindFormula("MACD", 1, macd));
    CExpressionMap* saved = GetEnvironment()->m_pFormulaMap1;
    GetEnvironment()->m_pFormulaMap1 = library;
    const CString techList = GetDirectory(DIR_SETTING) + "TechList.ini";
    // KDJ is written first here although MACD entered the library first, so the order expected
    // below cannot come from the order of insertion into the map.
    WritePrivateProfileString("趋势指标", "KDJ", "KDJ", techList);
    WritePrivateProfileString("趋势指标", "MACD", "MACD", techList);

    std::vector<CString> texts;
    SetPopupTracker([&](const PopupRequest& request) {
        // If the wanted text is not found, chosen stays 0, nothing is sent, and the count further
        // down fails.
        UINT chosen = 0;
        for (int i = 0; i < request.menu->GetMenuItemCount(); ++i) {
            CString text;
            request.menu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
            texts.push_back(text);
            // An item's text is the caption, a tab and the formula name. With both set to MACD it
            // reads "MACD\tMACD".
            if (text == "MACD\tMACD") chosen = request.menu->GetMenuItemID(i);
        }
        return chosen;
    });
    child->SendMessage(WM_COMMAND, 28775, 0);
    SetPopupTracker({});
    GetEnvironment()->m_pFormulaMap1 = saved;
    DestroyMap(library, TRUE);

    EXPECT_EQ(texts, (std::vector<CString>{"KDJ\tKDJ", "MACD\tMACD"}));
    ASSERT_EQ(1, child->Count(g_uMsgCompileDragData));
    EXPECT_EQ(0x1002u, child->received.back().wParam);
    // The lParam is the formula object from the library itself, not a copy, so comparing addresses
    // is enough.
    EXPECT_EQ(reinterpret_cast<LPARAM>(macd), child->received.back().lParam);
}

// The named colourings (红绿灯 of type 8, the others of type 1) go to the
// page frame as formulas; one the library lacks does nothing.
TEST_F(MainFrameFixture, TheNamedColouringsReachTheActivePageFrameAsFormulas) {
    RecordingChild* child = NewChild();
    InstallFormulaLibraryHooks();
    CExpressionMap* library = new CExpressionMap;
    // Only 红绿灯 is added, which leaves the other colouring's lookup to fail.
    testsupport::AddLibraryFormula(library, "红绿灯", 8, "C>O");
    CObject* lights = nullptr;
    ASSERT_TRUE(library->FindFormula("红绿灯", 8, lights));
    CExpressionMap* saved = GetEnvironment()->m_pFormulaMap1;
    GetEnvironment()->m_pFormulaMap1 = library;
    child->SendMessage(WM_COMMAND, 29254, 0);  // 红白圈: not in the library
    // Checking for zero here ensures that the single message counted at the end belongs to 29253
    // and not to this command.
    EXPECT_EQ(0, child->Count(g_uMsgCompileDragData));
    child->SendMessage(WM_COMMAND, 29253, 0);
    // The map is needed only while the command runs, and SendMessage returns after that, so it can
    // be taken out now.
    GetEnvironment()->m_pFormulaMap1 = saved;
    DestroyMap(library, TRUE);
    ASSERT_EQ(1, child->Count(g_uMsgCompileDragData));
    EXPECT_EQ(0x1002u, child->received.back().wParam);
    EXPECT_EQ(reinterpret_cast<LPARAM>(lights), child->received.back().lParam);
}

// 分析周期 as a pop-up: the periods (180分钟线 only for foreign exchange),
// the chosen one run by the frame.
TEST_F(MainFrameFixture, ThePeriodsPopUpRunsTheChosenPeriod) {
    // The frame notes period commands instead of running them, so the test can see which one the
    // pop-up issued without a real chart changing.
    struct PeriodFrame : RecordingChild {
        std::vector<UINT> commands;
        BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
            const UINT id = LOWORD(wParam);
            // push_back returns void, so the comma operator supplies the TRUE that marks the
            // command as handled. Ids outside 29844 to 29853 pass on, which lets 28778 still open
            // the pop-up.
            if (id >= 29844 && id <= 29853) return commands.push_back(id), TRUE;
            return RecordingChild::OnCommand(wParam, lParam);
        }
    };
    auto* child = NewChild<PeriodFrame>();
    std::vector<CString> texts;
    SetPopupTracker([&](const PopupRequest& request) {
        UINT chosen = 0;
        for (int i = 0; i < request.menu->GetMenuItemCount(); ++i) {
            CString text;
            request.menu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
            texts.push_back(text);
            if (text == "周线图") chosen = request.menu->GetMenuItemID(i);
        }
        return chosen;
    });
    child->SendMessage(WM_COMMAND, 28778, 0);
    SetPopupTracker({});
    // Separators would be counted too, since GetMenuItemCount includes them, so nine is the full
    // length of the menu.
    EXPECT_EQ(texts.size(), 9u);
    EXPECT_EQ(std::find(texts.begin(), texts.end(), CString("180分钟线")), texts.end());
    // 29850 is the id found on the item 周线图. Comparing the whole vector also proves that no second
    // period ran.
    EXPECT_EQ(child->commands, (std::vector<UINT>{29850}));
}

// 29249 and 29250: the main chart's colourings and its channels at the
// cursor; the chosen one goes to the page frame as a formula.
TEST_F(MainFrameFixture, TheColouringAndChannelPopUpsOfferTheirFormulas) {
    RecordingChild* child = NewChild();
    InstallFormulaLibraryHooks();
    CExpressionMap* library = new CExpressionMap;
    // The library holds just 红白圈, yet the second pop-up is expected to list 红绿灯 as well: these
    // menus are not filtered by what the library contains.
    testsupport::AddLibraryFormula(library, "红白圈", 1, "C>O");
    CObject* circles = nullptr;
    ASSERT_TRUE(library->FindFormula("红白圈", 1, circles));
    CExpressionMap* saved = GetEnvironment()->m_pFormulaMap1;
    GetEnvironment()->m_pFormulaMap1 = library;
    std::vector<std::vector<CString>> shown;
    SetPopupTracker([&](const PopupRequest& request) {
        UINT chosen = 0;
        // A new list is started for each pop-up before its items are read, so even an empty menu
        // would be counted in shown.
        shown.emplace_back();
        for (int i = 0; i < request.menu->GetMenuItemCount(); ++i) {
            CString text;
            request.menu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
            shown.back().push_back(text);
            if (text == "红白圈") chosen = request.menu->GetMenuItemID(i);
        }
        return chosen;
    });
    // No channel is called 红白圈, so the tracker returns 0 for this pop-up and no formula may be
    // sent.
    child->SendMessage(WM_COMMAND, 29250, 0);
    EXPECT_EQ(0, child->Count(g_uMsgCompileDragData)) << "nothing chosen among the channels";
    child->SendMessage(WM_COMMAND, 29249, 0);
    SetPopupTracker({});
    GetEnvironment()->m_pFormulaMap1 = saved;
    DestroyMap(library, TRUE);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], (std::vector<CString>{"Pendral通道", "薛斯通道", "Pendral彩虹"}));
    EXPECT_EQ(shown[1], (std::vector<CString>{"红绿灯", "红白圈"}));
    ASSERT_EQ(1, child->Count(g_uMsgCompileDragData));
    EXPECT_EQ(reinterpret_cast<LPARAM>(circles), child->received.back().lParam);
}

namespace {
// The runner is a plain function pointer and cannot capture, so the commands are collected in a
// global that the test clears before use.
std::vector<CString> g_orderLinks;
void RecordOrderLink(const char* command, const char*, const char*) { g_orderLinks.emplace_back(command); }
}  // namespace

// 外部程序's placeholder (no program listed) offers the external order
// programs: with one, it runs at once through the frame's link runner.
TEST_F(MainFrameFixture, TheExternalProgramPlaceholderRunsTheExternalOrderProgram) {
    RecordingChild* child = NewChild();
    const CString saved = GetMainProfilePath();
    const CString profile = (home + "CorvelStar.ini").c_str();
    // The order programs are read from the main profile, so the test points it at a file in its
    // own folder and puts the old path back at the end.
    SetMainProfilePath(profile);
    WritePrivateProfileString("外部委托设置", "下单", "order.exe", profile);
    g_orderLinks.clear();
    SetLinkCommandRunner(&RecordOrderLink);
    // No pop-up tracker is set, because a single listed program must start without a menu.
    child->SendMessage(WM_COMMAND, 28902, 0);
    SetLinkCommandRunner(nullptr);
    SetMainProfilePath(saved);
    EXPECT_EQ(g_orderLinks, std::vector<CString>{"order.exe"});
}
