// The data windows of the 系统 menu: the download window that 数据下载
// (30025) opens and the data maintenance sheet of 数据维护 (30026). The
// composition root installs them (the windows live above the frames);
// without one the menu says the window is missing.
#pragma once

#include <functional>

class CWnd;

// Opens one more download window; false when none could be opened.
std::function<bool()>& DataDownloadOpener();
// Runs the data maintenance sheet over the frame window.
std::function<void(CWnd* parent)>& DataManageSheetOpener();
