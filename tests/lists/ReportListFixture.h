// A report list under an owner window that answers its cell requests, in a
// program folder of its own (the scheme and column files live there).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "lists/report/GfxListCtrl.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/WinApp.h"
#include "tests/support/TestSupport.h"

// The list's parent window in these tests. Requests and notices pile up in arrival order and
// nothing here clears them, so a test that counts them must clear them first or allow for those
// sent while the list was set up.
class ReportOwner : public CWnd {
public:
    std::function<LRESULT(CGfxCellInfo&)> answer;  // unset: answers 0
    std::vector<CGfxCellInfo> requests;
    std::vector<UINT> notices;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        if (message == WM_GFX_CELLREQUEST) {
            auto* info = reinterpret_cast<CGfxCellInfo*>(lParam);
            // The copy is taken before the answer runs, so it records the question as asked. The
            // reply fields and the choices pointer are left out of it.
            CGfxCellInfo copy;
            copy.kind = info->kind;
            copy.controlId = info->controlId;
            copy.item = info->item;
            copy.column = info->column;
            copy.itemData = info->itemData;
            copy.text = info->text;
            requests.push_back(copy);
            *result = answer ? answer(*info) : 0;
            return TRUE;
        }
        // A notice is only noted and then goes on to CWnd, while a cell request ends above with
        // its own result.
        if (message == WM_NOTIFY) {
            auto* hdr = reinterpret_cast<NMHDR*>(lParam);
            notices.push_back(hdr->code);
        }
        return CWnd::OnWndMsg(message, wParam, lParam, result);
    }
};

class ReportListTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(AfxEnsureUiRuntime()); }
    void SetUp() override {
        home = testsupport::MakeScratchDir("report-list");
        // The folder name is appended without a separator, so the scratch path has to end in one.
        std::filesystem::create_directories(home + "Setting");
        SetProgramFolder(home.c_str());
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 0, 0, 520, 360, nullptr, nullptr));
    }
    void TearDown() override {
        // A test may never call MakeList, hence the check. The list goes before its parent.
        if (list.GetSafeHwnd()) list.DestroyWindow();
        owner.DestroyWindow();
    }
    // The list with columns 名称 (edit), 数量 (numeric, right), 金额 (currency, right), 备注 (drop list).
    void MakeList(const char* setName = "", DWORD extraKind = 0, bool wide = false) {
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS,
                                RECT{0, 0, 500, 340}, &owner, 77));
        GfxColumnSpecs specs;
        specs.push_back(Spec("名称", 0, 120, kGfxKindEdit | extraKind));
        specs.push_back(Spec("数量", 1, 90, kGfxKindNumeric | extraKind));
        specs.push_back(Spec("金额", 1, 100, kGfxKindCurrency | kGfxKindEdit | extraKind));
        specs.push_back(Spec("备注", 0, 120, kGfxKindDropList | extraKind));
        list.SetupColumns(specs, setName, true, 0, wide);
        // SetupColumns takes the specs over and leaves the caller's vector empty.
        EXPECT_TRUE(specs.empty());
    }
    static std::unique_ptr<GfxColumnSpec> Spec(const char* heading, int alignment, int width, DWORD kind) {
        auto spec = std::make_unique<GfxColumnSpec>();
        spec->heading = heading;
        spec->alignment = alignment;
        spec->width = width;
        spec->kind = kind;
        return spec;
    }
    void AddRows(const std::vector<std::vector<const char*>>& rows) {
        for (const auto& cells : rows) {
            // Both arguments are read before the row is added, so in an empty list the first row
            // gets item data 100 and the second 101.
            const int row = list.AddItem(list.GetItemCount(), list.GetItemCount() + 100);
            // Column ids start at 1: cells[0] goes to column 1, 名称. A short row leaves its last
            // columns unset.
            for (size_t c = 0; c < cells.size(); ++c) list.SetCellText(row, static_cast<int>(c) + 1, cells[c]);
        }
    }
    std::vector<std::string> Column(int id) {
        std::vector<std::string> out;
        // Reads by column id, not by position, from the top row down.
        for (int i = 0; i < list.GetItemCount(); ++i) out.emplace_back(list.GetCellTextById(i, id).GetString());
        return out;
    }
    CRect Cell(int row, int position) {
        CRect r;
        list.GetCellRect(row, position, &r);
        return r;
    }
    std::string home;
    ReportOwner owner;
    CGfxListCtrl list;
};
