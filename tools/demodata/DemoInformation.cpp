#include "tools/demodata/DemoInformation.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/DirectoryTable.h"
#include "data/MarketRegistry.h"
#include "data/StockInfo.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"

namespace demodata {

namespace {

constexpr size_t kItemSize = 256;
constexpr size_t kItemDate = 3, kItemTitle = 11, kItemFileName = 75;
constexpr int32_t kItemDay = 20241231;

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

std::string Code(const InfoMarket& market, int i) {
    char text[16];
    std::snprintf(text, sizeof text, "%06d", market.firstCode + i);
    return text;
}

std::string StockName(const InfoMarket& market, const std::string& code) {
    StockCode key{};
    key.m_wMarket = market.type;
    key.SetCodeText(code.c_str());
    const StockInfo* stock = FindStock(&key, false);
    if (!stock) return "演示股票";
    return std::string(stock->m_szName, strnlen(stock->m_szName, sizeof stock->m_szName));
}

std::string ItemFileName(const std::string& code, size_t chapter) {
    return code + "-" + std::to_string(chapter + 1) + ".txt";
}

// The index file: one 256-byte item per chapter (date, title, file name).
std::string IndexBytes(const std::string& code) {
    std::string bytes;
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

bool WriteMissing(const CString& path, const std::string& bytes) {
    if (files::Exists(path.view())) return true;
    return atomicfile::WriteFile(path.view(), bytes);
}

bool WriteProviderSection() {
    const CString file = GetDirectory(DIR_SETTING) + "infopath.ini";
    return ini::Update(file.view(), [](ini::IniDocument& doc) {
        // Keys the user set stay; the file is written only when one was added.
        for (const InfoMarket& market : kMarkets)
            if (!doc.GetValue(kDemoInfoProvider, market.key) && !doc.SetValue(kDemoInfoProvider, market.key, "%s.idx;%s"))
                return false;
        return true;
    });
}

}  // namespace

int WriteDemoInformation(int stocksPerMarket) {
    if (!WriteProviderSection()) return -1;
    int written = 0;
    for (const InfoMarket& market : kMarkets) {
        const CString folder = GetDirectory(DIR_INFO_DATA) + kDemoInfoProvider + "\\" + market.key + "\\";
        if (!files::CreateFolderTree(folder.view())) return -1;
        for (int i = 0; i < stocksPerMarket; ++i) {
            const std::string code = Code(market, i);
            const std::string name = StockName(market, code);
            if (!WriteMissing(folder + (code + ".idx").c_str(), IndexBytes(code))) return -1;
            for (size_t c = 0; c < std::size(kChapters); ++c)
                if (!WriteMissing(folder + ItemFileName(code, c).c_str(), ChapterText(market, code, name, kChapters[c])))
                    return -1;
            ++written;
        }
    }
    return written;
}

}  // namespace demodata
