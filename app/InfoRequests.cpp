/*
 * Builds the request packets for information files, index trees and configuration files, and works
 * out the server paths and local folders they need. MakeInfoTreeRequest goes through
 * ResolveInfoPathFields, which combines provider, key and an INI template into a path; a provider
 * left out comes from GetCurrentInfoProvider. That provider is shared state behind g_providerLock,
 * set from the main profile or the first section of infopath.ini on first use. Packets start
 * zero-filled, and a request that cannot be built is returned as an empty vector.
 */
#include "app/InfoRequests.h"

#include <algorithm>
#include <ctime>
#include <cstring>
#include <mutex>

#include "app/DeliveryTable.h"
#include "app/DirectoryTable.h"
#include "app/InfoRecordFiles.h"
#include "app/IniListHelpers.h"
#include "app/MainProfile.h"
#include "app/PacketRecords.h"
#include "app/ProfileHelpers.h"
#include "app/ProfileIni.h"
#include "app/RequestHeader.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/Profile.h"
#include "platform/Time.h"

namespace {

constexpr const char* kProviderSection = "资讯商配置";
constexpr const char* kQuoteSiteSection = "行情站点信息";
constexpr const char* kCurrentServerKey = "Socket/Http/Https_Cur_Server";
constexpr int kFileNameOffset = 228;
constexpr int kFileNameSize = 192;
// Fields of the 256-byte information item.
constexpr int kInfoItemFileName = 75, kInfoItemFileNameSize = 80;
// Both values sit at odd offsets of the item, so they are read with LoadUnaligned.
constexpr int kInfoItemTextOffset = 155, kInfoItemTextLength = 159;
constexpr int kInfoItemServerCode = 254;
constexpr const char* kLiveCommentaryProvider = "实时解盘";

std::mutex g_providerLock;
CString g_provider;  // guarded by g_providerLock

// Copies bytes because a packet offset need not suit T's alignment. No bounds are checked: the
// packet must hold offset + sizeof(T) bytes.
template <typename T>
void WriteAt(std::vector<BYTE>& packet, size_t offset, T value) {
    std::memcpy(packet.data() + offset, &value, sizeof value);
}

// Copies at most size - 1 bytes and writes no terminator; the zero after the text comes from the
// packet's zero fill. The size must be at least 1.
void CopyText(std::vector<BYTE>& packet, size_t offset, size_t size, const char* text) {
    if (!text) return;
    std::memcpy(packet.data() + offset, text, std::min(std::strlen(text), size - 1));
}

std::vector<BYTE> Header(WORD type, int index, int16_t count, int size) {
    std::vector<BYTE> packet(static_cast<size_t>(size), 0);
    WriteAt<WORD>(packet, 0, type);
    // Only the low byte of index travels: 300 is sent as 44.
    packet[2] = static_cast<BYTE>(index);
    WriteAt<int16_t>(packet, 16, count);
    return packet;
}

// Splits a path at its last separator: folder (with the separator) and name.
void SplitPath(const CString& path, CString& folder, CString& name) {
    // Without a separator slash is -1, so folder becomes empty and name the whole path.
    const int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    folder = path.Left(slash + 1);
    name = path.Mid(slash + 1);
}

CString CurrentQuoteServer() {
    return GetPrivateProfileCString(kQuoteSiteSection, kCurrentServerKey, "",
                                    GetDirectory(DIR_SETTING) + kCommunicationIni);
}

// The template with its first "%s" replaced (the templates come from files,
// so they are never used as format strings).
CString FillTemplate(const CString& text, const CString& value) {
    const int at = text.Find("%s");
    // Text without "%s" is returned as it is and the value is dropped.
    return at < 0 ? text : text.Left(at) + value + text.Mid(at + 2);
}

CString TrimmedCode(const StockCode& code) {
    // The code may fill its field without a zero, so the length is bounded by the field size.
    CString text(code.m_szCode, static_cast<int>(strnlen(code.m_szCode, sizeof code.m_szCode)));
    return text.Trim();
}

// Gives an empty field one space, which SplitInfoPathFields trims away again.
CString Blank(const char* field) { return field && *field ? CString(field) : CString(" "); }

}  // namespace

int32_t GetFileDateYmd(const char* path) {
    if (!path || !files::IsFile(path)) return 0;
    const std::optional<int64_t> modified = files::ModifiedTime(path);
    std::tm local{};
    if (!modified || !timeutil::ToLocal(*modified, local)) return 0;
    // tm_year counts from 1900 and tm_mon from 0, so 100, 1 and 5 give 20000205.
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

// The state file lies in the folder itself and has one section per file, named by the full path,
// with the block under key "1". WriteFileStateBlock uses the same layout.
BOOL ReadFileStateBlock(BYTE* out, const char* folder, const char* name, const char* stateFile) {
    if (!out || !folder || !name) return FALSE;
    const CString full = CString(folder) + name;
    const CString state = CString(folder) + (stateFile ? stateFile : kFileStateFile);
    if (!files::IsFile(full.GetString())) {
        std::memset(out, 0, kFileStateSize);
        // A null key removes the whole section, so a file that is gone leaves no state behind.
        WritePrivateProfileString(full, nullptr, nullptr, state);
        return FALSE;
    }
    return ReadProfileHexBlock(full, "1", out, kFileStateSize, state) > 0;
}

BOOL WriteFileStateBlock(const BYTE* block, const char* folder, const char* name, const char* stateFile) {
    if (!block || !folder || !name) return FALSE;
    const CString full = CString(folder) + name;
    return WriteProfileHexBlock(full, "1", block, kFileStateSize,
                                CString(folder) + (stateFile ? stateFile : kFileStateFile));
}

std::vector<BYTE> MakeInfoFileRequest(const char* path, int index, bool noState, int32_t firstValue, int16_t option) {
    if (!path || !*path) return {};
    std::vector<BYTE> packet = Header(0x0505, index, 51, kInfoFileRequestSize);
    WriteAt<int16_t>(packet, 18, option);
    CString folder, name;
    SplitPath(path, folder, name);
    if (!noState) {
        // The result is ignored: a file without stored state still gets the 1 at offset 32. Both
        // that value and firstValue must be written after the block, which starts at 20; a nonzero
        // firstValue replaces its first four bytes.
        ReadFileStateBlock(packet.data() + 20, folder, name);
        WriteAt<int32_t>(packet, 32, 1);
    }
    if (firstValue != 0) WriteAt<int32_t>(packet, 20, firstValue);
    // The + 1 offsets CopyText's reserved byte, so a name may use all 192 bytes and then has no
    // zero within the field. Only the name is sent; the folder serves the state lookup.
    CopyText(packet, kFileNameOffset, kFileNameSize + 1, name.GetString());
    // Files the gate takes only when asked for (the system block package)
    // are taken after this request.
    delivery::NoteAsked(0x0505, name.view());
    return packet;
}

void SetCurrentInfoProvider(const char* provider, bool store) {
    {
        // Held for the assignment only, so the profile write below does not run under the lock.
        std::lock_guard<std::mutex> lock(g_providerLock);
        g_provider = provider ? provider : "";
    }
    if (store) WritePrivateProfileString(kProviderSection, CurrentQuoteServer(), provider, GetMainProfilePath());
}

// Once a provider is set, it is returned without looking at the server or the profile again.
// Otherwise the one stored for the current quote server is used, or else the first section of
// infopath.ini. The result is empty when neither exists.
CString GetCurrentInfoProvider() {
    {
        // The lock must be released before SetCurrentInfoProvider is called below, because that
        // function takes the same non-recursive mutex.
        std::lock_guard<std::mutex> lock(g_providerLock);
        if (!g_provider.IsEmpty()) return g_provider;
    }
    const CString server = CurrentQuoteServer();
    const CString stored = GetPrivateProfileCString(kProviderSection, server, "", GetMainProfilePath());
    std::vector<CString> sections;
    const bool listed = ListIniSectionNames(GetDirectory(DIR_SETTING) + "infopath.ini", sections) > 0;
    if (stored.IsEmpty()) {
        // The default until the trader chooses one: nothing to keep yet.
        if (listed) SetCurrentInfoProvider(sections.front(), false);
    } else {
        // The stored provider stands when infopath.ini lists no sections; only a list that lacks
        // it causes a replacement, which is then stored too.
        SetCurrentInfoProvider(stored, false);
        const bool known = std::any_of(sections.begin(), sections.end(),
                                       [&](const CString& s) { return s.CompareNoCase(stored) == 0; });
        if (listed && !known) SetCurrentInfoProvider(sections.front(), true);
    }
    std::lock_guard<std::mutex> lock(g_providerLock);
    return g_provider;
}

// The top four bits choose the market, the next four the exchange within 0x1000, and the low four
// the kind. For 0x1103 the kind is 3, which changes the name only for the one provider tested
// here; other providers get the plain exchange name.
CString GetInfoMarketName(WORD type, const char* provider) {
    const bool byKind = provider && CString(provider) == "巨潮资讯";
    const int kind = type & 0x000F;
    switch (type & 0xF000) {
    case 0x2000: return "港股";
    case 0x1000:
        if ((type & 0x0F00) == 0x0100) {
            if (byKind) return kind == 3 ? "上证债券" : kind == 10 ? "上证权证" : kind == 4 ? "上证基金" : "上证";
            return "上证";
        }
        if ((type & 0x0F00) == 0x0200) {
            if (byKind) return kind == 3 ? "深证债券" : kind == 10 ? "深证权证" : kind == 4 ? "上证基金" : "深证";
            return "深证";
        }
        return "股票";
    case 0x4000: return "期货";
    case 0x8000: return "外汇";
    case 0x5000: return "外盘";
    default: return "未知";
    }
}

// Lower-casing comes before the replacements, so "$CODE" matches too while the inserted code keeps
// its own case. In a market without an exchange name "$jys" is removed. Without a code the text
// keeps its case and its placeholders.
CString ExpandInfoTemplate(const CString& text, const StockCode* code) {
    if (!code) return text;
    CString result = text;
    result.MakeLower();
    const WORD type = code->m_wMarket;
    const char* exchange = "";
    if ((type & 0xF000) == 0x1000 && (type & 0x0F00) == 0x0100) exchange = "shase";
    else if ((type & 0xF000) == 0x1000 && (type & 0x0F00) == 0x0200) exchange = "sznse";
    else if ((type & 0xF000) == 0x4000) exchange = "future";
    else if ((type & 0xF000) == 0x8000) exchange = "exchange";
    result.Replace("$jys", exchange);
    result.Replace("$code", TrimmedCode(*code));
    return result;
}

CString JoinInfoPathFields(const char* format, const char* provider, const char* key, const char* iniFile) {
    return Blank(format) + ";" + Blank(provider) + ";" + Blank(key) + ";" + Blank(iniFile);
}

namespace {

// Both forms of the path resolution. The item form takes the path from
// field 1 filled with the item's file name (its name part when an INI file
// is named; without one "%s;%s;html" stands in); the code form takes field
// 0 filled with the code and needs an INI file.
BOOL ResolveInfoPathFields(const StockCode* code, const BYTE* item, bool itemForm, const char* format, CString* path,
                           CString* folder, CString* contentType, const char* provider, const char* key,
                           const char* iniFile, const char* baseFolder) {
    const CString who = provider && *provider ? CString(provider) : GetCurrentInfoProvider();
    if (who.IsEmpty()) return FALSE;
    CString keyText = key ? key : "";
    // A missing key is made from the format and the market name: "%s分时资讯路径" with type 0x2000 gives
    // "港股分时资讯路径".
    if (keyText.IsEmpty() && code && format) keyText = FillTemplate(format, GetInfoMarketName(code->m_wMarket, who));
    if (keyText.IsEmpty()) return FALSE;
    // Provider and key name a local folder: neither may climb out of it.
    if (!IsInsideInfoFolder(who + "\\" + keyText)) return FALSE;
    const bool named = iniFile && *iniFile;
    if (path || contentType) {
        if (!named && !itemForm) return FALSE;
        CString value = "%s;%s;html";
        if (named) {
            const CString file = GetDirectory(DIR_SETTING) + iniFile;
            value = GetPrivateProfileCString(who, keyText, "", file);
            if (value.IsEmpty()) {
                // A failed lookup changes the INI file: it leaves an empty entry under the key.
                WritePrivateProfileString(who, keyText, "", file);
                return FALSE;
            }
        }
        // Empty fields are kept because their position gives their meaning: "a;;html" yields three
        // fields, with "html" still at index 2.
        std::vector<CString> fields;
        for (int at = 0;;) {
            const int next = value.Find(';', at);
            fields.push_back(next < 0 ? value.Mid(at) : value.Mid(at, next - at));
            if (next < 0) break;
            at = next + 1;
        }
        if (itemForm && fields.size() < 2) return FALSE;
        if (path && itemForm && item) {
            *path = ExpandInfoTemplate(fields[1], code);
            const char* name = reinterpret_cast<const char*>(item + kInfoItemFileName);
            // The name may fill its 80 bytes without a zero; they end at 75 + 80 = 155, where the
            // text offset begins.
            CString fileName(name, static_cast<int>(strnlen(name, kInfoItemFileNameSize)));
            if (named) {
                CString folderPart;
                // The input is copied because fileName is also the output.
                SplitPath(CString(fileName), folderPart, fileName);
            }
            // By now path may already hold the unfilled template, so a caller must not use it
            // after FALSE.
            if (!IsInsideInfoFolder(fileName)) return FALSE;
            if (path->Find("%s") >= 0) *path = FillTemplate(*path, fileName);
        } else if (path && !itemForm) {
            *path = fields[0];
            // The named placeholders are replaced first, then "%s" receives the trimmed code.
            // Without a code the template is returned untouched.
            if (code) *path = FillTemplate(ExpandInfoTemplate(*path, code), TrimmedCode(*code));
        }
        // With fewer than three fields contentType keeps the caller's value.
        if (contentType && fields.size() > 2) *contentType = fields[2];
    }
    // No separator is put after baseFolder, so it must end with one. The folder is created even
    // though the call only asks for its name.
    if (folder) {
        *folder = (baseFolder ? CString(baseFolder) : GetDirectory(DIR_INFO_DATA)) + who + "\\" + keyText + "\\";
        files::CreateFolderTree(folder->GetString());
    }
    return TRUE;
}

}  // namespace

BOOL ResolveInfoPathByCode(const StockCode* code, const char* format, CString* path, CString* folder,
                           CString* contentType, const char* provider, const char* key, const char* iniFile,
                           const char* baseFolder) {
    return ResolveInfoPathFields(code, nullptr, false, format, path, folder, contentType, provider, key, iniFile,
                                 baseFolder);
}

BOOL ResolveInfoPath(const StockCode* code, const BYTE* item, const char* format, CString* path, CString* folder,
                     CString* contentType, const char* provider, const char* key, const char* iniFile,
                     const char* baseFolder) {
    return ResolveInfoPathFields(code, item, true, format, path, folder, contentType, provider, key, iniFile,
                                 baseFolder);
}

// Each accepted type fills the same packet differently: 0x0501 and 0x0502 ask by code, 0x0503 and
// 0x0507 by item, and 0x0504 takes format itself as the file name.
std::vector<BYTE> MakeInfoTreeRequest(const StockCode* code, int index, WORD type, const char* format, int32_t key,
                                      const BYTE* item, const char* provider, const char* keyName,
                                      const char* iniFile) {
    // The top three bits are not tested here: 0x2501 passes but matches no case below and still
    // ends as an empty request.
    if ((type & 0x1F00) != 0x0500) return {};
    std::vector<BYTE> packet = Header(type, index, 50, kInfoTreeRequestSize);
    WriteAt<int32_t>(packet, 4, key);
    const CString ini = iniFile ? iniFile : "";
    const bool infoClass = ini.CompareNoCase("secrettree.ini") == 0 || ini.CompareNoCase("baseinfotree.ini") == 0;
    // The class sits above the two low bits of the byte: 3 gives 12 and 1 gives 4.
    packet[3] = static_cast<BYTE>((infoClass ? 3 : 1) << 2);
    if (type == 0x0501 || type == 0x0502) {
        CString path;
        // This form needs an INI file name; without one the path cannot be resolved and no request
        // is made.
        if (!ResolveInfoPathByCode(code, format, &path, nullptr, nullptr, provider, keyName, iniFile)) return {};
        CopyText(packet, kFileNameOffset, kFileNameSize, path.GetString());
        if (code) WriteAt<StockCode>(packet, 8, *code);
        const CString who = provider && *provider ? CString(provider) : GetCurrentInfoProvider();
        // The field ends at 36 + 128 = 164, where the item title starts in the other requests, so
        // at most 127 bytes are copied.
        CopyText(packet, 36, 128, JoinInfoPathFields(format, who, keyName, iniFile).GetString());
        return packet;
    }
    if (type == 0x0503 || type == 0x0507) {
        CString path, folder;
        // Passing folder makes the resolver create the local folder; its name is not put into the
        // packet.
        if (!ResolveInfoPath(code, item, format, &path, &folder, nullptr, provider, keyName, iniFile)) return {};
        const CString who = provider && *provider ? CString(provider) : GetCurrentInfoProvider();
        // The item's last two bytes choose the server class, but only for this provider and only
        // when no INI file is named.
        if (who == kLiveCommentaryProvider && !(iniFile && *iniFile) && item)
            SetRequestServerClass(packet.data(), static_cast<int>(packet.size()),
                                  LoadUnaligned<uint16_t>(item + kInfoItemServerCode));
        if (item) {
            // 63 of the 64 title bytes are copied, so the byte at 227 stays zero before the file
            // name at 228.
            std::memcpy(packet.data() + 164, item + 11, 63);
            const int32_t offset = LoadUnaligned<int32_t>(item + kInfoItemTextOffset);
            const int32_t length = LoadUnaligned<int32_t>(item + kInfoItemTextLength);
            WriteAt<int32_t>(packet, 24, offset);
            // Sends the end of the text, not its length: offset 1000 and length 250 give 1000 and
            // 1250. The sum is made in 64 bits because an int32_t addition could overflow.
            WriteAt<int32_t>(packet, 28, static_cast<int32_t>(static_cast<int64_t>(offset) + length));
        }
        CopyText(packet, kFileNameOffset, kFileNameSize, path.GetString());
        if (code) WriteAt<StockCode>(packet, 8, *code);
        CopyText(packet, 36, 128, JoinInfoPathFields(format, who, keyName, iniFile).GetString());
        return packet;
    }
    if (type == 0x0504) {
        if (!item) return {};
        std::memcpy(packet.data() + 164, item + 11, 63);
        CopyText(packet, kFileNameOffset, kFileNameSize, format);
        return packet;
    }
    return {};
}

// The packet type is 0x0405 whatever type says; type only helps decide whether the version is
// sent.
std::vector<BYTE> MakeConfigFileRequest(const char* path, int index, int16_t value, WORD type, bool noVersion) {
    if (!path || !*path) return {};
    std::vector<BYTE> packet = Header(0x0405, index, 35, kConfigFileRequestSize);
    WriteAt<int16_t>(packet, 20, value);
    // The version is read from the local file at path, the same text that is sent as the file
    // name. It is 0 when the file has no such entry.
    if (!noVersion && type == 0x0405)
        WriteAt<int32_t>(packet, 24, static_cast<int32_t>(GetPrivateProfileInt("站点公共信息", "当前版本号", 0, path)));
    CopyText(packet, 36, 256, path);
    return packet;
}

// Index counts the non-empty values across all sections, not within one: with a, an empty value
// and b in the first section and c in the second, index 2 finds c. If nothing is found, name is
// left unchanged.
CString FindUserDefInfoEntry(const char* iniFile, int index, CString* name) {
    if (!iniFile || !*iniFile || index < 0) return CString();
    const auto document = ini::Load((GetDirectory(DIR_SETTING) + iniFile).view());
    if (!document) return CString();
    int n = 0;
    for (const std::string& section : document->SectionNames()) {
        for (const auto& [key, raw] : document->Pairs(section)) {
            const std::string value = ini::StripQuotes(raw);
            if (value.empty()) continue;
            // The counter advances for each non-empty value, whether or not it is the wanted one.
            if (n++ != index) continue;
            if (name) *name = key;
            return value;
        }
    }
    return CString();
}
