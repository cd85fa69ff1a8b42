// The system clipboard: plain text as GBK, and raw records under the text
// format. A record placed under the text format leaves as a private type
// holding its bytes exactly, with its text up to the first zero byte as plain
// text beside it, so that other programs see the code; reading the text
// format gives the private bytes when they are there, else the plain text as
// GBK, never more than the clipboard holds.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/CString.h"

#define CF_TEXT 1
#define CF_DIB 8

struct ImageData;

// Formats known by name: "HTML Format" (the HTML clipboard data with its
// offset header; the system clipboard gets its fragment as text/html). Each
// name keeps one id from 0xC000 up for the process; 0 for an empty name.
UINT RegisterClipboardFormat(LPCSTR name);

// FALSE when there is no clipboard.
BOOL SetClipboardTextGbk(const CString& text);
// The plain text (a record's text up to its first zero); FALSE when the
// clipboard holds no text.
BOOL GetClipboardTextGbk(CString& text);

// Places bytes under a format (CF_TEXT or "HTML Format"); FALSE without a
// clipboard or for another format.
BOOL SetClipboardBytes(UINT format, const std::string& bytes);
// Empties the clipboard and places each format's bytes in one go.
BOOL SetClipboardItems(const std::vector<std::pair<UINT, std::string>>& items);
// FALSE when nothing is held under the format.
BOOL GetClipboardBytes(UINT format, std::string& bytes);
BOOL IsClipboardFormatAvailable(UINT format);

// A picture on the clipboard (the system's image; a replacement service
// gets it under CF_DIB as a 32-bit device-independent bitmap). FALSE
// without a clipboard or for an empty picture.
BOOL SetClipboardImage(const ImageData& image);
// FALSE when the clipboard holds no picture.
BOOL GetClipboardImage(ImageData& image);

// Where the calls above go; tests put their own in (null: the system's).
class ClipboardService {
public:
    virtual ~ClipboardService() = default;
    virtual BOOL SetBytes(UINT format, const std::string& bytes) = 0;
    virtual BOOL GetBytes(UINT format, std::string& bytes) = 0;
    // By default one SetBytes per item.
    virtual BOOL SetItems(const std::vector<std::pair<UINT, std::string>>& items);
};
void SetClipboardServiceForTesting(ClipboardService* service);
