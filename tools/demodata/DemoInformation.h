// The demo program folder's stock information (F10): a provider in
// infopath.ini whose F10 keys name a local index file per stock, and for
// each demo stock its index and item texts in the information folder, so
// that F10 shows the stock's information without a server; a second
// provider with the same chapters (so that the information page offers its
// provider menu and 资讯配置); a demo favourites file of some of those texts
// (资讯 → 我的收藏); and the stock-selection tree of the left bar with its
// type file and the server's answer to its item.
#pragma once

namespace demodata {

// The provider the demo's information belongs to.
inline constexpr const char* kDemoInfoProvider = "演示资讯";
// The second provider, listed after the first (which stays current).
inline constexpr const char* kSecondInfoProvider = "演示资讯二";

// Writes what the program folder lacks (infopath.ini's provider section,
// each stock's index and texts); files already there are left alone. The
// number of stocks whose information was written, -1 when a file could not
// be written. The program folder must be set.
int WriteDemoInformation(int stocksPerMarket);

}  // namespace demodata
