/*
 * Builds the menu of contents a split unit can insert, together with a table from command id to
 * the page each item opens. BuildContentCatalogue fills one process-wide Catalogue: the fixed
 * entries first, then external programs on the ids left over, then the removal of hidden items,
 * and last a copy of the finished menu inside the unit menu. A chosen command is turned into its
 * entry by FindContentEntry. The presence of the root menu marks the catalogue as built, so
 * Release, which keeps the root, prevents a rebuild, while Reset allows one.
 */
#include "pages/split/ContentCatalogue.h"

#include <map>
#include <memory>
#include <string>

#include "app/DirectoryTable.h"
#include "app/ProfileHelpers.h"
#include "app/RightTabCaption.h"
#include "bars/MenuXP.h"
#include "pages/PageKinds.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Resources.h"

namespace {

// The entries are held by pointer, so an address given out by FindContentEntry stays good while
// the map grows. popups keeps the CMenu objects of the submenus alive beside the root they hang
// in.
struct Catalogue {
    std::map<int, std::unique_ptr<ContentEntry>> entries;
    std::unique_ptr<CMenu> root;
    std::unique_ptr<CMenu> unitMenu;
    std::vector<std::unique_ptr<CMenu>> popups;
};

Catalogue& TheCatalogue() {
    static Catalogue catalogue;
    return catalogue;
}

// Items per menu column: the 16th, 31st, ... item starts a new column.
constexpr int kColumnLength = 15;
constexpr int kExternProgramFolder = 49;
constexpr int kFirstExternalProgramId = 40583;
constexpr int kLastContentId = 40611;

struct RankingKind {
    const char* text;
    LONG bit;
};
constexpr RankingKind kRankings[] = {
    {"今日涨幅排名", 1},      {"快速涨幅排名", 4},      {"今日委比前几名", 0x10},
    {"今日跌幅排名", 2},      {"快速跌幅排名", 8},      {"今日委比后几名", 0x20},
    {"今日震幅排名", 0x40},   {"今日量比排名", 0x80},   {"今日总金额排名", 0x100},
};

// The tabs take consecutive ids from firstId, in the order listed.
struct PanelGroup {
    const char* title;
    int firstId;
    std::vector<int> tabs;
};

// Appends an item at the end; with columns, every fifteenth item of the menu
// ends a column, so the next one starts a new column.
void AppendItem(CMenu* parent, UINT flags, UINT_PTR id, const char* text, bool columns) {
    const int count = parent->GetMenuItemCount();
    // The count is taken before the insertion: at 15 the new item is the 16th and opens the second
    // column. Count 0 is excluded because it also divides evenly.
    if (columns && count > 0 && count % kColumnLength == 0) flags |= MF_MENUBREAK;
    parent->InsertMenu(static_cast<UINT>(count), flags | MF_BYPOSITION, id, text);
}

// Builds the entries in menu order; ids come from a counter set per group.
class Builder {
public:
    // The counter starts at 0, so SetNextId must be called before the first entry of each id
    // range.
    explicit Builder(Catalogue& c) : m_c(c) {}
    void SetNextId(int id) { m_next = id; }

    // A command entry; parent null: registered only.
    void Add(CMenu* parent, const char* text, const char* viewClass, LONG kind, LONG value, WORD market,
             const char* code, bool columns = true) {
        auto entry = std::make_unique<ContentEntry>();
        // The id is used up even when parent is null, so entries that are not in the menu still
        // shift the ids after them.
        entry->commandId = m_next++;
        entry->name = text;
        entry->viewClass = GetViewClassByName(viewClass);
        entry->parameter.Zero();
        // Mind the crossing of names: kind goes to m_lId, and value goes to m_lKind.
        entry->parameter.m_lId = kind;
        entry->parameter.m_lKind = value;
        entry->parameter.m_code.m_wMarket = market;
        entry->parameter.m_code.SetCodeText(code);
        if (parent) Append(parent, MF_STRING, static_cast<UINT_PTR>(entry->commandId), text, columns);
        // An id that is already present has its entry replaced, so with shared ids the later
        // registration wins.
        m_c.entries[entry->commandId] = std::move(entry);
    }
    // A popup entry (registered under its id, never looked up).
    CMenu* AddPopup(CMenu* parent, const char* text) {
        auto popup = std::make_unique<CMenu>();
        popup->CreatePopupMenu();
        CMenu* menu = popup.get();
        m_c.popups.push_back(std::move(popup));
        auto entry = std::make_unique<ContentEntry>();
        entry->commandId = m_next++;
        entry->name = text;
        m_c.entries[entry->commandId] = std::move(entry);
        Append(parent, MF_POPUP, reinterpret_cast<UINT_PTR>(menu->GetSafeHmenu()), text, true);
        return menu;
    }

private:
    static void Append(CMenu* parent, UINT flags, UINT_PTR id, const char* text, bool columns) {
        AppendItem(parent, flags, id, text, columns);
    }
    Catalogue& m_c;
    int m_next = 0;
};

void AddPanelGroup(Builder& b, CMenu* root, const PanelGroup& group, int popupId) {
    // The popup's own id lies outside the run of its tabs, so the counter is set twice. Some popup
    // ids are used again by the next group: 40566 is first the popup 港股信息, then the first tab of
    // 股证信息, whose entry replaces it. The groups must therefore stay in this order, or a popup
    // entry would overwrite a tab's command.
    b.SetNextId(popupId);
    CMenu* popup = b.AddPopup(root, group.title);
    b.SetNextId(group.firstId);
    // The tab number is stored as value and so lands in m_lKind, where ContentCaption later finds
    // it.
    for (int tab : group.tabs)
        b.Add(popup, GetRightTabCaption(tab, 0).GetString(), "CViewRight", 0, tab, 0x1101, "000001", false);
}

// The external programs: one entry per section of ExternExeProgram.ini with
// a Name, in file order, on the ids of the content range the catalogue left
// free (from 40583); programs beyond them are not offered.
void AddExternalPrograms(Catalogue& c, CMenu* root) {
    const CString path = GetDirectory(kExternProgramFolder) + "ExternExeProgram.ini";
    const auto doc = ini::Load(path.view());
    if (!doc) return;
    int next = kFirstExternalProgramId;
    for (const std::string& section : doc->SectionNames()) {
        // A section without a Name yields an empty text here and is skipped without using up an
        // id.
        CString name = ini::StripQuotes(doc->GetValue(section, "Name").value_or("")).c_str();
        name.Trim();
        if (name.IsEmpty()) continue;
        while (next <= kLastContentId && c.entries.count(next)) ++next;
        // next only grows, so once the range is exhausted no later section could get an id either.
        // With the fixed entries as built below, the free ids are 40583, 40588 to 40590, 40610 and
        // 40611, which makes room for six programs.
        if (next > kLastContentId) return;
        auto entry = std::make_unique<ContentEntry>();
        entry->commandId = next;
        entry->name = name;
        // External entries share one view class and a zeroed parameter; the section name is what
        // tells the programs apart.
        entry->programKey = section.c_str();
        entry->viewClass = GetViewClassByName("CViewExternExePage");
        entry->parameter.Zero();
        AppendItem(root, MF_STRING, static_cast<UINT_PTR>(next), name.GetString(), true);
        // next is not advanced here: the entry now occupies the id, and the search for the next
        // section steps over it.
        c.entries[next] = std::move(entry);
    }
}

// The order of calls sets the order in the root menu, while the ids are set apart from it. The
// root ends up with 15 fixed items, so the first external program is the 16th and begins a new
// column. External programs must come last, since they take whatever ids the fixed entries have
// not claimed.
void BuildEntries(Catalogue& c) {
    Builder b(c);
    CMenu* root = c.root.get();
    // The quote lists.
    b.SetNextId(40591);
    auto quotes = std::make_unique<CMenu>();
    quotes->CreatePopupMenu();
    CMenu* quoteMenu = quotes.get();
    c.popups.push_back(std::move(quotes));
    const std::pair<const char*, WORD> lists[] = {
        {"沪深报价", 0x1101}, {"港股报价", 0x210B}, {"期货报价", 0x4201}, {"外盘报价", 0x5100}, {"外汇报价", 0x8100}};
    for (const auto& [text, market] : lists) b.Add(quoteMenu, text, "CViewReport", 130, 0x8100, market, "000001", false);
    // The popup entries take ids of their own; the menus are put in place below.
    b.SetNextId(40596);
    {
        // The popup was made without AddPopup, so its id is registered by hand. That also keeps
        // AddExternalPrograms from giving 40596 to a program; 40609 and 40587 below are reserved
        // in the same way.
        auto entry = std::make_unique<ContentEntry>();
        entry->commandId = 40596;
        entry->name = "行情报价表";
        c.entries[40596] = std::move(entry);
    }
    root->InsertMenu(0, MF_POPUP | MF_BYPOSITION, reinterpret_cast<UINT_PTR>(quoteMenu->GetSafeHmenu()), "行情报价表");
    // Level-2 monitors, placed in the root later.
    auto level2 = std::make_unique<CMenu>();
    level2->CreatePopupMenu();
    CMenu* level2Menu = level2.get();
    c.popups.push_back(std::move(level2));
    b.SetNextId(40597);
    b.Add(level2Menu, "Trastel实时监控", "CViewTopPage", 118, 0, 0x8100, "000001");
    b.Add(level2Menu, "Trastel分类统计", "CViewTopPage", 119, 0, 0x8100, "000001");
    // Rankings.
    auto ranking = std::make_unique<CMenu>();
    ranking->CreatePopupMenu();
    CMenu* rankingMenu = ranking.get();
    c.popups.push_back(std::move(ranking));
    b.SetNextId(40599);
    // Each ranking differs only in its bit, which becomes m_lKind. The nine take 40599 to 40607,
    // and 联动板块 follows on 40608.
    for (const RankingKind& kind : kRankings) b.Add(rankingMenu, kind.text, "CViewSortReport", 304, kind.bit, 0x1101, "000001");
    b.Add(rankingMenu, "联动板块", "CViewBlockSortReport", 320, 1, 0x110E, "000001");
    {
        auto entry = std::make_unique<ContentEntry>();
        entry->commandId = 40609;
        entry->name = "排名报价表";
        c.entries[40609] = std::move(entry);
    }
    root->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(rankingMenu->GetSafeHmenu()), "排名报价表");
    // Single contents.
    b.SetNextId(40531);
    // With a null parent the entry has no item of its own in this menu, yet FindContentEntry still
    // finds it under 40531.
    b.Add(nullptr, "行情报价表", "CViewReport", 130, 0x8100, 0x1101, "000001");
    b.Add(root, "走势图", "CViewQuote", 96, 48, 0x1101, "000001");
    b.Add(nullptr, "多日分时图", "CViewQuote", 115, 48, 0x1101, "000001");
    b.Add(root, "日线图", "CViewQuote", 105, 6, 0x1101, "000001");
    b.Add(root, "大盘分析", "CViewQuote", 17, 0, 0x1101, "1A0001");
    b.Add(root, "资讯索引", "CViewInfoIndex", 163, 0, 0, "000001");
    b.Add(root, "个股资料", "CViewInfo", 80, 96, 0, "000001");
    b.SetNextId(40584);
    b.Add(root, "成交明细表", "CViewDetail", 97, 96, 0x1101, "000001");
    b.Add(nullptr, "分价表", "CViewDetail", 98, 96, 0x1101, "000001");
    b.Add(root, "浏览器", "CViewInfo", 80, 28490, 0x1101, "");
    {
        auto entry = std::make_unique<ContentEntry>();
        entry->commandId = 40587;
        entry->name = "Level2";
        c.entries[40587] = std::move(entry);
    }
    root->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(level2Menu->GetSafeHmenu()), "Level2");
    // Right-hand panels.
    AddPanelGroup(b, root,
                  {"股票信息", 40541, {40000, 40010, 40002, 40003, 40004, 40030, 40031, 40032, 40008, 40034, 40049, 40050}},
                  40553);
    AddPanelGroup(b, root,
                  {"港股信息", 40554, {40012, 40010, 40002, 40003, 40013, 40014, 40015, 40016, 40017, 40018, 40019, 40020}},
                  40566);
    AddPanelGroup(b, root, {"股证信息", 40566, {40021, 40010, 40002, 40003, 40022, 40023}}, 40572);
    AddPanelGroup(b, root, {"期货信息", 40572, {40026, 40025, 40002, 40003, 40024, 40028}}, 40578);
    AddPanelGroup(b, root, {"外汇信息", 40579, {40027, 40010, 40003}}, 40582);
    AddExternalPrograms(c, root);
}

CString ItemText(CMenu* menu, int position) {
    CString text;
    menu->GetMenuString(static_cast<UINT>(position), text, MF_BYPOSITION);
    text.Trim();
    return text;
}

// Removes the first item (depth first, in menu order) whose text is the
// value; true when one was removed.
bool RemoveItemByText(CMenu* menu, const CString& value) {
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
        if (ItemText(menu, i).CompareNoCase(value) == 0) {
            // RemoveMenu takes a popup out without destroying its submenu, unlike DeleteMenu.
            // Returning at once means the shifted positions after the removal do not matter to the
            // loop.
            menu->RemoveMenu(static_cast<UINT>(i), MF_BYPOSITION);
            return true;
        }
        if (CMenu* sub = menu->GetSubMenu(i); sub && RemoveItemByText(sub, value)) return true;
    }
    return false;
}

void ApplyHiddenItems(CMenu* root) {
    const CString path = GetAdvanceFileCfgPath();
    const auto doc = ini::Load(path.view());
    if (!doc) return;
    // The keys are ignored and each value removes at most one item. Tab 40003 is in all five panel
    // groups, so one value with its caption does not hide it everywhere. Matching a popup's text
    // removes the whole popup. The entries themselves stay registered, so a hidden command can
    // still be looked up.
    for (const auto& [key, raw] : doc->Pairs("拆分功能菜单")) {
        CString value = ini::StripQuotes(raw).c_str();
        value.Trim();
        if (!value.IsEmpty()) RemoveItemByText(root, value);
    }
}

MenuResourceItem Cmd(const char* text, UINT id) { return {text, id, MF_STRING, {}}; }
MenuResourceItem Sep() { return {"", 0, MF_SEPARATOR, {}}; }

}  // namespace

void RegisterSplitMenus() {
    // The static initialiser runs the registration on the first call only; done exists just to
    // trigger it.
    static const bool done = [] {
        RegisterMenuResource(kUnitMenuId,
                             {{"__CutPage__",
                               0,
                               MF_POPUP,
                               {Cmd("返回\tEsc", 30009), Sep(),
                                {"单元操作",
                                 0,
                                 MF_POPUP,
                                 {Cmd("左插入", 29982), Cmd("右插入", 29984), Cmd("上插入", 29983), Cmd("下插入", 29985),
                                  Cmd("删除单元", 29986), Cmd("放大/缩小单元", 29987), Cmd("锁定宽度", 40511),
                                  Cmd("锁定高度", 40512), Cmd("联动设置...", 40509), Cmd("锁定单元", 40510),
                                  Cmd("代码联动", 40513), Cmd("最后页随报价列表联动", 40514)}}}}});
        RegisterMenuResource(kStripMenuId, {{"__tabpage__",
                                             0,
                                             MF_POPUP,
                                             {Cmd("返回\tEsc", 30009), Sep(), Cmd("标签顶部显示", 40520),
                                              Cmd("关闭当前页面", 40508)}}});
        return true;
    }();
    (void)done;
}

void BuildContentCatalogue() {
    Catalogue& c = TheCatalogue();
    // The test is on the root and not on the entries, so after ReleaseContentCatalogue this
    // returns without filling them again.
    if (c.root) return;
    // The unit menu resource has to be registered before LoadMenu below asks for it.
    RegisterSplitMenus();
    c.root = std::make_unique<CMenu>();
    c.root->CreatePopupMenu();
    BuildEntries(c);
    // Hidden items must go before the unit menu is made, because its copy is taken from the root
    // as it stands then.
    ApplyHiddenItems(c.root.get());
    auto unit = std::make_unique<CMenu>();
    if (unit->LoadMenu(kUnitMenuId)) {
        if (CMenu* first = unit->GetSubMenu(0)) {
            // The unit menu gets a copy: the content menu stays the catalogue's.
            if (CMenu* content = CreateSplitContentMenu()) {
                first->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(content->GetSafeHmenu()), "插入内容");
                // Once appended, the popup's handle belongs to the unit menu and is destroyed with
                // it. Detach lets the wrapper be deleted without taking the handle along.
                content->Detach();
                delete content;
            }
        }
        c.unitMenu = std::move(unit);
    }
}

// The pointer is borrowed and stays good only until the catalogue is released or reset; an unknown
// id gives null.
const ContentEntry* FindContentEntry(int commandId) {
    const Catalogue& c = TheCatalogue();
    const auto it = c.entries.find(commandId);
    return it == c.entries.end() ? nullptr : it->second.get();
}

CMenu* CreateSplitContentMenu() {
    Catalogue& c = TheCatalogue();
    auto* menu = new CMenu;
    menu->CreatePopupMenu();
    // The copies' objects only wrap their menus, which the new popup's
    // destruction takes with it.
    std::vector<std::unique_ptr<CMenu>> copies;
    if (c.root) CollectMenuItems(copies, menu, c.root.get(), 0);
    return menu;
}

CMenu* GetUnitMenu() { return TheCatalogue().unitMenu.get(); }

// Every entry pointer handed out before is dead after this, and FindContentEntry gives null for
// each id. The root and its popups remain.
void ReleaseContentCatalogue() {
    Catalogue& c = TheCatalogue();
    c.unitMenu.reset();
    c.entries.clear();
}

void ResetContentCatalogue() {
    Catalogue& c = TheCatalogue();
    c.entries.clear();
    c.unitMenu.reset();
    if (c.root) c.root->DestroyMenu();
    // Dropping the root is what lets BuildContentCatalogue run again; the menu resources stay
    // registered.
    c.root.reset();
    c.popups.clear();
}

CMenu* GetContentMenu() { return TheCatalogue().root.get(); }

int ContentEntryCount() { return static_cast<int>(TheCatalogue().entries.size()); }

// Looks up m_lKind as a panel tab number, e.g. 40000 for command 40541; a number without a short
// caption falls back to the menu text.
CString ContentCaption(const ContentEntry& entry) {
    CString caption = GetRightTabCaption(static_cast<int>(entry.parameter.m_lKind), 1);
    return caption.IsEmpty() ? entry.name : caption;
}
