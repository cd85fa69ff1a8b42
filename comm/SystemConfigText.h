// The configuration text a server hands the client in its login answer: an
// INI text of information trees, server addresses, rights, user group, coin
// status, commentary settings and the home page.
//
// ApplySystemConfigText parses the text in memory first, then writes each
// file it concerns; the information tree and path files are replaced
// atomically, so a text that cannot be used leaves the old files in place.
// What belongs in memory comes back in the outcome for the caller to swap
// in under its own lock.
//
// The text writes only files that are the server's own (app/LoginServerFiles.h),
// section by section:
//   首页超文本        the key 首页超文本 as a web address: LoginSettings.ini and
//                     the outcome; the section's items also into the tree
//   标题按钮          ignored
//   QQ-SysConfig      keys holding "netconfig": the chat program's
//                     ShareConfig.ini, section netconfig
//   认证服务器地址    keys holding "Address": LoginSettings.ini [TCP/IP]
//   行情服务器地址    keys "<class word>-<name>": LoginServers.ini (the
//                     synchronisation key empties that list first)
//   实时解盘          every key: LoginSettings.ini [实时解盘-<answer type>]
//   用户分组, jinbistatus, 用户权限   the outcome only
//   资讯路径-<name>   items into infopath.ini / secrettree.ini
//   any other         items into InfoTree.ini / baseinfotree.ini
// Refused, each with a run-log line naming the section and key: every key
// of 外部超连接设置 (the menus' programs are the trader's own), keys outside
// the rows above, a value naming a program or library, an item that starts
// a program (;EXE, ;Extern, ;xiadan) or is a command address, a home page
// that is no web address (comm/LoginTextRules.h). The main profile,
// Communication.ini, userCheckAddr.cfg and serversetting.ini are never
// written.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

// The login answer: type at 0, result (i16) at 16, text length L (i32) at
// 20, text at 24.
constexpr int kConfigTextOffset = 24;

struct SystemConfigOutcome {
    bool fullLogin = false;       // answer type 258 or 2059
    std::string homePage;         // 首页超文本
    bool hasUserGroup = false;
    std::string userGroup;        // 用户分组
    bool hasRightsSection = false;  // the restricted markets are replaced
    std::vector<WORD> restrictedMarkets;
    bool hasRightsItems = false;  // a 限制查看 value: the rights' extras are reset, then set
    std::vector<int> functionIds;
    std::vector<std::string> expressList, groupList;
    int classValue = 0;
    int32_t chatNumber = 0;
    std::string techListGroup, moniMoney, jiaoYiParam;
    bool hasJiaoYiList = false;
    std::vector<std::string> jiaoYiList;
    bool hasVersionList = false;
    std::string versionList;
    bool hasCoinStatus = false;
    std::map<std::string, int64_t> coinStatus;
};

// 0 for a missing answer or a negative result (the text is an error
// message); 1 otherwise, also for an empty text, which applies nothing.
int ApplySystemConfigText(const BYTE* answer, int length, SystemConfigOutcome& outcome);

// Cuts text at every occurrence of separator, keeping empty pieces; at
// least one piece.
std::vector<std::string> SplitPieces(const std::string& text, const std::string& separator);

struct RightsTable;
// Swaps the outcome's rights into table and the restricted markets (a full
// login starts from empty function ids and chat number). The caller holds
// whatever lock guards table.
void ApplyConfigRights(const SystemConfigOutcome& outcome, RightsTable& table);
