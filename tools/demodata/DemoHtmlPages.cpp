/*
 * Puts a set of fixed HTML texts into the program folder. A table pairs relative paths with texts,
 * and the writer walks it in order, handing each pair to a helper that writes only where no file
 * exists yet. The helper answers 1, 0 or -1, so the caller can add the results up as a count and
 * stop at the first negative one. No state is kept between calls: a second run finds the files in
 * place and adds nothing.
 */
#include "tools/demodata/DemoHtmlPages.h"

#include <utility>

#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"

namespace demodata {

namespace {

// GBK text (the literals are GBK in the program).
const char* const kWebMenu =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"
    "<title>主菜单</title></head>\r\n"
    "<body bgcolor=\"#000000\" style=\"color:#c0c0c0\">\r\n"
    "<h2 align=\"center\"><font color=\"#ff4040\">CorvelStar 主菜单</font></h2>\r\n"
    "<p align=\"center\"><font color=\"#808080\">本程序附带的是生成的演示数据，不是真实行情。</font></p>\r\n"
    "<table align=\"center\" border=\"1\" cellspacing=\"0\" cellpadding=\"8\" bordercolor=\"#c00000\" width=\"70%\">\r\n"
    "<tr bgcolor=\"#202040\" style=\"color:#ffffff\"><th>行情报价</th><th>分时走势</th><th>技术分析</th><th>版面</th></tr>\r\n"
    "<tr>"
    "<td><a href=\"p&report&1101\" style=\"color:#ffff00\">上证A股</a><br><a href=\"p&report&1201\" style=\"color:#ffff00\">深证A股</a></td>"
    "<td><a href=\"p&Fenshi&600000&1101\" style=\"color:#ffff00\">600000 分时</a><br><a href=\"p&Fenshi&000001&1201\" style=\"color:#ffff00\">000001 分时</a></td>"
    "<td><a href=\"p&Tech&600000&1101\" style=\"color:#ffff00\">600000 K线</a><br><a href=\"p&Tech&000001&1201\" style=\"color:#ffff00\">000001 K线</a></td>"
    "<td><a href=\"p&page&演示拆分\" style=\"color:#ffff00\">演示拆分</a><br><a href=\"p&addselfStock&600001\" style=\"color:#ffff00\">600001 加入自选</a></td>"
    "</tr>\r\n</table>\r\n"
    "<p align=\"center\"><a href=\"p&工具条&28694\" style=\"color:#ffff00\">专家信息发布</a>　"
    "<a href=\"p&工具条&29811\" style=\"color:#ffff00\">添加账户</a></p>\r\n"
    "<p align=\"center\" style=\"color:#c0c0c0\">用方向键在链接间移动，回车打开；直接输入代码调出键盘精灵。</p>\r\n"
    "</body></html>\r\n";

// Has no placeholders and no links, so it can be shown exactly as stored.
const char* const kDefaultPage =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"
    "<title>无法显示网页</title></head>\r\n"
    "<body><h3>无法显示该网页</h3><p>地址无法打开，请检查网络连接或稍后再试。</p></body></html>\r\n";

// The news article page: the panel's item fields replace the placeholders.
const char* const kArticleTemplate =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"
    "<title>『strTitle』</title></head>\r\n"
    "<body>\r\n<h3>『strTitle』</h3>\r\n"
    "<p><font color=\"#808080\">『strDate』&nbsp;&nbsp;『strAuthor』&nbsp;&nbsp;『strCategory』</font></p>\r\n"
    "<div>『strDescription』</div>\r\n"
    "<p><a href=\"『strLink』\">阅读原文</a></p>\r\n"
    "</body></html>\r\n";

// The pop-up pages of the information dialog (Face\1\<kind>\). The
// message page takes its text between "valign=bottom>" and "</td>"; the
// other pages name their placeholders in the title.
const char* const kPopupMessage =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"
    "<title>消息</title></head>\r\n"
    "<body bgcolor=\"#1c2c5c\" style=\"color:#ffffff\">\r\n"
    "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\">\r\n"
    "<tr bgcolor=\"#3858b0\"><td><b>系统消息</b></td>"
    "<td align=\"right\"><a href=\"d&工具条&-109\" style=\"color:#ffffff\">关闭</a></td></tr>\r\n"
    "<tr><td colspan=\"2\" height=\"60\" valign=bottom></td></tr>\r\n"
    "<tr><td colspan=\"2\" align=\"right\"><a href=\"d&工具条&30067\" style=\"color:#ffffff\">服务预约</a></td>"
    "</tr>\r\n"
    "</table>\r\n</body></html>\r\n";

// The title doubles as a parameter list: fixed size and alignment first, then one key per
// placeholder. The five placeholders listed there appear again in the body, so renaming one means
// changing both places.
const char* const kPopupCoin =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"
    "<title>width=320;height=150;align=4;Name=@NAME@;JinBi=@JINBI@;Days=@DAYS@;jbcount=@JBCOUNT@;"
    "Describe=@DESCRIBE@</title></head>\r\n"
    "<body bgcolor=\"#1c2c5c\" style=\"color:#ffffff\">\r\n"
    "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\">\r\n"
    "<tr bgcolor=\"#3858b0\"><td><b>@NAME@</b></td>"
    "<td align=\"right\"><a href=\"d&工具条&-109\" style=\"color:#ffffff\">关闭</a></td></tr>\r\n"
    "<tr><td colspan=\"2\">@DESCRIBE@</td></tr>\r\n"
    "<tr><td colspan=\"2\">使用@DAYS@天需@JINBI@金币，您现有@JBCOUNT@金币。</td></tr>\r\n"
    "</table>\r\n</body></html>\r\n";

// Stored under three file names in the table below (kinds 7, 8 and 9), so its fixed wording has to
// suit all three; the text that differs comes in through @TEXT@.
const char* const kPopupAccount =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"
    "<title>width=300;height=120;align=4;username=@USER@;jbcount=@JBCOUNT@;disptext=@TEXT@</title></head>\r\n"
    "<body bgcolor=\"#1c2c5c\" style=\"color:#ffffff\">\r\n"
    "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\">\r\n"
    "<tr bgcolor=\"#3858b0\"><td><b>账户 @USER@</b></td>"
    "<td align=\"right\"><a href=\"d&工具条&-109\" style=\"color:#ffffff\">关闭</a></td></tr>\r\n"
    "<tr><td colspan=\"2\">@TEXT@</td></tr>\r\n"
    "<tr><td colspan=\"2\">金币余额：@JBCOUNT@</td></tr>\r\n"
    "</table>\r\n</body></html>\r\n";

// Returns 1 when the file was written, 0 when one was already there and -1 when the write failed.
// The path must contain a '/', because the part before the last one is taken as the folder.
int WriteIfMissing(const std::string& file, const char* text) {
    if (files::Exists(file)) return 0;
    // For a file ending in Face/1/4/PopupMsg.htm this makes the folders down to Face/1/4. A
    // failure here is not reported by itself; only the result of the write below counts.
    files::CreateFolderTree(file.substr(0, file.find_last_of('/')));
    return atomicfile::WriteFile(file, text) ? 1 : -1;
}

}  // namespace

// Pages written before a failure stay on disk, and a later call skips them and goes on with the
// rest. With two of the nine pages already present, a full run returns 7.
int WriteDemoHtmlPages(const std::string& home) {
    int written = 0;
    const std::pair<const char*, const char*> pages[] = {
        {"SelfMenu/webmenu.htm", kWebMenu},
        {"Setting/default.htm", kDefaultPage},
        {"RSSItemData/ReadTitle.txt", kArticleTemplate},
        {"Face/1/4/PopupMsg.htm", kPopupMessage},
        {"Face/1/5/PopupMsg.htm", kPopupMessage},
        {"Face/1/6/PopJinBi.htm", kPopupCoin},
        {"Face/1/7/PopUserInfo.htm", kPopupAccount},
        {"Face/1/8/PopJinBiError.htm", kPopupAccount},
        {"Face/1/9/PopChongZhi.htm", kPopupAccount},
    };
    for (const auto& [file, text] : pages) {
        // The two parts are joined without a separator, so home has to bring its final '/';
        // "/demo" would turn the second entry into "/demoSetting/default.htm".
        const int result = WriteIfMissing(home + file, text);
        // Tested before the addition, since adding -1 would merely lower the count and hide the
        // failure.
        if (result < 0) return -1;
        written += result;
    }
    return written;
}

}  // namespace demodata
