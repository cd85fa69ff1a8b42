// The files the login's configuration text writes: all of them the
// server's own, in the Setting folder, never a file the trader keeps.
// - LoginServers.ini: the server records the text lists, in the layout of
//   Communication.ini, with a site block naming the current server the text
//   chose for each class. The connection reads the trader's Communication.ini
//   first and these records after it (CProfileIni with its default file).
// - LoginSettings.ini: the authentication servers ([TCP/IP], read where the
//   trader's userCheckAddr.cfg has no server at an index), the real-time
//   commentary categories ([实时解盘-<answer type>]) and the home page
//   ([首页超文本], a web address only).
// The main profile, Communication.ini, userCheckAddr.cfg and
// serversetting.ini are never written from the text.
#pragma once

#include "platform/CString.h"

constexpr const char* kLoginServersIni = "LoginServers.ini";
constexpr const char* kLoginSettingsIni = "LoginSettings.ini";
constexpr const char* kLoginHomePageSection = "首页超文本";

CString LoginServersPath();
CString LoginSettingsPath();

// The server-owned list read after the trader's server-list file fileName
// (a name in the Setting folder): LoginSettings.ini for userCheckAddr.cfg;
// empty for every other file.
CString ServerListBesideTraderFile(const CString& fileName);

// The file the commentary categories are read from: LoginSettings.ini once
// a login wrote it, else serversetting.ini (a folder from before).
CString CommentarySettingsPath();

// The home page a server's login text named: a web address, else empty.
CString ServerHomePage();
