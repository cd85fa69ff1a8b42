// The figure menus as resources.
#include "chart/figures/FigureMenus.h"

#include "platform/ui/Resources.h"

namespace {

using Items = std::vector<MenuResourceItem>;
// A plain command; the empty braces are its list of child items.
MenuResourceItem Cmd(const char* text, UINT id) { return {text, id, MF_STRING, {}}; }
MenuResourceItem Sep() { return {"", 0, MF_SEPARATOR, {}}; }

// Returns a fresh list on each call, which lets the main chart menu append to its copy while the
// overlay menu adds the same styles after its own entries.
Items BarStyles() {
    return {Cmd("Ｋ线图", 28724), Cmd("收盘价线", 28725), Cmd("美国线", 28726), Cmd("宝塔线", 28727),
            Cmd("压缩线", 28728)};
}

}  // namespace

// The static's initializer runs once, so later calls register nothing again and cannot overwrite
// menus changed since the first call.
void RegisterFigureMenus() {
    static const bool done = [] {
        RegisterMenuResource(figmenu::kIndicator,
                             {Cmd("复制数据", 28719), Cmd("删除", 28722), Sep(), Cmd("指标用法注释", 28720),
                              Cmd("调整指标参数", 28721), Cmd("修改颜色...", 28707), Cmd("修改指标公式", 28723),
                              Cmd("快速新建公式", 28735)});
        Items main = BarStyles();
        main.insert(main.end(), {Cmd("圈叉线", 28731), Cmd("删除", 28730), Sep(), Cmd("复制数据", 28719)});
        RegisterMenuResource(figmenu::kMainChart, main);
        // Command 28722 stands here, in the indicator menu and in the overlay menu, so the id
        // alone does not tell which menu it came from.
        RegisterMenuResource(figmenu::kValueAxis,
                             {Cmd("普通坐标", 28732), Cmd("百分比坐标", 28733), Cmd("等比坐标", 28744),
                              Cmd("等分坐标", 28745), Cmd("对数坐标", 28746), Cmd("黄金分割坐标", 28747),
                              Cmd("反汇率", 28734), Sep(), Cmd("坐标翻转", 28736), Cmd("增加副图", 28740),
                              Cmd("删除副图", 28722)});
        Items overlay{Cmd("复制数据", 28719), Sep(), Cmd("删除叠加", 28722), Sep()};
        for (const MenuResourceItem& item : BarStyles()) overlay.push_back(item);
        RegisterMenuResource(figmenu::kOverlay, overlay);
        RegisterMenuResource(figmenu::kDrawing, {Cmd("属性", 30105), Sep(), Cmd("删除", 30107), Cmd("全部删除", 30104)});
        // This menu and the periods menu are added only when none is found under their id, so one
        // registered earlier stays; the menus above are registered without that check.
        if (!FindMenuResource(figmenu::kInterval))
            RegisterMenuResource(figmenu::kInterval, {Cmd("放大", 28714), Cmd("阶段统计", 28716), Cmd("区间数据复制", 28739)});
        // The top level holds a single popup with id 0, and the period commands are its children.
        if (!FindMenuResource(figmenu::kPeriods))
            RegisterMenuResource(
                figmenu::kPeriods,
                {{"周期",
                  0,
                  MF_POPUP,
                  {Cmd("分时走势\tF5", 30013), Sep(), Cmd("TICK图(&0)", 30038), Cmd("1分钟图(&1)", 29844),
                   Cmd("5分钟图(&5)", 29845), Cmd("15分钟图(&Q)", 29846), Cmd("30分钟图(&3)", 29847),
                   Cmd("60分钟图(&6)", 29848), Sep(), Cmd("180分钟线", 29853), Sep(), Cmd("日线图(&D)", 29849),
                   Cmd("周线图(&W)", 29850), Cmd("月线图(&M)", 29851), Cmd("多日图(&U)", 29852)}}});
        // The value only gives the static something to hold; the work is done by running the
        // lambda.
        return true;
    }();
    (void)done;
}
