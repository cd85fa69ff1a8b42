/*
 * Converts bar dates to seconds, appends to the error log, judges the age of pop-up records, and
 * moves objects between files and memory. Most functions stand alone; what they share is the
 * timeutil clock and, for pop-up records, the environment's name map. Serialization passes through
 * a memory file in both directions, so the object never works on the disk file directly.
 */
#include "app/EnvironmentServices.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "app/DirectoryTable.h"
#include "app/MainProfile.h"
#include "app/Environment.h"
#include "app/NameTables.h"
#include "app/ProfileHelpers.h"
#include "app/StockCode.h"
#include "app/SystemUtils.h"
#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/Object.h"
#include "platform/Profile.h"
#include "platform/Time.h"

namespace {
constexpr const char* kErrorLogName = "error.dat";
constexpr const char* kEntryEnd = "\\r\\n";  // four characters, as text

struct BarFields {
    int year, month, day, hour, minute;
};

// tm_year counts from 1900; 1970 stands in when the local time cannot be had.
int CurrentYear() {
    std::tm now{};
    return timeutil::ToLocal(timeutil::NowSeconds(), now) ? now.tm_year + 1900 : 1970;
}

// mmddhhmm of the low eight digits.
BarFields MonthDayTime(int year, int64_t rest) {
    return {year, static_cast<int>(rest / 1000000), static_cast<int>(rest / 10000 % 100),
            static_cast<int>(rest / 100 % 100), static_cast<int>(rest % 100)};
}
}  // namespace

void WriteErrorLog(const char* bytes, int length) {
    if (length < 1 || !bytes) return;
    const CString path = GetAppDirectory() + kErrorLogName;
    CFile file;
    // The existing file is tried first because creating would empty it; creation is only the
    // fallback.
    if (!file.Open(path.GetString(), CFile::modeReadWrite | CFile::shareDenyNone | CFile::typeText) &&
        !file.Open(path.GetString(), CFile::modeCreate | CFile::modeReadWrite | CFile::typeText))
        return;
    std::tm now{};
    timeutil::ToLocal(timeutil::NowSeconds(), now);
    char head[32];
    // Day 5 at 14:03:09 gives "***05140309***", 14 characters, well inside the buffer.
    const int headLength = std::snprintf(head, sizeof head, "***%02d%02d%02d%02d***", now.tm_mday, now.tm_hour,
                                         now.tm_min, now.tm_sec);
    std::string entry(head, static_cast<size_t>(headLength));
    entry.append(bytes, static_cast<size_t>(length));
    entry += kEntryEnd;
    // A freshly opened file is positioned at its start, so without this the entry would overwrite
    // the oldest ones.
    file.SeekToEnd();
    file.Write(entry.data(), static_cast<UINT>(entry.size()));
}

// The digit count and the leading part choose the form. 20240315 has 2024 in front and is a date
// at midnight; 3151430 gives only 315, so it is 15 March 14:30 of this year. An mmddhhmm value
// reaches at most 1231 there, so the two cannot collide. The longer 3403151430 splits into 34 +
// 1990 = 2024 and the same month, day and time.
int64_t CEnvironment::BarTimeToTime(int64_t value) const {
    char digits[32];
    const int count = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
    BarFields f{};
    if (count <= 8 && value / 10000 >= 1900)
        f = {static_cast<int>(value / 10000), static_cast<int>(value / 100 % 100), static_cast<int>(value % 100), 0, 0};
    else if (count <= 8)
        f = MonthDayTime(CurrentYear(), value);
    else
        f = MonthDayTime(static_cast<int>(value / 100000000 + 1990), value % 100000000);
    // Only the field ranges are tested here; 31 April passes and is left to the ok flag of
    // FromLocal.
    if (f.day < 1 || f.day > 31 || f.month < 1 || f.month > 12 || f.hour < 0 || f.hour > 23 || f.minute < 0 ||
        f.minute > 59)
        return -1;
    bool ok = false;
    const int64_t seconds = timeutil::FromLocal(f.year, f.month, f.day, f.hour, f.minute, 0, &ok);
    return ok ? seconds : -1;
}

CString& CEnvironment::GetCodeText(CString& text, const StockCode* code) const {
    text = code ? code->GetCode() : CString();
    return text;
}

int CEnvironment::GetFontAddSize(UINT) {
    GetPrivateProfileInt("system", "Font_Add_Size", 4, GetMainProfilePath());
    return 0;
}

CString& GetHelpIdText(CString& text, const char* key) {
    text = GetHelpText(GetDirectory(DIR_SETTING, 0) + "HelpID.cfg", key);
    return text;
}

// Repeats every three numbers, so 4 gives the same mark as 1; a negative n not divisible by 3
// falls to the default.
const char* CEnvironment::GetMarkChar(int n) const {
    switch (n % 3) {
        case 0: return "~";
        case 1: return "`";
        default: return "^";
    }
}

// Needs both the record and its time. Age is cut to whole hours: with one valid day, 23 h 59 min
// counts as 23 and is current, 24 h is not. A time less than an hour ahead is cut to 0 and still
// passes.
BOOL CEnvironment::IsNamedEntryCurrent(const char* name) const {
    const NamedPopupRecord* record = m_nameMap.Find(name);
    const int64_t* stamped = m_nameMap.FindTime(name);
    if (!record || !stamped) return FALSE;
    const int64_t ageHours = (timeutil::NowSeconds() - *stamped) / 3600;
    if (ageHours < 0) return FALSE;
    return ageHours < 24LL * record->m_nValidDays ? TRUE : FALSE;
}

BOOL CEnvironment::SerializeToFile(UINT mode, CObject* object, const char* file) {
    if (!object || !file || !*file) return FALSE;
    if (mode & CArchive::load) {
        std::string bytes;
        if (!files::ReadAll(file, bytes)) return FALSE;
        CMemFile memory(std::move(bytes));
        // A failure can come midway, so after FALSE the object may be partly loaded.
        try {
            CArchive ar(&memory, CArchive::load);
            object->Serialize(ar);
        } catch (const std::exception&) {
            return FALSE;
        }
        return TRUE;
    }
    // Stored whole into memory first, then put in place in one step: a
    // failure leaves the old file as it was.
    CMemFile memory;
    // The archive ends with this block, before the memory file's length is taken below.
    try {
        CArchive ar(&memory, CArchive::store);
        object->Serialize(ar);
    } catch (const std::exception&) {
        return FALSE;
    }
    std::string bytes(static_cast<size_t>(memory.GetLength()), '\0');
    memory.SeekToBegin();
    memory.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return atomicfile::WriteFile(file, bytes) ? TRUE : FALSE;
}

// The :: picks the free function; without it the member would call itself endlessly.
const char* CEnvironment::GetWeekdayName(int index) const { return ::GetWeekdayName(index); }

CFont* CEnvironment::CreateFontObject(const char* faceName, int size, int flags) const {
    return ::CreateFontObject(faceName, size, flags);
}
