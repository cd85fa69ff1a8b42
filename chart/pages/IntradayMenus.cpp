// The intraday page's context menus, one per market class: 24301 stocks,
// 24302 Hong Kong, 24303 futures and foreign markets, 24305 foreign exchange.
#include "chart/pages/CutStockTrend.h"
#include "platform/ui/Resources.h"

namespace {

using Items = std::vector<MenuResourceItem>;

// Cmd, Sep and Popup each fill one entry: text, command id, type flag, children. Only a popup has
// children, and it carries id 0 like a separator. The part of a text after the TAB is just the
// shortcut shown at the right; it does not bind the key.
MenuResourceItem Cmd(const char* text, UINT id) { return {text, id, MF_STRING, {}}; }
MenuResourceItem Sep() { return {"", 0, MF_SEPARATOR, {}}; }
MenuResourceItem Popup(const char* text, Items items) { return {text, 0, MF_POPUP, std::move(items)}; }

MenuResourceItem DaysPopup() {
    Items days{Cmd("当日分时\tAlt+1", trendcmd::kToday), Sep()};
    static const char* const kTexts[] = {"最近2日\tAlt+2", "最近3日\tAlt+3", "最近4日\tAlt+4",
                                         "最近5日\tAlt+5", "最近6日\tAlt+6", "最近7日\tAlt+7",
                                         "最近8日\tAlt+8", "最近9日\tAlt+9", "最近10日\tAlt+0"};
    // The ids follow the order of the texts: index 0 is two days, so n days get kDaysFirst + n -
    // 2, up to kDaysFirst + 8 for ten. Reordering the texts would change what each entry sends.
    for (UINT i = 0; i < 9; ++i) days.push_back(Cmd(kTexts[i], trendcmd::kDaysFirst + i));
    return Popup("多日分时组合", std::move(days));
}

// The words that differ by market class.
struct MenuWords {
    const char* info;
    const char* multi;
    const char* overlay;
    // Adds the 10% axis entry to the technical analysis group.
    bool limitAxis;
    // Adds the interval statistics entry together with the separator after it.
    bool stats;
    // Adds the popup of figure entries and the full screen entry at the end.
    bool view;
};

// Entries are appended in display order. The statistics part brings its own separator, so leaving
// it out does not put two separators in a row.
Items TrendMenu(const MenuWords& w) {
    Items items{Cmd("返回\tEsc", 30009), Sep(), Cmd("技术分析\tF5", 30012)};
    if (w.limitAxis) items.push_back(Cmd("10%分时图坐标", trendcmd::kLimitAxis));
    items.insert(items.end(), {Sep(), Cmd(w.info, 30014), Cmd("备忘录...", 29804), Sep(), Cmd(w.multi, 29856),
                               Cmd("多周期组合", 29857), DaysPopup(), Sep()});
    if (w.stats) items.insert(items.end(), {Cmd("区间统计", 30065), Sep()});
    items.insert(items.end(), {Cmd("所属板块...\tCtrl+R", 30045), Cmd("加入到自选...\tCtrl+Z", 29998), Sep(),
                               Cmd(w.overlay, 29879), Cmd("删除叠加\tDel", 29882)});
    if (w.view) {
        items.push_back(Popup("查看", {Cmd("分时走势", 28403), Cmd("量比指标", 28404), Cmd("买卖力道", 28405),
                                       Cmd("总持指标", 28406)}));
        items.push_back(Cmd("全屏显示\tALT+ENTER", 29996));
    }
    return items;
}

// The ETF mode's line menu: the item ids are the line keys.
Items EtfLineMenu() {
    static const char* const kBuy[] = {"买盘价一", "买盘价二", "买盘价三", "买盘价四", "买盘价五"};
    static const char* const kSell[] = {"卖盘价一", "卖盘价二", "卖盘价三", "卖盘价四", "卖盘价五"};
    // Gives five entries consecutive ids from first. The calls below start at 12, 17, 2 and 7, so
    // together they cover 2 to 21 without overlap, and IOPV takes 26. A sixth price level would
    // run into the next range.
    auto five = [](const char* const* texts, UINT first) {
        Items items;
        for (UINT i = 0; i < 5; ++i) items.push_back(Cmd(texts[i], first + i));
        return items;
    };
    return {Cmd("返回\tESC", 30009), Sep(), Popup("股份买盘价走势", five(kBuy, 12)), Popup("股份卖盘价走势", five(kSell, 17)),
            Popup("ETF 买盘价走势", five(kBuy, 2)), Popup("ETF 卖盘价走势", five(kSell, 7)),
            Popup("IOPV", {Cmd("IOPV曲线", 26)})};
}

}  // namespace

void RegisterIntradayMenus() {
    RegisterMenuResource(10189, EtfLineMenu());
    // The three flags are limitAxis, stats and view, in that order: this menu has the axis and
    // statistics entries but no view part.
    RegisterMenuResource(24301, TrendMenu({"个股资料\tF10", "多股票组合\tCtrl+M", "叠加股票\t键盘精灵+Ctrl", true, true, false}));
    RegisterMenuResource(24302, TrendMenu({"个股资料\tF10", "多股票组合\tCtrl+M", "叠加股票\t键盘精灵+Ctrl", true, true, true}));
    // Keeps the axis and view parts but leaves out the statistics.
    RegisterMenuResource(24303, TrendMenu({"合约资料\tF10", "多合约组合\tCtrl+M", "叠加合约\t键盘精灵+Ctrl", true, false, true}));
    // The interval menu of the figures, when no figure registered it yet.
    if (!FindMenuResource(26005))
        RegisterMenuResource(26005, {Cmd("放大", 28714), Cmd("阶段统计", trendcmd::kIntervalStats), Cmd("区间数据复制", 28739)});
    // With all three flags false, only the entries common to the four market menus remain.
    RegisterMenuResource(24305, TrendMenu({"外汇资料\tF10", "多外汇组合\tCtrl+M", "叠加外汇\t键盘精灵+Ctrl", false, false, false}));
}
