// Which link may deliver a file answer: the login link takes every file,
// another link only the types it asked for while their answers are due.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/DeliveryTable.h"
#include "app/DirectoryTable.h"
#include "app/RunLog.h"
#include "comm/LinkAsks.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"

namespace {

std::vector<BYTE> Request(WORD type, size_t size = 20) {
    std::vector<BYTE> packet(size, 0);
    StoreUnaligned<WORD>(packet.data(), type);
    return packet;
}

// A multi-request of the members, each behind a sub-header when asked.
std::vector<BYTE> Multi(const std::vector<std::vector<BYTE>>& members, bool subHeaders) {
    std::vector<BYTE> packet(18 + 2 * members.size(), 0);
    StoreUnaligned<WORD>(packet.data(), 0x8FFE);
    StoreUnaligned<int16_t>(packet.data() + 16, static_cast<int16_t>(members.size()));
    for (size_t i = 0; i < members.size(); ++i) {
        std::vector<BYTE> member;
        if (subHeaders) {
            member = Request(0x0904, 16);
            StoreUnaligned<DWORD>(member.data() + 4, static_cast<DWORD>(members[i].size()));
        }
        member.insert(member.end(), members[i].begin(), members[i].end());
        StoreUnaligned<int16_t>(packet.data() + 18 + 2 * i, static_cast<int16_t>(member.size()));
        packet.insert(packet.end(), member.begin(), member.end());
    }
    return packet;
}

std::vector<BYTE> EndMarker() { return Request(linkasks::kBatchEndType, linkasks::kBatchEndSize); }

void Send(DWORD link, const std::vector<BYTE>& bytes) { linkasks::NoteSent(link, bytes.data(), bytes.size()); }

bool Takes(DWORD link, const std::vector<BYTE>& answer, bool loginLink = false) {
    return linkasks::MayTakeFileAnswer(link, answer.data(), answer.size(), loginLink);
}

class LinkAsksTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (DWORD link : {11u, 12u, 13u}) linkasks::Forget(link);
    }
};

TEST_F(LinkAsksTest, ALinkTakesTheFileTypesItAskedInAnyLayout) {
    Send(11, Request(2056));
    Send(12, Multi({Request(0x0201), Request(0x0505), Request(2054)}, false));
    Send(13, Multi({Request(1800), Request(2049)}, true));
    struct Case {
        DWORD link;
        WORD type;
        bool taken;
    };
    for (const Case& c : {Case{11, 2056, true}, Case{11, 2054, false}, Case{12, 0x0505, true}, Case{12, 2054, true},
                          Case{12, 2056, false}, Case{13, 1800, true}, Case{13, 2049, true}, Case{13, 0x0505, false},
                          Case{14, 2056, false}}) {
        SCOPED_TRACE(std::to_string(c.link) + " " + std::to_string(c.type));
        EXPECT_EQ(Takes(c.link, Request(c.type, 300)), c.taken);
        EXPECT_TRUE(Takes(c.link, Request(c.type, 300), true)) << "the login link takes every file";
    }
    // Answers that carry no file are no business of the rule; the block
    // file answer 1032 is a file only under its key.
    EXPECT_TRUE(Takes(14, Request(0x0201, 300)));
    std::vector<BYTE> block = Request(1032, 300);
    EXPECT_TRUE(Takes(14, block));
    StoreUnaligned<int32_t>(block.data() + 4, linkasks::kBlockFileKey);
    EXPECT_FALSE(Takes(14, block));
}

TEST_F(LinkAsksTest, ASideLinksAsksEndWithItsAnsweredBatchOrTheLink) {
    Send(11, Multi({Request(2056)}, false));
    Send(11, EndMarker());
    Send(11, Multi({Request(0x0505)}, false));
    Send(11, EndMarker());
    EXPECT_TRUE(linkasks::Asked(11, 2056));
    EXPECT_TRUE(linkasks::Asked(11, 0x0505));
    linkasks::NoteBatchAnswered(11);  // the first batch's marker came back
    EXPECT_FALSE(linkasks::Asked(11, 2056)) << "a later push of the same type is not taken";
    EXPECT_TRUE(linkasks::Asked(11, 0x0505));
    linkasks::NoteBatchAnswered(11);
    linkasks::NoteBatchAnswered(11);  // one marker too many changes nothing
    EXPECT_FALSE(linkasks::Asked(11, 0x0505));
    Send(11, Request(2054));
    EXPECT_TRUE(linkasks::Asked(11, 2054));
    linkasks::Forget(11);
    EXPECT_FALSE(linkasks::Asked(11, 2054));
}

TEST_F(LinkAsksTest, TruncatedOrLyingMultiRequestsNoteOnlyWhatTheyHold) {
    std::vector<BYTE> multi = Multi({Request(2056), Request(2054)}, false);
    multi.resize(multi.size() - 4);  // the second member cut short
    Send(11, multi);
    EXPECT_TRUE(linkasks::Asked(11, 2056));
    EXPECT_FALSE(linkasks::Asked(11, 2054));
    std::vector<BYTE> lying = Multi({Request(2056)}, false);
    StoreUnaligned<int16_t>(lying.data() + 16, 3000);  // a count far past the bytes
    Send(12, lying);
    EXPECT_FALSE(linkasks::Asked(12, 2056));
    Send(13, std::vector<BYTE>(1, 0x08));
    EXPECT_FALSE(linkasks::Asked(13, 0x08));
}

TEST_F(LinkAsksTest, ARefusalWritesItsRunLogLine) {
    CloseRunLog();  // an earlier case's log stays open in that case's folder
    EXPECT_FALSE(Takes(12, Request(2056, 300)));
    std::string log;
    CloseRunLog();
    files::ReadAll(std::string((GetDirectory(DIR_SETTING) + "runlog.dat").GetString()), log);
    EXPECT_NE(log.find("file answer refused (answer 2056)"), std::string::npos) << log;
}

}  // namespace

// The table and the link rule name one family: every wire answer type that
// may write a file is one the link rule treats as a file answer.
TEST(LinkAsksTable, EveryAnswerTypeOfTheTableIsAFileAnswerOfTheLinkRule) {
    const std::set<int> roads = {delivery::kUnpackedBlockPackage, delivery::kUpgradeDownload,
                                 delivery::kPageDownload, delivery::kInfoPromptDownload,
                                 delivery::kNamedDownload};
    for (const delivery::Row& row : delivery::Table()) {
        if (roads.count(row.answerType)) continue;
        EXPECT_TRUE(linkasks::IsFileAnswerType(static_cast<WORD>(row.answerType)))
            << row.answerType << " " << row.folder << "\\" << row.pattern;
    }
}
