// The demo folder's quote-server entry: "行情本机", the loopback quote server
// on 127.0.0.1, named as the current quotes server of the site block but
// with automatic connection off, so the terminal starts offline. A live
// start points the entry at the port its server listens on and passes the
// start-up switch that connects.
#pragma once

#include <cstdint>
#include <string>

namespace demodata {

constexpr const char* kDemoServerName = "行情本机";
constexpr uint16_t kDemoServerPort = 7709;

// Writes Setting/Communication.ini with the entry when the folder has no
// such file (the user's own server list is left alone); true when the file
// is there afterwards.
bool WriteDemoServerEntry(const std::string& home);
// Sets the entry's address to 127.0.0.1 and its port; false when the
// folder's list has no such entry or the file cannot be written.
bool PointDemoServerEntry(const std::string& home, uint16_t port);
// Adds the entry "资讯本机" for the same port as the information server
// and makes it the site's current one, so the information link connects to
// the loopback server as well; false when the file cannot be read or written.
constexpr const char* kDemoInfoServerName = "资讯本机";
bool PointDemoInfoServer(const std::string& home, uint16_t port);
// Sets the folder's "connect automatically at start" switch, as the
// communication settings do; false when the file cannot be read or written.
bool SetDemoAutoConnect(const std::string& home);

}  // namespace demodata
