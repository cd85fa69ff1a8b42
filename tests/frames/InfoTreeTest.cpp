// The information service's list (3082) rebuilding the left information
// page, the "_系统信息_" entries of InfoTree.ini and the service catalogue.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/InfoServiceTable.h"
#include "app/LoginValues.h"
#include "app/MainProfile.h"
#include "app/PacketRecords.h"
#include "frames/InfoTreeAnswer.h"
#include "tests/frames/FrameWindowsReset.h"
#include "platform/FileSystem.h"
#include "platform/ForeignPage.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "tests/data/MarketFixtures.h"
#include "tests/support/ServiceAnswerBytes.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::ServiceAnswer;
using Row = std::vector<std::string>;

// Feeds hand-built 3082 answers to HandleInfoTreeAnswer and checks what each leaves behind: the
// left page named after the user's grade, its stamp in the main profile, the InfoTree.ini entries
// and the service table. SetUp sets the grade and writes four small templates, whose markers show
// up filled in the expected page. Deliver packs columns and rows into an answer and counts the
// calls for which the handler returns true. The login values, service table and profile path are
// shared by the process, so they are reset on both sides of a test.
constexpr uint32_t kRoad = 0x40000123;

const Row kColumns = {"l_crc_zx", "l_service_no", "vc_service_name", "l_color", "l_title", "vc_service_site", "vc_link"};

class InfoTreeTest : public marketfixtures::MarketTest {
protected:
    void SetUp() override {
        MarketTest::SetUp();
        ResetDirectoryCachesForTesting();
        // The order matters: the cached directories are dropped, then the program folder is set,
        // and only then is the Setting folder asked for. The profile path and the templates are
        // built from that result.
        SetProgramFolder(home.c_str());
        m_setting = GetDirectory(DIR_SETTING).GetString();
        SetMainProfilePath((m_setting + "CorvelStar.ini").c_str());
        GetLoginValues().Reset();
        GetLoginValues().SetUserGroupText("金牌");
        GetInfoServiceTable().Reset();
        frametest::ResetFrameWindows();
        Write("Main.txt", "<body>@@@Body@@@</body>");
        Write("Item.txt", "@@@Item@@@");
        Write("SubItem.txt", "<a @@@SubItemID@@@ @@@FontColor@@@ @@@LinkURL@@@>@@@SubItem@@@</a>");
        Write("Body.txt", "[@@@Key@@@ @@@Item@@@:@@@SubItem@@@]");
    }
    void TearDown() override {
        GetLoginValues().Reset();
        GetInfoServiceTable().Reset();
        frametest::ResetFrameWindows();
        SetMainProfilePath("CorvelStar.ini");
        ResetDirectoryCachesForTesting();
        MarketTest::TearDown();
    }
    void Write(const std::string& name, const std::string& text) {
        testsupport::WriteFileBytes(path::ToNative(m_setting + name), text);
    }
    std::string Page(const char* grade = "金牌") {
        const std::string path = m_setting + grade + "leftinfo.htm";
        // The marker keeps a page that was never written apart from one written empty.
        return files::IsFile(path.c_str()) ? testsupport::ReadFileBytes(path::ToNative(path)) : "(none)";
    }
    std::string Stamp() {
        return GetPrivateProfileCString("LastUpdated", "金牌leftinfo.htm", "", GetMainProfilePath()).GetString();
    }
    // A 3082 answer of the rows under the columns, keyed to the road.
    void Deliver(const Row& columns, const std::vector<Row>& rows, bool badCheck = false, uint32_t key = 0) {
        ServiceAnswer service;
        // The fields run flat: the two counts, the column names, then the cells row by row. Seven
        // columns and six rows give "7", "6", 7 names and 42 cells, so each row must have as many
        // cells as there are columns.
        service.fields = {std::to_string(columns.size()), std::to_string(rows.size())};
        service.fields.insert(service.fields.end(), columns.begin(), columns.end());
        for (const Row& row : rows) service.fields.insert(service.fields.end(), row.begin(), row.end());
        service.badCheck = badCheck;
        const std::string body = service.Bytes();
        // The header takes 20 bytes, with the type at 0, the owner key at 4 and the body length at
        // 16. The body follows directly.
        std::string answer(20, '\0');
        const uint16_t type = 3082;
        // A key of 0 stands for the road itself. Another value makes an answer whose owner differs
        // from the road the handler is called with.
        const uint32_t owner = key ? key : kRoad;
        const int32_t length = static_cast<int32_t>(body.size());
        std::memcpy(answer.data(), &type, 2);
        std::memcpy(answer.data() + 4, &owner, 4);
        std::memcpy(answer.data() + 16, &length, 4);
        answer += body;
        CommNotify record;
        if (HandleInfoTreeAnswer(kRoad, 3082, &record, reinterpret_cast<const BYTE*>(answer.data()),
                                 static_cast<int>(answer.size())))
            ++m_notices;
    }
    // Groups have a one-letter site code and services a longer one starting with it, so A01 falls
    // under A, while Z01 has no group. Colours are numbers with red in the low byte: 255 becomes
    // #FF0000 and 16711680, which is 0xFF0000, becomes #0000FF. The empty link of 交易所 turns into
    // about:blank.
    std::vector<Row> Rows(const std::string& stamp) {
        return {
            {stamp, "1", "资讯", "0", "1", "A", ""},
            {stamp, "2", "空组", "0", "1", "B", ""},
            {stamp, "3", "公告", "0", "1", "C", ""},
            {stamp, "11", "要闻", "255", "1", "A01", "http://n/"},
            {stamp, "99", "孤儿", "0", "1", "Z01", ""},
            {stamp, "31", "交易所", "16711680", "0", "C01", ""},
        };
    }
    std::string m_setting;
    int m_notices = 0;  // +110 notices due
};

TEST_F(InfoTreeTest, ListBuildsPageTreeAndCatalogue) {
    Deliver(kColumns, Rows("77"));
    // Group 空组 has no services: no item and no key number; 孤儿's group
    // code has no group row.
    // The page is made from the server's cells: it is foreign.
    EXPECT_EQ(foreignpage::Mark("<body>[KeyId0 资讯:<a 11 #FF0000 http://n/>要闻</a>\r\n]\r\n"
                                "[KeyId1 公告:<a 31 #0000FF about:blank>交易所</a>\r\n]\r\n</body>"),
              Page());
    EXPECT_EQ("77", Stamp());
    EXPECT_EQ("11\\11;11\\%s", std::string(GetPrivateProfileCString("_系统信息_", "要闻", "",
                                                                      (m_setting + "InfoTree.ini").c_str()).GetString()));
    const InfoServiceRecord* service = GetInfoServiceTable().FindServiceRecord("要闻");
    ASSERT_NE(nullptr, service);
    EXPECT_EQ(11, service->m_number);
    EXPECT_EQ("http://n/", service->m_link);
    EXPECT_EQ("交易所", GetInfoServiceTable().ServiceName("31"));
    EXPECT_EQ(nullptr, GetInfoServiceTable().FindServiceRecord("孤儿"));
    // The catalogue counts 空组 as a group although the page leaves it out.
    EXPECT_EQ(3u, GetInfoServiceTable().GroupCount());
    EXPECT_EQ(1, m_notices);
}

TEST_F(InfoTreeTest, UnchangedListChangesNothing) {
    Deliver(kColumns, Rows("77"));
    const std::string page = Page();
    // A stamp of "-1" reports an unchanged list, so the missing columns do no harm here. The
    // notice is still due, which makes two.
    Deliver({"l_crc_zx", "vc_service_name"}, {{"-1", ""}});
    EXPECT_EQ(page, Page());
    EXPECT_EQ("77", Stamp());
    EXPECT_NE(nullptr, GetInfoServiceTable().FindServiceRecord("要闻"));
    EXPECT_EQ(2, m_notices);
}

TEST_F(InfoTreeTest, RefusedListsLeaveThePage) {
    Write("金牌leftinfo.htm", "old");
    Deliver(kColumns, Rows("77"), /*badCheck=*/true);
    EXPECT_EQ("old", Page());
    EXPECT_EQ(1, m_notices);  // the notice still goes
    // An answer with another owner key is ignored altogether, so unlike the bad check above it
    // does not even raise the notice count.
    Deliver(kColumns, Rows("77"), false, /*key=*/0x7777);
    EXPECT_EQ("old", Page());
    EXPECT_EQ(1, m_notices);
    // A required column missing clears the catalogue and keeps the page.
    GetInfoServiceTable().SetServiceRecord("x", {});
    Deliver({"l_crc_zx", "vc_service_name"}, {{"78", "x"}});
    EXPECT_EQ("old", Page());
    EXPECT_EQ(0u, GetInfoServiceTable().ServiceCount());
}

TEST_F(InfoTreeTest, GradeDecidesThePage) {
    GetLoginValues().SetUserGroupText("");
    Deliver(kColumns, Rows("77"));
    // With an empty grade the file name is just leftinfo.htm, and the page holds the refusal text
    // instead of the list.
    EXPECT_EQ(foreignpage::Mark("您没有申请任何Sorvik等级，无法浏览资讯内容。"), Page(""));
    // A grade that is no plain file name writes no page anywhere.
    for (const char* grade : {"../up", "a\\b", "c:"}) {
        GetLoginValues().SetUserGroupText(grade);
        Deliver(kColumns, Rows("77"));
    }
    // The grade is put in front of the file name, so "../up" would lead out of the Setting folder
    // to this place in the program folder.
    EXPECT_FALSE(files::IsFile((home + "upleftinfo.htm").c_str()));
    EXPECT_EQ("(none)", Page("a/b"));
    EXPECT_EQ("(none)", Page("c:"));
}

}  // namespace
