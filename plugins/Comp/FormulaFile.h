// Formula files (".fun"): formulas carried between programs. The body is
// the formula library's own format (a count, then each library key and its
// formula record); a 16-byte trailer follows it: "CVFUN001", the body's
// length and its CRC-32 (both 32-bit little-endian), so that a cut or
// damaged file is refused as a whole before anything of it is used.
//
// Reading loads the body into a scratch map of the program (the first of a
// name twice is kept) and checks each entry (CheckFormulaEntry); refused
// entries are listed with their reason, the others can be imported.
#pragma once

#include <vector>

#include "platform/CString.h"

class CExpressionMap;

struct FormulaFileEntry {
    void* value = nullptr;  // the formula's value in the scratch map
    CString key;
    CString name;
    int type = 0;
};

class FormulaFileContents {
public:
    FormulaFileContents() = default;
    ~FormulaFileContents();
    FormulaFileContents(const FormulaFileContents&) = delete;
    FormulaFileContents& operator=(const FormulaFileContents&) = delete;

    bool damaged = true;  // the file was missing, cut, changed or did not parse whole
    std::vector<FormulaFileEntry> accepted;
    std::vector<CString> refused;  // "name: reason"
    CExpressionMap* map = nullptr;  // the scratch map, freed with the contents
};

// Reads a formula file (path as the program writes paths).
void ReadFormulaFile(const char* path, FormulaFileContents& contents);
// Writes the library values as a formula file (atomic replace); true when
// written.
bool WriteFormulaFile(const char* path, const std::vector<void*>& values);
// The reason an entry of a formula file is refused; empty when it is fine:
// type 1, 2, 4 or 8, key = type character + name, a formula name, at most 16
// parameters as the editor allows them, a text that compiles.
CString CheckFormulaEntry(const CString& key, void* value);

// The bytes of a formula file around a body, and the body of file bytes
// (false when the trailer does not match).
std::string WrapFormulaFileBody(const std::string& body);
bool UnwrapFormulaFileBody(const std::string& bytes, std::string& body);
