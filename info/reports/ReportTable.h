// The report server's comma-separated answer as the rows of an HTML table.
//
// The answer's first line names the columns (WJ document id, WZWJ
// attachment id, BBRQ date, LX document kind, BT title, CC source, ZZ
// author, PJ rating, CODE, JC short name; others only count); each further
// line is a record, whose fields may stand in double quotes (a title may
// hold commas) and which may go on over the next line. Cells, rows, table
// and page are sections of the template file Setting\Style_HTML.dat, each
// the text after its tag ("[TABLE_TR]") up to the next "[END]", with
// "@@@CODE@@@", "@@@CLASS@@@", "@@@HREFADDRESS@@@" and "@@@TITLE@@@" to
// fill.
//
// Every title and attachment becomes a link carrying "ZIDUROVQURL", which
// the browser view hands to the attachment download. Cell texts are
// escaped for HTML and a double quote in an address becomes "%22".
#pragma once

#include <atomic>
#include <functional>
#include <vector>

#include "platform/CString.h"

namespace reporttable {

// The file-type icon of a document kind (LX 0 TXT, 1 HTM, 2 PDF, 3 DOC,
// 4 XLS; any other the PDF one).
CString KindIcon(int lx);

// Splits at every separator; empty fields count. No fields when the text
// lacks the separator or is not longer than it. The number of fields.
int SplitFields(const CString& text, const char* separator, std::vector<CString>& fields);

// The section of the template file after tag up to the next "[END]";
// empty when the file, the tag or the end is missing. The file is only
// read. An empty path reads Setting\Style_HTML.dat.
CString LoadStyleSection(const char* tag, const char* path = nullptr);

// Every occurrence of the placeholder replaced by the value; an empty
// template or placeholder stays as it is.
CString FillTemplate(const CString& templ, const char* placeholder, const CString& value);

// The state a table build reads and writes.
struct TableBuild {
    int kind = 1;                              // 2: announcements
    const std::atomic<int>* runState = nullptr;  // 3 or 4 ends the build
    int rowCount = 1;                          // 1 + the data rows built
    std::function<void(const CString&)> status;  // called when the text changes
    CString stylePath;                         // empty: Setting\Style_HTML.dat
};

// The header row and the data rows; empty (with the status said) when the
// answer has no usable header or the run was asked to end.
CString BuildReportTable(TableBuild& build, const CString& answer, const CString& fileUrl, const CString& attachUrl);

// The page around the rows: "[BODY_TABLE]" in "[HTML_BODY]" with the title.
CString BuildReportPage(const CString& rows, const CString& title, const CString& stylePath = CString());

}  // namespace reporttable
