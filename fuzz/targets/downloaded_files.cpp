// File answers 0x0501-0x0505 filed by the local store: the sent name is
// reduced to a path inside its folder, the folder is chosen by type and
// name (the stock's information folder, the user's, Setting, the download
// folder, the trading program's), and the system files go on to their
// readers: the finance and ex-rights maps, the block package's installer
// (once both of its halves have come) and the trading program's code file.
// Whatever the answer says, nothing is written outside the program folder.
//
// Input: byte 0 picks the type, byte 1 a name from the table below (or,
// from the table's size on, keeps the name the answer carries; its high bit
// makes the data length the exact rest), byte 2 below 5 plants that stock
// of the small market at offset 8; the answer follows from byte 3.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/StockCode.h"
#include "data/CVqDisk.h"
#include "data/SysBlockInstaller.h"
#include "fuzz/FuzzMarket.h"
#include "fuzz/FuzzTarget.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kNames[] = {
    "sysblock.ini", "sysblock.dat",     "SYSBLOCK.Blk",       "monicodedata.dat", "curfinance.fin", "exright.dat",
    "hkstatic.dat", "clientversion.ini", "welcome.htm",       "help.chm",         "a\\b\\c.cfg",    "news.txt",
    "..\\up.cfg",   "/root.ini",         "c:\\drive.ini",     "x\\..\\y.ini",     "AmberladList.ini",
};
constexpr size_t kNameCount = std::size(kNames);

constexpr int kNameOffset = 224;
constexpr int kNameSize = 192;
constexpr int kLengthOffset = 416;
constexpr int kDataOffset = 420;

const std::string& ProgramFolder() {
    static const std::string folder = fuzz::ScratchFolder() + "program/";
    return folder;
}

std::set<std::string> EntriesOf(const std::string& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.insert(it->path().filename().string());
    return names;
}

// The files written under the program folder whose name (last component)
// has the title "sysblock": the halves of the block package.
int SysBlockHalves() {
    int halves = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(ProgramFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        if (name.rfind("sysblock.", 0) != 0 || name.find('.', 9) != std::string::npos) continue;
        halves |= name == "sysblock.ini" ? 0x100 : 0x001;
    }
    return halves;
}

// The installs run on a thread of their own: each one the answers may have
// started ends before the folder is emptied for the next input.
void AwaitInstalls(int halves) {
    static int package = 0;
    static int started = 0;
    package |= halves;
    if (package != 0x101) return;
    package = 0;
    ++started;
    for (int wait = 0; wait < 2000 && GetFinishedSysBlockInstalls() < started; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    started = GetFinishedSysBlockInstalls();
}

void ResetProgramFolder() {
    std::error_code ec;
    fs::remove_all(ProgramFolder(), ec);
    for (const char* folder : {"Setting", "data", "InitDat", "FenshiDat"}) fs::create_directories(ProgramFolder() + folder);
}

}  // namespace

int FuzzOne(const uint8_t* data, size_t size) {
    FUZZ_CHECK(fuzz::InstallMarket());
    if (size < 3 || size > (1u << 20)) return 0;
    static const std::set<std::string> outside = [] {
        ResetProgramFolder();
        SetProgramFolder(ProgramFolder().c_str());
        return EntriesOf(fuzz::ScratchFolder());
    }();

    std::vector<uint8_t> answer(data + 3, data + size);
    answer.resize(std::max<size_t>(answer.size(), 2));
    const uint16_t type = static_cast<uint16_t>(0x0501 + data[0] % 5);
    std::memcpy(answer.data(), &type, sizeof type);
    const size_t choice = data[1] & 0x7F;
    if (choice < kNameCount && answer.size() >= kNameOffset + kNameSize) {
        std::memset(answer.data() + kNameOffset, 0, kNameSize);
        std::memcpy(answer.data() + kNameOffset, kNames[choice], std::strlen(kNames[choice]));
    }
    if ((data[1] & 0x80) && answer.size() >= kDataOffset) {
        const int32_t rest = static_cast<int32_t>(answer.size() - kDataOffset);
        std::memcpy(answer.data() + kLengthOffset, &rest, sizeof rest);
    }
    if (data[2] < 5 && answer.size() >= 16) {
        StockCode code{};
        code.m_wMarket = static_cast<uint16_t>(data[2] < 3 ? 0x1101 : 0x1102);
        code.SetCodeText(std::to_string(600000 + data[2]));
        std::memcpy(answer.data() + 8, &code, sizeof code);
    }

    CVqDisk store;
    store.StoreDownloadedFile(answer.data(), static_cast<int>(answer.size()));
    // Only file answers 0x0505 count towards the block package.
    AwaitInstalls(type == 0x0505 ? SysBlockHalves() : 0);
    // Nothing was written beside the program folder.
    FUZZ_CHECK(EntriesOf(fuzz::ScratchFolder()) == outside);
    fuzz::ReadEverySlot();
    ResetProgramFolder();
    return 0;
}
