// The link commands of the HTML information dialog's pages: an address of
// items separated by "&" whose item 1 or 2 names a command (toolbar
// commands, browser words, remote technical systems, the main menu page,
// shell links). An address of exactly two items carries its command as
// hexadecimal digit pairs in item 1.
#pragma once

#include <string>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CHtmlInfoDlg;
struct NamedPopupRecord;

// The technical-system record the information server takes (396 bytes):
// the login's name and password (0, 64; put in when sent), the kind (128),
// the name (132, 64 characters), the price in coins (196), the days bought
// (200) and the description (204, zero-terminated).
constexpr int kTechSystemRecordSize = 396;
std::vector<BYTE> TechSystemRecordBytes(const NamedPopupRecord& system);

// The answer to a click on address in dialog's page: non-zero stops the
// browser's own navigation.
LRESULT RunInfoLinkCommand(CHtmlInfoDlg* dialog, const char* address);

// Item 1 read as hexadecimal digit pairs (any other character counts as 0;
// a last single digit is a byte of its own value).
std::string DecodeHexItem(const std::string& hex);
// The address's items; an address of two items is decoded first.
std::vector<std::string> SplitLinkItems(const std::string& address);
// "＆" to "&", "？" to "?", "|" to "/", then the user's name and password in.
CString RewriteBrowseAddress(const CString& address);
// Whether a link goes to the program's downloader: the "expressDownload"
// text of userCheckAddr.cfg occurs in it (without regard to case); an empty
// text matches nothing.
bool MatchesExpressLink(const std::string& address, const std::string& marker);
// The program's downloader takes a matching link: the address with the
// expanded "expressUser" text of userCheckAddr.cfg is fetched on a worker
// and its answer sent to the dialog (kExpressAnswer, an HttpResult). False
// when the link does not match.
constexpr WPARAM kExpressAnswer = 10001;
bool CheckExpressLink(CHtmlInfoDlg* dialog, const char* address);
// A period menu entry (caption, "1" or other, command or code): "1" sends
// the command to the active page frame, else ",CODE" as a period switch.
// FALSE without a page frame.
BOOL RunPeriodEntry(const std::string& kind, const std::string& value);
// Shows a technical system on the chart page in front (else the technical-
// analysis page with the page's stock): kind 1 the favourite groups saved
// under the text (Compile Drag Data 0x1009 with the groups), kind 2 the
// indicator of that name (0x1005 with its formula). FALSE without a page
// or for another kind.
BOOL OpenTechSystem(int kind, const char* text);

constexpr const char* kNoRightText = "请联系在线服务人员开通免费体验，或拨打联系电话：%s。";
