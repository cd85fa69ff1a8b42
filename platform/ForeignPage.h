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

// The page's bytes with the mark (unchanged when already marked). With
// ownLine the mark is followed by a line end, so that a settings or text
// file read line by line keeps its first line whole.
std::string Mark(std::string_view page, bool ownLine = false);
// Whether the bytes begin with the mark.
bool IsMarked(std::string_view page);
// Whether the local page (a path or "file:" address) is a marked file.
bool IsForeignFile(std::string_view address);
// Whether program commands may run from the page at address: only a local
// page with positive evidence: the program made it this run (NoteOwnPage)
// or it is a shipped page (LoadShippedPages), in either case with the same
// bytes as then, and it carries no mark. Every other page is foreign: a
// local page marked or not, and every page of the web, whatever its host.
bool IsTrustedPage(std::string_view address);

// The program made the page at systemPath this run from its own templates:
// its present bytes are trusted until they change.
void NoteOwnPage(std::string_view systemPath);
// Reads the list of shipped pages made when the program folder was
// prepared: one "<sha-256 hex> <path below the program folder>" a line.
// Replaces the list held before; returns how many pages it names.
int LoadShippedPages(std::string_view listSystemPath, std::string_view programFolder);
// Forgets every own and shipped page (tests).
void ClearTrustedPages();

}  // namespace foreignpage
