// What each of the terminal's links asked its server for, and from which
// link a file answer is taken.
//
// The terminal may hold more than one link to the same server: the quote
// connection the trader logged in with, and the side connections of the
// download templates (which send the login's file requests and the data
// downloads). A server that pushes an answer unasked sends it on every
// link it holds, so without a rule one pushed file would be written,
// counted and acted on once per link. The rule:
// - the link of the server the trader logged in to (the quote class's own
//   connection) takes every file answer, asked or pushed, as a server's
//   legitimate pushes (notices, settings, block files, packages) come there;
// - any other link takes a file answer only of a type it asked for: a
//   request of that type went out on it, and its answers are still due
//   (a side connection's batch is done when its end marker comes back;
//   every ask of a link is forgotten when the link ends).
// Every refusal writes one run-log line naming the answer type.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/WinTypes.h"

namespace linkasks {

// The batch end marker a side connection sends after its requests (the
// server sends it back once it answered them).
constexpr WORD kBatchEndType = 0x1905;
constexpr size_t kBatchEndSize = 4;

// Notes the request types of bytes sent on link: a plain request, or every
// member of a multi-request (0x8FFE, with or without sub-headers). A batch
// end marker closes the link's open batch.
void NoteSent(DWORD link, const void* data, size_t length);
// The oldest closed batch of the link was answered: its asks are done.
void NoteBatchAnswered(DWORD link);
// The link ended: all its asks are done.
void Forget(DWORD link);
// Whether a request of type went out on link and its answers are due.
bool Asked(DWORD link, WORD type);

// The key of the block file answer 1032 (at byte 4).
constexpr int32_t kBlockFileKey = 27190;

// Whether the answer carries a file the terminal writes or acts on (a
// delivered file, a package, settings text, finance or ex-rights records,
// a formula library, a block file, the information list page).
bool IsFileAnswer(const void* answer, size_t length);

// The rule above: loginLink says whether link is the connection of the
// server the trader logged in to. A refusal writes its run-log line.
bool MayTakeFileAnswer(DWORD link, const void* answer, size_t length, bool loginLink);

}  // namespace linkasks
