#include "comm/SystemConfigText.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/DirectoryTable.h"
#include "app/ErrorFilter.h"
#include "app/LoginServerFiles.h"
#include "app/PacketRecords.h"
#include "app/ProfileIni.h"
#include "app/RunLog.h"
#include "comm/LoginTextRules.h"
#include "comm/ServicePacket.h"
#include "platform/AtomicFile.h"
#include "platform/ByteReader.h"
#include "platform/CString.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"

namespace {

constexpr const char* kHomePage = "首页超文本";
constexpr const char* kExternalLinks = "外部超连接设置";
constexpr const char* kTitleButtons = "标题按钮";
constexpr const char* kChatConfig = "QQ-SysConfig";
constexpr const char* kAuthServers = "认证服务器地址";
constexpr const char* kMarketServers = "行情服务器地址";
constexpr const char* kCommentary = "实时解盘";
constexpr const char* kUserGroup = "用户分组";
constexpr const char* kCoinStatus = "jinbistatus";
constexpr const char* kRights = "用户权限";
constexpr const char* kRightsKey = "限制查看";
constexpr const char* kInfoPathPrefix = "资讯路径-";
constexpr const char* kSyncKey = "行情-客户端所有地址和服务器同步";

std::string Trimmed(std::string s) {
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const size_t last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

std::string SettingPath(const char* name) { return std::string((GetDirectory(DIR_SETTING) + name).GetString()); }

// One section of an INI text built in memory.
void AppendSection(std::string& text, const std::string& section, const std::vector<std::pair<std::string, std::string>>& pairs) {
    text += "[" + section + "]\r\n";
    for (const auto& [key, value] : pairs) text += key + "=" + value + "\r\n";
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

// One run-log line naming the section and key; their control characters
// become '?' so that a name cannot forge a line of its own.
void Refuse(const std::string& section, const std::string& key, const char* why) {
    std::string line = "login text refused: [" + section.substr(0, 100) + "] " + key.substr(0, 100) + ": " + why;
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    AppendRunLog(line.c_str());
}

// The pairs whose values pass rule; each other pair is refused.
Pairs Allowed(const std::string& section, const Pairs& pairs, const char* (*rule)(std::string_view)) {
    Pairs allowed;
    for (const auto& pair : pairs) {
        if (const char* why = rule(pair.second)) Refuse(section, pair.first, why);
        else allowed.push_back(pair);
    }
    return allowed;
}

// Deletes a profile section, then writes every pair into it.
void ReplaceProfileSection(const std::string& file, const std::string& section,
                           const std::vector<std::pair<std::string, std::string>>& pairs) {
    WritePrivateProfileString(section.c_str(), nullptr, nullptr, file.c_str());
    for (const auto& [key, value] : pairs) WritePrivateProfileString(section.c_str(), key.c_str(), value.c_str(), file.c_str());
}

int ClassOfWord(const std::string& key) {
    static const std::pair<const char*, int> kWords[] = {{"行情", 1}, {"期货", 2}, {"资讯", 3},
                                                         {"外汇", 4}, {"港股", 5}, {"外盘", 6}};
    if (key.size() < 5 || key[4] != '-' || key.find('-') != 4) return 0;
    for (const auto& [word, serverClass] : kWords)
        if (key.compare(0, 4, word) == 0) return serverClass;
    return 0;
}

template <size_t N>
void CopyField(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

// The authentication servers go to the server's own list, read where the
// trader's userCheckAddr.cfg has no server (ServerListRotator).
void ApplyAuthServers(const std::string& section, const Pairs& pairs) {
    const std::string file = LoginSettingsPath().str();
    for (const auto& [key, value] : Allowed(section, pairs, logintext::RefusedValue)) {
        const size_t at = key.find("Address");
        if (at == std::string::npos) {
            Refuse(section, key, "not an address key");
            continue;
        }
        const long n = std::atol(key.c_str() + at + 7);
        const std::vector<std::string> parts = SplitPieces(value, ",");
        const std::vector<std::string> address = SplitPieces(parts[0], ":");
        if (address.size() < 2) continue;
        CString addressKey, portKey;
        addressKey.Format("Address%li", n);
        portKey.Format("Port%li", n);
        WritePrivateProfileString("TCP/IP", addressKey, address[0].c_str(), file.c_str());
        WritePrivateProfileString("TCP/IP", portKey, address[1].c_str(), file.c_str());
        if (parts.size() > 1 && std::atoi(parts[1].c_str()) != 0) {
            CString number;
            number.Format("%li", n);
            WritePrivateProfileString("TCP/IP", "默认项", number, file.c_str());
        }
    }
}

// Empties the server's list: a file holding only its site block, or no
// file when it has none.
void KeepOnlySiteBlock(const std::string& file) {
    CProfileIni profile;
    SiteBlock site{};
    if (!files::Exists(file)) return;
    if (!profile.LoadSiteInfo(site, file.c_str())) {
        files::DeleteFile(file);
        return;
    }
    const std::string fresh = file + ".new";
    files::DeleteFile(fresh);
    if (!profile.SaveSiteInfo(site, fresh.c_str()) || !files::Rename(fresh, file)) files::DeleteFile(fresh);
}

// The servers go to the server's own list (LoginServers.ini), which the
// connection reads after the trader's Communication.ini; the
// synchronisation key empties that list first, never the trader's.
void ApplyMarketServers(const std::string& section, const Pairs& pairs) {
    const std::string file = LoginServersPath().str();
    for (const auto& [key, value] : pairs)
        if (CString(key.c_str()).CompareNoCase(kSyncKey) == 0 && !value.empty()) {
            KeepOnlySiteBlock(file);
            break;
        }
    CProfileIni profile;
    // The list's own site block holds the current server the text names.
    SiteBlock site{};
    if (!files::Exists(file) || !profile.LoadSiteInfo(site, file.c_str()))
        profile.SaveSiteInfo(SiteBlock(), file.c_str());
    for (const auto& [key, value] : Allowed(section, pairs, logintext::RefusedValue)) {
        const int serverClass = ClassOfWord(key);
        if (serverClass == 0) {
            Refuse(section, key, "not a server name");
            continue;
        }
        const std::vector<std::string> parts = SplitPieces(value, ",");
        const std::vector<std::string> address = SplitPieces(parts[0], ":");
        if (address.size() < 2) continue;
        CommSettings record{};
        record.m_dwAddressMoved = 1;
        CopyField(record.m_szName, key);
        CopyField(record.m_szAddress, address[0]);
        record.m_wPort = static_cast<WORD>(std::atoi(address[1].c_str()));
        if (parts.size() > 2) CopyField(record.m_szUser, parts[2]);
        if (parts.size() > 3) CopyField(record.m_szPassword, parts[3]);
        profile.SaveServerRecord(key.c_str(), record, file.c_str());
        if (parts.size() > 1 && std::atoi(parts[1].c_str()) != 0)
            profile.SaveCurrentServer(key.c_str(), serverClass, file.c_str());
    }
}

// The home page key must be a web address; every item copied into the
// information tree must run nothing.
const char* RefusedHomeItem(std::string_view value) {
    if (const char* why = logintext::RefusedHomePage(value)) return why;
    return logintext::RefusedItem(value);
}

// The home page goes to the server's settings and the outcome; the
// section's items (the home page too) are also copied into the tree.
void ApplyHomePage(const std::string& section, const Pairs& pairs, std::string& treeText, SystemConfigOutcome& out) {
    Pairs items;
    for (const auto& pair : pairs) {
        const bool home = pair.first == kHomePage;
        if (const char* why = home ? RefusedHomeItem(pair.second) : logintext::RefusedItem(pair.second)) {
            Refuse(section, pair.first, why);
            continue;
        }
        items.push_back(pair);
        if (!home) continue;
        WritePrivateProfileString(kLoginHomePageSection, kLoginHomePageSection, pair.second.c_str(),
                                  LoginSettingsPath().GetString());
        out.homePage = pair.second;
    }
    AppendSection(treeText, section, items);
}

std::vector<std::string> TrimmedPieces(const std::string& text, const char* separator) {
    std::vector<std::string> pieces = SplitPieces(text, separator);
    for (std::string& piece : pieces) piece = Trimmed(piece);
    return pieces;
}

void ApplyRightsItems(const std::string& value, SystemConfigOutcome& out) {
    out.hasRightsItems = true;
    for (const std::string& item : SplitPieces(value, "|")) {
        const std::vector<std::string> pair = SplitPieces(item, "=");
        if (pair.size() < 2 || pair[1].empty()) continue;
        const CString name = Trimmed(pair[0]).c_str();
        const std::string& text = pair[1];
        if (name.CompareNoCase("market") == 0) {
            for (const std::string& piece : TrimmedPieces(text, ";")) {
                const WORD type = static_cast<WORD>(std::strtoul(piece.c_str(), nullptr, 16));
                if (type != 0 && std::find(out.restrictedMarkets.begin(), out.restrictedMarkets.end(), type) ==
                                     out.restrictedMarkets.end())
                    out.restrictedMarkets.push_back(type);
            }
        } else if (name.CompareNoCase("express") == 0) {
            for (const std::string& piece : TrimmedPieces(text, ";")) out.expressList.push_back(piece);
        } else if (name.CompareNoCase("group") == 0) {
            for (const std::string& piece : TrimmedPieces(text, ";")) out.groupList.push_back(piece);
        } else if (name.CompareNoCase("class") == 0) {
            out.classValue = std::atoi(SplitPieces(text, ";")[0].c_str());
        } else if (name.CompareNoCase("FunList") == 0) {
            for (const std::string& piece : SplitPieces(text, ";")) out.functionIds.push_back(std::atoi(piece.c_str()));
        } else if (name.CompareNoCase("VerList") == 0) {
            out.hasVersionList = true;
            out.versionList = text;
        } else if (name.CompareNoCase("QQ") == 0) {
            out.chatNumber = std::atoi(text.c_str());
        } else if (name.CompareNoCase("TechListGroup") == 0) {
            out.techListGroup = text;
        } else if (name.CompareNoCase("MoniMoney") == 0) {
            out.moniMoney = text;
        } else if (name.CompareNoCase("JiaoYiParam") == 0) {
            const std::vector<std::string> pieces = SplitPieces(text, ";");
            out.jiaoYiParam = pieces[0];
            if (pieces.size() > 1) {
                out.hasJiaoYiList = true;
                out.jiaoYiList.clear();
                for (const std::string& entry : SplitPieces(pieces[1], ","))
                    if (!entry.empty()) out.jiaoYiList.push_back(entry);
            }
        }
    }
}

// The text's sections in order with their key lines. Section names stay
// exact (two names that differ in letter case are two sections); lines end
// at "\n", or at "\r" in a text without "\n"; blank lines and lines
// opening with ';', ',', '#' or '$' are skipped; "[name" without its bracket
// still opens a section; keys and values are trimmed, and a key with an
// empty value counts nowhere.
std::vector<std::pair<std::string, Pairs>> ReadSections(const std::string& text) {
    std::vector<std::pair<std::string, Pairs>> sections;
    const char end = text.find('\n') != std::string::npos ? '\n' : '\r';
    for (const std::string& raw : SplitPieces(text, std::string(1, end))) {
        const std::string line = Trimmed(raw.size() && raw.back() == '\r' ? raw.substr(0, raw.size() - 1) : raw);
        if (line.empty() || std::strchr(";,#$", line[0])) continue;
        if (line[0] == '[') {
            const size_t close = line.find(']');
            sections.emplace_back(line.substr(1, close == std::string::npos ? std::string::npos : close - 1), Pairs{});
            continue;
        }
        const size_t equals = line.find('=');
        if (sections.empty() || equals == std::string::npos) continue;
        std::string value = Trimmed(line.substr(equals + 1));
        if (!value.empty()) sections.back().second.emplace_back(Trimmed(line.substr(0, equals)), std::move(value));
    }
    return sections;
}

}  // namespace

std::vector<std::string> SplitPieces(const std::string& text, const std::string& separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (!separator.empty()) {
        const size_t at = text.find(separator, start);
        if (at == std::string::npos) break;
        pieces.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

int ApplySystemConfigText(const BYTE* answer, int length, SystemConfigOutcome& out) {
    if (!answer || length < kConfigTextOffset) return 0;
    ByteReader reader(answer, static_cast<size_t>(length));
    const WORD type = reader.Read<WORD>();
    reader.Skip(14);
    const int16_t result = reader.Read<int16_t>();
    reader.Skip(2);
    const int32_t textLength = reader.Read<int32_t>();
    if (result < 0) return 0;
    if (textLength <= 0) return 1;
    // A length past the answer reads only what is there.
    const size_t usable = std::min<size_t>(static_cast<size_t>(textLength), static_cast<size_t>(length - kConfigTextOffset));
    const std::string text(reinterpret_cast<const char*>(answer + kConfigTextOffset), usable);

    out.fullLogin = type == 258 || type == 2059;
    const std::string treeFile = SettingPath(out.fullLogin ? "InfoTree.ini" : "baseinfotree.ini");
    const std::string pathFile = SettingPath(out.fullLogin ? "infopath.ini" : "secrettree.ini");
    const std::string commentarySection = std::string(kCommentary) + "-" + std::to_string(type);
    std::string treeText, pathText;

    for (const auto& [rawName, pairs] : ReadSections(text)) {
        const std::string section = Trimmed(rawName);
        if (section == kTitleButtons) continue;
        if (section == kHomePage) {
            ApplyHomePage(section, pairs, treeText, out);
        } else if (section == kExternalLinks) {
            // Programs and links of the menus are the trader's own.
            for (const auto& pair : pairs) Refuse(section, pair.first, "external programs are set by the trader only");
        } else if (section == kChatConfig) {
            const std::string chatFile =
                std::string((GetDirectory(DIR_QQ_BASE) + "Setting\\ShareConfig.ini").GetString());
            for (const auto& [key, value] : Allowed(section, pairs, logintext::RefusedValue)) {
                const size_t at = key.find("netconfig");
                if (at == std::string::npos || at + 10 > key.size()) {
                    Refuse(section, key, "not a netconfig key");
                    continue;
                }
                WritePrivateProfileString("netconfig", key.substr(at + 10).c_str(), value.c_str(), chatFile.c_str());
            }
        } else if (section == kAuthServers) {
            ApplyAuthServers(section, pairs);
        } else if (section == kMarketServers) {
            ApplyMarketServers(section, pairs);
        } else if (section == kCommentary) {
            ReplaceProfileSection(LoginSettingsPath().str(), commentarySection,
                                  Allowed(section, pairs, logintext::RefusedValue));
        } else if (section == kUserGroup) {
            for (const auto& [key, value] : pairs)
                if (key == kUserGroup && !value.empty()) out.hasUserGroup = true, out.userGroup = value;
        } else if (section == kCoinStatus) {
            for (const auto& [key, value] : pairs)
                if (key == kCoinStatus && !value.empty()) out.hasCoinStatus = ApplyCoinStatusText(value, &out.coinStatus);
        } else if (section == kRights) {
            out.hasRightsSection = true;
            for (const auto& [key, value] : pairs)
                if (key == kRightsKey && !value.empty()) ApplyRightsItems(value, out);
        } else if (section.rfind(kInfoPathPrefix, 0) == 0) {
            AppendSection(pathText, section.substr(std::strlen(kInfoPathPrefix)),
                          Allowed(section, pairs, logintext::RefusedItem));
        } else {
            AppendSection(treeText, section, Allowed(section, pairs, logintext::RefusedItem));
        }
    }
    for (const std::string* file : {&treeFile, &pathFile}) {
        const std::string& content = file == &treeFile ? treeText : pathText;
        if (files::Exists(*file)) files::SetReadOnly(*file, false);
        atomicfile::WriteFile(*file, content);
    }
    return 1;
}

void ApplyConfigRights(const SystemConfigOutcome& out, RightsTable& table) {
    RightsTable next = table;
    if (out.fullLogin) next.Clear();
    if (out.hasRightsItems) {
        next.ResetExtras();
        next.chatNumber = out.chatNumber;
        next.techListGroup = out.techListGroup.c_str();
        next.moniMoney = out.moniMoney.c_str();
        next.jiaoYiParam = out.jiaoYiParam.c_str();
        for (const std::string& entry : out.jiaoYiList) next.jiaoYiList.emplace_back(entry.c_str());
    }
    for (int id : out.functionIds) next.AddFunction(id);
    table = std::move(next);
    if (out.hasRightsSection) SetRightsMarkets(std::set<WORD>(out.restrictedMarkets.begin(), out.restrictedMarkets.end()));
}
