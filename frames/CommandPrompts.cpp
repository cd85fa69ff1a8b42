/*
 * Builds three-field string resources for menu commands from two tables, one of single ids and one
 * of id runs. A row's reason becomes the third field, while a prompt and tip already stored under
 * the id are kept. The table's own prompt is used where the id has no text yet, so texts from
 * other sources have to be registered first to be kept.
 */
#include "frames/CommandPrompts.h"

#include "platform/ui/Resources.h"

namespace {

// The reason a command is greyed, and its prompt where it has none yet.
struct CommandReason {
    UINT id;
    // Empty where the row relies on a text already stored under the id; with neither, the prompt
    // field stays empty.
    const char* prompt;
    const char* reason;
};

constexpr CommandReason kReasons[] = {
    {28794, "打开本程序的主页", "本程序没有主页网址"},
    {41122, "资讯服务的用户功能", "请先登录资讯服务：未登录时用户功能受限"},
    {28573, "服务器定义的菜单项目", "服务器没有为本菜单定义项目"},
    {28513, "服务器定制的资讯项目", "服务器没有定制资讯项目"},
    {29801, "显示或隐藏十字光标", "十字光标只用于分时图和K线图"},
    {30070, "逐日重演K线的历史", "历史重演只用于分时图和K线图"},
    {30035, "断开资讯服务的连接", "资讯服务经主站连接，不能单独断开"},
    {30005, "断开连接", "没有连接到主站"},
    {30009, "", "已在最上一层，无处可返回"},
    {30012, "", "这个画面不能切换到技术分析"},
    {30013, "", "这个画面不能切换到分时走势"},
    {30014, "", "已在个股资料页面，或这个品种没有个股资料"},
    {30038, "", "TICK分笔图只用于个股的分时图和K线图"},
    {30024, "", "星空图只用于沪深个股"},
    {30648, "", "财务图示只用于沪深个股"},
    {30074, "", "江恩正方不用于这个品种"},
    {30075, "", "江恩六角不用于这个品种"},
    {29874, "", "系统指示只用于K线图"},
    {29863, "", "K线图上没有系统指示或叠加的股票可删除"},
    {28762, "打开起始页面", "已在起始页面"},
    {29802, "显示或隐藏页面管理条", "页面由界面风格的顶部页面条管理"},
    {29925, "", "报价列表中没有可复权的K线"},
    {29926, "", "报价列表中没有可复权的K线"},
    {29928, "", "报价列表中没有可复权的K线"},
    {29924, "", "系统指示只用于K线图"},
    {29981, "", "平移画面只用于K线图"},
    {30050, "", "历史同步回忆只用于K线图"},
    {30065, "", "区间统计只用于K线图"},
    {30071, "", "未来预测只用于K线图"},
    {29856, "", "这个画面不能做多股票组合"},
    {29857, "", "这个画面不能做多周期组合"},
    {30040, "", "这个画面不能导出到文件"},
    {29798, "", "状态条隐藏时没有跑马灯"},
    {29158, "", "没有打开的页面"},
    {29115, "", "没有保存的用户页面"},
    {28879, "", "这是色彩方案的标题，请选下面的方案"},
    {28878, "", "程序目录中没有字体风格"},
    {28902, "", "没有设置外部程序：请用“外部程序设置...”添加"},
};

// Runs of commands sharing a prompt and a reason (the common indicators and
// moving-average groups go to a K-line, the day counts to an intraday chart).
struct CommandRangeReason {
    // Both ends belong to the run; a single command has first equal to last, as 29858 does.
    UINT first, last;
    const char* prompt;
    const char* reason;
};

constexpr CommandRangeReason kRangeReasons[] = {
    {28827, 28856, "在K线图上显示这个指标", "这个画面没有可显示K线的股票"},
    {29233, 29243, "在K线图上使用这组均线", "这个画面没有可显示K线的股票"},
    {29858, 29858, "显示当日分时走势", "这个画面没有可显示分时的股票"},
    {29937, 29947, "显示最近几日的分时走势", "未连接主站：本机只存有当日的分时；或这个画面没有可显示分时的股票"},
};

void RegisterReason(UINT id, const char* prompt, const char* reason) {
    // An existing "prompt\ntip" (the tool bars' texts) keeps both fields.
    CString text = LoadStringResource(id);
    const int tip = text.Find('\n');
    // No text gives "P\n\nreason" with the row's prompt P, "A" gives "A\n\nreason" and "A\nB"
    // gives "A\nB\nreason". An old third field is cut off first, so registering twice replaces the
    // reason instead of adding a fourth field.
    if (text.IsEmpty()) text = CString(prompt) + "\n";
    else if (tip < 0) text += "\n";
    else if (const int third = text.Find('\n', tip + 1); third >= 0) text = text.Left(third);
    const CString full = text + "\n" + reason;
    RegisterStringResource(id, full.GetString());
}

}  // namespace

void RegisterCommandPrompts() {
    for (const CommandReason& row : kReasons) RegisterReason(row.id, row.prompt, row.reason);
    for (const CommandRangeReason& run : kRangeReasons)
        for (UINT id = run.first; id <= run.last; ++id) RegisterReason(id, run.prompt, run.reason);
}
