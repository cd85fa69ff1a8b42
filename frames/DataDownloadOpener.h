// The data download window that 数据下载 (30025) opens. The composition root
// installs it (the window lives above the frames); without one the menu
// says the window is missing.
#pragma once

#include <functional>

// Opens one more download window; false when none could be opened.
std::function<bool()>& DataDownloadOpener();
