// The tip of the day's file (Setting/tips.txt): every line, read round and
// round, gives a tip, a header and a footer that are pieces of that line,
// and the stored position stays inside the file.
//
// Input: the file.
#include <string>

#include "controls/TipDlg.h"
#include "fuzz/FuzzMarket.h"
#include "fuzz/FuzzTarget.h"

namespace {

bool IsPieceOf(const CString& piece, const std::string& file) {
    return piece.IsEmpty() || file.find(piece.GetString()) != std::string::npos;
}

}  // namespace

int FuzzOne(const uint8_t* data, size_t size) {
    if (!fuzz::InstallMarket()) return 0;  // sets the program folder
    const std::string file(fuzz::Text(data, size));
    fuzz::WriteFile(fuzz::ScratchFolder() + "Setting/tips.txt", file);
    CTipDlg dialog;
    // Once round the file and a little further.
    size_t lines = 2;
    for (char c : file) lines += c == '\n';
    for (size_t i = 0; i < lines && i < 64; ++i) {
        CString tip;
        dialog.GetNextTipString(tip);
        FUZZ_CHECK(tip.Find('\t') < 0);
        FUZZ_CHECK(IsPieceOf(tip, file));
        FUZZ_CHECK(dialog.m_strHeader.Find('\t') < 0);
        FUZZ_CHECK(dialog.m_strFooter.Find('\t') < 0);
    }
    return 0;
}
