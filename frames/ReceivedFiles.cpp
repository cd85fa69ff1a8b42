/*
 * Takes server answers that carry files or records apart and stores or applies them.
 * IsReceivedFileAnswer recognises such an answer and HandleReceivedFile picks its handler by type;
 * the handlers cut the body out with BodyAt, or check a record count, before they read on. Files
 * meant to stay are written through the delivery gate under the answer's type, and packages are
 * unpacked through it entry by entry. The package and reference-data handlers store a stamp in the
 * main profile after their work, so an answer dropped early leaves the old stamp. Finance and
 * ex-rights maps are changed under their own locks.
 */
#include "frames/ReceivedFiles.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>

#include "app/DeliveryGate.h"
#include "app/DirectoryTable.h"
#include "app/MainProfile.h"
#include "app/PacketRecords.h"
#include "app/RunLog.h"
#include "app/ServerFileNames.h"
#include "app/StockLabel.h"
#include "app/ui/PluginLibraries.h"
#include "app/ui/PluginRecords.h"
#include "app/ui/ProgramGlobals.h"
#include "comm/CommChannel.h"
#include "comm/CommConnection.h"
#include "comm/CommManager.h"
#include "comm/LinkAsks.h"
#include "controls/OpenPrompt.h"
#include "data/ExRightsMap.h"
#include "data/FinanceMap.h"
#include "data/FinanceMerge.h"
#include "data/LocalCodeTables.h"
#include "data/MarketInfo.h"
#include "data/MarketLock.h"
#include "data/MarketRegistry.h"
#include "frames/FrameCreation.h"
#include "chart/framework/FrameHelpers.h"
#include "platform/AtomicFile.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"
#include "platform/GuiTask.h"
#include "platform/GbkText.h"
#include "platform/HandleRegistry.h"
#include "platform/IniFile.h"
#include "platform/Path.h"
#include "platform/ZipArchive.h"
#include "platform/Profile.h"
#include "platform/TrustedCode.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

namespace {

// The keys below it are file or package names such as curfinance.fin, the values decimal stamps.
constexpr const char* kStampSection = "LastUpdated";
// InfoFileRecord answers.
constexpr int kFileStamp = 16, kFileDirectory = 28, kFilePath = 224, kFilePathSize = 192, kFileLength = 416,
              kFileBody = 420;
// 1800 answers.
constexpr int kExternName = 24, kExternNameSize = 256, kExternLength = 280, kExternBody = 284;
// Seven letters of "DllFile" and three zero bytes, put ahead of the answer's head in a stored
// library.
constexpr int kDllHeadText = 10;
// 1032 block files.
constexpr int kBlockName = 16, kBlockNameSize = 32, kBlockLength = 48, kBlockBody = 52;
// 1029 server settings.
constexpr int kConfigPath = 20, kConfigPathSize = 256, kConfigLength = 276, kConfigBody = 280;
constexpr int kFinanceRecordSize = 168;
// A head starts with the stock code; an event is a 32-bit date and four floats, 4 + 16 = 20 bytes.
constexpr int kExRightsHead = 16, kExRightsEvent = 20;

// The body whose 32-bit length lies at lengthAt and whose bytes follow at
// bodyAt; nullopt-like (null data) when the length does not fit the answer.
struct Body {
    // Points into the answer, so a Body must not outlive that buffer. A body of length 0 still has
    // data and counts as present; handlers that need bytes test size too.
    const char* data = nullptr;
    size_t size = 0;
    explicit operator bool() const { return data != nullptr; }
    std::string_view view() const { return {data, size}; }
};
Body BodyAt(const BYTE* answer, int length, int lengthAt, int bodyAt) {
    // This covers the length field as well, since each pair of offsets used here has it end where
    // the body starts: 416 + 4 = 420, 16 + 4 = 20.
    if (!answer || length < bodyAt) return {};
    const int32_t size = LoadUnaligned<int32_t>(answer + lengthAt);
    // The subtraction cannot overflow, while bodyAt + size could with a huge size. An answer of
    // 500 bytes with its body at 420 takes sizes up to 80; 81 is logged and dropped.
    if (size < 0 || size > length - bodyAt) {
        AppendRunLog(("received file dropped: length " + std::to_string(size) + " past the answer").c_str());
        return {};
    }
    return {reinterpret_cast<const char*>(answer + bodyAt), static_cast<size_t>(size)};
}

std::string FieldText(const BYTE* at, size_t size) {
    const char* text = reinterpret_cast<const char*>(at);
    // A field filled to its last byte has no closing zero; the text then ends with the field.
    return std::string(text, strnlen(text, size));
}

std::string Trim(std::string text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    // Text of nothing but blanks gives an empty string, which also keeps npos out of the
    // arithmetic below.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The last part of a path (after its last '\' or '/', whole characters).
std::string FileNamePart(const std::string& path) {
    size_t start = 0;
    for (size_t i = 0; i < path.size();) {
        const size_t n = gbk::CharLength(path, i);
        // The second byte of a GBK character can have the value of '\', so just a one-byte
        // character counts as a separator. A path that ends in one gives an empty name.
        if (n == 1 && (path[i] == '\\' || path[i] == '/')) start = i + 1;
        i += n;
    }
    return path.substr(start);
}

bool WriteBody(const CString& path, std::string_view body) {
    return atomicfile::WriteFile(path.view(), body);
}

void StoreStamp(const char* key, int32_t stamp) {
    WritePrivateProfileString(kStampSection, key, std::to_string(stamp).c_str(), GetMainProfilePath());
}

void StoreReferenceStamp(const char* key) {
    // The stamp is the date of the Shanghai market. While that is 0 the old stamp stays, so no
    // zero is recorded.
    const int32_t stamp = ReceivedDataStamp();
    if (stamp != 0) StoreStamp(key, stamp);
}

// A received file name as the frame forwards it: the text from the first
// "_" up to the first "." goes (welcome_ABC.htm becomes welcome.htm); a
// name whose "." comes first repeats the text between them.
std::string NormalisedName(const std::string& name) {
    const size_t underscore = name.find('_'), dot = name.find('.');
    // A name without both marks, or starting with one of them, stays as it is. With the "." first,
    // a.b_c has its marks at 1 and 3 and becomes a.b plus .b_c, that is a.b.b_c.
    if (underscore == std::string::npos || dot == std::string::npos || underscore == 0 || dot == 0) return name;
    return name.substr(0, underscore) + name.substr(dot);
}

bool& HkStaticBusy() {
    static bool busy = false;
    return busy;
}

// The server type of the connection an answer came on: a side connection
// names its server class instead (a small number), which stands for its
// channel's type; a record without either (0) takes the type of the
// connection it came on.
DWORD ServerTypeOf(const CommNotify* record) {
    if (!record) return 0;
    CCommManager* manager = GetCommManager();
    const DWORD named = record->m_dwServerType;
    // From 0x100 up the value is a server type already; 1 to 0xFF is a server class and has to be
    // looked up.
    if (named >= 0x100) return named;
    if (named != 0) {
        CCommChannel* channel = nullptr;
        if (manager) manager->GetConnection(static_cast<int>(named), &channel);
        return channel ? static_cast<DWORD>(channel->m_nServerType) : 0;
    }
    // Without a manager or a matching connection the type is 0, which fails the welcome page's
    // test.
    CCommConnection* connection = manager ? manager->FindConnectionByHandle(record->m_hConnection) : nullptr;
    return connection ? connection->Settings().m_dwServerType : 0;
}

void OnConfigFile(const CommNotify* record, const BYTE* answer, int length) {
    if (length < kFileBody) return;
    const std::string name = FileNamePart(FieldText(answer + kFilePath, kFilePathSize));
    const std::string renamed = NormalisedName(name);
    if (renamed != name) {
        // The answer goes on to its receivers under the plain name.
        BYTE* field = const_cast<BYTE*>(answer) + kFilePath;
        // The const is cast away because the receivers read this same buffer. Clearing first
        // leaves no tail of the longer name, and copying at most 191 bytes keeps the closing zero.
        // This happens before the body is checked, so the name is plain even when the body is
        // dropped.
        std::memset(field, 0, kFilePathSize);
        std::memcpy(field, renamed.data(), std::min<size_t>(renamed.size(), kFilePathSize - 1));
    }
    const Body body = BodyAt(answer, length, kFileLength, kFileBody);
    if (!body) return;
    // The comparisons below use the name as it came, not the shortened one.
    const CString received(name.c_str());
    if (received.CompareNoCase("hkstatic.dat") == 0) {
        // A further hkstatic.dat that comes in while one is still being written is dropped.
        if (HkStaticBusy()) return;
        HkStaticBusy() = true;
        delivery::Write(1285, GetDirectory(DIR_SETTING), "hkstatic.dat", body.view());
        HkStaticBusy() = false;
    } else if (received.CompareNoCase(GetWelcomePageName()) == 0) {
        // The mask leaves out the second hex digit and what lies above the third: 0x102 and 0x132
        // pass, 0x202 does not. The string copy adds the closing zero that the body in the answer
        // lacks.
        if ((ServerTypeOf(record) & 0xF0F) == 0x102 && body.size > 0)
            ShowOpenPrompt(std::string(body.view()).c_str(), 1);
    }
}

// Finance (2065) or ex-rights (2067) file: loaded from a private temporary
// copy that goes afterwards.
void OnReferenceFile(WORD type, const BYTE* answer, int length) {
    const Body body = BodyAt(answer, length, kFileLength, kFileBody);
    if (!body || body.size == 0) return;
    const std::string temp = files::MakeTempFile(GetDirectory(DIR_SETTING).str(), "received");
    if (temp.empty()) return;
    // The loaders take a path, so the body has to be a file for a moment.
    if (WriteBody(temp.c_str(), body.view())) {
        const bool finance = type == 2065;
        const int count = finance ? LoadFinanceFile(temp.c_str()) : LoadExRightsFile(temp.c_str());
        // The stamp moves on just when the loader took something; an unusable file leaves the old
        // stamp.
        if (count > 0) StoreReferenceStamp(finance ? "curfinance.fin" : "exright.dat");
    }
    // Also runs after a failed write, since MakeTempFile's name may already exist as a file.
    files::DeleteFile(temp);
}

// Unpacks the archive written at archive into folder, one entry at a time,
// each through the delivery gate under the answer's type: an entry the
// table does not name, or one larger than what the server may still
// deliver, is refused before it is inflated; an entry that does not read as
// its kind is refused when written. Each refusal is logged and the entry
// left out. The number of entries written, -1 when the archive cannot be
// read; refused tells whether the gate refused any.
int Unpack(int type, const CString& archive, const CString& folder, bool* refused) {
    std::string error;
    *refused = false;
    int written = 0;
    // Asked with an entry's name and size before its bytes are unpacked; visit below gets the
    // bytes of the admitted ones.
    const auto admit = [&](const std::string& name, uint64_t size) {
        const delivery::Verdict verdict = delivery::Check(type, folder, name);
        // The gate may give no relative path for a name; the log then shows the folder and the raw
        // name.
        const CString shown = verdict.relative.IsEmpty() ? folder + CString(name) : verdict.relative;
        if (!verdict.allowed) {
            delivery::LogRefusal(type, shown.view(), verdict.reason);
        } else if (size > delivery::QuotaLeft()) {
            delivery::ChargeQuota(size);  // tells the trader the first time
            delivery::LogRefusal(type, shown.view(), "past the server's quota");
        } else {
            return true;
        }
        *refused = true;
        return false;
    };
    const auto visit = [&](ziparchive::Entry& entry) {
        if (delivery::Write(type, folder, entry.name, entry.bytes)) ++written;
        else *refused = true;
    };
    if (!ziparchive::VisitZip(archive.str(), admit, visit, error)) {
        delivery::LogRefusal(type, archive.view(), error);
        *refused = true;
        // Entries written before the damage stay, so their count is returned: three written and
        // then an error gives 3 with refused set, an error before the first gives -1.
        return written > 0 ? written : -1;
    }
    return written;
}

// A package with a refused entry keeps its old stamp, like one that failed
// to unpack: the program folder holds no part of the server's choice.
void OnBlockPackage(const BYTE* answer, int length) {
    const Body body = BodyAt(answer, length, kFileLength, kFileBody);
    if (!body) return;
    CString archive;
    // The file name is fixed, not taken from the answer. The path really written comes back in
    // archive for the unpacking.
    if (!delivery::Write(2054, GetDirectory(DIR_SETTING), "sysblock", body.view(), &archive)) return;
    bool refused = false;
    // With nothing written the block folder is unchanged and the index need not be rebuilt.
    if (Unpack(2054, archive, GetDirectory(DIR_BLOCK), &refused) <= 0) return;
    // Also runs when some entries were refused, because the written ones must appear in the index;
    // just the stamp is held back.
    BuildBlockIndexTable(true);
    if (!refused) StoreReferenceStamp("sysblock");
}

void OnFolderPackage(const BYTE* answer, int length) {
    const Body body = BodyAt(answer, length, kFileLength, kFileBody);
    if (!body) return;
    const std::string name = Trim(FieldText(answer + kFilePath, kFilePathSize));
    // The name becomes both a file name and a profile key, so it is checked before either use.
    if (!IsSafeServerFileName(name, "folder package")) return;
    CString archive;
    if (!delivery::Write(2056, GetDirectory(DIR_SETTING), name, body.view(), &archive)) return;
    bool refused = false;
    // Unlike the block package, an archive with no entries passes: 0 is not an error here. The
    // target folder goes by the number at byte 28.
    if (Unpack(2056, archive, GetDirectory(LoadUnaligned<int32_t>(answer + kFileDirectory)), &refused) < 0 || refused)
        return;
    // This stamp is the one in the answer, not the market's date.
    StoreStamp(name.c_str(), LoadUnaligned<int32_t>(answer + kFileStamp));
}

void OnFinanceRecords(const BYTE* answer, int length) {
    if (length < 20) return;
    const int count = LoadUnaligned<int16_t>(answer + 16);
    // The records start at byte 20, so an answer of 356 bytes holds at most 336 / 168 = 2. A
    // larger count drops the whole answer before any record is merged.
    if (count < 0 || count > (length - 20) / kFinanceRecordSize) {
        AppendRunLog("received finance records dropped: count past the answer");
        return;
    }
    {
        // Held for the whole loop, so readers that take the lock do not see half of the batch;
        // released before the file is read below.
        std::unique_lock lock(GetFinanceMapLock());
        for (int i = 0; i < count; ++i) {
            const BYTE* at = answer + 20 + i * kFinanceRecordSize;
            const StockCode code = LoadUnaligned<StockCode>(at);
            float values[kFinanceRecordValueCount];
            // Copied, not cast, because the floats may lie unaligned in the answer. A record has
            // its code at 0, a 32-bit number at 8 and the values from 12.
            std::memcpy(values, at + 12, sizeof values);
            MergeFinanceRecord(code.GetCode().str(), LoadUnaligned<int32_t>(at + 8), values);
        }
    }
    StoreReferenceStamp("curfinance.fin");
    LoadFinanceFile((GetDirectory(DIR_SETTING) + "curfinance.fin").GetString());
}

// The groups of the body as a whole: every stock head and every event must
// lie inside it, each group closed by -1; else nothing is taken.
bool ExRightsBodyFits(std::string_view body) {
    ByteReader reader(body);
    // A stock with two events takes 16 + 40 + 4 = 60 bytes. A -1 where a head should start ends
    // the body, as do fewer than four bytes left, so an empty body fits.
    while (reader.Remaining() >= 4 && LoadUnaligned<int32_t>(reader.Current()) != -1) {
        if (!reader.Skip(kExRightsHead)) return false;
        for (;;) {
            if (reader.Remaining() < 4) return false;
            if (LoadUnaligned<int32_t>(reader.Current()) == -1) break;
            if (!reader.Skip(kExRightsEvent)) return false;
        }
        reader.Skip(4);
    }
    return true;
}

void OnExRightsRecords(const BYTE* answer, int length) {
    const Body body = BodyAt(answer, length, 16, 20);
    if (!body) return;
    // Checked as a whole beforehand, so that a damaged later group cannot leave the map with half
    // of the answer.
    if (!ExRightsBodyFits(body.view())) {
        AppendRunLog("received ex-rights records dropped: a group runs past the answer");
        return;
    }
    {
        std::unique_lock lock(GetExRightsMapLock());
        ByteReader reader(body.view());
        // Takes the same steps as ExRightsBodyFits and relies on it for the bounds; the two must
        // change together.
        while (reader.Remaining() >= 4 && LoadUnaligned<int32_t>(reader.Current()) != -1) {
            const StockCode code = LoadUnaligned<StockCode>(reader.Current());
            reader.Skip(kExRightsHead);
            ExRightsList* list = GetOrCreateExRightsList(&code);
            while (LoadUnaligned<int32_t>(reader.Current()) != -1) {
                const int32_t date = reader.I32();
                float v[4];
                for (float& f : v) f = reader.Read<float>();
                // Placed after the reads, so that the reader stays in step when the stock has no
                // list.
                if (!list) continue;
                // The list keeps the bare pointer; the event is not freed here.
                auto* event = new ExRightsRecord{};
                event->m_byKind = 1;
                event->m_nDate = date;
                // For v = 0.5, 0.2, 10, 1 the multiplier is 1.7 and the addend 0.2 * 10 - 1 = 1. A
                // sum of exactly 0 is stored as multiplier 1.
                const float factor = 1.0f + v[0] + v[1];
                event->m_fMultiplier = factor == 0.0f ? 1.0f : factor;
                event->m_fAddend = v[1] * v[2] - v[3];
                event->m_fBonus = v[0];
                event->m_fRights = v[1];
                event->m_fRightsPrice = v[2];
                event->m_fDividend = v[3];
                list->push_back(event);
            }
            reader.Skip(4);
        }
    }
    StoreReferenceStamp("exright.dat");
    LoadExRightsFile((GetDirectory(DIR_SETTING) + "default.PWR").GetString());
}

void OnBlockFile(HWND frame, const BYTE* answer, int length) {
    const Body body = BodyAt(answer, length, kBlockLength, kBlockBody);
    if (!body) return;
    const std::string name = FieldText(answer + kBlockName, kBlockNameSize);
    if (!IsSafeServerFileName(name, "block file")) return;
    // The extension is added here, so whatever the answer names, the result is a .BLK file.
    if (!delivery::Write(1032, GetDirectory(DIR_BLOCK), name + ".BLK", body.view())) return;
    CStockLabel label;
    label.SetText(name.c_str());
    // Must be sent and not posted: the label lives on this stack frame, and its address is good
    // just until SendMessage returns.
    if (frame && ::IsWindow(frame)) ::SendMessage(frame, g_uMsgCompileDragData, 0x1007, reinterpret_cast<LPARAM>(&label));
}

}  // namespace

int32_t ReceivedDataStamp() {
    // Held while the head is read, so the market cannot be changed under the pointer by a writer
    // that takes the lock.
    MarketReadLock lock;
    const MarketInfo* shanghai = GetMarketInfo(0x1100);
    return shanghai ? shanghai->Head().m_lDate : 0;
}

namespace {

// The trader's yes puts a delivered library on the trader's list; asked on
// the GUI thread only, while the server is known. A library whose bytes are
// already listed asks nothing.
void AskToTrustLibrary(const CString& path, const std::string& bytes, const CString& server) {
    if (trustedcode::IsTrusted(trustedcode::Check(path.view(), bytes))) return;
    const std::string relative = "ExternDll\\" + path::FileName(path.str());
    // Off the GUI thread the library is refused without a question; the file already written stays
    // where it is.
    if (!guitask::IsGuiThreadOrNone()) {
        AppendRunLog(("library refused: " + relative + " from " + server.str() + ": no question off the GUI thread").c_str());
        return;
    }
    // The server's text is cut to 200 so that a long name cannot push the file name and digest out
    // of the message.
    const CString text = "服务器“" + server.Left(200) + "”送来外部公式库：\n\n" + CString(relative.c_str()) +
                         "\nSHA-256: " + CString(trustedcode::Digest(bytes).c_str()) +
                         "\n\n外部公式库是在本程序中运行的代码。确认信任这个服务器的这个库，允许公式加载它吗？";
    CWnd* main = AfxGetMainWnd();
    // "No" is the default button. A yes that Trust cannot record falls through to the log as well.
    if (::MessageBox(main ? main->GetSafeHwnd() : nullptr, text.GetString(), "安全确认",
                     MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES &&
        trustedcode::Trust(path.view(), bytes))
        return;
    AppendRunLog(("library refused: " + relative + " from " + server.str() + ": the trader did not confirm it").c_str());
}

}  // namespace

CString ServerOfAnswer(const CommNotify* record) {
    CCommManager* manager = record ? GetCommManager() : nullptr;
    CCommConnection* connection = manager ? manager->FindConnectionByHandle(record->m_hConnection) : nullptr;
    // A side connection may not be found by its handle; its server class, 1 to 0xFF, then leads to
    // it.
    if (!connection && manager && record->m_dwServerType != 0 && record->m_dwServerType < 0x100)
        connection = manager->GetConnection(static_cast<int>(record->m_dwServerType));
    if (!connection) return "未知服务器";
    const CommSettings& settings = connection->Settings();
    // Both fields may be filled to the last byte, so their length is bounded by their size.
    const std::string name(settings.m_szName, strnlen(settings.m_szName, sizeof settings.m_szName));
    const std::string address(settings.m_szAddress, strnlen(settings.m_szAddress, sizeof settings.m_szAddress));
    CString text(name.empty() ? "未命名服务器" : name.c_str());
    if (!address.empty()) text += CString::Formatted(" (%s:%u)", address.c_str(), static_cast<unsigned>(settings.m_wPort));
    return text;
}

// Returns 1 when the file was taken and 0 when it was dropped. A 1 does not mean that formulas
// were imported; that is told by result, which is set for .fun files alone.
int ImportFormulaFile(const BYTE* answer, int length, int value, uint32_t* result, DWORD flags, const CString& server) {
    const Body body = BodyAt(answer, length, kExternLength, kExternBody);
    if (!body) return 0;
    const std::string name = FieldText(answer + kExternName, kExternNameSize);
    if (!IsSafeServerFileName(name, "external file")) return 0;
    const CString folder = GetDirectory(DIR_EXTERN_DLL);
    const CString extension = CString(path::Extension(name));
    // A .fun file goes to the plug-in and is then removed; any other extension is stored as a
    // library and stays.
    if (extension.CompareNoCase(".fun") != 0) {
        // The stored file is 10 bytes of mark, the answer's first 284 bytes and then the body,
        // which so starts at byte 294.
        std::string file(kDllHeadText, '\0');
        std::memcpy(file.data(), "DllFile", 7);
        file.append(reinterpret_cast<const char*>(answer), kExternBody);
        file.append(body.view());
        CString written;
        if (!delivery::Write(1800, folder, name, file, &written)) return 0;
        // The digest covers the file as written, mark and head included, so the same bytes must be
        // given here.
        AskToTrustLibrary(written, file, server);
        return 1;
    }
    CString path;
    if (!delivery::Write(1800, folder, name, body.view(), &path)) return 0;
    uint32_t imported = 0;
    if (g_pCompDll) {
        // The plug-in asks the trader before any formula changes.
        CString text(path);
        CString from(server);
        // The handles name locals of this block. They are released as soon as OpenExpress returns,
        // so the plug-in can use them during the call only.
        const uint32_t pathHandle = handles::Register(&text);
        const uint32_t serverHandle = handles::Register(&from);
        FormulaFileRecord record{pathHandle, flags | 0x11, 0, serverHandle};
        const uint32_t recordHandle = handles::Register(&record, kFormulaFileHandleKind);
        ExpressRequest request;
        request.Init(0x910);
        request.output = recordHandle;
        StoreUnaligned<int32_t>(request.data + 8, value);  // byte 20
        g_pCompDll->OpenExpress(0, &request);
        handles::Release(recordHandle);
        handles::Release(serverHandle);
        handles::Release(pathHandle);
        // Without a plug-in this line is not reached, and the 0 is reported and logged as not
        // imported.
        imported = record.result;
    }
    if (result) *result = imported;
    if (!imported)
        AppendRunLog(("formula file not imported: ExternDll\\" + path::FileName(path.str()) + " from " + server.str() +
                      " (refused, or the trader said no)")
                         .c_str());
    // Removed whatever the outcome; the file was just the way to hand the text to the plug-in.
    files::DeleteFile(path.str());
    return 1;
}

// Returns -1 when the answer is dropped, 1 when the local file is replaced and 0 when the two are
// merged.
int ApplyServerConfigText(const BYTE* answer, int length) {
    const Body body = BodyAt(answer, length, kConfigLength, kConfigBody);
    if (!body) return -1;
    const std::string name = FileNamePart(FieldText(answer + kConfigPath, kConfigPathSize));
    if (!IsSafeServerFileName(name, "server settings")) return -1;
    const CString setting = GetDirectory(DIR_SETTING);
    // The gate decides before anything is read or backed up: the trader's
    // own files (the main profile, the server list ...) are never touched.
    const delivery::Verdict verdict = delivery::Check(1029, setting, name);
    if (!verdict.allowed) {
        delivery::LogRefusal(1029, verdict.relative.IsEmpty() ? CString(name.c_str()).view() : verdict.relative.view(),
                             verdict.reason);
        return -1;
    }
    const std::string local = verdict.path.str();
    const ini::IniDocument text = ini::IniDocument::Parse(body.view());
    const std::string version = text.GetValue("站点公共信息", "当前版本号").value_or("");
    const auto forced = text.GetValue("站点公共信息", "强制使用服务器配置");
    // A missing key or one that does not read as a number counts as 0 and leads to the merge.
    if (forced && std::atoi(forced->c_str()) != 0) {
        // The backup is replaced, then the file is written whole: a failed
        // write leaves the old file where it was.
        std::string old;
        // No backup is made when there is no old file or it cannot be read.
        if (files::IsFile(local) && files::ReadAll(local, old)) delivery::Write(1029, setting, name + "Bak", old);
        delivery::Write(1029, setting, name, body.view());
        // Parsed files are cached, so without this later reads could still give the old values.
        ini::ClearCache();
        return 1;
    }
    std::string current;
    // Without a local file the text stays empty, and the merge yields the server's entries alone.
    if (files::IsFile(local)) files::ReadAll(local, current);
    ini::IniDocument doc = ini::IniDocument::Parse(current);
    doc.SetValue("站点公共信息", "当前版本号", version);
    // The server wins key by key, and local keys it does not name stay: A=1, B=2 with B=3, C=4
    // from the server gives A=1, B=3, C=4.
    for (const std::string& section : text.SectionNames())
        for (const auto& [key, value] : text.Pairs(section)) doc.SetValue(section, key, value);
    delivery::Write(1029, setting, name, doc.Serialize());
    ini::ClearCache();
    return 0;
}

bool IsReceivedFileAnswer(const BYTE* answer, int length) {
    // Two bytes are needed to read the type; the handlers check the rest of the length themselves.
    if (!answer || length < 2) return false;
    const WORD type = LoadUnaligned<WORD>(answer);
    return std::find(std::begin(kReceivedFileTypes), std::end(kReceivedFileTypes), type) !=
               std::end(kReceivedFileTypes) &&
           linkasks::IsFileAnswer(answer, static_cast<size_t>(length));
}

void HandleReceivedFile(HWND frame, WORD type, const CommNotify* record, const BYTE* answer, int length) {
    if (!answer) return;
    switch (type) {
    case 1285: OnConfigFile(record, answer, length); break;
    case 2065: case 2067: OnReferenceFile(type, answer, length); break;
    case 2054: OnBlockPackage(answer, length); break;
    case 2056: OnFolderPackage(answer, length); break;
    case 2049: OnFinanceRecords(answer, length); break;
    case 2051: OnExRightsRecords(answer, length); break;
    // No result pointer is passed, so a failed import shows in the run log alone.
    case 1800: ImportFormulaFile(answer, length, 0, nullptr, 0x8000, ServerOfAnswer(record)); break;
    case 1032: OnBlockFile(frame, answer, length); break;
    case 1029: ApplyServerConfigText(answer, length); break;
    default: break;
    }
}
