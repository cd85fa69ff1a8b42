/*
 * Covers the install of a finance history package into one file per stock code. A test builds the
 * package in memory, writes it where the job record points, runs InstallPackage and checks the
 * message, the files in the history folder and the stamp kept in the main profile. Records are 486
 * bytes long and stand behind a 16-byte head. The new files are made in a folder of their own that
 * then replaces the old one, so the tests also check what became of the earlier history.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/MainProfile.h"
#include "data/FinanceHistoryStore.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "tests/support/TestSupport.h"

namespace {

std::string WithoutSlash(const CString& folder) {
    std::string s = folder.str();
    while (!s.empty() && (s.back() == '\\' || s.back() == '/')) s.pop_back();
    return s;
}

// The values are all the same, so two records of one code and date can be told apart by their
// value. At most six characters of the code are copied, and a shorter code is followed by zeros.
FinanceHistoryRecord Record(const char* code, int32_t date, int32_t stamp, float value = 1.0f) {
    FinanceHistoryRecord r{};
    std::memcpy(r.m_szCode, code, std::min<size_t>(6, std::strlen(code)));
    r.m_nReportDate = date;
    r.m_nStamp = stamp;
    for (int i = 0; i < kFinanceHistoryValueCount; ++i)
        std::memcpy(reinterpret_cast<char*>(r.m_fValues) + i * sizeof value, &value, sizeof value);
    return r;
}

std::string Bytes(const FinanceHistoryRecord& r) { return std::string(reinterpret_cast<const char*>(&r), sizeof r); }

// The head is four 32-bit words, with the type first and the version third. The tail adds bytes
// behind the last record, such as a piece too short to be one.
std::string Package(uint32_t type, uint32_t version, const std::vector<FinanceHistoryRecord>& records,
                    const std::string& tail = "") {
    std::string out;
    for (uint32_t word : {type, 0u, version, 0u}) out.append(reinterpret_cast<const char*>(&word), 4);
    for (const auto& r : records) out += Bytes(r);
    return out + tail;
}

// Records every progress notice; stops the job (flag 0) at a position.
class RecordingWindow : public InstallNotifyWindow {
public:
    LRESULT SendInstallMessage(WPARAM wParam, LPARAM lParam) override {
        const auto* p = reinterpret_cast<const InstallProgress*>(lParam);
        EXPECT_EQ(wParam, kInstallProgressNotice);
        EXPECT_EQ(p->m_nKind, 5);
        EXPECT_EQ(p->m_wFlag, 2);
        positions.push_back(p->m_nPosition);
        // This runs within InstallPackage, so the flag is already 0 when the install decides
        // whether to go on to the next record. It matters only where the test passed the flag to
        // Install.
        if (p->m_nPosition == stopAt) flag = 0;
        return 0;
    }
    std::vector<LONG> positions;
    // No notice has position -1, so an install is not stopped unless a test sets this.
    LONG stopAt = -1;
    std::atomic<int> flag{1};
};

class FinanceHistoryStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::MakeScratchDir("hisfinance");
        // Must come before the GetDirectory calls below, whose paths have to lie in this scratch
        // folder.
        SetProgramFolder(dir.c_str());
        testsupport::WriteFileBytes(dir + "Setting/CorvelStar.ini", "");
        SetMainProfilePath(GetDirectory(DIR_SETTING) + "CorvelStar.ini");
        job.m_pNotifyWnd = &window;
        job.m_strPath = GetDirectory(DIR_SETTING) + "hisfinance.dat";
    }
    std::string Data(const char* file) const { return dir + "FinancialData/" + file; }
    void WritePackage(const std::string& bytes) { testsupport::WriteFileBytes(dir + "Setting/hisfinance.dat", bytes); }
    int Stamp() const {
        // -1 stands for no stamp stored.
        return static_cast<int>(GetPrivateProfileInt("LastUpdated", "hisfinance.dat", -1, GetMainProfilePath()));
    }
    CString Install(const std::atomic<int>* flag = nullptr) {
        // A new store for each install, so no open file is carried from one to the next.
        CFinanceHistoryStore store;
        CString result;
        store.InstallPackage(result, job, flag);
        return result;
    }
    CString Folder() const { return GetFinanceHistoryPath(nullptr); }

    std::string dir;
    RecordingWindow window;
    InstallJobRecord job;
};

TEST_F(FinanceHistoryStoreTest, PackageHeadsAreAcceptedByTypeOrVersionAndTrailingBytesIgnored) {
    const std::vector<FinanceHistoryRecord> records = {Record("600000", 20050331, 5), Record("000001", 20050331, 7),
                                                       Record("600000", 20050630, 6)};
    // Type 20040401 passes even with version 7, and version 2 passes even with type 1. The last
    // case has neither and is refused before any progress notice.
    struct Case { uint32_t type, version; bool installs; } cases[] = {
        {20040401, 7, true}, {1, 2, true}, {1, 3, false}};
    for (const Case& c : cases) {
        DeleteDirectoryTree(Folder());
        WritePackage(Package(c.type, c.version, records, std::string(100, 'x')));
        window.positions.clear();
        const CString result = Install();
        if (!c.installs) {
            EXPECT_EQ(result, CString("试图安装错误类型(或版本)的数据文件,\t\t\t\t\t\t\t\t  失败!\r\n文件类型:1 版本:3"));
            EXPECT_TRUE(window.positions.empty());
            continue;
        }
        CString expected;
        expected.Format("成功安装了3个数据,请到%s查看安装结果", Folder().GetString());
        EXPECT_EQ(result, expected) << c.type;
        // Positions count record bytes without the head: one notice before the first record and
        // one after each, ending at 3 * 486 = 1458. The 100 trailing bytes are not counted.
        EXPECT_EQ(window.positions, (std::vector<LONG>{0, 486, 972, 1458}));
        EXPECT_EQ(testsupport::ReadFileBytes(Data("600000.dat")), Bytes(records[0]) + Bytes(records[2]));
        EXPECT_EQ(testsupport::ReadFileBytes(Data("000001.dat")), Bytes(records[1]));
        // The highest stamp in the package is stored, not the 6 of its last record.
        EXPECT_EQ(Stamp(), 7);
    }
}

TEST_F(FinanceHistoryStoreTest, RefusedPackagesLeaveTheHistoryAlone) {
    testsupport::WriteFileBytes(Data("600000.dat"), Bytes(Record("600000", 20040101, 1)));
    // The second file holds just the type, 20040401 with its low byte first. It is refused
    // although the type is right, because the head is cut short, and the message gives the version
    // as 0.
    struct Case { const char* bytes; size_t size; const char* text; } cases[] = {
        {nullptr, 0, "无法打开指定的文件，请确定文件是否存在或是否有足够的访问权限！"},
        {"\xD1\xCA\x31\x01", 4, "试图安装错误类型(或版本)的数据文件,\t\t\t\t\t\t\t\t  失败!\r\n文件类型:20040401 版本:0"},
    };
    for (const Case& c : cases) {
        files::DeleteFile(job.m_strPath.str());
        if (c.bytes) WritePackage(std::string(c.bytes, c.size));
        EXPECT_EQ(Install(), CString(c.text));
    }
    // 485 bytes behind a valid head are one short of a record, which counts as no data.
    WritePackage(Package(20040401, 2, {}, std::string(485, 'x')));
    EXPECT_EQ(Install(), CString("试图安装没有数据的文件,失败!"));
    EXPECT_EQ(testsupport::ReadFileBytes(Data("600000.dat")).size(), 486u);
}

TEST_F(FinanceHistoryStoreTest, RecordsOfADateAreReplacedOnlyByANewerStampAndEmptyOrUnsafeOnesSkipped) {
    const FinanceHistoryRecord older = Record("600001", 20051231, 9, 1.0f);
    const FinanceHistoryRecord sameStamp = Record("600001", 20051231, 9, 2.0f);
    const FinanceHistoryRecord newer = Record("600001", 20051231, 10, 3.0f);
    // Of the three records for 600001 on one date, the one with stamp 10 is left. The other three
    // leave no file: values of 0.0004 count as empty, and "../x" and "" are not accepted as file
    // names.
    WritePackage(Package(20040401, 2,
                         {older, sameStamp, Record("600002", 20051231, 50, 0.0004f), Record("../x", 20051231, 50),
                          Record("", 20051231, 50), newer}));
    Install();
    EXPECT_EQ(testsupport::ReadFileBytes(Data("600001.dat")), Bytes(newer));
    EXPECT_FALSE(files::Exists(GetFinanceHistoryPath("600002").str()));
    EXPECT_EQ(files::List(Folder().str()).size(), 1u);
    // The skipped records carry stamp 50, so a 10 here shows that they do not raise the stored
    // stamp.
    EXPECT_EQ(Stamp(), 10);
}

TEST_F(FinanceHistoryStoreTest, AUserStopSwapsInWhatWasDoneOrKeepsTheOldHistoryWhenNothingWas) {
    testsupport::WriteFileBytes(Data("999999.dat"), Bytes(Record("999999", 20040101, 1)));
    WritePackage(Package(20040401, 2,
                         {Record("600000", 20050331, 1), Record("600001", 20050331, 2), Record("600002", 20050331, 3)}));
    // Position 0 is reported before any record is written, so there is nothing to swap in.
    window.stopAt = 0;
    EXPECT_EQ(Install(&window.flag), CString("被用户强制终止, 没有安装任何数据!"));
    EXPECT_TRUE(files::Exists(GetFinanceHistoryPath("999999").str()));

    // The first run left the flag at 0, which would stop the second one as well.
    window.flag = 1;
    // 972 is reported after the second record. The new folder holds just those two stocks, so
    // 999999 goes with the old one, and the stamp is the 2 of the last record written.
    window.stopAt = 2 * 486;
    CString expected;
    expected.Format("被用户强制终止,但已成功安装了2个数据,请到%s查看安装结果\r\n\r\n", Folder().GetString());
    EXPECT_EQ(Install(&window.flag), expected);
    EXPECT_TRUE(files::Exists(GetFinanceHistoryPath("600001").str()));
    EXPECT_FALSE(files::Exists(GetFinanceHistoryPath("600002").str()));
    EXPECT_FALSE(files::Exists(GetFinanceHistoryPath("999999").str()));
    EXPECT_EQ(Stamp(), 2);
}

TEST_F(FinanceHistoryStoreTest, AFailedInstallKeepsTheOldFolderAndStamp) {
    testsupport::WriteFileBytes(Data("999999.dat"), Bytes(Record("999999", 20040101, 1)));
    WritePrivateProfileString("LastUpdated", "hisfinance.dat", "44", GetMainProfilePath());
    // The staging folder cannot be made where a file stands in its way.
    testsupport::WriteFileBytes(dir + "FinancialData.new", "blocker");
    // Stamp 90 is newer than the stored 44, so finding 44 afterwards shows that a failed install
    // does not touch it.
    WritePackage(Package(20040401, 2, {Record("600000", 20050331, 90)}));
    EXPECT_EQ(Install(), CString("安装失败！"));
    EXPECT_TRUE(files::Exists(GetFinanceHistoryPath("999999").str()));
    EXPECT_EQ(Stamp(), 44);
}

TEST_F(FinanceHistoryStoreTest, OpenFilesAreBoundedWithoutLosingRecords) {
    // WriteRecords is called directly here, without InstallPackage, so the test makes the folder
    // itself.
    files::CreateFolderTree(WithoutSlash(Folder()));
    // Two open files for five codes force the store to close some while it still has records to
    // write.
    CFinanceHistoryStore store(2);
    std::vector<FinanceHistoryRecord> records;
    // The records come in pairs per code with the later date first: 0 and 1 belong to 600000, 8
    // and 9 to 600004.
    for (const char* code : {"600000", "600001", "600002", "600003", "600004"})
        for (int32_t date : {20051231, 20050630}) records.push_back(Record(code, date, 1));
    ASSERT_EQ(store.WriteRecords(records.data(), static_cast<SHORT>(records.size()), false), 1);
    EXPECT_LE(store.GetOpenFileCount(), 2u);
    // Reopened files are not truncated; a date found by search is replaced.
    const FinanceHistoryRecord replacement = Record("600000", 20051231, 2, 5.0f);
    ASSERT_EQ(store.WriteRecords(&replacement, 1, false), 1);
    // Closed before the files are compared, so that everything written has reached them.
    store.CloseAll();
    EXPECT_EQ(testsupport::ReadFileBytes(Data("600000.dat")), Bytes(replacement) + Bytes(records[1]));
    EXPECT_EQ(testsupport::ReadFileBytes(Data("600004.dat")), Bytes(records[8]) + Bytes(records[9]));
    // Zero records, an empty code and a code with a slash are each answered with 0, where a
    // successful write gives 1.
    EXPECT_EQ(store.WriteRecords(records.data(), 0, false), 0);
    CFile* file = nullptr;
    EXPECT_EQ(store.GetFile("", &file), 0);
    EXPECT_EQ(store.GetFile("a/b", &file), 0);
}

}  // namespace
