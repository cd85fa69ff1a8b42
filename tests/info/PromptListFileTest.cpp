// Reading the information pop-up ring: whole records and damaged heads.
#include "info/PromptListFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/TextEncoding.h"
#include "platform/ByteReader.h"
#include "tests/support/TestSupport.h"

namespace {

std::string Slot(int key, int service, const char* title) {
    InfoPromptRecord r;
    std::strncpy(reinterpret_cast<char*>(r.bytes + 95), title, 63);
    StoreUnaligned<int32_t>(r.bytes + 283, service);
    std::memset(r.bytes + InfoPromptRecord::kSize - 4, 0x7F, 4);  // the record's last bytes are used too
    return std::to_string(key) + "=" + EncodeNibbleLetters(r.bytes, InfoPromptRecord::kSize).str() + "\r\n";
}

}  // namespace

TEST(PromptListFileTest, AWholeRecordIsReadIntoItsOwnBytes) {
    const std::string file = testsupport::MakeScratchDir("promptlist") + "PrompList.dat";
    testsupport::WriteFileBytes(file, "[PROMP]\r\nLISTCOUNT=20\r\nLIST=1\r\n" + Slot(0, 7, "标题"));
    const auto records = ReadPromptList(file.c_str());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->Title(), CString("标题"));
    EXPECT_EQ(records[0]->Service(), 7);
    EXPECT_EQ(records[0]->bytes[InfoPromptRecord::kSize - 1], 0x7F);
}

TEST(PromptListFileTest, ADamagedHeadVisitsABoundedRing) {
    // A capacity of two thousand million: the slots past the bound are not
    // visited, those below it are.
    const std::string file = testsupport::MakeScratchDir("promptlist") + "PrompList.dat";
    testsupport::WriteFileBytes(file, "[PROMP]\r\nLISTCOUNT=2000000000\r\nLIST=1999999999\r\n" + Slot(0, 1, "a") +
                                          Slot(kMaxPromptSlots - 1, 2, "b") + Slot(1999999998, 3, "c"));
    const auto records = ReadPromptList(file.c_str());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->Service(), 2);
    EXPECT_EQ(records[1]->Service(), 1);
}
