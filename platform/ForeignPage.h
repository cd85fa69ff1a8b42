// Pages written from content the program does not control (a news feed, a
// server's answer, a report server's cells, a downloaded attachment) carry
// a mark at their start, set when they are written: an HTML comment placed
// after any byte-order mark, in the page's own encoding for UTF-16. A view
// shows such a page like a page of the web: its program command links and
// script are inert, even though it is read from disk. Pages the program
// composes from its own templates carry no mark.
#pragma once

#include <string>
#include <string_view>

namespace foreignpage {

// The page's bytes with the mark (unchanged when already marked).
std::string Mark(std::string_view page);
// Whether the bytes begin with the mark.
bool IsMarked(std::string_view page);
// Whether the local page (a path or "file:" address) is a marked file.
bool IsForeignFile(std::string_view address);
// Whether program commands may run from the page at address: a local page
// without the mark, or a page of the host the program itself opened.
bool IsTrustedPage(std::string_view address, std::string_view programHost);

}  // namespace foreignpage
