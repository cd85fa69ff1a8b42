// The data windows of the menus: the download window that 数据下载
// (30025) opens, the data maintenance sheet of 数据维护 (30026), the
// ex-rights editor and the screen capture (27191). The
// composition root installs them (the windows live above the frames);
// without one the menu says the window is missing.
#pragma once

#include <functional>

class CWnd;
struct StockInfo;

// Opens one more download window; false when none could be opened.
std::function<bool()>& DataDownloadOpener();
// Runs the data maintenance sheet over the frame window.
std::function<void(CWnd* parent)>& DataManageSheetOpener();
// Opens the ex-rights editor: mode 1 modal with the securities list
// (财务/除权数据, 30019), mode 0 the one modeless window.
std::function<void(int mode, const StockInfo* stock)>& ExRightsEditorOpener();
// Runs the screen capture over the screen as it is now.
std::function<void(CWnd* parent)>& ScreenCaptureRunner();
