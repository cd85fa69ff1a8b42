// The block manager over a scratch Block folder (block.def with two
// categories, UsrDefblock.def, member files): what each mode offers, the
// trader's road of new block, add, rename and delete, the names it refuses,
// and that nothing is written where a block's file would be lost.
#include "dialogs/blocks/DlgBlockManager.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/BlockFileNames.h"
#include "app/Environment.h"
#include "app/MainProfile.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/drawing/DlgSelectContract.h"
#include "data/MarketRegistry.h"
#include "dialogs/blocks/DlgNewBlockName.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/ui/RenderImage.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/MainFrameFixture.h"
#include "tests/support/ScriptedModal.h"

using namespace marketfixtures;

namespace {

using Scripted = testsupport::ScriptedModal<CDlgBlockManager>;
using Dlg = CDlgBlockManager;

std::vector<std::string> Texts(CListCtrl& list) {
    std::vector<std::string> texts;
    for (int i = 0; i < list.GetItemCount(); ++i) texts.emplace_back(list.GetItemText(i, 0).GetString());
    return texts;
}

// A control that does not exist counts as disabled, and below as hidden, so a false result does
// not prove that it is there. Being visible also requires a visible dialog, so Shown makes sense
// only inside a step.
bool Enabled(CWnd& dialog, UINT id) { return dialog.GetDlgItem(id) && dialog.GetDlgItem(id)->IsWindowEnabled(); }
bool Shown(CWnd& dialog, UINT id) { return dialog.GetDlgItem(id) && dialog.GetDlgItem(id)->IsWindowVisible(); }
std::string Text(CDialog& dialog, UINT id) {
    CString text;
    dialog.GetDlgItemText(id, text);
    return text.GetString();
}
std::string Caption(CWnd& dialog) {
    CString text;
    dialog.GetWindowText(text);
    return text.GetString();
}

// Every row is cleared first, so exactly one is selected afterwards and choosing the current row
// again still counts as a change.
void Select(CListCtrl& list, int item) {
    for (int i = 0; i < list.GetItemCount(); ++i) list.SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

int Find(CListCtrl& list, const char* text) {
    for (int i = 0; i < list.GetItemCount(); ++i)
        if (list.GetItemText(i, 0) == text) return i;
    // Callers must be sure the text is there or deal with -1.
    return -1;
}

// Renames the selected block in place to text (Enter ends the edit).
void RenameInPlace(Dlg& d, const char* text) {
    // The command opens the edit over the label and leaves it open; nothing is renamed until the
    // Enter below.
    d.SendMessage(WM_COMMAND, MAKEWPARAM(Dlg::IDC_RENAME, BN_CLICKED), 0);
    CEdit* edit = d.Blocks().GetEditControl();
    // A failed assertion leaves only this helper, and the calling step goes on.
    ASSERT_NE(edit, nullptr);
    edit->SetWindowText(text);
    ::SendMessage(edit->GetSafeHwnd(), WM_KEYDOWN, VK_RETURN, 0);
}

// Sent to the dialog and not to the button, so the handler runs even where the button is disabled.
void Click(Dlg& d, UINT id) { d.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

class BlockManagerTest : public mainframetest::MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        std::filesystem::create_directories(home + "Block");
        // The main profile is written only where it exists, as a trader's does.
        testsupport::WriteFileBytes(home + "CorvelStar.ini", "");
        SetMainProfilePath((home + "CorvelStar.ini").c_str());
        AddMarket(0x1100, {MakeCode(0x1101, "600000", "浦发银行", 1000), MakeCode(0x1101, "600036", "招商银行", 1000),
                           MakeCode(0x1101, "600519", "贵州茅台", 1000)});
        // 上海 stands before 北京 in the file so that file order and sorted order differ.
        WriteList(kSystemBlockList, "[地域板块]\r\n上海=\r\n北京=\r\n[行业板块]\r\n银行=\r\n");
        // 自选板块 is listed, but no member file is written for it here; opening the manager has to
        // make one.
        WriteList(kUserBlockList, "[自定义板块]\r\n自选板块=\r\n我的=\r\n");
        Members("我的", {"600036"});
        // 600036 comes first on purpose: the member list is expected in this order, not in order
        // of code.
        Members("银行", {"600036", "600000"});
        child = NewChild();
    }
    void TearDown() override {
        // These answers are global and may refer to locals of a test that has ended, so they are
        // cleared before anything else.
        SelectContractAnswer::Set(nullptr);
        NewBlockNameAnswer::Set(nullptr);
        ClearMarkets();
        SetMainProfilePath("CorvelStar.ini");
        MainFrameFixture::TearDown();
    }
    void WriteList(const char* file, const std::string& text) {
        // BlockListPath gives the path in the program's own form; it must be made native before
        // the file functions can use it. The two helpers below do the same.
        testsupport::WriteFileBytes(path::ToNative(BlockListPath(file).GetString()), text);
    }
    std::string ListText(const char* file) { return testsupport::ReadFileBytes(path::ToNative(BlockListPath(file).GetString())); }
    std::string BlockPath(const char* name) { return path::ToNative(BlockListPath((std::string(name) + ".blk").c_str()).GetString()); }
    void Members(const char* block, const std::vector<const char*>& codes) {
        std::vector<StockInfo*> stocks;
        for (const char* code : codes) stocks.push_back(Stock(code));
        GetEnvironment()->UpdateBlockFile(block, 2, nullptr, nullptr, nullptr, FALSE);
        GetEnvironment()->UpdateBlockFile(block, 1, nullptr, &stocks, nullptr, FALSE);
    }
    static StockInfo* Stock(const char* code) {
        const StockCode c = Code(0x1101, code);
        return FindStock(&c, false);
    }
    // Counts the block change messages the child frame has received since SetUp. The count is
    // never reset, so a test compares running totals: 1, then 2, then 3.
    int BlockMessages() const {
        int n = 0;
        for (const auto& r : child->received) n += r.message == g_uMsgDownloadVq && r.wParam == 2 && r.lParam == 0;
        return n;
    }
    // The name is copied into the answer, which runs later, when the new-block command opens its
    // dialog. It stays in force until the next call.
    void NameTyped(const char* name, INT_PTR answer = IDOK) {
        NewBlockNameAnswer::Set([name = std::string(name), answer](CDlgNewBlockName& d) {
            d.m_strName = name.c_str();
            return answer;
        });
    }
    // Opens the manager, runs the step inside it and then cancels it. The window is checked first
    // because a step may have closed the dialog itself.
    INT_PTR Run(int mode, std::function<void(Dlg&)> step, CWnd* owner = nullptr) {
        Scripted dialog(mode, owner);
        dialog.step = [&](Scripted& d) {
            step(d);
            if (::IsWindow(d.GetSafeHwnd())) d.EndDialog(IDCANCEL);
        };
        return dialog.DoModal();
    }

    mainframetest::RecordingChild* child = nullptr;
};

TEST_F(BlockManagerTest, EachModeShowsItsCaptionLayoutAndCommands) {
    struct Case {
        int mode;
        const char* caption;
        bool hint, members, editing;
        std::vector<std::string> userBlocks;
    };
    // Mode 4 only looks: it offers no editing and leaves 自选板块 out of the own category. Mode 64
    // offers no editing either but still lists that block, since it can be chosen as a target.
    const std::vector<Case> cases = {
        {4, "查看系统板块", false, true, false, {"我的"}},
        {8, "自定义板块", true, true, true, {"自选板块", "我的"}},
        {2, "添加到板块...", false, true, true, {"自选板块", "我的"}},
        {64, "选股至板块", false, false, false, {"自选板块", "我的"}},
        {0xF300F3, "板块设置", true, false, true, {"自选板块", "我的"}},
    };
    for (const Case& c : cases) {
        // A new dialog for each mode over the same files; the steps only look and select, so no
        // mode changes what the next one sees.
        Run(c.mode, [&](Dlg& d) {
            EXPECT_EQ(Caption(d), c.caption);
            EXPECT_EQ(Shown(d, Dlg::IDC_HINT), c.hint);
            EXPECT_EQ(Texts(d.Categories()), (std::vector<std::string>{"自定义板块", "地域板块", "行业板块"}));
            EXPECT_EQ(Texts(d.Blocks()), c.userBlocks) << "自选板块 first and once";
            for (UINT id : {Dlg::IDC_MEMBERS, Dlg::IDC_ADD, Dlg::IDC_REMOVE}) EXPECT_EQ(Shown(d, id), c.members);
            // Asked while the own category is selected, as the manager opens. In a system category
            // the new-block command is off in every mode, as checked further down.
            for (UINT id : {Dlg::IDC_NEW, Dlg::IDC_RENAME, Dlg::IDC_DELETE}) EXPECT_EQ(Enabled(d, id), c.editing);
            EXPECT_TRUE(Enabled(d, IDOK));
            CRect blocks, members;
            d.Blocks().GetWindowRect(&blocks);
            d.Members().GetWindowRect(&members);
            if (c.members) {
                // With a member list the block list stops 6 pixels above it; without one it takes
                // over that space.
                EXPECT_EQ(blocks.bottom, members.top - 6);
            } else {
                EXPECT_EQ(blocks.bottom, members.bottom) << "the block list reaches the member area's bottom";
            }
            // A system category: sorted in view-only mode, in file order else.
            Select(d.Categories(), 1);
            // The sorted order is not that of the Unicode values, where 上 (4E0A) would come before
            // 北 (5317).
            EXPECT_EQ(Texts(d.Blocks()), c.mode == 4 ? (std::vector<std::string>{"北京", "上海"})
                                                     : (std::vector<std::string>{"上海", "北京"}));
            EXPECT_FALSE(Enabled(d, Dlg::IDC_NEW)) << "new blocks only in the own category";
            Select(d.Categories(), 2);
            if (c.members) {
                EXPECT_EQ(Texts(d.Members()), (std::vector<std::string>{"招商银行", "浦发银行"}));
                // A system category counts 合约数; the own category says 股票数 in the same place.
                EXPECT_EQ(Text(d, Dlg::IDC_COUNT), "银行 合约数:   2只");
            }
        });
    }
    // SetUp listed this block without a file, so its presence proves that opening the manager
    // created it.
    EXPECT_TRUE(std::filesystem::exists(BlockPath("自选板块"))) << "the own block's file is made at opening";
}

TEST_F(BlockManagerTest, ANewBlockIsFilledRenamedAndDeletedThroughTheBlockFiles) {
    StockInfo* first = Stock("600000");
    StockInfo* second = Stock("600519");
    // Answers the stock picker with two stocks. Their order is the order in which they join the
    // block.
    SelectContractAnswer::Set([&](CDlgSelectContract& picker) {
        EXPECT_EQ(picker.m_wMode, CDlgSelectContract::kSeveral);
        *picker.m_pStockList = {first, second};
        return IDOK;
    });
    std::string bytes;
    Run(8, [&](Dlg& d) {
        // The blanks around the name must be trimmed: the block, its file and its list entry are
        // all called 甲.
        NameTyped("  甲 ");
        Click(d, Dlg::IDC_NEW);
        EXPECT_EQ(Texts(d.Blocks()), (std::vector<std::string>{"自选板块", "我的", "甲"}));
        EXPECT_EQ(d.SelectedBlock(), "甲");
        // The file is made at once and stays empty until stocks are added.
        EXPECT_EQ(std::filesystem::file_size(BlockPath("甲")), 0u);
        EXPECT_NE(ListText(kUserBlockList).find("甲="), std::string::npos);
        // A new block is also entered in the profile, under the group 缺省.
        CString group;
        GetEnvironment()->ReadProfileString("报表TAB对应的抬头", "甲", group);
        EXPECT_EQ(group, "缺省");
        // Creating a block tells the page frames once.
        EXPECT_EQ(BlockMessages(), 1);

        Click(d, Dlg::IDC_ADD);
        EXPECT_EQ(Texts(d.Members()), (std::vector<std::string>{"浦发银行", "贵州茅台"}));
        EXPECT_EQ(Text(d, Dlg::IDC_COUNT), "甲 股票数:   2只");
        EXPECT_TRUE(RenderWindowToPng(&d, (home + "block-manager.png").c_str()));

        // Taken after the stocks were added, so the comparison after the rename covers real
        // members and not an empty file.
        bytes = testsupport::ReadFileBytes(BlockPath("甲"));
        RenameInPlace(d, "乙");
        EXPECT_EQ(Texts(d.Blocks()).back(), "乙");
        // The rename moves the file instead of leaving a copy under the old name.
        EXPECT_FALSE(std::filesystem::exists(BlockPath("甲")));
        EXPECT_EQ(testsupport::ReadFileBytes(BlockPath("乙")), bytes) << "the file keeps its bytes";
        const std::string list = ListText(kUserBlockList);
        // The list entry is replaced too. If file and list disagreed, the block would be listed
        // without its members, or its file kept without an entry.
        EXPECT_EQ(list.find("甲="), std::string::npos);
        EXPECT_NE(list.find("乙="), std::string::npos);
        // The total went from 1 to 2 through the rename alone; adding the stocks in between sent
        // no such message.
        EXPECT_EQ(BlockMessages(), 2);

        // Removing a member rewrites the file once; the other one stays.
        Select(d.Members(), 0);
        Click(d, Dlg::IDC_REMOVE);
        EXPECT_EQ(Texts(d.Members()), std::vector<std::string>{"贵州茅台"});
        std::vector<StockInfo*> left;
        // Read back from the file, because the list on screen could be right while the file is
        // not.
        GetEnvironment()->LoadBlockFile(&left, "乙", FALSE, nullptr);
        EXPECT_EQ(left, std::vector<StockInfo*>{second});

        // Queued first, since the question is answered inside the click.
        boxes.QueueResult(IDYES);
        Click(d, Dlg::IDC_DELETE);
        EXPECT_EQ(Texts(d.Blocks()), (std::vector<std::string>{"自选板块", "我的"}));
        EXPECT_FALSE(std::filesystem::exists(BlockPath("乙")));
        EXPECT_EQ(ListText(kUserBlockList).find("乙="), std::string::npos);
        // The delete is the third message; removing a member sent none.
        EXPECT_EQ(BlockMessages(), 3);
    });
}

TEST_F(BlockManagerTest, RefusedNamesChangeNothingAndSayWhy) {
    // A member file that neither list names. The length is given because the bytes contain zeros,
    // at which a plain literal would end. Its size of 4 shows later whether it was overwritten.
    testsupport::WriteFileBytes(BlockPath("外面"), std::string("\x78\x03\x00\x00", 4));
    Run(8, [&](Dlg& d) {
        const std::vector<std::string> before = Texts(d.Blocks());
        struct Case {
            const char* typed;
            const char* message;  // null: nothing said
        };
        // Only blanks are trimmed to nothing and dropped in silence. A slash would turn the name
        // into a path, and two dots name the parent folder.
        for (const Case& c : std::vector<Case>{{"   ", nullptr},
                                               {"我的", "板块名重复，加入不起效，输入将被自动取消!"},
                                               {"a/b", "板块名称不能含有“\\”、“/”、“:”，也不能是“.”或“..”，输入将被自动取消!"},
                                               {"..", "板块名称不能含有“\\”、“/”、“:”，也不能是“.”或“..”，输入将被自动取消!"}}) {
            // Emptied for each name, so the count below belongs to this name alone.
            boxes.calls.clear();
            NameTyped(c.typed);
            Click(d, Dlg::IDC_NEW);
            EXPECT_EQ(Texts(d.Blocks()), before) << c.typed;
            ASSERT_EQ(boxes.calls.size(), c.message ? 1u : 0u) << c.typed;
            if (c.message) {
                EXPECT_EQ(boxes.calls[0].text, c.message);
            }
        }
        // A block file of another category is asked about and kept on No.
        boxes.calls.clear();
        boxes.QueueResult(IDNO);
        NameTyped("外面");
        Click(d, Dlg::IDC_NEW);
        ASSERT_EQ(boxes.calls.size(), 1u);
        EXPECT_EQ(boxes.calls[0].text, " \"外面\" 已经存在，请确认是否覆盖？");
        // Still 4 bytes: after No the file is neither emptied nor replaced, and no block is listed
        // for it.
        EXPECT_EQ(std::filesystem::file_size(BlockPath("外面")), 4u);
        EXPECT_EQ(Texts(d.Blocks()), before);

        // Renames: the same or an empty name silently, a long or taken one
        // with a message, one onto another block's file refused.
        Select(d.Blocks(), 1);
        // Kept to show, after all the refused renames, that the list file did not change by a
        // single byte.
        const std::string list = ListText(kUserBlockList);
        struct Rename {
            const char* typed;
            const char* message;
        };
        // Sixteen Chinese characters at two each and one letter make 33, one more than the 32
        // allowed. For 外面 a rename is refused outright, where a new block of that name only asks.
        for (const Rename& r : std::vector<Rename>{
                 {"我的", nullptr},
                 {"  ", nullptr},
                 {"一二三四五六七八九十一二三四五六A", " 板块名称长度超过最大数: 32 个字符,输入将被自动取消! "},
                 {"自选板块", "板块名重复，改名不起效，输入将被自动取消!"},
                 {"外面", "文件 外面.blk 已经存在，板块不能改名!"}}) {
            boxes.calls.clear();
            // The edit has already shown the typed text, so a refusal must also put the old label
            // back, as the next check requires.
            RenameInPlace(d, r.typed);
            EXPECT_EQ(Texts(d.Blocks()), before) << r.typed;
            ASSERT_EQ(boxes.calls.size(), r.message ? 1u : 0u) << r.typed;
            if (r.message) {
                EXPECT_EQ(boxes.calls[0].text, r.message);
            }
        }
        // Neither the list, the renamed block's file nor the file in the way was touched.
        EXPECT_EQ(ListText(kUserBlockList), list);
        EXPECT_TRUE(std::filesystem::exists(BlockPath("我的")));
        EXPECT_EQ(std::filesystem::file_size(BlockPath("外面")), 4u);

        // The own block is neither renamed nor deleted.
        Select(d.Blocks(), 0);
        boxes.calls.clear();
        Click(d, Dlg::IDC_RENAME);
        boxes.QueueResult(IDYES);
        Click(d, Dlg::IDC_DELETE);
        // Three boxes: the refused rename, the delete's question, which takes the queued Yes, and
        // the refused delete. The own block is thus protected even after the trader has confirmed.
        ASSERT_EQ(boxes.calls.size(), 3u);
        EXPECT_EQ(boxes.calls[0].text, "对不起,自选板块不能进行改名!");
        EXPECT_EQ(boxes.calls[2].text, "对不起,自选板块不能删除!");
        EXPECT_EQ(boxes.calls[2].caption, "警告：");
        EXPECT_TRUE(std::filesystem::exists(BlockPath("自选板块")));
    });
    // Refused names must not make the page frames reload anything.
    EXPECT_EQ(BlockMessages(), 0);
}

TEST_F(BlockManagerTest, TheDeleteKeyDeletesOnlyWhereTheButtonIsOffered) {
    // Mode 4 never offers deleting; mode 8 does, but not in a system category.
    for (int mode : {4, 8}) {
        Run(mode, [&](Dlg& d) {
            Select(d.Categories(), 2);  // 行业板块: a system category
            Select(d.Blocks(), 0);
            d.Blocks().SetFocus();
            // A Yes lies ready, so a delete that asked would go through and be noticed.
            boxes.QueueResult(IDYES);
            // The key reaches the list without passing the button, so the handler must check for
            // itself whether deleting is allowed.
            SimulateKey(&d.Blocks(), VK_DELETE);
            EXPECT_EQ(Texts(d.Blocks()), std::vector<std::string>{"银行"}) << mode;
        });
        EXPECT_TRUE(std::filesystem::exists(BlockPath("银行"))) << mode;
    }
    // Not even a question was asked: the key is ignored before that point.
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(BlockManagerTest, DeletingTheOwnCategoryRemovesItsSectionAndKeepsTheOwnBlock) {
    Run(8, [&](Dlg& d) {
        // No row is selected here, since the manager opens with the own category selected.
        d.Categories().SetFocus();
        boxes.QueueResult(IDYES);
        SimulateKey(&d.Categories(), VK_DELETE);
        ASSERT_EQ(boxes.calls.size(), 1u);
        EXPECT_EQ(boxes.calls[0].text, "请确认是否删除 \"自定义板块\" 分类？");
        // The section leaves the file, yet the category stays first in the list, holding just
        // 自选板块, so the trader always has a place for new blocks.
        EXPECT_EQ(ListText(kUserBlockList).find("自定义板块"), std::string::npos);
        EXPECT_EQ(Texts(d.Categories()).front(), "自定义板块");
        EXPECT_EQ(Texts(d.Blocks()), std::vector<std::string>{"自选板块"});
        // A system category stays.
        Select(d.Categories(), 1);
        d.Categories().SetFocus();
        SimulateKey(&d.Categories(), VK_DELETE);
        // One more box, and it only informs: a system category is refused without a question.
        ASSERT_EQ(boxes.calls.size(), 2u);
        EXPECT_EQ(boxes.calls[1].text, "对不起，\"地域板块\"分类不能删除！");
    });
    // Deleting the category removes entries, not member files; deleting a single block does remove
    // its file.
    EXPECT_TRUE(std::filesystem::exists(BlockPath("我的"))) << "block files stay";
}

// An owner that answers the chosen name with its answer.
class Owner : public CWnd {
public:
    // 1 says that the owner has added the stocks itself; 0 leaves the adding to the manager.
    LRESULT answer = 0;
    std::vector<std::string> names;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == g_uMsgCompileData && wParam == 2) {
            // Copied, because the pointer is good only while the message is being handled.
            names.emplace_back(reinterpret_cast<const CString*>(lParam)->GetString());
            return answer;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(BlockManagerTest, OkNotifiesTheOwnerAndAddsThePagesSelectionOnlyWhenTheOwnerLeftIt) {
    Owner owner;
    // A real child window, since the manager sends the chosen name to its owner as a window
    // message.
    ASSERT_TRUE(owner.Create(nullptr, "owner", WS_CHILD, CRect(0, 0, 10, 10), main, 1));
    // The page's selection, 600519, is not in 我的 at the start, so finding it there means that the
    // manager added it.
    SetPageSelectionSource([](std::vector<StockInfo*>& stocks) {
        stocks = {Stock("600519")};
        return 1;
    });
    // The order matters: answer 0 puts 600519 into the file for good, so the case that must leave
    // it out has to run first.
    for (LRESULT answer : {LRESULT{1}, LRESULT{0}}) {
        owner.answer = answer;
        Scripted dialog(2, &owner);
        dialog.step = [&](Scripted& d) {
            Select(d.Blocks(), Find(d.Blocks(), "我的"));
            // OK closes the dialog itself, so this step needs no EndDialog.
            d.SendMessage(WM_COMMAND, IDOK, 0);
        };
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.m_strBlockName, "我的");
        const StockCode code = Code(0x1101, "600519");
        // With no vector and a code given, the call only tells whether the block holds that stock:
        // it must not after answer 1 and must after 0.
        EXPECT_EQ(GetEnvironment()->LoadBlockFile(nullptr, "我的", TRUE, &code) != 0, answer != 1) << answer;
    }
    // The owner is told in both cases; its answer decides only who does the adding.
    EXPECT_EQ(owner.names, (std::vector<std::string>{"我的", "我的"}));
    SetPageSelectionSource(nullptr);

    // 确定 without a block ends with 1 and tells nobody.
    owner.names.clear();
    Scripted empty(64, &owner);
    empty.step = [&](Scripted& d) {
        Select(d.Categories(), 0);
        // Clears whatever selection the manager made when it filled the list, so that no block is
        // chosen.
        for (int i = 0; i < d.Blocks().GetItemCount(); ++i) d.Blocks().SetItemState(i, 0, LVIS_SELECTED);
        d.SendMessage(WM_COMMAND, IDOK, 0);
    };
    // OK is returned all the same, so a caller has to look at the name and not only at the result.
    EXPECT_EQ(empty.DoModal(), IDOK);
    EXPECT_TRUE(empty.m_strBlockName.IsEmpty());
    EXPECT_TRUE(owner.names.empty());
}

TEST_F(BlockManagerTest, DroppedBlocksMoveOnlyIntoTheOwnCategoryAndTypedStocksJoinTheBlock) {
    Run(8, [&](Dlg& d) {
        Select(d.Blocks(), Find(d.Blocks(), "我的"));
        // Dropped on a system category: nothing moves.
        CRect row;
        d.Categories().GetItemRect(1, &row, LVIR_BOUNDS);
        CPoint point = row.CenterPoint();
        // The row's rectangle is in the list's own coordinates, while the drop point is passed in
        // screen coordinates.
        d.Categories().ClientToScreen(&point);
        const std::string list = ListText(kUserBlockList);
        // Row 1 is 地域板块, a system category: the drop answers 0 and the list file stays as it was.
        EXPECT_EQ(d.OnDragData(1, MAKELPARAM(point.x, point.y)), 0);
        EXPECT_EQ(ListText(kUserBlockList), list);
        // A stock handed over by the keyboard wizard joins the selected block.
        CStockLabel label;
        const StockCode code = Code(0x1101, "600519");
        label.SetCode(&code);
        // The label is a local; SendMessage returns only when the dialog is done with it.
        d.SendMessage(g_uMsgCompileDragData, 0x1000, reinterpret_cast<LPARAM>(&label));
        // The typed stock goes behind the one already there, and the count follows it.
        EXPECT_EQ(Texts(d.Members()), (std::vector<std::string>{"招商银行", "贵州茅台"}));
        EXPECT_EQ(Text(d, Dlg::IDC_COUNT), "我的 股票数:   2只");
    });
    // View only: a typed stock is not added to a system block.
    Run(4, [&](Dlg& d) {
        // Selecting the category is enough: its only block, 银行, then shows its members.
        Select(d.Categories(), 2);
        CStockLabel label;
        const StockCode code = Code(0x1101, "600519");
        label.SetCode(&code);
        d.SendMessage(g_uMsgCompileDragData, 2, reinterpret_cast<LPARAM>(&label));
        // The same two members as before: in mode 4 the typed stock is turned away, so a system
        // block cannot grow by this route.
        EXPECT_EQ(Texts(d.Members()), (std::vector<std::string>{"招商银行", "浦发银行"}));
    });
}

}  // namespace
