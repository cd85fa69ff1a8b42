#include "frames/CommandPrompts.h"

#include "platform/ui/Resources.h"

void RegisterCommandPrompts() {
    static const struct {
        UINT id;
        const char* text;
    } prompts[] = {
        {28794, "打开本程序的主页\n主页\n本程序没有主页网址"},
        {41122, "资讯服务的用户功能\n用户服务\n请先登录资讯服务：未登录时用户功能受限"},
        {28573, "服务器定义的菜单项目\n\n服务器没有为本菜单定义项目"},
        {28513, "服务器定制的资讯项目\n\n服务器没有定制资讯项目"},
        {29801, "显示或隐藏十字光标\n十字光标\n十字光标只用于分时图和K线图"},
        {30070, "逐日重演K线的历史\n历史重演\n历史重演只用于分时图和K线图"},
        {30035, "断开资讯服务的连接\n\n资讯服务经主站连接，不能单独断开"},
        {30005, "断开连接\n断开\n没有连接到主站"},
    };
    for (const auto& prompt : prompts) RegisterStringResource(prompt.id, prompt.text);
}
