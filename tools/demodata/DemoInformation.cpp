/*
 * Generates local information files from constant tables: provider keys in an ini file, an index
 * and chapter texts per stock, a selection tree, notices with one attachment, and a favourites
 * list. Index entries are fixed-size binary items that refer to their texts by file name, so the
 * small naming helpers are shared by the code that builds an index and the code that writes the
 * texts. Existing files and ini keys are kept, which makes a repeated run fill only the gaps.
 * Favourites come last, after the chapter texts their records name.
 */
#include "tools/demodata/DemoInformation.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

#include "app/DirectoryTable.h"
#include "data/MarketRegistry.h"
#include "data/StockInfo.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"

namespace demodata {

namespace {

// Size of one index item. Unused bytes stay zero, because items are built in zero-filled arrays.
constexpr size_t kItemSize = 256;
// Byte offsets within an item. The title has 64 bytes (11 to 74) and the file name 80 (75 to 154).
// Copies stop at 63 and 79 characters, so a zero always ends the field. The date at offset 3 is
// unaligned, hence memcpy instead of an int32_t pointer.
constexpr size_t kItemDate = 3, kItemTitle = 11, kItemFileName = 75;
constexpr int32_t kItemDay = 20241231;

// The key serves twice: as the key name in infopath.ini and as the folder name below the provider,
// so the two cannot drift apart.
struct InfoMarket {
    WORD type;
    int firstCode;
    const char* key;       // the F10 key of the market in infopath.ini
    const char* exchange;  // as the texts name it
};

constexpr InfoMarket kMarkets[] = {
    {0x1101, 600000, "上证F10资讯路径", "上海证券交易所"},
    {0x1201, 1, "深证F10资讯路径", "深圳证券交易所"},
};

struct InfoChapter {
    const char* title;
    const char* body;  // after the stock's head lines
};

// The position of a chapter decides its file number. Existing index files are not rewritten, so a
// reordered table would leave stocks written earlier with the old titles.
constexpr InfoChapter kChapters[] = {
    {"最新提示", "·本资料为演示数据，由程序生成，不是真实的公司资料。\r\n"
                 "·最近一期报告：2024年三季度报告。\r\n"
                 "·近期无停牌、分红或配股安排。\r\n"},
    {"公司概况", "注册地址：演示市演示路1号\r\n"
                 "主营业务：演示用的产品与服务。\r\n"
                 "公司简介：本公司为演示数据中的虚构公司，用于展示个股资料的显示方式。\r\n"},
    {"财务分析", "主要财务指标（演示）\r\n"
                 "  每股收益(元)      0.52\r\n"
                 "  每股净资产(元)    4.87\r\n"
                 "  净资产收益率(%)   10.68\r\n"
                 "  资产负债率(%)     48.20\r\n"},
    {"股本结构", "股本结构（演示）\r\n"
                 "  总股本(万股)      120000\r\n"
                 "  流通A股(万股)     96000\r\n"
                 "  限售股份(万股)    24000\r\n"},
};

// Numbers are padded to six digits: i = 2 gives "600002" in the first market and "000003" in the
// second.
std::string Code(const InfoMarket& market, int i) {
    char text[16];
    std::snprintf(text, sizeof text, "%06d", market.firstCode + i);
    return text;
}

// Falls back to a fixed name when the market tables do not hold the code, so the texts can be
// written in either case.
std::string StockName(const InfoMarket& market, const std::string& code) {
    StockCode key{};
    key.m_wMarket = market.type;
    key.SetCodeText(code.c_str());
    const StockInfo* stock = FindStock(&key, false);
    if (!stock) return "演示股票";
    // The name may fill its array without a closing zero, so the length is bounded by the array
    // size.
    return std::string(stock->m_szName, strnlen(stock->m_szName, sizeof stock->m_szName));
}

// Chapters count from 1 in file names: chapter 0 of 600000 is "600000-1.txt". The index, the text
// files and the favourites all take the name from here.
std::string ItemFileName(const std::string& code, size_t chapter) {
    return code + "-" + std::to_string(chapter + 1) + ".txt";
}

// The index file: one 256-byte item per chapter (date, title, file name).
std::string IndexBytes(const std::string& code) {
    std::string bytes;
    // Four chapters give an index of 4 x 256 = 1024 bytes, without a header or a count in front.
    for (size_t c = 0; c < std::size(kChapters); ++c) {
        std::array<char, kItemSize> item{};
        const int32_t day = kItemDay;
        std::memcpy(item.data() + kItemDate, &day, sizeof day);
        std::strncpy(item.data() + kItemTitle, kChapters[c].title, 63);
        std::strncpy(item.data() + kItemFileName, ItemFileName(code, c).c_str(), 79);
        bytes.append(item.data(), item.size());
    }
    return bytes;
}

std::string ChapterText(const InfoMarket& market, const std::string& code, const std::string& name,
                        const InfoChapter& chapter) {
    return std::string("【") + chapter.title + "】\r\n证券代码：" + code + "\r\n证券简称：" + name +
           "\r\n上市地点：" + market.exchange + "\r\n\r\n" + chapter.body;
}

// An existing file counts as success, whatever it holds. The folder must exist already; callers
// create it first.
bool WriteMissing(const CString& path, const std::string& bytes) {
    if (files::Exists(path.view())) return true;
    return atomicfile::WriteFile(path.view(), bytes);
}

// The order matters: the first entry's stocks are the ones counted, and its texts carry no
// provider line.
constexpr const char* kProviders[] = {kDemoInfoProvider, kSecondInfoProvider};

bool WriteProviderSections() {
    const CString file = GetDirectory(DIR_SETTING) + "infopath.ini";
    return ini::Update(file.view(), [](ini::IniDocument& doc) {
        // Keys the user set stay; the file is written only when one was added.
        for (const char* provider : kProviders)
            for (const InfoMarket& market : kMarkets)
                if (!doc.GetValue(provider, market.key) && !doc.SetValue(provider, market.key, "%s.idx;%s"))
                    return false;
        return true;
    });
}

// Adds the keys a file lacks; values the user set stay.
bool AddMissingKeys(const CString& file, const char* section,
                    std::initializer_list<std::pair<const char*, const char*>> pairs) {
    return ini::Update(file.view(), [&](ini::IniDocument& doc) {
        for (const auto& [key, value] : pairs)
            if (!doc.GetValue(section, key) && !doc.SetValue(section, key, value)) return false;
        return true;
    });
}

// The left bar's 选股 tree: one item whose condition the server answers
// from ServerDownload/conditions.ini (the stocks of 突破前高); the client's
// type file naming the exchanges' market types (as the server's file names
// them) and the answer's type; the bar shows the tree's tab.
bool WriteSelectionTree() {
    const CString setting = GetDirectory(DIR_SETTING);
    // The && chain stops at the first file that fails, leaving the later ones untouched. The
    // values 1101 and 1201 are the market types 0x1101 and 0x1201 written as hex digits.
    return AddMissingKeys(setting + "SelectStockTree.ini", "演示选股", {{"突破前高", "突破前高;选股"}}) &&
           AddMissingKeys(setting + "SelectStockType.ini", "交易所代码", {{"SH", "1101"}, {"SZ", "1201"}}) &&
           AddMissingKeys(setting + "SelectStockType.ini", "类型代号", {{"1", "演示"}}) &&
           AddMissingKeys(setting + "AdvanceFile.cfg", "Tab设置", {{"左边选股页签-是否显示", "1"}});
}

// Demo notices of the information menu: InfoTree.ini's section 演示资讯
// with three columns, each an index of notices (256-byte items: date,
// time, title, file name) and the notices' texts in
// InfoData\演示资讯\<column>\.
constexpr const char* kNoticeSection = "演示资讯";
// Used for the ini value as well as the file written in each column's folder, so both change
// together.
constexpr const char* kNoticeIndex = "notices.idx";

// Date and time are decimal digits: 20241230 with 90000 is 30 December 2024, 09:00:00. The hour
// has no leading zero, which C++ would read as an octal number.
struct DemoNotice {
    int32_t date, time;
    const char* title;
    const char* body;
};

// The name is both the ini key and the folder name. An entry with fewer than three notices would
// leave null title and body pointers, which the string code below cannot take.
struct NoticeColumn {
    const char* name;
    DemoNotice notices[3];
};

// The order feeds the file names and the attachment position below; moving the third column or its
// first notice moves the attachment to another text.
constexpr NoticeColumn kNoticeColumns[] = {
    {"交易所公告",
     {{20241227, 153000, "（演示）关于2025年元旦休市安排的通知", "根据安排，2025年1月1日休市，1月2日起照常开市。\r\n（演示数据，不是真实公告。）\r\n"},
      {20241230, 90000, "（演示）交易系统例行维护提示", "本周六将进行交易系统例行维护，期间暂停测试服务。\r\n（演示数据，不是真实公告。）\r\n"},
      {20241231, 160000, "（演示）年末数据报送提醒", "请各会员单位按时报送年末数据。\r\n（演示数据，不是真实公告。）\r\n"}}},
    {"公司新闻",
     {{20241220, 100000, "（演示）宏安华签订演示合同", "宏安华今日公告签订一项演示合同，金额为虚构数字。\r\n（演示数据，不是真实新闻。）\r\n"},
      {20241226, 143000, "（演示）隆丰通达召开股东大会", "隆丰通达股东大会审议通过全部演示议案。\r\n（演示数据，不是真实新闻。）\r\n"},
      {20241231, 113000, "（演示）成成金金发布业绩预告", "成成金金预计全年业绩保持稳定，数字仅作演示。\r\n（演示数据，不是真实新闻。）\r\n"}}},
    {"券商研报",
     {{20241218, 80000, "（演示）年度策略：稳中求进", "本报告为程序生成的演示文字，不构成任何投资建议。\r\n"},
      {20241225, 80000, "（演示）行业周报：关注演示板块", "本报告为程序生成的演示文字，不构成任何投资建议。\r\n"},
      {20241230, 80000, "（演示）晨会纪要", "本报告为程序生成的演示文字，不构成任何投资建议。\r\n"}}},
};

// Both parts count from 1: column 2, notice 0 gives "notice-3-1.txt".
std::string NoticeFileName(size_t column, size_t notice) {
    return "notice-" + std::to_string(column + 1) + "-" + std::to_string(notice + 1) + ".txt";
}

// The research column's first report is a service item with an HTML text
// and one attachment: the item names the attachment by its id (a file of
// that name in the column's folder) and the text ends with the
// attachment's line (its name, 80 bytes, and CR LF).
constexpr size_t kAttachedColumn = 2, kAttachedNotice = 0;
// Goes into the item as a binary number and becomes the file name "9001", without an extension.
constexpr int32_t kAttachmentId = 9001;
constexpr const char* kAttachmentName = "年度策略摘要.txt";
constexpr size_t kItemKind = 0, kItemAttachmentIds = 211;

std::string AttachedNoticeText(const DemoNotice& notice) {
    std::string text = std::string("<html><body bgcolor=\"#000000\" style=\"color:#c0c0c0\"><p>【") + notice.title + "】</p><p>" +
                       notice.body + "</p><p>附件：<a href=\"ZIDUROATTATCH&0\" style=\"color:#ffff00\">" + kAttachmentName +
                       "</a></p></body></html>";
    // 80 bytes for the name plus CR and LF. At most 79 characters are copied, so byte 79 stays
    // zero.
    std::array<char, 82> line{};
    std::strncpy(line.data(), kAttachmentName, 79);
    line[80] = '\r';
    line[81] = '\n';
    // Appended with an explicit length, because the zero padding after the name belongs to the
    // line and a plain C-string append would drop it.
    return text.append(line.data(), line.size());
}

// Registers the columns in the ini file first, then fills one folder per column. Any failure ends
// the work with false; what was written up to then stays and is skipped next time.
bool WriteDemoNotices() {
    const CString tree = GetDirectory(DIR_SETTING) + "InfoTree.ini";
    const bool listed = ini::Update(tree.view(), [](ini::IniDocument& doc) {
        for (const NoticeColumn& column : kNoticeColumns)
            if (!doc.GetValue(kNoticeSection, column.name) &&
                !doc.SetValue(kNoticeSection, column.name, std::string(kNoticeIndex) + ";%s"))
                return false;
        return true;
    });
    if (!listed) return false;
    for (size_t c = 0; c < std::size(kNoticeColumns); ++c) {
        const CString folder = GetDirectory(DIR_INFO_DATA) + kNoticeSection + "\\" + kNoticeColumns[c].name + "\\";
        if (!files::CreateFolderTree(folder.view())) return false;
        std::string index;
        for (size_t n = 0; n < std::size(kNoticeColumns[c].notices); ++n) {
            const DemoNotice& notice = kNoticeColumns[c].notices[n];
            std::array<char, kItemSize> item{};
            std::memcpy(item.data() + kItemDate, &notice.date, sizeof notice.date);
            // The time follows the four date bytes and ends where the title begins: 3 + 4 + 4 =
            // 11.
            std::memcpy(item.data() + kItemDate + 4, &notice.time, sizeof notice.time);
            std::strncpy(item.data() + kItemTitle, notice.title, 63);
            std::strncpy(item.data() + kItemFileName, NoticeFileName(c, n).c_str(), 79);
            const bool attached = c == kAttachedColumn && n == kAttachedNotice;
            if (attached) {
                // This byte and the attachment id stay zero in the other notices.
                item[kItemKind] = static_cast<char>(127);
                std::memcpy(item.data() + kItemAttachmentIds, &kAttachmentId, sizeof kAttachmentId);
            }
            index.append(item.data(), item.size());
            const std::string text = attached ? AttachedNoticeText(notice)
                                              : std::string("【") + notice.title + "】\r\n\r\n" + notice.body;
            if (!WriteMissing(folder + NoticeFileName(c, n).c_str(), text)) return false;
            if (attached &&
                !WriteMissing(folder + std::to_string(kAttachmentId).c_str(),
                              std::string("年度策略摘要（演示）\r\n本文件为程序生成的演示附件，不构成任何投资建议。\r\n")))
                return false;
        }
        // Written after the column's texts, so a run that breaks off earlier does not leave a new
        // index naming texts that were never written.
        if (!WriteMissing(folder + kNoticeIndex, index)) return false;
    }
    return true;
}

// The favourites file (InfoData\Favorites\最近收藏.fav): demo records of
// 520 bytes (the item, the stock code, the path text) naming chapters of
// the first demo stocks, so that 我的收藏 opens a list with content.
std::string FavouriteBytes(int stocksPerMarket) {
    // The record is the 256-byte item, 8 bytes for the stock code and 256 for the path: 256 + 8 +
    // 256 = 520. StockCode must fit in the 8 bytes, or the path would overwrite its end.
    constexpr size_t kRecordSize = 520, kCodeAt = 256, kPathAt = 264;
    const InfoMarket& market = kMarkets[0];
    std::string bytes;
    for (int i = 0; i < std::min(stocksPerMarket, 2); ++i) {
        const std::string code = Code(market, i);
        const std::string name = StockName(market, code);
        // The first stock contributes all four chapters and the second only chapters 0 and 2, so
        // two stocks give 6 records, 3120 bytes.
        for (size_t c = 0; c < std::size(kChapters); c += i == 0 ? 1 : 2) {
            std::array<char, kRecordSize> record{};
            const int32_t day = kItemDay;
            std::memcpy(record.data() + kItemDate, &day, sizeof day);
            const std::string title = "（演示）" + name + " " + kChapters[c].title;
            std::strncpy(record.data() + kItemTitle, title.c_str(), 63);
            std::strncpy(record.data() + kItemFileName, ItemFileName(code, c).c_str(), 79);
            StockCode stock{};
            stock.m_wMarket = market.type;
            stock.SetCodeText(code.c_str());
            std::memcpy(record.data() + kCodeAt, &stock, sizeof stock);
            // The %s is stored literally, as nothing formats it here. With 上证 in its place the
            // first part equals the market's key in infopath.ini.
            const std::string path = std::string("%sF10资讯路径;") + kDemoInfoProvider + "; ;infopath.ini";
            std::strncpy(record.data() + kPathAt, path.c_str(), 255);
            bytes.append(record.data(), record.size());
        }
    }
    return bytes;
}

}  // namespace

// Zero stocks still produce the ini keys, the tree and the notices, and return 0. The count
// includes stocks whose files were already there: 3 per market give 6 on every successful run.
int WriteDemoInformation(int stocksPerMarket) {
    if (!WriteProviderSections()) return -1;
    int written = 0;
    for (const char* provider : kProviders) {
        const bool first = provider == kProviders[0];
        for (const InfoMarket& market : kMarkets) {
            const CString folder = GetDirectory(DIR_INFO_DATA) + provider + "\\" + market.key + "\\";
            if (!files::CreateFolderTree(folder.view())) return -1;
            for (int i = 0; i < stocksPerMarket; ++i) {
                const std::string code = Code(market, i);
                const std::string name = StockName(market, code);
                if (!WriteMissing(folder + (code + ".idx").c_str(), IndexBytes(code))) return -1;
                for (size_t c = 0; c < std::size(kChapters); ++c) {
                    std::string text = ChapterText(market, code, name, kChapters[c]);
                    // Only the texts differ between the providers; the index bytes are the same,
                    // since they hold no provider name.
                    if (!first) text = std::string("资讯提供：") + provider + "\r\n" + text;
                    if (!WriteMissing(folder + ItemFileName(code, c).c_str(), text)) return -1;
                }
                // Counted in the first provider's pass alone, otherwise each stock would count
                // twice.
                if (first) ++written;
            }
        }
    }
    if (!WriteSelectionTree()) return -1;
    if (!WriteDemoNotices()) return -1;
    const CString favourites = GetDirectory(DIR_INFO_DATA) + "Favorites\\";
    // Skipped without stocks, because the records would have no chapter texts to name.
    if (stocksPerMarket > 0 && (!files::CreateFolderTree(favourites.view()) ||
                                !WriteMissing(favourites + "最近收藏.fav", FavouriteBytes(stocksPerMarket))))
        return -1;
    return written;
}

}  // namespace demodata
