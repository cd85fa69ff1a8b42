// The HTML pages of the demo program folder: the main menu page
// SelfMenu\webmenu.htm (links to charts, the quote board and a page layout),
// the browser's fallback page Setting\default.htm, the news article
// template RSSItemData\ReadTitle.txt and the information dialog's pop-up
// pages in Face\1\<kind>\. Pages the user already has stay as they are.
#pragma once

#include <string>

namespace demodata {

// home: the program folder in native form, ending with '/'. The number of
// pages written, -1 when one could not be written.
int WriteDemoHtmlPages(const std::string& home);

}  // namespace demodata
