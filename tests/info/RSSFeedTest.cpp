// News feeds: items from a feed's bytes, the publication dates, the feed of
// each market and the article window's date text.
#include <gtest/gtest.h>

#include <thread>  // std::chrono
#include <string>
#include <vector>

#include "app/MainProfile.h"
#include "info/rss/RSSChannel.h"
#include "info/rss/RSSDate.h"
#include "info/rss/RSSDetailInfo.h"
#include "info/rss/RSSFetchJob.h"
#include "platform/Profile.h"
#include "tests/support/TestSupport.h"

namespace {

// The channel carries an <item_no/> element whose name merely begins with "item". A parser that
// matched by prefix would add a row to each case built here, so the row counts below also check
// that the whole name is compared.
std::string Rss(const std::string& items) {
    return "<?xml version=\"1.0\" encoding=\"gbk\"?><rss version=\"2.0\"><channel><title>频道</title>"
           "<item_no/>" + items + "</channel></rss>";
}

// "title|description|link|author|category|pubDate" per item.
std::vector<std::string> Fields(const std::string& bytes) {
    // Five bars separate the six fields, so an item with nothing filled in reads "|||||". A feed
    // without items, or one that is refused, gives an empty vector rather than a blank row.
    std::vector<std::string> rows;
    for (const auto& item : CRSSChannel::ParseFeed(bytes))
        rows.push_back(std::string(item->title) + "|" + item->description.GetString() + "|" + item->link.GetString() +
                       "|" + item->author.GetString() + "|" + item->category.GetString() + "|" +
                       item->pubDate.GetString());
    return rows;
}

// Each opened element is closed again, so the text is balanced XML and only its depth can be the
// reason for a refusal.
std::string Nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<item>";
    for (int i = 0; i < depth; ++i) text += "</item>";
    return text;
}

// e0 holds 10 bytes and each further level refers ten times to the one below, so e1 is 100 bytes
// and e9 would be 10,000,000,000. The document itself stays tiny, so a limit on input size alone
// would not stop it.
std::string EntityBomb() {
    std::string text = "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY e0 \"0123456789\">";
    for (int level = 1; level < 10; ++level) {
        text += "<!ENTITY e" + std::to_string(level) + " \"";
        for (int i = 0; i < 10; ++i) text += "&e" + std::to_string(level - 1) + ";";
        text += "\">";
    }
    return text + "]><rss><item><title>&e9;</title></item></rss>";
}

// The table fixes how text is gathered: CDATA and the plain text after it are joined, outer white
// space is trimmed, a repeated element overwrites the earlier one, and unknown children such as
// guid are ignored. An outer item does not take the title of the item nested in it, and pubDate is
// already normalized when it is read back.
TEST(RSSFeedTest, EveryItemElementIsARowInDocumentOrder) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> rows;
    } cases[] = {
        {"an item without children", Rss("<item/>"), {"|||||"}},
        {"all six fields, CDATA and white space around",
         Rss("<item><title>\n  标题一 </title><description><![CDATA[<b>粗</b>]]>尾</description>"
             "<link>http://a/1</link><author>作者</author><category>类</category>"
             "<pubDate>Tue, 10 Jun 2003 04:00:00 GMT</pubDate><guid>x</guid></item>"),
         {"标题一|<b>粗</b>尾|http://a/1|作者|类|2003/06/10 04:00:00"}},
        {"the second of two categories stays", Rss("<item><category>a</category><category>b</category></item>"),
         {"||||b|"}},
        {"a nested item gives two, the outer first",
         Rss("<item><title>外</title><item><title>内</title></item></item>"), {"外|||||", "内|||||"}},
        {"an item outside the channel", "<x><item><title>t</title></item></x>", {"t|||||"}},
        {"names are case-sensitive", Rss("<Item><title>t</title></Item><item><Title>t</Title></item>"), {"|||||"}},
        {"an Atom feed", "<feed xmlns=\"http://www.w3.org/2005/Atom\"><entry><title>t</title></entry></feed>", {}},
        {"a gb2312 feed",
         "<?xml version=\"1.0\" encoding=\"gb2312\"?><rss><item><title>\xd6\xd0\xce\xc4</title></item></rss>",
         {"中文|||||"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Fields(c.bytes), c.rows) << c.what;
}

TEST(RSSFeedTest, BrokenOrHostileFeedsGiveNoItemsQuickly) {
    const std::string item = "<item><title>t</title></item>";
    std::string big = Rss(item);
    // The last 6 bytes are "</rss>", so the blanks go between </channel> and </rss>, where XML
    // allows white space. The feed stays well formed at 1 MiB plus one byte, which leaves its size
    // as the only ground for refusal.
    big.insert(big.size() - 6, std::string(1048577 - big.size(), ' '));
    ASSERT_EQ(big.size(), 1048577u);
    std::string fits = big;
    // The byte just before the 6 bytes of "</rss>" is one of the added blanks. Taking it out gives
    // exactly 1,048,576 bytes, the largest size still accepted.
    fits.erase(fits.size() - 7, 1);
    struct Case {
        const char* what;
        std::string bytes;
        size_t items;
    } cases[] = {
        {"an unclosed element", "<rss><item><title>t</item></rss>", 0},
        {"ten levels of ten entities", EntityBomb(), 0},
        {"nesting of 300", Nested(300), 0},
        {"1,048,577 bytes", big, 0},
        {"1,048,576 bytes", fits, 1},
        {"no bytes", "", 0},
    };
    for (const Case& c : cases) {
        // The clock is read anew for each case, so the five seconds apply to one feed alone. An
        // entity expansion that was carried out and only then refused would show up here, even
        // with the right item count.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(CRSSChannel::ParseFeed(c.bytes).size(), c.items) << c.what;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.what;
    }
}

// The clock time is copied and never shifted: GMT, +0800 and CST all keep 04:00:00. Two-digit
// years go both ways, 03 to 2003 and 99 to 1999. An unknown month leaves its place empty, as in
// "2003//10", while a text whose whole form is not recognised comes back unchanged. Without a
// weekday, the form ending in +0800 is converted but the one ending in GMT is not.
TEST(RSSFeedTest, PublicationDatesTakeTheProgramsForm) {
    struct Case {
        const char* text;
        const char* normal;
    } cases[] = {
        {"Tue, 10 Jun 2003 04:00:00 GMT", "2003/06/10 04:00:00"},
        {"Tue, 10 Jun 2003 04:00:00 +0800", "2003/06/10 04:00:00"},
        {"10 Jun 2003 04:00:00 +0800", "2003/06/10 04:00:00"},
        {"Tue Jun 10 04:00:00 CST 2003", "2003/06/10 04:00:00"},
        {"2003-06-10 04:00:00", "2003/06/10 04:00:00"},
        {"Tue, 10 Jun 2003 04:00:00", "2003/06/10 04:00:00"},
        {"Tue, 10 JUN 2003 04:00:00 GMT", "2003/06/10 04:00:00"},
        {"Tue, 10 Jun 03 04:00:00 GMT", "2003/06/10 04:00:00"},
        {"Fri, 10 Dec 99 23:59:59 GMT", "1999/12/10 23:59:59"},
        {"Tue, 10 Xyz 2003 04:00:00 GMT", "2003//10 04:00:00"},
        {"10 Jun 2003 04:00:00 GMT", "10 Jun 2003 04:00:00 GMT"},
        {"2003-06-10T04:00:00Z", "2003-06-10T04:00:00Z"},
        {"Tue, 10 Jun 2003 04:00 GMT", "Tue, 10 Jun 2003 04:00 GMT"},
        {"昨天", "昨天"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(NormalizeRSSDate(c.text), c.normal) << c.text;
}

// These are mainly forms that NormalizeRSSDate leaves alone, such as "10 Jun 2003 04:00:00 GMT".
// Here the weekday and the zone are dropped and the month is put in capitals, with or without
// seconds. Dates already in the program's form, and ISO dates with their final Z, pass through
// untouched.
TEST(RSSFeedTest, TheArticleWindowCleansTheDatesTheListKept) {
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {
        {"10 Jun 2003 04:00:00 GMT", "10 JUN 2003 04:00:00"},
        {"10 Jun 2003 04:00 -0700", "10 JUN 2003 04:00"},
        {"Tue, 10 Jun 2003 04:00 PST", "10 JUN 2003 04:00"},
        {"2003/06/10 04:00:00", "2003/06/10 04:00:00"},
        {"2003-06-10T04:00:00Z", "2003-06-10T04:00:00Z"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CRSSDetailInfo::CleanDateText(c.text), c.shown) << c.text;
}

TEST(RSSFeedTest, EachMarketReadsItsFeed) {
    const std::string folder = testsupport::MakeScratchDir("rssfeeds");
    const std::string profile = folder + "CorvelStar.ini";
    SetMainProfilePath(profile.c_str());
    struct Case {
        unsigned market;
        const char* address;
    } cases[] = {
        {0x1101, "http://one:81/news/rss/400.xml"}, {0x2100, "http://one:81/news/rss/400.xml"},
        {0x0120, "http://one:81/news/rss/400.xml"}, {0x4100, "http://one:81/news/rss/300.xml"},
        {0x5100, "http://two/news/rss/news.xml"},   {0x8100, "http://one:81/news/rss/100.xml"},
        {0, "http://one:81/news/rss/news.xml"},     {0x3000, "http://one:81/news/rss/news.xml"},
        {0x9000, "http://one:81/news/rss/news.xml"},
    };
    WritePrivateProfileString("RSS", "Host1", "one:81", profile.c_str());
    WritePrivateProfileString("RSS", "Host2", "http://two/", profile.c_str());
    for (const Case& c : cases) {
        CString text;
        // The market goes in as hexadecimal text without a prefix or leading zeros, so 0x0120 is
        // passed as "120" and 0 as "0".
        text.Format("%x", c.market);
        EXPECT_EQ(RSSFeedAddress(text), c.address) << text.GetString();
    }
    // A null key removes the whole section, both hosts at once.
    WritePrivateProfileString("RSS", nullptr, nullptr, profile.c_str());
    EXPECT_EQ(RSSFeedAddress("1101"), "") << "no host, no feed";
    // The profile path is shared by the whole process, so it is set back before other tests read
    // it.
    SetMainProfilePath("CorvelStar.ini");
}

}  // namespace
