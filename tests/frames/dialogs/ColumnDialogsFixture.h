// A small column catalogue for the column dialogs: "股票行情字段" with 序,
// 代码, 名称, 量比 and 量 (one caption the start of another), 雷, "明细表",
// "股本数据", "期货行情" and an internal group, over a scratch program folder
// whose "TableColGroup.cfg" and "ColProperty.cfg" the tests read back.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/ColorFontScheme.h"
#include "app/ColumnGroup.h"
#include "app/Environment.h"
#include "grid/ColumnCatalogue.h"
#include "grid/ColumnDef.h"
#include "grid/ColumnProperty.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/ui/Controls.h"
#include "tests/frames/MainFrameFixture.h"
#include "tests/support/TestSupport.h"

namespace columndialogs {

// Rebuilds the shared column catalogue from fixed groups before each test and gives tests helpers
// to read the written files and work the dialogs' controls. SetUp drops what the catalogue held
// before Group registers and fills the new groups; TearDown clears the persist flag and frees them
// again. The file helpers read the folder as it stands at the call, so they show what a dialog has
// written by then. The selecting and clicking helpers send the parent window its notification
// themselves, and the dialog's handler has run when they return.
enum : int {
    kOrder = 10073,
    kCode = 10058,
    kName = 10047,
    kVolumeRatio = 10060,
    kVolume = 10061,
    kMine = 10075,
    kPrice = 10049,
    kDetail = 11001,
    kShares = 11151,
    kFutures = 10152,
    kInternal = 11530,
};

using Texts = std::vector<std::string>;
using Pairs = std::vector<std::pair<std::string, std::string>>;

class ColumnDialogsFixture : public mainframetest::MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        GetEnvironment()->InitColorsAndFonts();
        // The catalogue is shared by the whole process, so leftovers would mix with the five
        // groups added below.
        FreeColumnCatalogue();
        // 量比 stands before 量, so a search that matched by the start of a caption would stop at the
        // wrong column.
        Group("股票行情字段", kColumnGroupOrdinary,
              {{kOrder, "序"}, {kCode, "代码"}, {kName, "名称"}, {kVolumeRatio, "量比"}, {kVolume, "量"},
               {kMine, "雷"}, {kPrice, "现价"}});
        Group("明细表", kColumnGroupOrdinary, {{kDetail, "成交"}});
        Group("股本数据", kColumnGroupOrdinary, {{kShares, "总股本"}});
        Group("期货行情", kColumnGroupOrdinary, {{kFutures, "持仓"}});
        // This is the one group of the internal kind, so a dialog that offers it by mistake shows
        // up in the lists.
        Group("内部使用", kColumnGroupInternal, {{kInternal, "内部"}});
    }
    void TearDown() override {
        // The flags are changed through the catalogue's pointers, so this has to come before the
        // catalogue is freed.
        for (auto& [name, group] : GetColumnCatalogue()) group->SetFlags(0, kColumnGroupPersist);
        FreeColumnCatalogue();
        MainFrameFixture::TearDown();
    }
    // The group is registered first and filled afterwards through the same pointer. It is not
    // deleted here; the catalogue keeps it.
    static void Group(const char* name, int kind, const std::vector<std::pair<int, const char*>>& fields) {
        auto* group = new CColumnGroup;
        group->SetKind(kind);
        AddColumnGroup(name, group);
        for (auto [id, caption] : fields) {
            auto* def = new CColumnDef(id, -1, -1, -1, -1, -1, 8);
            def->m_caption = caption;
            // Ids are narrowed to 16 bits, which the values above fit (the largest is 11530). An
            // id given twice would replace its definition here yet stand twice in the order, so
            // ids must differ within a group.
            group->columns[static_cast<uint16_t>(id)] = def;
            group->order.push_back(static_cast<uint16_t>(id));
        }
    }
    static CString GroupFile() { return GetTemplFilePath(kSchemeColumnGroups); }
    // Pairs stay in a vector in the order read, so a comparison covers the order of the keys too.
    static Pairs Section(const char* name, const CString& file) {
        Pairs pairs;
        for (const auto& [key, value] : GetProfileSectionPairs(name, file)) pairs.emplace_back(key.str(), value.str());
        return pairs;
    }
    static Texts SectionNames(const CString& file) {
        Texts names;
        for (const CString& name : GetProfileSectionNames(file)) names.push_back(name.str());
        return names;
    }
    static void WriteGroupFile(const std::string& text) {
        testsupport::WriteFileBytes(path::ToNative(GroupFile().str()), text);
    }
    static Texts ListTexts(const CListBox& list) {
        Texts texts;
        for (int i = 0; i < list.GetCount(); ++i) {
            CString text;
            list.GetText(i, text);
            texts.push_back(text.str());
        }
        return texts;
    }
    static Texts ComboTexts(const CComboBox& combo) {
        Texts texts;
        for (int i = 0; i < combo.GetCount(); ++i) {
            CString text;
            combo.GetLBText(i, text);
            texts.push_back(text.str());
        }
        return texts;
    }
    // Compares whole texts. A text that is not in the box leaves the selection alone, but the
    // notification still goes out.
    static void Select(CComboBox& combo, const char* text) {
        for (int i = 0; i < combo.GetCount(); ++i) {
            CString entry;
            combo.GetLBText(i, entry);
            if (entry == text) combo.SetCurSel(i);
        }
        // SetCurSel by itself sends no CBN_SELCHANGE, so without this message the dialog would not
        // notice the new selection.
        combo.GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(combo.GetDlgCtrlID(), CBN_SELCHANGE),
                                       reinterpret_cast<LPARAM>(combo.GetSafeHwnd()));
    }
    static void SelectEntry(CListBox& list, const char* text) {
        for (int i = 0; i < list.GetCount(); ++i) {
            CString entry;
            list.GetText(i, entry);
            if (entry == text) list.SetCurSel(i);
        }
        list.GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(list.GetDlgCtrlID(), LBN_SELCHANGE),
                                      reinterpret_cast<LPARAM>(list.GetSafeHwnd()));
    }
    // Goes to the dialog directly, so the handler is reached even when the button is disabled. The
    // control must exist, as its pointer is used unchecked.
    static void Click(CWnd& dialog, UINT id) {
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                           reinterpret_cast<LPARAM>(dialog.GetDlgItem(id)->GetSafeHwnd()));
    }
};

}  // namespace columndialogs
