/*
 * Remembers which items were read as title lines in a text file for each user and service number.
 * Loading and saving find the file through ReadMarkFilePath. SaveReadMark loads the whole file
 * first and appends the line when it is not there yet; no marks are cached between calls.
 */
#include "info/InfoReadMarks.h"

#include "info/InfoTempFolder.h"
#include "platform/File.h"
#include "platform/FileSystem.h"

namespace {
// Read-mark files grow by a line a reading; a file beyond this is no such file.
constexpr uint64_t kLargestMarkFile = 64u << 20;

bool ReadWhole(const CString& path, std::string& text) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return false;
    const uint64_t size = file.GetLength();
    // An empty file counts as a failure, which is how LoadReadMarks comes to give -1 for it. The
    // upper limit is tested before the memory is taken and keeps the size within a UINT.
    if (size == 0 || size > kLargestMarkFile) return false;
    text.assign(static_cast<size_t>(size), '\0');
    return file.Read(text.data(), static_cast<UINT>(size)) == static_cast<UINT>(size);
}
}  // namespace

CString ReadMarkFilePath(int serviceNo, const char* user) {
    const CString name = user && *user ? CString(user) : InfoFolderUserName();
    const CString folder = TempFolderFor(name.GetString(), serviceNo);
    if (folder.IsEmpty()) return CString();
    CString file;
    file.Format("%s%d.dat", folder.GetString(), serviceNo);
    return file;
}

int LoadReadMarks(InfoReadMarks& marks, int serviceNo, const char* user) {
    marks.clear();
    const CString path = ReadMarkFilePath(serviceNo, user);
    std::string text;
    if (path.IsEmpty() || !ReadWhole(path, text)) return -1;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        // A last line without CR LF still counts, and blank lines are skipped. Repeated lines fall
        // together in the map, so the returned count is of distinct titles.
        if (end == std::string::npos) end = text.size();
        if (end > start) marks[text.substr(start, end - start)] = serviceNo;
        start = end + 2;
    }
    return static_cast<int>(marks.size());
}

int SaveReadMark(const CString& titleLine, int serviceNo, const char* user) {
    if (titleLine.IsEmpty()) return 0;
    const CString path = ReadMarkFilePath(serviceNo, user);
    if (path.IsEmpty()) return -1;
    InfoReadMarks marks;
    // The result is ignored on purpose of the flow: a missing file leaves marks empty, and the
    // line is then written as its first.
    LoadReadMarks(marks, serviceNo, user);
    if (marks.count(titleLine.str())) return 1;
    CFile file;
    // modeNoTruncate keeps the existing lines; modeCreate alone would empty the file.
    if (!file.Open(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite)) return 0;
    // The file opens positioned at its start, so without this the new line would overwrite the
    // oldest ones.
    file.SeekToEnd();
    const CString line = titleLine + "\r\n";
    file.Write(line.GetString(), static_cast<UINT>(line.GetLength()));
    return 1;
}
