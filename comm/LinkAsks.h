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

// The answer types that carry a file the terminal writes or acts on: the
// information service's files (0x0501-0x0506), the files received after
// login (settings text 1029, formula files 1800, block and folder packages
// 2054 and 2056, finance and ex-rights records and files 2049, 2051, 2065,
// 2067), the information list page (3082), and 1032 when it carries
// kBlockFileKey. The one list: the frame's received-file dispatch and the
// delivery table name only types of it (their tests check that).
constexpr WORD kFileAnswerTypes[] = {0x0501, 0x0502, 0x0503, 0x0504, 0x0505, 0x0506, 1029, 1032,
                                     1800,   2049,   2051,   2054,   2056,   2065,   2067,   3082};
bool IsFileAnswerType(WORD type);

// Whether the answer carries a file the terminal writes or acts on: a type
// of kFileAnswerTypes (1032 only with its key).
bool IsFileAnswer(const void* answer, size_t length);

// The rule above: loginLink says whether link is the connection of the
// server the trader logged in to. A refusal writes its run-log line.
bool MayTakeFileAnswer(DWORD link, const void* answer, size_t length, bool loginLink);

}  // namespace linkasks
