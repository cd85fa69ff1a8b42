/*
 * Lets the user compose an ordered list of report tabs and stores it as "caption=definition"
 * lines. BuildTree offers the candidates, OnAdd turns the selected one into a definition through
 * DefinitionFor, and the list box holds the chosen captions. Each list line's item data points to
 * a ReportTabEntry owned by m_entries. In market mode m_market names the set, so it must be
 * current before LoadList reads a section or OnOK writes one. In strip mode the lines come from
 * m_stripLines and go back there. No file is written before OK.
 */
#include "dialogs/layout/PimTabManageSet.h"

#include <algorithm>
#include <cstdlib>

#include "app/BlockFileNames.h"
#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/ProfileHelpers.h"
#include "app/ui/ListImages.h"
#include "controls/ListBitmaps.h"
#include "dialogs/layout/FieldLists.h"
#include "dialogs/layout/NewTabDlg.h"
#include "dialogs/layout/TabCategories.h"
#include "dialogs/layout/TabPropertyDlg.h"
#include "dialogs/settings/TemplSection.h"
#include "grid/table/TableBaseWnd.h"
#include "grid/table/TableTabStrip.h"
#include "platform/Profile.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

namespace {

constexpr DWORD kShown = WS_VISIBLE;
constexpr DWORD kButton = kShown | WS_TABSTOP | BS_PUSHBUTTON;
// Item data of tree nodes that stand for a block or a grouping rather than a market category.
// DefinitionFor compares with it, and AppendLine gives it to entries tagged 200 or 300.
constexpr int32_t kBlockItem = -1;
constexpr int kBlockImage = 9;
constexpr const char* kStyleSection = "股票风格";

ResourceRegistrar s_pimTabManageSetTemplate([] {
    using D = CPimTabManageSet;
    DialogTemplate t;
    t.id = D::IDD;
    t.caption = "定义常用TAB页";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 305, 220};
    auto add = [&](const char* kind, UINT id, const char* text, DWORD style, RECT place) {
        t.items.push_back(DialogItem(kind, id, text, style, place));
    };
    add("Static", 10182, "分类：", kShown | SS_LEFT, {7, 9, 30, 10});
    add("ComboBox", D::IDC_MARKET, "", kShown | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, {38, 7, 86, 150});
    add("Button", D::IDC_RESTORE, "还原", kButton, {7, 24, 56, 14});
    add("Button", D::IDC_NEW, "新建", kButton, {68, 24, 56, 14});
    add("SysTreeView32", D::IDC_TREE, "",
        kShown | WS_TABSTOP | WS_BORDER | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
        {7, 42, 117, 152});
    add("Button", D::IDC_ADD, "添加(&A) ->", kButton, {130, 60, 58, 14});
    add("Button", D::IDC_ADD_ALL, "全部添加(&B)->", BS_PUSHBUTTON, {130, 78, 58, 14});
    add("Button", D::IDC_REMOVE, "<- 删除(&R)", kButton, {130, 84, 58, 14});
    add("Button", D::IDC_REMOVE_ALL, "<- 全部删除(&S)", kButton, {130, 108, 58, 14});
    add("Button", D::IDC_PROPERTY, "TAB属性", kButton, {130, 140, 58, 14});
    add("Static", 10181, "已选择的TAB页：", kShown | SS_LEFT, {194, 9, 104, 10});
    // There is no LBS_SORT here: the order of the lines is the order of the tabs, and AddString
    // would otherwise insert by alphabet.
    add("ListBox", D::IDC_LIST, "", kShown | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, {194, 24, 104, 152});
    add("Button", D::IDC_UP, "上移(&U)", kButton, {194, 180, 50, 14});
    add("Button", D::IDC_DOWN, "下移(&D)", kButton, {248, 180, 50, 14});
    add("Button", IDOK, "确认", kButton | BS_DEFPUSHBUTTON, {194, 200, 50, 14});
    add("Button", IDCANCEL, "取消", kButton, {248, 200, 50, 14});
    RegisterDialogTemplate(std::move(t));
});

// One market class and the pieces DefinitionFor joins for it. group carries its closing ";" and
// popup its leading one, while word has none, so they can be concatenated directly: "82;8100;"
// with the 港股 row gives "82;8100;2300;港股;2".
struct MarketRoot {
    const char* text;
    int32_t type;
    const char* group;   // G
    const char* word;    // F
    const char* popup;   // E
};
// type is the top hex digit of a 16-bit category type, which is why the code masks with 0xF000
// before comparing.
constexpr MarketRoot kMarketRoots[] = {
    {"股票", 0x1000, "1101;", "股票", ";1"},  {"港股", 0x2000, "2300;", "港股", ";2"},
    {"期货", 0x4000, "4100;", "期货", ";4"},  {"外盘", 0x5000, "5100;", "外盘", ";8"},
    {"外汇", 0x8000, "8100;", "外汇", ";10"},
};

// The market class of the combo's text: a root's word in it, else the text
// read as a hexadecimal number.
int32_t MarketClassOf(const CString& text) {
    // The first root whose text occurs anywhere in the name wins, so a set called "我的港股" counts as
    // 0x2000. A plain "1101" is read as 0x1101 and masked to 0x1000; text that is neither gives 0,
    // which has no root.
    for (const MarketRoot& root : kMarketRoots)
        if (text.Find(root.text) >= 0) return root.type;
    return static_cast<int32_t>(std::strtoul(text, nullptr, 16) & 0xF000);
}

const MarketRoot* RootOfClass(int32_t type) {
    for (const MarketRoot& root : kMarketRoots)
        if (root.type == type) return &root;
    // Null is a normal result, for example for class 0; DefinitionFor then falls back to its
    // default group.
    return nullptr;
}

// An empty prefix matches every text, so callers with a possibly empty name test for that first.
bool StartsWithNoCase(const CString& text, const CString& prefix) {
    return text.GetLength() >= prefix.GetLength() && text.Left(prefix.GetLength()).CompareNoCase(prefix) == 0;
}

// Finds the first entry that begins with the text, not only an equal one: "港" finds "港股". Returns
// -1 when none does.
int FindPrefixNoCase(const CComboBox& combo, const CString& text) {
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString entry;
        combo.GetLBText(i, entry);
        if (StartsWithNoCase(entry, text)) return i;
    }
    return -1;
}

std::vector<CString> SplitFields(const CString& definition) {
    std::vector<CString> fields;
    int start = 0;
    // The loop runs one step past the last character so that the end closes the final field. Empty
    // fields are kept, because positions matter: "82;300;;40" gives four fields with the third
    // empty, and an empty definition gives one empty field.
    for (int i = 0; i <= definition.GetLength(); ++i) {
        if (i < definition.GetLength() && definition[i] != ';') continue;
        fields.push_back(definition.Mid(start, i - start));
        start = i + 1;
    }
    return fields;
}

// A user set's section names: the user file's, else the shipped file's.
std::vector<CString> SectionNames(bool shippedOnly) {
    std::vector<CString> names;
    // The shipped names are read only when the user file gave none, so the two lists are never
    // mixed.
    if (!shippedOnly) GetIniKeyNames(nullptr, names, GetReportTabUsrIniPath());
    if (names.empty()) GetIniKeyNames(nullptr, names, GetReportTabIniPath());
    return names;
}

}  // namespace

BEGIN_MESSAGE_MAP(CPimTabManageSet, CNuvBaseDialog)
    ON_CONTROL(CBN_SELCHANGE, IDC_MARKET, OnMarketChange)
    ON_BN_CLICKED(IDC_ADD, OnAdd)
    ON_BN_CLICKED(IDC_REMOVE, OnRemove)
    ON_BN_CLICKED(IDC_REMOVE_ALL, OnRemoveAll)
    ON_BN_CLICKED(IDC_UP, OnUp)
    ON_BN_CLICKED(IDC_DOWN, OnDown)
    ON_BN_CLICKED(IDC_RESTORE, OnRestore)
    ON_BN_CLICKED(IDC_NEW, OnNew)
    ON_BN_CLICKED(IDC_PROPERTY, OnProperty)
    ON_CONTROL(LBN_SELCHANGE, IDC_LIST, OnListSelChange)
    ON_CONTROL(LBN_DBLCLK, IDC_LIST, OnRemove)
    ON_NOTIFY(NM_DBLCLK, IDC_TREE, OnTreeDblClk)
    ON_NOTIFY(TVN_SELCHANGED, IDC_TREE, OnTreeSelChanged)
END_MESSAGE_MAP()

CPimTabManageSet::CPimTabManageSet(CWnd* parent) : CNuvBaseDialog(IDD, parent) {}
CPimTabManageSet::~CPimTabManageSet() = default;

void CPimTabManageSet::DoDataExchange(CDataExchange* pDX) {
    CNuvBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TREE, m_tree);
    DDX_Control(pDX, IDC_LIST, m_list);
    DDX_Control(pDX, IDC_MARKET, m_markets);
}

BOOL CPimTabManageSet::OnInitDialog() {
    // The base call comes first because the code below uses m_tree, m_list and m_markets, which
    // are bound to their windows by DoDataExchange.
    CNuvBaseDialog::OnInitDialog();
    if (m_mode == kMarketMode) {
        // Must run before LoadList, which reads the section of the m_market settled here.
        FillMarkets();
    } else {
        for (UINT id : {IDC_MARKET, IDC_RESTORE, IDC_NEW})
            if (CWnd* item = GetDlgItem(id)) item->ShowWindow(SW_HIDE);
    }
    BuildTree();
    LoadList(false);
    // The button works on a list line and none is selected yet; OnListSelChange enables it.
    GetDlgItem(IDC_PROPERTY)->EnableWindow(FALSE);
    return TRUE;
}

// Fills the combo and settles m_market in up to three tries: the user's sets, the shipped sets if
// the wanted name is not among them, then simply the first entry. Only an empty combo leaves
// m_market untouched.
void CPimTabManageSet::FillMarkets() {
    auto fill = [&](bool shippedOnly) {
        m_markets.ResetContent();
        // The combo shows names converted from section captions; SectionOfMarket converts back
        // before a section is read or written.
        for (const CString& section : SectionNames(shippedOnly))
            if (section != kStyleSection) m_markets.AddString(MarketCaptionToName(section));
        return m_market.IsEmpty() ? -1 : FindPrefixNoCase(m_markets, m_market);
    };
    std::vector<CString> user;
    GetIniKeyNames(nullptr, user, GetReportTabUsrIniPath());
    int found = fill(false);
    // A second fill makes sense only if the user file had sections. Otherwise the first fill
    // already used the shipped file.
    if (found < 0 && !user.empty()) found = fill(true);
    if (found < 0 && m_markets.GetCount() > 0) found = 0;
    if (found < 0) return;
    m_markets.SetCurSel(found);
    // The match may have been on a prefix, so m_market takes the full text of the entry selected.
    m_market = ComboSelectedText(m_markets);
}

HTREEITEM CPimTabManageSet::FindTreeItem(const char* text, HTREEITEM parent) const {
    // Searches one level only and does not descend. The same text can occur under several parents,
    // as "系统板块" does, so the parent decides which item is found.
    for (HTREEITEM item = parent ? m_tree.GetChildItem(parent) : m_tree.GetRootItem(); item;
         item = m_tree.GetNextSiblingItem(item))
        if (m_tree.GetItemText(item) == text) return item;
    return nullptr;
}

void CPimTabManageSet::BuildTree() {
    // The image list is a member because the tree only refers to it and does not keep it alive.
    if (CreateImageListFromBitmap(m_images, kListImagesBitmap, RGB(0, 128, 128))) m_tree.SetImageList(&m_images, TVSIL_NORMAL);
    auto add = [&](const CString& text, int32_t data, HTREEITEM parent, int image = 3) {
        HTREEITEM item = m_tree.InsertItem(text, image, image, parent ? parent : TVI_ROOT);
        // Going through uint32_t stores -1 as 0xFFFFFFFF without widening the sign; OnAdd casts
        // back the same way and gets -1 again.
        m_tree.SetItemData(item, static_cast<DWORD_PTR>(static_cast<uint32_t>(data)));
        return item;
    };
    CEnvironment* env = GetEnvironment();
    std::vector<CString> blocks, ownBlocks;
    env->GetBlockNames(0, &blocks);
    env->GetBlockNames(1, &ownBlocks);
    const std::vector<TabCategory> categories = ListTabCategories();

    HTREEITEM all = add("全部", kBlockItem, nullptr);
    add(kSelfBlockName, kBlockItem, all, kBlockImage);
    add("系统板块", kBlockItem, all, kBlockImage);
    for (const TabCategory& category : categories) add(category.name, category.type, all, 0);
    // The own-block name was already added at the top of this branch, so it is skipped here to
    // avoid a second copy.
    for (const CString& block : blocks)
        if (block != kSelfBlockName) add(block, kBlockItem, all, kBlockImage);

    HTREEITEM allBlocks = add("所有板块", kBlockItem, nullptr);
    add(kSelfBlockName, kBlockItem, allBlocks, kBlockImage);
    add("系统板块", kBlockItem, allBlocks, kBlockImage);
    for (const CString& block : blocks)
        if (block != kSelfBlockName) add(block, kBlockItem, allBlocks, kBlockImage);

    HTREEITEM system = add("系统板块", kBlockItem, nullptr);
    const CString blockList = GetDirectory(DIR_BLOCK, 0) + kSystemBlockList;
    // Each section of the block list file becomes a node and its keys become the blocks below it;
    // the section of user blocks is left out.
    for (const CString& section : GetProfileSectionNames(blockList)) {
        if (section == kUserBlockSection) continue;
        HTREEITEM node = add(section, kBlockItem, system, kBlockImage);
        for (const CString& key : GetProfileKeyNames(section, blockList)) add(key, kBlockItem, node, kBlockImage);
    }

    HTREEITEM own = add(kSelfBlockName, kBlockItem, nullptr);
    for (const CString& block : ownBlocks) add(block, kBlockItem, own, kBlockImage);

    for (const MarketRoot& root : kMarketRoots) {
        HTREEITEM node = add(root.text, root.type, nullptr);
        for (const TabCategory& category : categories)
            if ((category.type & 0xF000) == root.type) add(category.name, category.type, node, 0);
    }
}

ReportTabEntry* CPimTabManageSet::NewEntry(int32_t market, const CString& definition) {
    // Each entry has its own allocation, so the raw pointers in the list's item data stay valid
    // when the vector grows. Entries are not erased when their line goes; they live as long as the
    // dialog object, which lets lines be deleted and reinserted freely.
    m_entries.push_back(std::make_unique<ReportTabEntry>(ReportTabEntry{market, definition}));
    return m_entries.back().get();
}

const ReportTabEntry* CPimTabManageSet::EntryAt(int index) const {
    // Callers may pass GetCurSel directly: its -1 for no selection yields null.
    if (index < 0 || index >= m_list.GetCount()) return nullptr;
    return reinterpret_cast<const ReportTabEntry*>(m_list.GetItemData(index));
}

CString CPimTabManageSet::SectionOfMarket() const { return MarketNameToCaption(m_market); }

void CPimTabManageSet::AppendLine(const CString& caption, const CString& definition) {
    const std::vector<CString> fields = SplitFields(definition);
    // Field 1 is the tag and field 2 the market type, so a definition with fewer than three fields
    // cannot be read and gets no line. "82;8100;1101;股票" gives tag 8100 and market 0x1101.
    if (fields.size() < 3) return;
    const int tag = std::atoi(fields[1]);
    int32_t market = fields[2].Find(',') >= 0 ? 0 : static_cast<int32_t>(std::strtoul(fields[2], nullptr, 16));
    CString shown = caption;
    // A caption containing "市场名" is replaced by the category's name if the type has one. The
    // lookup needs the numeric type, so it must come before the tag check sets market to -1. OnOK
    // saves the text shown, so the replaced caption is what gets stored.
    if (caption.Find("市场名") >= 0) {
        const CString kind = TabCategoryName(static_cast<uint16_t>(market));
        if (!kind.IsEmpty()) shown = kind;
    }
    if (tag == 200 || tag == 300) market = kBlockItem;
    const int at = m_list.AddString(shown);
    m_list.SetItemData(at, reinterpret_cast<DWORD_PTR>(NewEntry(market, definition)));
}

void CPimTabManageSet::LoadList(bool shippedOnly) {
    m_list.ResetContent();
    std::vector<CString> lines;
    // Strip mode has no shipped version to fall back on, so shippedOnly has no effect there.
    if (m_mode == kStripMode) {
        lines = m_stripLines;
    } else if (shippedOnly) {
        const CString section = SectionOfMarket();
        for (const CString& key : GetProfileKeyNames(section, GetReportTabIniPath()))
            lines.push_back(key + "=" + GetPrivateProfileCString(section, key, "", GetReportTabIniPath()));
    } else {
        lines = ReadReportTabSet(SectionOfMarket());
    }
    for (const CString& line : lines) {
        // The line is split at its first "=", so a definition may contain further ones but a
        // caption may not; CheckStorable enforces this. Lines without "=" are skipped.
        const int equals = line.Find('=');
        if (equals < 0) continue;
        AppendLine(line.Left(equals), line.Mid(equals + 1));
    }
}

void CPimTabManageSet::OnMarketChange() {
    // LoadList works from m_market, so it is updated first. The list is then replaced, and edits
    // not yet saved by OK go with it.
    m_market = ComboSelectedText(m_markets);
    LoadList(false);
}

// The fixed texts are tested before kBlockItem because those nodes carry that same data and would
// otherwise be treated as ordinary blocks. Under 港股 a block X gives "82;200;2300;X" and a category
// of type 0x2301 gives "82;8100;2301;港股". A market without a root uses group "1101;" with an empty
// word and popup.
CString CPimTabManageSet::DefinitionFor(const CString& text, int32_t data, const CString& market) {
    const MarketRoot* root = RootOfClass(MarketClassOf(market));
    const CString group = root ? root->group : "1101;";
    const CString word = root ? root->word : "";
    const CString popup = root ? root->popup : "";
    if (text == "全部") return "82;8100;" + group + word + popup;
    if (text == kSelfBlockName) return "82;300;;40";
    if (text == "系统板块") return "82;200;" + group + word + ";20";
    if (data == kBlockItem) return "82;200;" + group + text;
    CString type;
    // Four hex digits without a prefix, the form AppendLine parses back in base 16.
    type.Format("%04x", static_cast<unsigned>(data) & 0xFFFF);
    return "82;8100;" + type + ";" + word;
}

void CPimTabManageSet::OnAdd() {
    HTREEITEM item = m_tree.GetSelectedItem();
    if (!item) return;
    const CString text = m_tree.GetItemText(item);
    // Market roots only group their categories and cannot be tabs. The test is limited to
    // top-level items, so a category of the same name deeper in the tree can still be added.
    if (!m_tree.GetParentItem(item)) {
        for (const MarketRoot& root : kMarketRoots)
            if (text.CompareNoCase(root.text) == 0) return;
    }
    if (text == "所有板块" || text == "板块分类") return;
    for (int i = 0; i < m_list.GetCount(); ++i) {
        CString line;
        m_list.GetText(i, line);
        // A line that starts with the item's text, ignoring case, counts as present: it is
        // selected and nothing is added.
        if (StartsWithNoCase(line, text)) {
            m_list.SetCurSel(i);
            return;
        }
    }
    // The definition depends on the market, so the combo is read again here. In strip mode
    // m_market stays as the caller set it.
    if (m_mode == kMarketMode) m_market = ComboSelectedText(m_markets);
    const auto data = static_cast<int32_t>(static_cast<uint32_t>(m_tree.GetItemData(item)));
    const int at = m_list.AddString(text);
    m_list.SetItemData(at, reinterpret_cast<DWORD_PTR>(NewEntry(data, DefinitionFor(text, data, m_market))));
    m_list.SetCurSel(at);
}

void CPimTabManageSet::OnRemove() {
    const int selected = m_list.GetCurSel();
    if (selected < 0) return;
    m_list.DeleteString(static_cast<UINT>(selected));
    // Selection stays at the same position, or moves to the new last line: deleting index 2 of
    // three lines selects index 1. Repeated removal thus needs no new click.
    if (m_list.GetCount() > 0) m_list.SetCurSel(std::min(selected, m_list.GetCount() - 1));
}

void CPimTabManageSet::OnRemoveAll() { m_list.ResetContent(); }

void CPimTabManageSet::MoveLine(int step) {
    const int selected = m_list.GetCurSel();
    const int other = selected + step;
    // With no selection, selected is -1 and a step of 1 would give a valid-looking other of 0, so
    // selected is tested on its own.
    if (selected < 0 || other < 0 || other >= m_list.GetCount()) return;
    CString text;
    m_list.GetText(selected, text);
    // The entry pointer is read before the deletion, since the item data disappears with the line.
    const DWORD_PTR data = m_list.GetItemData(selected);
    m_list.DeleteString(static_cast<UINT>(selected));
    // After the deletion, other is already the final index in both directions: moving A down in A
    // B C leaves B C, and inserting at 1 gives B A C.
    const int at = m_list.InsertString(other, text);
    m_list.SetItemData(at, data);
    m_list.SetCurSel(at);
}

void CPimTabManageSet::OnUp() { MoveLine(-1); }
void CPimTabManageSet::OnDown() { MoveLine(1); }

void CPimTabManageSet::OnRestore() {
    // Only the list changes; the user's stored set stays until OK overwrites it.
    if (m_mode == kMarketMode) LoadList(true);
}

void CPimTabManageSet::OnNew() {
    CNewTabDlg dialog(this);
    if (dialog.DoModal() != IDOK) return;
    // A name that begins an existing entry selects that entry instead of adding one. A new name
    // exists only in the combo until OK writes its section.
    int at = dialog.m_name.IsEmpty() ? -1 : FindPrefixNoCase(m_markets, dialog.m_name);
    if (at < 0) at = m_markets.AddString(dialog.m_name);
    m_markets.SetCurSel(at);
    m_market = ComboSelectedText(m_markets);
    LoadList(false);
}

void CPimTabManageSet::OnProperty() {
    const int selected = m_list.GetCurSel();
    auto* entry = const_cast<ReportTabEntry*>(EntryAt(selected));
    if (!entry) {
        AfxMessageBox("请选择要设置的Tab");
        return;
    }
    CTabPropertyDlg dialog(this);
    m_list.GetText(selected, dialog.m_caption);
    dialog.m_definition = entry->definition;
    // The entry is changed in place, so the list line's pointer needs no update. Only the
    // definition is taken back; the caption stays as it is.
    if (dialog.DoModal() == IDOK) entry->definition = dialog.m_definition;
}

void CPimTabManageSet::OnListSelChange() { GetDlgItem(IDC_PROPERTY)->EnableWindow(m_list.GetCurSel() >= 0); }

void CPimTabManageSet::OnTreeDblClk(NMHDR*, LRESULT* result) {
    OnAdd();
    if (result) *result = 0;
}

void CPimTabManageSet::OnTreeSelChanged(NMHDR*, LRESULT* result) {
    // Moving to the tree disables the button even if a list line is still selected; the next
    // selection change in the list enables it again.
    GetDlgItem(IDC_PROPERTY)->EnableWindow(FALSE);
    if (result) *result = 0;
}

// A caption goes left of "=" in its INI line and a set's name is a section
// name: texts that would break the line or the section are refused.
bool CPimTabManageSet::CheckStorable(const std::vector<std::pair<CString, CString>>& lines) {
    // Only market mode writes a section, so the set's name matters only there.
    if (m_mode == kMarketMode && !IsSchemeNameUsable(SectionOfMarket())) {
        AfxMessageBox("TAB页分类名称不能为空，也不能含有“[”、“]”或换行。");
        return false;
    }
    for (const auto& [caption, definition] : lines) {
        // "=" is refused only in the caption because LoadList splits at the first one. A line
        // break in either part would cut the stored line in two.
        if (caption.IsEmpty() || caption.str().find_first_of("=\r\n") != std::string::npos ||
            definition.str().find_first_of("\r\n") != std::string::npos) {
            AfxMessageBox(CString::Formatted("TAB页名称“%s”不能为空，也不能含有“=”或换行。", caption.GetString()));
            return false;
        }
    }
    return true;
}

// Collects the list in display order, then either returns it through m_stripLines or writes it as
// the set's section. A refused text or a failed write returns early, leaving the dialog open with
// the list intact.
void CPimTabManageSet::OnOK() {
    if (m_mode == kMarketMode) m_market = ComboSelectedText(m_markets);
    std::vector<std::pair<CString, CString>> lines;
    for (int i = 0; i < m_list.GetCount(); ++i) {
        const ReportTabEntry* entry = EntryAt(i);
        if (!entry) continue;
        CString caption;
        m_list.GetText(i, caption);
        lines.emplace_back(caption, entry->definition);
    }
    if (m_mode == kStripMode) {
        // The check precedes the clear, so a refusal leaves the caller's lines as they were.
        if (!CheckStorable(lines)) return;
        m_stripLines.clear();
        for (const auto& [caption, definition] : lines) m_stripLines.push_back(caption + "=" + definition);
        EndDialog(IDOK);
        return;
    }
    // The first of two equal captions wins; empty definitions are left out.
    std::vector<std::pair<CString, CString>> kept;
    for (const auto& line : lines) {
        if (line.second.IsEmpty()) continue;
        // Case is ignored because the captions become INI keys, which are looked up without regard
        // to case.
        const bool taken = std::any_of(kept.begin(), kept.end(),
                                       [&](const auto& other) { return other.first.CompareNoCase(line.first) == 0; });
        if (!taken) kept.push_back(line);
    }
    // Checks only the lines that will be written, so a line dropped above cannot block saving.
    if (!CheckStorable(kept)) return;
    std::vector<CString> written;
    for (const auto& [caption, definition] : kept) written.push_back(caption + "=" + definition);
    if (!WriteUserReportTabSet(SectionOfMarket(), written)) {
        AfxMessageBox("保存失败");
        return;
    }
    EndDialog(IDOK);
}
