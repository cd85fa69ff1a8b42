// The indicator combination page over a scratch main profile and a small
// formula library (VOL, MACD, KDJ): the default combination, naming, the
// chooser's indicator, and stored names the library does not know.
#include "dialogs/settings/TechUnionDlg.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/FavoriteStore.h"
#include "app/MainProfile.h"
#include "controls/DlgPublicInput.h"
#include "controls/InputStringDialog.h"
#include "dialogs/settings/SystemSetProSheet.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/FormulaLibraryAccess.h"
#include "controls/VukCoolOutBarCtrl.h"
#include "frames/PocketToolBar.h"
#include "platform/GuiTask.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/ui/RenderImage.h"
#include "tests/frames/MainFrameFixture.h"
#include "tests/support/InputAnswers.h"
#include "tests/support/FormulaMapSlot.h"
#include "tests/support/TestSupport.h"

namespace {

using Texts = std::vector<std::string>;

using testsupport::AnswerInputs;

// What the page's chooser will answer. A test sets it before clicking Add; SetUp clears it.
CExpression* g_chosen = nullptr;
CExpression* ChooseScripted(CWnd*, const char*) { return g_chosen; }

// Each case works on a profile in the scratch home folder and on a library of three indicators. A
// test writes the profile first, if it needs one, and then calls Open, because opening the page
// already reads and may write it.
class TechUnionDlgTest : public mainframetest::MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        InstallFormulaLibraryHooks();
        // Kept in the form the profile functions take; WriteProfile turns it back into a native
        // path for plain file access.
        profile = path::FromNativeToSystem(home + "CorvelStar.ini");
        SetMainProfilePath(profile.c_str());
        library = new CExpressionMap;
        for (const char* name : {"VOL", "MACD", "KDJ"}) {
            auto* formula = new CExpression;
            formula->SetName(name);
            formula->m_byType = CExpression::kIndicator;
            auto* value = new CExpValue;
            value->SetValuePtr(formula);
            library->SetAtOrdered((std::string("1") + name).c_str(), value);
        }
        // Only KDJ gets a description, so the list shows it as KDJ-随机指标 while VOL and MACD appear
        // as bare names.
        Formula("KDJ")->m_strDescribe = "随机指标";
        testsupport::UseFormulaMap1(library);
        CTechUnionDlg::SetIndicatorChooser(&ChooseScripted);
        g_chosen = nullptr;
    }
    void TearDown() override {
        // The sheet goes first, while the main window, the chooser and the library its page works
        // with are still there. The tree's window is likewise destroyed before its object.
        sheet.reset();
        if (favorites) favorites->DestroyWindow();
        favorites.reset();
        SetFavoritePageFiller(nullptr);
        CTechUnionDlg::SetIndicatorChooser(nullptr);
        testsupport::ReleaseFormulaMap1();
        DestroyMap(library, TRUE);
        SetMainProfilePath("CorvelStar.ini");
        MainFrameFixture::TearDown();
    }
    // The name must be one of those SetUp added, since the lookup result is used without a check.
    // The leading 1 matches the keys made there.
    CExpression* Formula(const char* name) {
        CObject* object = nullptr;
        library->Lookup((std::string("1") + name).c_str(), object);
        return dynamic_cast<CExpValue*>(object)->GetFormula();
    }
    void WriteProfile(const std::string& text) { testsupport::WriteFileBytes(path::ToNative(profile), text); }
    CString Stored(const char* key) { return GetPrivateProfileCString(kFavoriteSection, key, "<none>", profile.c_str()); }
    // The returned page belongs to the sheet held by the fixture, so the reference is good until
    // TearDown or another Open replaces that sheet.
    CTechUnionDlg& Open() {
        sheet = std::make_unique<CSystemSetProSheet>("系统设置", main, 0);
        AddSystemSettingsPages(*sheet, main);
        // Chosen before Create, so that the sheet comes up with this page and its controls can be
        // used at once.
        sheet->SetStartPageById(CTechUnionDlg::IDD);
        EXPECT_TRUE(sheet->Create(main));
        auto* page = dynamic_cast<CTechUnionDlg*>(sheet->FindPageById(CTechUnionDlg::IDD));
        EXPECT_NE(page, nullptr);
        return *page;
    }
    static Texts ListTexts(CTechUnionDlg& page) {
        Texts texts;
        for (int i = 0; i < page.List().GetCount(); ++i) {
            CString text;
            page.List().GetText(i, text);
            texts.push_back(text.str());
        }
        return texts;
    }
    // Gives an empty string when no name is selected.
    static std::string Selected(CTechUnionDlg& page) {
        CString name;
        if (page.Names().GetCurSel() >= 0) page.Names().GetLBText(page.Names().GetCurSel(), name);
        return name.str();
    }
    // Sends the page the notification a button would send. The button itself is not involved, so
    // its enabled state does not matter.
    static void Click(CTechUnionDlg& page, UINT id) {
        page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(page.GetDlgItem(id)->GetSafeHwnd()));
    }
    static void SelectName(CTechUnionDlg& page, const char* name) {
        for (int i = 0; i < page.Names().GetCount(); ++i) {
            CString text;
            page.Names().GetLBText(i, text);
            // Setting the selection from code raises no change notification, so the page would
            // keep showing the old list; the message below supplies it. If no name matches, the
            // selection stays as it was and the message is sent all the same.
            if (text == name) page.Names().SetCurSel(i);
        }
        page.SendMessage(WM_COMMAND, MAKEWPARAM(CTechUnionDlg::IDC_NAMES, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(page.Names().GetSafeHwnd()));
    }
    static bool Enabled(CTechUnionDlg& page, UINT id) { return page.GetDlgItem(id)->IsWindowEnabled() != FALSE; }

    // The pocket bar with a favourites tree as its page 4 (the bar's own
    // folders carry no such page).
    CTreeCtrl* ShowFavoritesTree() {
        ShowPocketBar(0, SW_SHOW);
        CPocketToolBar* bar = GetPocketBar(FALSE);
        if (!bar) return nullptr;
        // The fixture owns the tree and the caller gets a plain pointer, valid until TearDown.
        favorites = std::make_unique<CTreeCtrl>();
        EXPECT_TRUE(favorites->Create(WS_CHILD | WS_VISIBLE | TVS_HASLINES, CRect(0, 0, 100, 100), bar->GetFolderBar(), 32803));
        EXPECT_GE(bar->AddPage(favorites.get(), CPocketToolBar::kFavoritePage), 0);
        return favorites.get();
    }
    // Writes two levels as text, for example 其他{甲;} for a root with one child. Deeper items are
    // not shown, and order counts.
    static std::string Outline(CTreeCtrl& tree) {
        std::string text;
        for (HTREEITEM root = tree.GetRootItem(); root; root = tree.GetNextSiblingItem(root)) {
            text += tree.GetItemText(root).str() + "{";
            for (HTREEITEM item = tree.GetChildItem(root); item; item = tree.GetNextSiblingItem(item))
                text += tree.GetItemText(item).str() + ";";
            text += "}";
        }
        return text;
    }

    std::string profile;
    std::unique_ptr<CTreeCtrl> favorites;
    CExpressionMap* library = nullptr;
    std::unique_ptr<CSystemSetProSheet> sheet;
};

TEST_F(TechUnionDlgTest, TheDefaultCombinationIsWrittenWhenMissingAndCannotBeChanged) {
    CTechUnionDlg& page = Open();
    // Nothing was saved by hand: opening the page wrote the default combination to the profile.
    EXPECT_EQ(Stored("缺省"), CString("VOL;MACD"));
    EXPECT_EQ(Selected(page), "缺省");
    EXPECT_EQ(ListTexts(page), (Texts{"VOL", "MACD"}));
    for (UINT id : {CTechUnionDlg::IDC_SAVE, CTechUnionDlg::IDC_DELETE, CTechUnionDlg::IDC_ADD, CTechUnionDlg::IDC_UP,
                    CTechUnionDlg::IDC_DOWN, CTechUnionDlg::IDC_REMOVE})
        EXPECT_FALSE(Enabled(page, id)) << id;
    EXPECT_TRUE(RenderWindowToPng(sheet.get(), (home + "settings-10091.png").c_str()));

    Click(page, CTechUnionDlg::IDC_DELETE);  // sent although disabled
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, CString("“缺省”组合图不能删除!"));
    EXPECT_EQ(Stored("缺省"), CString("VOL;MACD"));

    // Save As refuses the default's name and asks again.
    boxes.QueueResult(IDYES);
    // The first name is refused, the queued Yes agrees to try again, and the second name is
    // accepted. The box count becomes 2 because the refused deletion above was the first.
    AnswerInputs({"缺省", "均线组"});
    Click(page, CTechUnionDlg::IDC_SAVE_AS);
    ASSERT_EQ(boxes.calls.size(), 2u);
    EXPECT_EQ(boxes.calls[1].text, CString("不能使用:缺省 作为指标组合名!\n要重新输入吗？"));
    EXPECT_EQ(Selected(page), "均线组");
    // Save As stores the list on show under the new name, and the new combination, unlike the
    // default, can be edited.
    EXPECT_EQ(Stored("均线组"), CString("VOL;MACD"));
    EXPECT_TRUE(Enabled(page, CTechUnionDlg::IDC_ADD));
    EXPECT_EQ(Stored("缺省"), CString("VOL;MACD"));
}

TEST_F(TechUnionDlgTest, NamesTheLibraryLacksStayAndAChosenIndicatorIsAppendedAndSaved) {
    // Semicolons separate the entries. In BAD,x only the part before the comma is listed, but the
    // whole entry must survive a save.
    WriteProfile("[我的收藏夹]\r\n缺省=VOL;MACD\r\n甲=VOL;BAD,x;MACD\r\n");
    CTechUnionDlg& page = Open();
    SelectName(page, "甲");
    EXPECT_EQ(ListTexts(page), (Texts{"VOL", "BAD", "MACD"}));
    page.List().SetCurSel(0);
    Click(page, CTechUnionDlg::IDC_REMOVE);
    g_chosen = Formula("KDJ");
    Click(page, CTechUnionDlg::IDC_ADD);
    EXPECT_EQ(ListTexts(page), (Texts{"BAD", "MACD", "KDJ-随机指标"}));
    // The added entry becomes the selected one, and the Up click below relies on that: it moves
    // KDJ from position 2 to 1.
    EXPECT_EQ(page.List().GetCurSel(), 2);
    EXPECT_EQ(Stored("甲"), CString("BAD,x;MACD;KDJ")) << "adding saves at once, unknown names unchanged";

    // Up on the new entry, then OK saves the order.
    Click(page, CTechUnionDlg::IDC_UP);
    sheet->PressButton(PSBTN_OK);
    EXPECT_EQ(Stored("甲"), CString("BAD,x;KDJ;MACD"));
}

TEST_F(TechUnionDlgTest, AddingWithoutANameAsksForOneAndDeletingAsksFirst) {
    CTechUnionDlg& page = Open();
    // Clears the name without a notification, so the default's VOL and MACD stay listed. That is
    // why the new group starts with them, and why MACD ends up in it twice: duplicates are kept.
    page.Names().SetCurSel(-1);
    g_chosen = Formula("MACD");
    AnswerInputs({"新组"});
    Click(page, CTechUnionDlg::IDC_ADD);
    EXPECT_EQ(Selected(page), "新组");
    EXPECT_EQ(Stored("新组"), CString("VOL;MACD;MACD")) << "the list shown, then the chosen indicator";

    boxes.QueueResult(IDNO);
    Click(page, CTechUnionDlg::IDC_DELETE);
    EXPECT_EQ(Stored("新组"), CString("VOL;MACD;MACD")) << "No keeps it";
    boxes.QueueResult(IDYES);
    Click(page, CTechUnionDlg::IDC_DELETE);
    EXPECT_EQ(boxes.calls.back().text, CString("你确定要删除命名为：“新组”的指标组合图？"));
    EXPECT_EQ(Stored("新组"), CString("<none>"));
    // With its combination gone, the page falls back to the default and reloads that list.
    EXPECT_EQ(Selected(page), "缺省");
    EXPECT_EQ(ListTexts(page), (Texts{"VOL", "MACD"}));
}

TEST_F(TechUnionDlgTest, SavingACombinationTwiceGivesItOneNodeInThePocketBarsFavourites) {
    WriteProfile("[我的收藏夹]\r\n缺省=VOL;MACD\r\n甲=VOL\r\nma组=MACD\r\n");
    CTreeCtrl* tree = ShowFavoritesTree();
    ASSERT_NE(tree, nullptr);
    HTREEITEM other = tree->InsertItem("其他", 0, 0, TVI_ROOT, TVI_LAST);
    // A node of the same name under another root must not count as already present, or the save
    // would add nothing to the favourites root.
    tree->InsertItem("甲", 5, 5, other, TVI_LAST);
    CTechUnionDlg& page = Open();
    SelectName(page, "甲");
    Click(page, CTechUnionDlg::IDC_SAVE);
    Click(page, CTechUnionDlg::IDC_SAVE);
    EXPECT_EQ(Outline(*tree), "其他{甲;}我的收藏夹{甲;}") << "the root made once, after the last root";
    // The first root is 其他, so its next sibling is the root the save created.
    HTREEITEM root = tree->GetNextSiblingItem(tree->GetRootItem());
    int image = -1, selected = -1;
    tree->GetItemImage(tree->GetChildItem(root), image, selected);
    EXPECT_EQ(image, 5);

    // Differs from the profile's ma组 only in case. Saving that combination must find this node and
    // add no second one, while Save As with a new name does add one.
    tree->InsertItem("MA组", 5, 5, root, TVI_LAST);
    SelectName(page, "ma组");
    Click(page, CTechUnionDlg::IDC_SAVE);
    AnswerInputs({"均线组"});
    Click(page, CTechUnionDlg::IDC_SAVE_AS);
    EXPECT_EQ(Outline(*tree), "其他{甲;}我的收藏夹{甲;MA组;均线组;}") << "names compared ignoring case";

    boxes.QueueResult(IDYES);
    Click(page, CTechUnionDlg::IDC_DELETE);
    EXPECT_EQ(Stored("均线组"), CString("<none>"));
    EXPECT_EQ(Outline(*tree), "其他{甲;}我的收藏夹{甲;MA组;均线组;}") << "deleting leaves the tree alone";
}

}  // namespace
