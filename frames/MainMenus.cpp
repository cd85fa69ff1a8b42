/*
 * Builds in code the menus, accelerators, tool bars, program icon and button texts that would
 * otherwise come from a resource script, and registers them under their resource ids. Small
 * helpers make single entries, one function for each top-level pop-up nests them into a tree, and
 * MainMenu joins those trees into a whole menu bar. RegisterMainFrameResources is the way in from
 * outside and has to run before the frame loads one of these ids. Command ids tie the parts
 * together: the same number in a menu, an accelerator, a tool bar and a button text means the same
 * command.
 */
#include "frames/MainMenus.h"

#include "frames/MainToolBarImages.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "frames/ChildFrame.h"
#include "frames/CommandPrompts.h"
#include "data/StockInfo.h"
#include "platform/BmpFormat.h"
#include "frames/VqChildFrame.h"
#include "pages/ViewCutPage.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ToolBar.h"

namespace {

using Items = std::vector<MenuResourceItem>;

// In the text "&" marks the mnemonic and "\t" starts the shortcut column. The shortcut is only a
// label: the key works through the accelerator table in RegisterAll or through the page's own key
// handling.
MenuResourceItem Cmd(const char* text, UINT id) { return {text, id, MF_STRING, {}}; }
MenuResourceItem Sep() { return {"", 0, MF_SEPARATOR, {}}; }
// A pop-up has no command, so its id is 0. The items come by value and are moved in, which lets
// calls nest without copying the finished vector again.
MenuResourceItem Popup(const char* text, Items items) { return {text, 0, MF_POPUP, std::move(items)}; }

// The first pop-up holds the market entries that the frame removes by text
// when the servers deliver no market of their class.
MenuResourceItem MarketPopup() {
    // As entries are removed by their text, a change of wording here must be made in the frame's
    // list too. The "无" entries give their pop-ups one child, so that none starts out empty.
    return Popup("报价(&Q)",
                 {Cmd("沪深报价", 28768), Popup("沪深排名", {Cmd("区间分析-涨跌幅度", 29913), Cmd("区间分析-换手率排名", 29914),
                                                          Cmd("区间分析-量比幅度", 29915), Cmd("区间分析-震荡幅度", 29916),
                                                          Sep(), Popup("分类排名", {Cmd("无", 30048)})}),
                  Popup("沪深分类", {Cmd("无", 28763)}), Sep(),
                  Popup("香港股市", {Cmd("港股报价", 28769), Popup("港股分类", {Cmd("无", 28764)}),
                                    Popup("港股分类排名", {Cmd("无", 30049)}), Sep(), Cmd("港股指数", 40822)}),
                  Cmd("港股综合排名", 29917),
                  Popup("国内期货", {Cmd("期货报价", 28770), Popup("期货分类", {Cmd("无", 28765)}),
                                    Popup("期货特别分类", {Cmd("无", 30036)})}),
                  Cmd("股指期货", 28790),
                  Popup("国际市场", {Cmd("外盘报价", 28771), Popup("外盘分类", {Cmd("无", 28766)})}),
                  Popup("外汇市场", {Cmd("外汇报价", 28772), Popup("外汇分类", {Cmd("无", 28767)})}), Sep(),
                  Cmd("板块热点追踪", 28791), Cmd("新建页面", 28762)});
}

MenuResourceItem SystemPopup() {
    return Popup("系统(&S)", {Cmd("连接主站(&C)...", 30004), Cmd("断开连接(&D)", 30005), Sep(),
                              Cmd("连接到资讯...", 30034), Cmd("断开资讯连接", 30035), Sep(),
                              Cmd("数据下载(&L)...", 30025), Cmd("数据维护(&M)...", 30026),
                              Cmd("重新初始化数据(&R)", 29894), Sep(), Cmd("导出文件(&E)...", 30040), Sep(),
                              Cmd("通讯设置...", 30022), Cmd("修改密码...", 30057), Cmd("自动升级", 30021), Sep(),
                              Cmd("退出(&X)", 57665)});
}

// withExRights adds the price adjustment pop-up and the ex-rights data entry. They are appended
// after the last common entry, so the positions of all entries before them are the same in both
// forms.
MenuResourceItem AnalysisPopup(bool withExRights) {
    Items items{Cmd("技术分析", 30012), Cmd("分时走势", 30013), Cmd("TICK分笔图", 30038), Cmd("星空图", 30024),
                Cmd("个股资料\tF10", 30014),
                Sep(),
                Popup("分析周期", {Cmd("1分钟图", 29844), Cmd("5分钟图", 29845), Cmd("15分钟图", 29846),
                                   Cmd("30分钟图", 29847), Cmd("60分钟图", 29848), Cmd("180分钟线", 29853),
                                   Cmd("日线图", 29849), Cmd("周线图", 29850), Cmd("月线图", 29851),
                                   Cmd("多日线图", 29852)}),
                Popup("分时天数", {Cmd("当日分时\tAlt+1", 29858), Cmd("最近2日", 29937), Cmd("最近3日", 29938),
                                   Cmd("最近4日", 29939), Cmd("最近5日", 29940), Cmd("最近10日", 29945)}),
                Sep(), Cmd("选择指标...\tCtrl+I", 29862), Cmd("系统指示...", 29874),
                Cmd("删除系统指示及股票叠加\tDel", 29863), Cmd("选择合约...\tCtrl+S", 29878), Cmd("叠加股票", 29879),
                Sep(), Cmd("多股票组合\tCtrl+M", 29856), Cmd("多周期组合(&M)", 29857), Cmd("历史同步回忆\tEnter", 30050),
                Cmd("区间统计", 30065), Cmd("江恩正方", 30074), Cmd("江恩六角", 30075), Cmd("未来预测...", 30071),
                Cmd("大单...", 28408), Cmd("财务图示\tCtrl+F5", 30648), Sep(),
                Popup("常用指标", {Cmd("设置常用指标...", 28826)}), Popup("均线组切换", {Cmd("MA", 29233)}),
                Cmd("特殊K线...", 29249), Cmd("通道指标...", 29250), Sep(),
                Cmd("返回\tEsc", 30009)};
    if (withExRights) {
        items.push_back(Sep());
        items.push_back(Popup("复权", {Cmd("前复权\tF11", 29925), Cmd("后复权", 29926), Cmd("不复权", 29928),
                                       Cmd("高级复权", 29927)}));
        items.push_back(Cmd("财务/除权数据(&F)...", 30019));
    }
    // items is a local that is not used again, so the whole tree is moved, not copied.
    return Popup("分析(&A)", std::move(items));
}

MenuResourceItem FormulaPopup() {
    return Popup("公式(&F)", {Cmd("公式管理\tCtrl+F", 30006), Cmd("公式查找...", 29886), Sep(),
                              Cmd("选股系统...", 29864), Cmd("系统测试...", 29876), Cmd("指标排列报表", 29870),
                              Cmd("交易系统指示", 29900), Cmd("五彩K线指示", 29901), Sep(), Cmd("预警开关(&O)", 29812),
                              Cmd("预警设置...(&S)", 29813), Cmd("预警列表...(&L)", 29814), Cmd("预警系统...", 29869),
                              Cmd("新版预警系统", 29903)});
}

MenuResourceItem BlockPopup() {
    return Popup("板块(&B)", {Cmd("加入到板块...\tCtrl+Z", 29998), Cmd("设置自选(&B)...", 30023),
                              Cmd("批量加入板块...", 30039), Cmd("所属板块...\tCtrl+R", 30045),
                              Cmd("板块组合计算(&U)...", 29810), Cmd("系统选股...", 27189), Sep(),
                              Cmd("区间分析报表(&O)", 29918),
                              Cmd("热门板块分析", 29896), Cmd("强弱分析报表", 29897)});
}

// Every market's menu offers the calculators and the analysis windows (a
// trader of one market may still hold or compare contracts of another); they
// follow the menu's older entries, which keep their places.
MenuResourceItem ToolPopup() {
    // The entries 28879 and 28878 are the placeholders of the scheme lists. BuildSchemeMenu
    // deletes and refills 28880 to 28889 for colours and 28890 to 28899 for fonts, so a new
    // command placed in one of these pop-ups must not use an id from those ranges.
    return Popup("工具(&T)",
                 {Cmd("股市计算器(&C)...", 29815), Cmd("备忘录(&M)...", 29804), Cmd("历史重演(&h)", 30070), Sep(),
                  Cmd("系统设置(&S)...", 30000), Cmd("字体设置...", 29993), Cmd("定义画面...", 29883),
                  Popup("色彩方案", {Cmd("已设定的色彩", 28879)}), Popup("字体风格", {Cmd("无", 28878)}),
                  Cmd("外部程序设置(&E)...", 28901), Popup("外部程序", {Cmd("无", 28902)}), Sep(),
                  Cmd("主工具条(&T)", 29796), Cmd("画线工具条\tCtrl+X", 29797), Cmd("跑马灯(&D)", 29798),
                  Cmd("状态条(&S)", 29799), Cmd("页面管理条", 29802), Cmd("十字光标", 29801),
                  Cmd("全屏显示\tALT+ENTER", 29996), Sep(), Cmd("期货计算器(&C)...", 29818),
                  Cmd("浮动盈亏计算器(&U)...", 30059),
                  Popup("分析工具", {Cmd("HA股价差比较...", 28792), Cmd("联动分析...", 29809), Cmd("套利分析...", 30058),
                                     Cmd("港股期权...", 30060), Cmd("港股经纪追踪...", 29991)}),
                  Popup("页签设置", {Cmd("分时/日线顶部页签设置...", 27192), Cmd("底部指标列表设置...", 27193),
                                      Cmd("右侧页签设置...", 27194)}),
                  Cmd("更换图标...", 29934), Sep(), Cmd("收藏栏", 29884), Sep(), Cmd("屏幕截图...", 27191)});
}

MenuResourceItem InformationPopup() {
    // The order matters. BuildInformationMenus deletes from the entry it is called for to the end
    // of the menu, so anything placed behind that entry would be lost. 41122 is the first id of
    // the range 41122 to 41222 that BuildServiceMenu clears and fills again.
    return Popup("资讯(&I)", {Cmd("用户服务", 41122), Cmd("无定义", 28573), Cmd("服务端没有定制项目", 28513)});
}

MenuResourceItem WindowPopup() {
    // The open pages, then the user pages of the main menu, filled as the
    // menu opens.
    return Popup("窗口(&W)", {Cmd("新建窗口(&N)", 57648), Cmd("排列图标(&A)", 57649), Cmd("层叠(&C)", 57650),
                              Cmd("平铺(&T)", 57651), Sep(), Cmd("无", 29158), Sep(), Cmd("用户页面", 29115)});
}

MenuResourceItem HelpPopup() {
    return Popup("帮助(&H)", {Cmd("帮助主题(&H)", 30448), Cmd("网上帮助", 30449), Sep(),
                              Cmd("发送反馈意见(&S)...", 28793), Cmd("主页", 28794), Sep(),
                              Cmd("版本(&A)...", 57664)});
}

// The order here is the order on the menu bar, from left to right. The flag reaches only the
// analysis pop-up; the other eight are the same in each menu.
Items MainMenu(bool exRights) {
    return {MarketPopup(),       SystemPopup(),  AnalysisPopup(exRights), FormulaPopup(), BlockPopup(),
            InformationPopup(),  ToolPopup(), WindowPopup(),       HelpPopup()};
}

// A 32 x 32 picture of a red and a green candle on the caption blue.
std::string ProgramIconBmp() {
    constexpr int kSize = 32;
    // One 32-bit value per pixel, alpha in the top byte and then red, green and blue. The whole
    // square starts as background and the loops paint over it.
    std::vector<uint32_t> pixels(kSize * kSize, 0xFF102060);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            uint32_t& pixel = pixels[static_cast<size_t>(y * kSize + x)];
            // Each candle is a body six pixels wide and a wick one pixel wide. The red body covers
            // columns 8 to 13 and rows 10 to 25; its wick in column 10 runs from row 6 to 28, so
            // it shows four rows above and three below. The two candles share no column, so
            // neither test can overwrite the other's pixels.
            if ((x >= 8 && x < 14 && y >= 10 && y < 26) || (x == 10 && y >= 6 && y < 29)) pixel = 0xFFE02020;
            if ((x >= 19 && x < 25 && y >= 5 && y < 20) || (x == 21 && y >= 2 && y < 23)) pixel = 0xFF20C040;
        }
    }
    const std::string dib = bmp::MakeDib32(kSize, kSize, pixels.data());
    // A BMP file is the file header followed by the DIB; the header is made from the finished DIB
    // and so has to come second in time, though first in the data.
    return bmp::FileHeaderFor(dib) + dib;
}

// Runs once, through RegisterMainFrameResources. Menus, accelerators and tool bars are registered
// by separate calls, which is why 128 can name both a menu and an accelerator table.
void RegisterAll() {
    RegisterMenuResource(128, {SystemPopup(), WindowPopup(), HelpPopup()});
    // The shortcuts the menus show, as the main frame's accelerators (the
    // frame loads its resource 128): F-keys, Esc and Del are the pages' own
    // keys.
    RegisterAcceleratorResource(128, {{FVIRTKEY | FCONTROL, 'F', 30006},
                                      {FVIRTKEY | FCONTROL, 'I', 29862},
                                      {FVIRTKEY | FCONTROL, 'Z', 29998},
                                      {FVIRTKEY | FCONTROL, 'R', 30045},
                                      {FVIRTKEY | FCONTROL, 'M', 29856},
                                      {FVIRTKEY | FCONTROL, 'X', 29797},
                                      {FVIRTKEY | FCONTROL, 'S', 29878},
                                      {FVIRTKEY | FCONTROL, 'P', 26233},
                                      {FVIRTKEY | FCONTROL, VK_F5, 30648},
                                      {FVIRTKEY | FALT, VK_RETURN, 29996},
                                      {FVIRTKEY | FALT, '1', 29858},
                                      {FVIRTKEY | FCONTROL | FSHIFT | FALT, VK_F11, 26106}});
    // Four variants of the main menu under their own ids: 24101 and 24102 have the ex-rights
    // entries, 24103 and 24105 do not. Each call builds a new tree, so the registered menus share
    // no items.
    RegisterMenuResource(24101, MainMenu(true));
    RegisterMenuResource(24102, MainMenu(true));
    RegisterMenuResource(24103, MainMenu(false));
    RegisterMenuResource(24105, MainMenu(false));
    // The one pop-up is wrapped in an outer list, because a context menu is kept as the first
    // sub-menu of a menu resource. Its entries reuse the ids of the main menu, so the same
    // handlers serve both, although some wording differs.
    RegisterMenuResource(IDR_CONNECTION_POPUP,
                         {Popup("连接", {Cmd("返回\tEsc", 30009), Sep(), Cmd("连接到行情...", 30004),
                                         Cmd("断开连接", 30005), Sep(), Cmd("连接到资讯...", 30034),
                                         Cmd("断开资讯连接", 30035), Sep(), Cmd("公式管理\tCtrl+F", 30006), Sep(),
                                         Cmd("退出", 57665)})});
    // A 0 among the ids is a separator between groups of buttons, not a command.
    RegisterToolBarResource(IDR_MAIN_TOOLBAR, {23, 22, {30004, 30005, 0, 30012, 30013, 30014, 0, 29849, 29850,
                                                         29851, 0, 29862, 29864, 0, 30000}});
    RegisterMainToolBarImages(IDR_MAIN_TOOLBAR);
    ToolBarResource drawing{23, 22, {}};
    // Both ends are included, which gives 30109 - 30082 + 1 = 28 buttons in id order. The ids must
    // stay consecutive, or the loop would add a button for a number that is no drawing command.
    for (UINT id = 30082; id <= 30109; ++id) drawing.items.push_back(id);
    RegisterToolBarResource(IDR_DRAWING_TOOLBAR, std::move(drawing));
    RegisterIconResource(IDI_PROGRAM_ICON, ProgramIconBmp());
    // The main tool bar's short texts (prompt, then tip after "\n").
    const struct {
        // One row for each of the eleven commands on the main tool bar; a button added there needs
        // a row here to have its texts. In "个股资料\nF10" the prompt is "个股资料" and the tip is "F10".
        UINT id;
        const char* text;
    } tips[] = {{30004, "连接主站\n连接"},  {30005, "断开连接\n断开"},   {30012, "技术分析\n分析"},
                {30013, "分时走势\n分时"},  {30014, "个股资料\nF10"},    {29849, "日线图\n日线"},
                {29850, "周线图\n周线"},    {29851, "月线图\n月线"},     {29862, "选择指标\n指标"},
                {29864, "选股系统\n选股"},  {30000, "系统设置\n设置"}};
    for (const auto& tip : tips) RegisterStringResource(tip.id, tip.text);
    RegisterCommandPrompts();
}

}  // namespace

// May be called repeatedly and from several threads: the first call registers and the others wait
// until it is done. If RegisterAll throws, the flag stays unset and the next call runs it again
// from the start.
void RegisterMainFrameResources() {
    static std::once_flag once;
    std::call_once(once, RegisterAll);
}
