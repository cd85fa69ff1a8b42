// Every item the environment builds: ids, names (GBK bytes of the Chinese
// names, checked through a conversion to UTF-8), defaults, and which items
// are listed. Stored scheme files and other subsystems rely on this data.
#include <gtest/gtest.h>

#include <string>

#include "app/Environment.h"
#include "platform/GbkText.h"
#include "platform/SysColors.h"
#include "tests/app/EnvironmentFixture.h"

namespace {

// Since C++20 a u8 literal has its own character type and does not convert to std::string. The
// cast keeps the UTF-8 bytes as they are; the text must end with a zero and must not be null.
std::string Utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// One expected colour item. A row gives either a fixed colour in r, g and b or a system colour
// index, with the unused side set to -1.
struct ColorRow {
    int id;
    // Held as UTF-8 because narrow literals in these tests are GBK; the item's own name is
    // converted before the comparison.
    const char8_t* name;
    int r, g, b;   // -1: a system colour
    int sysColor;  // system colour index, or -1
    // Compared as stored, -1 included. Row 19, for example, expects style 0 with width 1, while
    // row 20 expects -1 with width 0.
    int style;
    int width;
    // True for items that can be found by id and that appear in the item list. The others are
    // reached only through their slot or the indicator lines.
    bool listed;
};

// Ids run from 2 to 140 without 45, which makes 138 rows. Of these, 115 are listed. A new colour
// item needs a row here and a new total in the test below.
const ColorRow kColors[] = {
    {2, u8"Farrow菜单文本", 255, 255, 0, -1, -1, 0, false},
    {3, u8"Farrow菜单标题文本", 0, 255, 255, -1, -1, 0, false},
    {4, u8"背景", 0, 0, 0, -1, -1, 0, true},
    {5, u8"固定文本", 229, 229, 229, -1, -1, 0, true},
    {6, u8"名称文本", 255, 255, 0, -1, -1, 0, true},
    {7, u8"代码文本", 255, 255, 0, -1, -1, 0, true},
    {8, u8"图元内顶部标题文本", 255, 255, 0, -1, -1, 0, false},
    {9, u8"上涨", 255, 60, 60, -1, -1, 0, true},
    {10, u8"下跌", 0, 230, 0, -1, -1, 0, true},
    {11, u8"平盘", 255, 255, 255, -1, -1, 0, true},
    {12, u8"总手;手数", 196, 196, 0, -1, -1, 0, true},
    {13, u8"现手", 196, 196, 0, -1, -1, 0, true},
    {14, u8"成交额", 196, 196, 0, -1, -1, 0, true},
    {15, u8"日期/时间", 255, 255, 255, -1, -1, 0, true},
    {16, u8"买卖差值", 255, 84, 255, -1, -1, 0, true},
    {17, u8"横线", 128, 0, 0, -1, -1, 0, true},
    {18, u8"竖线", 128, 0, 0, -1, -1, 0, true},
    {19, u8"分时图，网格横线", 128, 0, 0, -1, 0, 1, true},
    {20, u8"分时图，网格竖线", 128, 0, 0, -1, -1, 0, true},
    {21, u8"图形边框线", 128, 0, 0, -1, 0, 1, true},
    {22, u8"图形坐标刻度线", 128, 0, 0, -1, 0, 1, true},
    {23, u8"日线横坐标文本", 168, 0, 0, -1, -1, 0, true},
    {24, u8"日线纵坐标文本", 168, 0, 0, -1, -1, 0, true},
    {25, u8"成交量纵坐标文本", 204, 204, 0, -1, -1, 0, true},
    {26, u8"量比纵坐标文本", 204, 204, 0, -1, -1, 0, true},
    {27, u8"买卖力道纵坐标文本", 204, 204, 0, -1, -1, 0, true},
    {28, u8"ＡＤＬ纵坐标文本", 204, 204, 0, -1, -1, 0, true},
    {29, u8"多空纵坐标文本", 204, 204, 0, -1, -1, 0, true},
    {30, u8"分时图, 价格线", 255, 255, 255, -1, -1, 0, true},
    {31, u8"分时图, 中间横线", 128, 0, 0, -1, 0, 2, true},
    {32, u8"均线", 255, 255, 84, -1, -1, 0, true},
    {33, u8"成交量跌", 0, 255, 255, -1, -1, 0, true},
    {34, u8"成交量涨", 255, 255, 84, -1, -1, 0, true},
    {35, u8"量比指标", 255, 255, 255, -1, -1, 0, true},
    {36, u8"ＡＤＬ指标线", 255, 255, 255, -1, 0, 0, true},
    {37, u8"多空指标线", 255, 255, 255, -1, 0, 0, true},
    {38, u8"买卖力道之买量", 255, 255, 255, -1, -1, 0, true},
    {39, u8"买卖力道之卖量", 255, 255, 84, -1, -1, 0, true},
    {40, u8"日线顶部横线", 168, 0, 0, -1, -1, 0, true},
    {41, u8"上涨线(阳线)", 255, 60, 60, -1, -1, 0, true},
    {42, u8"下跌线(阴线)", 0, 255, 230, -1, -1, 0, true},
    {43, u8"上涨填充(阳线)", 0, 0, 0, -1, -1, 0, true},
    {44, u8"下跌填充(阴线)", 0, 255, 230, -1, -1, 0, true},
    {46, u8"图形标题", 0, 192, 192, -1, -1, 0, false},
    {47, u8"图形背景", 0, 192, 0, -1, -1, 0, false},
    {48, u8"Tab背景", 0, 0, 0, -1, -1, 0, true},
    {49, u8"Tab文本", 229, 229, 229, -1, -1, 0, true},
    {50, u8"Tab击活背景", 0, 0, 0, -1, -1, 0, true},
    {51, u8"Tab击活文本", 255, 60, 60, -1, -1, 0, true},
    {52, u8"Tab边框", 128, 0, 0, -1, 0, 1, true},
    {53, u8"Tab左右滚动条", 128, 0, 0, -1, -1, 0, true},
    {54, u8"移动标记背景", 10, 36, 106, -1, -1, 0, false},
    {55, u8"移动光标线", 128, 128, 128, -1, 0, 1, true},
    {56, u8"参数修改背景", 192, 192, 192, -1, -1, 0, true},
    {57, u8"对话框背景", -1, -1, -1, 15, -1, 0, false},
    {58, u8"对话框前景", -1, -1, -1, 18, -1, 0, false},
    {59, u8"对话框静态文本背景", -1, -1, -1, 15, -1, 0, false},
    {60, u8"对话框静态文本前景", -1, -1, -1, 18, -1, 0, false},
    {61, u8"编辑框背景", 255, 255, 255, -1, -1, 0, false},
    {62, u8"编辑框前景", -1, -1, -1, 18, -1, 0, false},
    {63, u8"列表框背景", 255, 255, 255, -1, -1, 0, false},
    {64, u8"列表框前景", -1, -1, -1, 18, -1, 0, false},
    {65, u8"滚动条背景", 0, 0, 0, -1, -1, 0, true},
    {66, u8"滚动条前景", 128, 0, 0, -1, -1, 0, true},
    {67, u8"按钮背景", 255, 255, 255, -1, -1, 0, false},
    {68, u8"按钮前景", -1, -1, -1, 18, -1, 0, false},
    {69, u8"列表树背景", 255, 255, 255, -1, -1, 0, false},
    {70, u8"列表树前景", -1, -1, -1, 18, -1, 0, false},
    {71, u8"列表控件背景", 255, 255, 255, -1, -1, 0, false},
    {72, u8"列表控件前景", -1, -1, -1, 18, -1, 0, false},
    {73, u8"Tab菜单背景", 0, 0, 255, -1, -1, 0, true},
    {74, u8"Tab菜单前景", 255, 255, 255, -1, -1, 0, true},
    {75, u8"状态条文本", 0, 0, 0, -1, -1, 0, true},
    {76, u8"进 度 条", 255, 128, 0, -1, -1, 0, true},
    {77, u8"跑马灯文本", 255, 84, 255, -1, -1, 0, false},
    {78, u8"报表横线", 128, 0, 0, -1, 0, 1, true},
    {79, u8"报表竖线", 128, 0, 0, -1, 0, 1, true},
    {80, u8"成本分布", 32, 32, 32, -1, -1, 0, true},
    {81, u8"火焰山", 255, 0, 0, -1, -1, 0, true},
    {82, u8"活跃度", 0, 0, 255, -1, -1, 0, true},
    {83, u8"资讯背景颜色", 0, 0, 0, -1, -1, 0, true},
    {84, u8"资讯前景颜色", 255, 255, 0, -1, -1, 0, true},
    {85, u8"资讯标题背景颜色", 0, 128, 0, -1, -1, 0, false},
    {86, u8"资讯标题前景颜色", 0, 255, 0, -1, -1, 0, false},
    {87, u8"日线图，网格横线", 168, 0, 0, -1, 2, 0, true},
    {88, u8"日线图，网格竖线", 168, 0, 0, -1, 2, 0, true},
    {89, u8"加亮背景颜色", 0, 0, 0, -1, 2, 0, true},
    {90, u8"加亮前景颜色", 255, 255, 0, -1, 2, 0, true},
    {91, u8"主标题线条", 192, 192, 192, -1, 2, 1, true},
    {92, u8"主标题文本填充", 212, 208, 200, -1, -1, 0, true},
    {93, u8"主标题条主文本", 255, 0, 0, -1, -1, 0, true},
    {94, u8"主标题条副文本", 0, 0, 255, -1, -1, 0, true},
    {95, u8"报表降序加亮", 0, 0, 0, -1, -1, 0, true},
    {96, u8"报表升序加亮", 0, 0, 0, -1, -1, 0, true},
    {97, u8"缺省指标线1", 255, 255, 255, -1, 0, 1, true},
    {98, u8"缺省指标线2", 234, 234, 0, -1, 0, 1, true},
    {99, u8"缺省指标线3", 174, 0, 174, -1, 0, 1, true},
    {100, u8"缺省指标线4", 0, 255, 255, -1, 0, 1, true},
    {101, u8"缺省指标线5", 0, 0, 255, -1, 0, 1, true},
    {102, u8"缺省指标线6", 0, 255, 0, -1, 0, 1, true},
    {103, u8"缺省指标线7", 128, 128, 128, -1, 0, 1, true},
    {104, u8"缺省指标线8", 128, 128, 0, -1, 0, 1, true},
    {105, u8"缺省指标线9", 128, 0, 0, -1, 0, 1, true},
    {106, u8"缺省指标线10", 0, 128, 128, -1, 0, 1, true},
    {107, u8"缺省指标线11", 0, 0, 128, -1, 0, 1, true},
    {108, u8"缺省指标线12", 0, 128, 0, -1, 0, 1, true},
    {109, u8"缺省指标线13", 0, 0, 255, -1, 0, 1, true},
    {110, u8"缺省指标线14", 123, 123, 192, -1, 0, 1, true},
    {111, u8"缺省指标线15", 102, 102, 102, -1, 0, 1, true},
    {112, u8"缺省指标线16", 255, 0, 0, -1, 0, 1, true},
    {113, u8"缺省指标线17", 255, 173, 91, -1, 0, 1, true},
    {114, u8"缺省指标线18", 50, 205, 50, -1, 0, 1, true},
    {115, u8"缺省指标线19", 60, 179, 113, -1, 0, 1, true},
    {116, u8"缺省指标线20", 255, 255, 0, -1, 0, 1, true},
    {117, u8"缺省指标线21", 0, 255, 0, -1, 0, 1, true},
    {118, u8"缺省指标线22", 104, 131, 139, -1, 0, 1, true},
    {119, u8"缺省指标线23", 255, 255, 255, -1, 0, 1, true},
    {120, u8"状态条背景", -1, -1, -1, 15, -1, 0, true},
    {121, u8"tip提示标题背景", -1, -1, -1, 24, -1, 0, true},
    {122, u8"tip提示标题前景", -1, -1, -1, 23, -1, 0, true},
    {123, u8"tip提示文本背景", -1, -1, -1, 24, -1, 0, true},
    {124, u8"tip提示文本前景", -1, -1, -1, 23, -1, 0, true},
    {125, u8"报表表头文本", 229, 229, 229, -1, -1, 0, true},
    {126, u8"报表固定文本", 229, 229, 229, -1, -1, 0, true},
    {127, u8"报表动态文本", 229, 229, 229, -1, -1, 0, true},
    {128, u8"报表标题条文本", 255, 255, 0, -1, -1, 0, true},
    {129, u8"港股买盘标题背景", 192, 0, 0, -1, -1, 0, true},
    {130, u8"港股卖盘标题背景", 128, 128, 255, -1, -1, 0, true},
    {131, u8"港股相关证券标题背景", 128, 128, 225, -1, -1, 0, true},
    {132, u8"港股相关证券标题前景", 0, 0, 225, -1, -1, 0, true},
    {133, u8"可翻页箭头色", 255, 0, 0, -1, -1, 0, true},
    {134, u8"不可翻页箭头色", 118, 118, 118, -1, -1, 0, true},
    {135, u8"拆分边框色", 128, 0, 0, -1, 0, 1, true},
    {136, u8"经纪名色一", 0, 0, 0, -1, -1, 0, true},
    {137, u8"经纪名色二", 0, 0, 255, -1, -1, 0, true},
    {138, u8"经纪名色三", 255, 0, 0, -1, -1, 0, true},
    {139, u8"报表动态提示背景颜色", 0, 0, 0, -1, -1, 0, true},
    {140, u8"报表动态提示前景颜色", 255, 255, 0, -1, -1, 0, true},
};

// One expected font item. It is located by its slot, because the id does not identify it: three
// rows have id 0 and one has -1.
struct FontRow {
    int id;
    const char8_t* name;
    // Compared exactly, including case. Both "System" and "system" occur in the table and are not
    // interchangeable here.
    const char8_t* face;
    // Given as a positive number; the font itself stores it negated.
    int size;
    bool bold;
    // Whether the item is in the font list and can be found by id. 26 of the 35 rows are.
    bool listed;
    // Index passed to GetFontSlot. The rows are not in slot order, and seven slots between 0 and
    // 41 have no row.
    int slot;
};

// The row order has no effect on the test, since each row names its own slot. What must hold is
// that no slot appears twice and that the total in the font test matches.
const FontRow kFonts[] = {
    {2000, u8"Farrow菜单体文本", u8"楷体_GB2312", 14, true, false, 0},
    {2002, u8"Farrow菜单标题文本", u8"楷体_GB2312", 35, true, false, 6},
    {2001, u8"指数条", u8"宋体", 12, true, true, 2},
    {2003, u8"固定文本", u8"宋体", 16, true, true, 8},
    {2004, u8"名称标题文本", u8"宋体", 16, true, true, 11},
    {2005, u8"报表字段文本", u8"宋体", 16, true, true, 15},
    {2006, u8"报表固定文本", u8"宋体", 16, true, true, 16},
    {2007, u8"报表动态文本", u8"System", 16, true, true, 17},
    {2008, u8"Tab标签文本", u8"宋体", 12, false, true, 18},
    {-1, u8"F10资讯Tab标签文本", u8"宋体", 16, false, false, 21},
    {2009, u8"资讯浏览", u8"宋体", 14, false, true, 22},
    {2010, u8"横向坐标", u8"Arial", 12, false, true, 23},
    {2011, u8"纵向坐标", u8"Arial", 12, false, true, 24},
    {2012, u8"放大倍数", u8"Arial", 12, false, false, 25},
    {2013, u8"图元顶部标题", u8"Arial", 12, false, true, 26},
    {2014, u8"图元内文本", u8"Arial", 12, false, true, 27},
    {0, u8"图形内标题文本(小)", u8"Arial", 9, false, false, 14},
    {2015, u8"浮动小窗口文本", u8"Arial", 14, false, false, 28},
    {2016, u8"打印标题文本", u8"宋体", 14, false, true, 29},
    {2017, u8"打印页脚文本", u8"宋体", 12, false, true, 30},
    {2018, u8"报表动态提示文本", u8"Arial", 14, false, true, 31},
    {2019, u8"报价代码字体", u8"system", 16, true, true, 35},
    {2020, u8"标题代码字体", u8"system", 16, true, true, 36},
    {0, u8"", u8"宋体", 16, true, false, 37},
    {0, u8"", u8"宋体", 14, false, false, 38},
    {2021, u8"TIP提示标题字体", u8"Arial", 12, true, true, 32},
    {2022, u8"TIP提示文本字体", u8"Arial", 12, false, true, 33},
    {2023, u8"右边小图表格字体", u8"System", 14, true, true, 39},
    {2024, u8"表格大字报价字体", u8"Courier New", 19, true, false, 34},
    {2025, u8"成本分布云文本", u8"System", 16, true, true, 9},
    {2026, u8"港股龙虎榜字体", u8"System", 16, true, true, 40},
    {2027, u8"港股买卖盘字体", u8"System", 16, true, true, 41},
    {2028, u8"页面Tab标签文本", u8"宋体", 12, false, true, 19},
    {2029, u8"报价页面Tab标签文本", u8"宋体", 12, false, true, 20},
    {2030, u8"右边小图数字字体", u8"system", 12, false, true, 10},
};

// One expected option item. Its value is text even where it looks like a number, and some values
// carry a label after a comma, such as "4,无表格线".
struct OptionRow {
    int id;
    const char8_t* name;
    int kind;
    // In rows of kind 1 each key is a single bit, such as 0x8; in rows of kind 2 it is a plain
    // number, such as 26165. No key occurs twice in the table, so a lookup by key needs no kind.
    DWORD key;
    // An empty text means that the item exists but has no default value; it does not mean that the
    // item is missing.
    const char8_t* value;
};

// Ids run from 4000 to 4053 without 4018, which makes 53 rows: 18 of kind 1, up to 4017, and 35 of
// kind 2.
const OptionRow kOptions[] = {
    {4000, u8"分时图, 横坐标", 1, 0x8, u8"1"},
    {4001, u8"分时图, 纵坐标", 1, 0x10, u8"0"},
    {4002, u8"日线图, 最大最小值加亮显示", 1, 0x1, u8"0"},
    {4003, u8"日线图, 横坐标", 1, 0x2, u8"1"},
    {4004, u8"日线图, 纵坐标", 1, 0x4, u8"1"},
    {4005, u8"日线图, 从右边开始缩放", 1, 0x20, u8"1"},
    {4006, u8"日线图, 纵向从底部开始缩放", 1, 0x40, u8"1"},
    {4007, u8"分时图, 纵坐标右边显示", 1, 0x800, u8"0"},
    {4008, u8"日线图, 曲线任意拖放", 1, 0x1000, u8""},
    {4009, u8"日线图, 不同股票图形叠加", 1, 0x2000, u8""},
    {4010, u8"日线图, 可删除副图", 1, 0x4000, u8""},
    {4011, u8"日线图, 纵向年月日星期显示", 1, 0x8000, u8""},
    {4012, u8"日线图, 当前点需要数据提示", 1, 0x10000, u8""},
    {4013, u8"日线图, 显示除权详细文本", 1, 0x20000, u8""},
    {4014, u8"日线图, 自动除权", 1, 0x40000, u8""},
    {4015, u8"日线图, 向后除权", 1, 0x80000, u8""},
    {4016, u8"日线图, 纵坐标右边显示", 1, 0x100000, u8"0"},
    {4017, u8"行情报价, 有行情更新时高亮显示", 1, 0x4000000, u8"1"},
    {4019, u8"自动换页时间", 2, 26165, u8"1"},
    {4020, u8"涨速比较时间", 2, 26166, u8""},
    {4021, u8"公告新闻保存", 2, 26167, u8""},
    {4022, u8"买入交易费率", 2, 26168, u8""},
    {4023, u8"卖出交易费率", 2, 26169, u8""},
    {4024, u8"多日线天数", 2, 26170, u8"10"},
    {4025, u8"主力大单门限", 2, 26177, u8"500"},
    {4026, u8"登陆获取最快站点", 2, 26178, u8"2"},
    {4027, u8"K线右边边界宽度", 2, 26179, u8"24"},
    {4028, u8"预警时间间隔", 2, 26171, u8""},
    {4029, u8"多分钟线5分钟数", 2, 26172, u8"120"},
    {4030, u8"日线资料存储", 2, 26173, u8""},
    {4031, u8"分笔成交存储", 2, 26174, u8""},
    {4032, u8"默认主图", 2, 26186, u8"K线"},
    {4033, u8"多图组合", 2, 26187, u8"2*2"},
    {4034, u8"报价分析表格线", 2, 26188, u8"4,无表格线"},
    {4035, u8"报表分析表格线", 2, 26189, u8"4,无表格线"},
    {4036, u8"财务分析系列表格线", 2, 26190, u8"1,横向表格线"},
    {4037, u8"未完成的收益测试", 2, 26191, u8""},
    {4038, u8"多分时组合", 2, 26192, u8"10"},
    {4039, u8"中价计算方法", 2, 26193, u8""},
    {4040, u8"计算条件选股, 交易系统时权息校正", 2, 26207, u8""},
    {4041, u8"权息校正时调整成交量成交额", 2, 26208, u8""},
    {4042, u8"自动从本地盘读取数据", 2, 26209, u8"1"},
    {4043, u8"开机自动启动预警", 2, 26210, u8"1"},
    {4044, u8"关闭系统时候显示提示", 2, 26211, u8"1"},
    {4045, u8"系统登录连接后自动更新:系统板块/除权数据/财务数据", 2, 26212, u8"1"},
    {4046, u8"K线总是保留前一缩放状态", 2, 26217, u8"0"},
    {4047, u8"快速隐藏时候显示提示", 2, 26213, u8"1"},
    {4048, u8"快速隐藏热键", 2, 26228, u8"131194"},
    {4049, u8"窗口风格", 2, 26194, u8"1, 单窗口风格"},
    {4050, u8"TIP提示文本显示最大行数", 2, 26175, u8"10"},
    {4051, u8"TIP提示自动激活等待时间", 2, 26176, u8"800"},
    {4052, u8"状态栏使用Windows标准风格", 2, 26214, u8"0"},
    {4053, u8"多分时组图中，不使用多图组合", 2, 26215, u8"1"},
};

// Builds a real environment on top of the scratch program folder, so the tests see the items as
// InitColorsAndFonts leaves them.
class EnvironmentItemsTest : public EnvironmentFixture {
protected:
    void SetUp() override {
        // The base goes first: it sets the program folder, the registry store and the main profile
        // path, so the environment is created with the scratch locations already in place.
        EnvironmentFixture::SetUp();
        env = std::make_unique<CEnvironment>();
        env->InitColorsAndFonts();
    }
    // Every colour item, listed or not: the listed ones, the member slots and
    // the indicator lines.
    const CLineAttr* AnyColorItem(int id) {
        // Slots are searched before the indicator lines, and the first item with the id wins. Each
        // slot must hold an item, because the pointer is used without a null check.
        for (int slot = 0; slot < kColorSlotCount; ++slot)
            if (env->GetColorSlot(slot)->id == id) return env->GetColorSlot(slot);
        for (const auto& line : env->GetIndicatorLines())
            if (line->id == id) return line.get();
        // Null tells the caller that no item has the id, which the colour test turns into a
        // failure for that row.
        return nullptr;
    }
    // Freed with the fixture object, which happens after TearDown. By then the directory caches,
    // the registry store and the profile path have been reset, so the environment's destructor
    // runs without the scratch settings.
    std::unique_ptr<CEnvironment> env;
};

// Walks the table, compares each item field by field and counts the listed rows on the way. The
// count is then held against the sizes of the environment's lists, so a listed item without a row
// is noticed as well.
TEST_F(EnvironmentItemsTest, ColourItemsCarryTheirNamesAndDefaults) {
    // Guards the table itself: a row lost or added by accident would otherwise change what is
    // tested without any failure.
    ASSERT_EQ(std::size(kColors), 138u);
    size_t listed = 0;
    for (const ColorRow& row : kColors) {
        // Adds the id to each failure message inside the loop, since the checks themselves do not
        // say which row they belong to.
        SCOPED_TRACE(row.id);
        const CLineAttr* item = AnyColorItem(row.id);
        // An assertion rather than an expectation, because the lines below use the pointer. A
        // missing item therefore ends the whole test, not just this row.
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(gbk::ToUtf8(item->name.view()), Utf8(row.name));
        // System colours are asked for at run time, so the test follows whatever GetSysColor
        // answers instead of fixing those values. For the other rows the three parts are combined,
        // for example 255, 60, 60 for id 9.
        const COLORREF expected = row.sysColor >= 0 ? GetSysColor(row.sysColor) : RGB(row.r, row.g, row.b);
        EXPECT_EQ(item->color, expected);
        EXPECT_EQ(item->style, row.style);
        EXPECT_EQ(item->width, row.width);
        // Only listed items are found by id.
        EXPECT_EQ(env->FindColorItem(static_cast<SHORT>(row.id)), row.listed ? item : nullptr);
        // The flag adds 1 or 0, so the sum is the number of listed rows.
        listed += row.listed;
    }
    EXPECT_EQ(env->GetColorItemList().size(), listed);
    // The default copies must match the listed items in number; unlisted items have no copy.
    EXPECT_EQ(env->GetDefaultColorCopies().size(), listed);
}

TEST_F(EnvironmentItemsTest, FontItemsCarryTheirNamesAndFonts) {
    ASSERT_EQ(std::size(kFonts), 35u);
    size_t listed = 0;
    for (const FontRow& row : kFonts) {
        SCOPED_TRACE(Utf8(row.name));
        // Taken by slot, so listed and unlisted fonts go through the same checks. For listed rows
        // the lookup by id must then lead to this very object, not to an equal one.
        CEnvValueItem* item = env->GetFontSlot(row.slot);
        EXPECT_EQ(item->id, row.id);
        EXPECT_EQ(gbk::ToUtf8(item->name.view()), Utf8(row.name));
        // Needed before the next line, which reads the font through this pointer.
        ASSERT_NE(item->font, nullptr);
        const LOGFONT& lf = item->font->LogFont();
        EXPECT_EQ(gbk::ToUtf8(lf.lfFaceName), Utf8(row.face));
        // A negative height in a LOGFONT asks for that character height, whereas a positive one
        // would mean the cell height. Size 16 is therefore stored as -16.
        EXPECT_EQ(lf.lfHeight, -row.size);
        // These are the usual Windows weights: 700 for bold and 400 for normal.
        EXPECT_EQ(lf.lfWeight, row.bold ? 700 : 400);
        EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET);
        if (row.listed) {
            EXPECT_EQ(env->FindFontItem(static_cast<SHORT>(row.id)), item);
            ++listed;
        }
    }
    // Equal sizes show that no font is listed beyond those marked in the table.
    EXPECT_EQ(env->GetFontItemList().size(), listed);
    // Slots that no row names keep the default state: no id, no font.
    for (int slot : {1, 3, 4, 5, 7, 12, 13}) {
        // The 35 rows and these seven slots together account for slots 0 to 41. An item that gets
        // its own font must move from this list to the table.
        EXPECT_EQ(env->GetFontSlot(slot)->id, -1);
        EXPECT_EQ(env->GetFontSlot(slot)->font, nullptr);
    }
}

TEST_F(EnvironmentItemsTest, OptionItemsCarryTheirKeysAndValues) {
    ASSERT_EQ(std::size(kOptions), 53u);
    // The environment must hold exactly as many options as the table. Together with the lookups
    // below, this leaves no room for an option without a row.
    ASSERT_EQ(env->GetOptionItemList().size(), 53u);
    for (const OptionRow& row : kOptions) {
        SCOPED_TRACE(row.id);
        const EnvOptionItem* item = env->FindOptionItem(static_cast<SHORT>(row.id));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(gbk::ToUtf8(item->name.view()), Utf8(row.name));
        EXPECT_EQ(item->kind, row.kind);
        EXPECT_EQ(item->key, row.key);
        EXPECT_EQ(gbk::ToUtf8(item->value.view()), Utf8(row.value));
        // Both lookups must return the same object, so a change made through one is seen through
        // the other.
        EXPECT_EQ(env->FindOptionByKey(row.key), item);
    }
    // 4018 is the one gap in the id range, and asking for it gives null rather than a neighbouring
    // item.
    EXPECT_EQ(env->FindOptionItem(4018), nullptr);
}

}  // namespace
