/*
 * Checks two small units: the caption lookup for right-hand tabs, and the switch that turns
 * request sending off for a while. The captions are compared with a full table, so a changed,
 * added or lost caption fails with its code in the message. The switch is one flag shared by the
 * process, and RequestSendingPause saves it, sets it to 0 and restores it when the scope ends.
 */
#include "app/RightTabCaption.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <utility>

#include "app/RequestSwitch.h"

namespace {
// Every code with a caption; every other code from 39999 to 40057 has none.
const std::map<int, std::pair<const char*, const char*>> kCaptioned = {
    {40000, {"报价", "报"}},       {40001, {"分笔明细", "笔"}}, {40002, {"分价表", "价"}},
    {40003, {"走势", "势"}},       {40004, {"指数", "指"}},     {40007, {"网", "网"}},
    {40008, {"成本分布", "成"}},   {40010, {"分笔明细", "笔"}}, {40012, {"报价", "报"}},
    {40013, {"买卖盘", "盘"}},     {40014, {"买-号", "买"}},    {40015, {"卖-号", "卖"}},
    {40016, {"买-名", "买"}},      {40017, {"卖-名", "卖"}},    {40018, {"相关证券", "关"}},
    {40019, {"静态数据", "静"}},   {40020, {"值", "值"}},       {40021, {"报价", "报"}},
    {40022, {"静态数据", "静"}},   {40023, {"值", "值"}},       {40024, {"值", "值"}},
    {40025, {"分笔明细", "笔"}},   {40026, {"报价", "报"}},     {40027, {"报价", "报"}},
    {40028, {"多空统计表", "多"}}, {40030, {"财务指标", "财"}}, {40031, {"买卖盘", "盘"}},
    {40032, {"配股", "配"}},       {40033, {"大单", "单"}},     {40034, {"值", "值"}},
    {40035, {"龙", "龙"}},         {40036, {"预", "预"}},       {40037, {"选股", "选"}},
    {40038, {"异动", "异"}},       {40049, {"ETF", "ETF"}},     {40050, {"标题", "标题"}},
    {40051, {"庄", "庄"}},         {40055, {"饼", "饼"}},       {40056, {"解", "解"}},
};
}  // namespace

TEST(RightTabCaption, EveryCodeOfTheRangeInBothForms) {
    // The loop goes one code beyond the table at each end, and gaps inside it such as 40005 must
    // give empty text in both forms.
    for (int code = 39999; code <= 40057; ++code) {
        auto it = kCaptioned.find(code);
        const char* longForm = it == kCaptioned.end() ? "" : it->second.first;
        const char* shortForm = it == kCaptioned.end() ? "" : it->second.second;
        EXPECT_EQ(GetRightTabCaption(code, 0), longForm) << code;
        EXPECT_EQ(GetRightTabCaption(code, 1), shortForm) << code;
        EXPECT_EQ(GetRightTabCaption(code, -5), shortForm) << code;  // any non-zero flag
    }
    EXPECT_EQ(GetRightTabCaption(-40000, 0), "");
}

TEST(RequestSwitch, StartsOnAndThePauseRestoresTheSavedValueOnEveryExit) {
    // Relies on no earlier test leaving the flag off, as the starting value is part of the check.
    EXPECT_EQ(IsRequestSendingEnabled(), 1);
    // The pause is destroyed while the exception unwinds the block, before the check after it
    // reads the flag again.
    EXPECT_THROW(
        {
            RequestSendingPause pause;
            EXPECT_EQ(IsRequestSendingEnabled(), 0);
            EXPECT_EQ(ArePageRequestsEnabled(), 0);  // one flag under every name
            EXPECT_EQ(GetRequestEnable(), 0);
            EXPECT_EQ(IsRequestSendingOn(), 0);
            throw std::runtime_error("layout failed");
        },
        std::runtime_error);
    EXPECT_EQ(IsRequestSendingEnabled(), 1);
    // Nested pauses restore what they saved, not a fixed 1.
    {
        RequestSendingPause outer;
        {
            // The inner pause saves the 0 set by the outer one, so its end must leave sending off.
            // Only the outer one brings back 1.
            RequestSendingPause inner;
        }
        EXPECT_EQ(IsRequestSendingEnabled(), 0);
    }
    EXPECT_EQ(IsRequestSendingEnabled(), 1);
}
