/*
 * Turns the report server's text answer into HTML: BuildReportTable makes a header row and the
 * data rows, and BuildReportPage sets them into the table and page templates. The first answer
 * line gives each known column its position, and the cells follow that order. A record's fields
 * are counted after its quoted title and id are taken out, and a record with too few is joined
 * with the lines after it. The caller's TableBuild brings the run state in and carries the row
 * count and status texts out.
 */
#include "info/reports/ReportTable.h"

#include <cstdlib>
#include <map>

#include "app/DirectoryTable.h"
#include "platform/File.h"

namespace reporttable {

namespace {

constexpr const char* kNoTitles = "没有相应的标题数据！";
constexpr uint64_t kLargestStyleFile = 4u << 20;

// These values index kColumnNames and kCaptions, so a new column must go into all three at the
// same place, before kColumnCount.
enum Column { WJ, WZWJ, BBRQ, LX, BT, CC, ZZ, PJ, CODE, JC, kColumnCount };
constexpr const char* kColumnNames[kColumnCount] = {"WJ", "WZWJ", "BBRQ", "LX", "BT", "CC", "ZZ", "PJ", "CODE", "JC"};
// The header caption of each column; null for the columns without a cell.
constexpr const char* kCaptions[kColumnCount] = {nullptr, "附件", "日期", nullptr, "标题", "出处", "作者", "评级", "代码", "名称"};

// Splits at every separator and keeps the text after the last one, so an
// empty text is one empty part.
std::vector<CString> SplitAll(const CString& text, const char* separator) {
    std::vector<CString> parts;
    const std::string& s = text.str();
    const size_t width = std::char_traits<char>::length(separator);
    size_t start = 0;
    // An empty separator would match without ever moving on, so a width of 0 skips the loop and
    // the whole text becomes one part.
    for (size_t at; width && (at = s.find(separator, start)) != std::string::npos; start = at + width)
        parts.emplace_back(s.substr(start, at - start));
    parts.emplace_back(s.substr(start));
    return parts;
}

CString EscapeHtml(const CString& text) {
    CString out = text;
    // The ampersand goes first; replaced later it would turn a finished "&lt;" into "&amp;lt;".
    out.Replace("&", "&amp;");
    out.Replace("<", "&lt;");
    out.Replace(">", "&gt;");
    out.Replace("\"", "&quot;");
    return out;
}

CString QuoteSafeAddress(const CString& address) {
    CString out = address;
    out.Replace("\"", "%22");
    return out;
}

CString Field(const std::vector<CString>& fields, int column) {
    // Column -1 stands for a column the header lacks; it and a position past the end of a short
    // record both read as empty text.
    return column >= 0 && column < static_cast<int>(fields.size()) ? fields[static_cast<size_t>(column)] : CString();
}

bool Ended(const TableBuild& build) {
    const int state = build.runState ? build.runState->load() : 0;
    return state == 3 || state == 4;
}

class StatusLine {
public:
    explicit StatusLine(TableBuild& build) : m_build(build) {}
    void Say(const CString& text) {
        if (text == m_last || !m_build.status) return;
        m_last = text;
        m_build.status(text);
    }

private:
    TableBuild& m_build;
    CString m_last;
};

// The record's text with its quoted title and quoted document id taken out
// (the title may hold the separator); the fields of what is left.
struct QuotedParts {
    CString title;
    CString documentId;
    bool hasDocumentId = false;
};

// Cuts the record at its double quotes. With WJ as column 0 and BT as column 3, the record
// "123",2024,1,"A,B",x gives an empty part, then 123, then ,2024,1, then A,B and then ,x. So 123
// becomes the id, the part after it is skipped, and A,B becomes the title.
QuotedParts ReadQuoted(const CString& record, const std::vector<CString>& fields, int wjColumn, int btColumn) {
    QuotedParts quoted;
    CString copy = record;
    copy.Replace("\"\"\"", "\"\"");
    std::vector<CString> parts;
    if (SplitFields(copy, "\"", parts) <= 1) return quoted;
    const CString wjField = Field(fields, wjColumn);
    for (size_t i = 1; i + 1 < parts.size(); ++i) {
        const CString& part = parts[i];
        // The first quoted text is the id only when WJ stands before BT and its own field holds a
        // quote; otherwise it belongs to the title.
        if (!quoted.hasDocumentId && wjColumn < btColumn && !part.IsEmpty() && wjField.Find('"') >= 0) {
            quoted.documentId = part;
            quoted.hasDocumentId = true;
            ++i;
            continue;
        }
        // An empty part means two quotes side by side. They are put back as they stood, so that
        // BuildReportTable can find the title in the record and remove it.
        quoted.title += part.IsEmpty() ? CString("\"\"") : part;
    }
    return quoted;
}

CString TitleLink(const TableBuild& build, const CString& fileUrl, const CString& wj, const CString& lx) {
    CString link = fileUrl;
    link.Replace("[WJ]", wj);
    return link + "&ZIDUROVQURL&" + wj + "&" + (build.kind == 2 ? CString("0") : lx);
}

CString AttachmentLink(const CString& attachUrl, const CString& wzwj, const CString& wj, const CString& lx) {
    CString link = attachUrl;
    link.Replace("[WZWJ]", wzwj);
    link.Replace("[LX]", lx);
    return link + "&ZIDUROVQURL&" + wj + "&" + lx;
}

}  // namespace

CString KindIcon(int lx) {
    static constexpr const char* kNames[] = {"TXT", "HTM", "PDF", "DOC", "XLS"};
    const char* name = lx >= 0 && lx < 5 ? kNames[lx] : "PDF";
    return CString("<IMG boder:none border=0 height=16 width=16 src=\"images\\图标") + name + ".bmp\">";
}

int SplitFields(const CString& text, const char* separator, std::vector<CString>& fields) {
    fields.clear();
    const CString sep(separator ? separator : "");
    if (sep.IsEmpty() || text == sep || sep.GetLength() >= text.GetLength() || text.Find(sep) < 0) return 0;
    CString whole = text;
    // With the separator added at the end, "a,b" and "a,b," both give 2 fields, while "a,,b" gives
    // 3. An empty last field is therefore not counted.
    if (whole.Right(sep.GetLength()) != sep) whole += sep;
    fields = SplitAll(whole, sep.GetString());
    fields.pop_back();  // the empty text after the final separator
    return static_cast<int>(fields.size());
}

CString LoadStyleSection(const char* tag, const char* path) {
    const CString file = path && *path ? CString(path) : GetDirectory(DIR_SETTING) + "Style_HTML.dat";
    CFile in;
    if (!tag || !*tag || !in.Open(file, CFile::modeRead | CFile::shareDenyNone)) return {};
    const uint64_t size = in.GetLength();
    // The limit bounds the buffer and keeps the size within the UINT that Read takes.
    if (size == 0 || size > kLargestStyleFile) return {};
    std::string bytes(static_cast<size_t>(size), '\0');
    if (in.Read(bytes.data(), static_cast<UINT>(size)) != static_cast<UINT>(size)) return {};
    const size_t at = bytes.find(tag);
    if (at == std::string::npos) return {};
    const size_t start = at + std::char_traits<char>::length(tag);
    const size_t end = bytes.find("[END]", start);
    if (end == std::string::npos) return {};
    return CString(bytes.substr(start, end - start));
}

CString FillTemplate(const CString& templ, const char* placeholder, const CString& value) {
    if (templ.IsEmpty() || !placeholder || !*placeholder) return templ;
    CString out = templ;
    out.Replace(placeholder, value);
    return out;
}

CString BuildReportTable(TableBuild& build, const CString& answer, const CString& fileUrl, const CString& attachUrl) {
    StatusLine status(build);
    if (Ended(build)) return {};
    status.Say("获取标题数据0%...");
    const std::vector<CString> lines = SplitAll(answer, "\r\n");
    const std::vector<CString> names = lines.size() < 2 ? std::vector<CString>() : SplitAll(lines[0], ",");
    if (names.size() < 4) {
        status.Say(kNoTitles);
        return {};
    }

    int column[kColumnCount];
    // The cell loop's index starts at 0, so a column left at -1 matches no cell.
    std::fill(std::begin(column), std::end(column), -1);
    const CString titleCell = LoadStyleSection("[TABLE_TITLETD]", build.stylePath);
    CString headerCells;
    for (size_t i = 0; i < names.size(); ++i) {
        CString name = names[i];
        name.Trim();
        name.MakeUpper();
        for (int c = 0; c < kColumnCount; ++c) {
            if (name != kColumnNames[c]) continue;
            column[c] = static_cast<int>(i);
            // Header cells are added in the answer's column order, the order in which the data
            // cells are added below.
            if (kCaptions[c]) headerCells += FillTemplate(titleCell, "@@@CODE@@@", kCaptions[c]) + "\r\n";
        }
    }
    if (column[BT] < 0 || column[WJ] < 0) {
        status.Say(kNoTitles);
        return {};
    }

    const CString codeCell = LoadStyleSection("[TABLE_CODETD]", build.stylePath);
    const CString hrefCell = LoadStyleSection("[TABLE_HREFTD]", build.stylePath);
    const CString rowTemplate = LoadStyleSection("[TABLE_TR]", build.stylePath);
    const CString header = FillTemplate(rowTemplate, "@@@CODE@@@", headerCells);
    const int nameCount = static_cast<int>(names.size());
    build.rowCount = 1;
    size_t recordStart = 1;
    bool continued = false;
    CString body;
    for (size_t k = 1; k < lines.size(); ++k) {
        if (Ended(build)) return {};
        CString percent;
        // k stays below the line count, so the figure never reaches 100: the last of 5 lines gives
        // 4 * 100 / 5 = 80.
        percent.Format("获取标题数据%d%%...", static_cast<int>(k * 100 / lines.size()));
        status.Say(percent);

        CString record;
        if (continued) {
            // The record is joined anew from its first line, without the line breaks that split
            // it.
            for (size_t j = recordStart; j <= k; ++j) record += lines[j];
        } else {
            record = lines[k];
            recordStart = k;
        }
        std::vector<CString> fields;
        SplitFields(record, ",", fields);
        const QuotedParts quoted = ReadQuoted(record, fields, column[WJ], column[BT]);
        // Commas inside the title must not count as separators. "123",2024,1,"A,B",x becomes
        // "",2024,1,"",x and has 5 fields instead of 6. Title and id are then taken from quoted,
        // not from these fields.
        if (!quoted.title.IsEmpty() || quoted.hasDocumentId) {
            CString rest = record;
            if (!quoted.title.IsEmpty()) rest.Replace(quoted.title, "");
            if (quoted.hasDocumentId && !quoted.documentId.IsEmpty()) rest.Replace(quoted.documentId, "");
            SplitFields(rest, ",", fields);
        }
        const int fieldCount = static_cast<int>(fields.size());
        // One field short is accepted, because SplitFields does not count an empty last one. With
        // 6 columns, 5 fields make a row and 4 wait for the next line.
        if (fieldCount + 1 < nameCount) {
            continued = true;
            continue;
        }
        // Too many fields after a join mean that line k began a new record. The unfinished one is
        // dropped, and --k makes the loop read line k again by itself. With 6 columns, a line of 3
        // fields joined with one of 6 gives 8. The cleared flag keeps the second pass from coming
        // back here.
        if (fieldCount > nameCount && continued) {
            continued = false;
            --k;
            continue;
        }
        continued = false;
        const CString title = !quoted.title.IsEmpty() ? quoted.title : Field(fields, column[BT]);
        const CString wj = quoted.hasDocumentId ? quoted.documentId : Field(fields, column[WJ]);
        const CString wzwj = column[WZWJ] > 0 ? Field(fields, column[WZWJ]) : CString();
        const CString lxField = Field(fields, column[LX]);
        const CString lx = lxField.IsEmpty() ? CString("0") : lxField;
        // A record without a title adds no row and does not disturb the alternating classes.
        if (title.IsEmpty()) continue;

        CString cells;
        for (int c = 0; c < nameCount; ++c) {
            if (c == column[CC] || c == column[BBRQ] || c == column[ZZ] || c == column[PJ] || c == column[CODE] ||
                c == column[JC]) {
                cells += FillTemplate(codeCell, "@@@CODE@@@", EscapeHtml(Field(fields, c))) + "\r\n";
            } else if (c == column[BT]) {
                if (wj.IsEmpty()) continue;
                const CString cell = FillTemplate(hrefCell, "@@@CODE@@@", EscapeHtml(title));
                cells += FillTemplate(cell, "@@@HREFADDRESS@@@", QuoteSafeAddress(TitleLink(build, fileUrl, wj, lx))) +
                         "\r\n";
            } else if (c == column[WZWJ]) {
                if (!wzwj.IsEmpty() && !attachUrl.IsEmpty()) {
                    // The icon is markup and goes in unescaped. A kind that is no number reads as
                    // 0, the TXT icon.
                    const CString cell = FillTemplate(hrefCell, "@@@CODE@@@", KindIcon(std::atoi(lx.GetString())));
                    cells += FillTemplate(cell, "@@@HREFADDRESS@@@",
                                          QuoteSafeAddress(AttachmentLink(attachUrl, wzwj, wj, lx)));
                } else {
                    // The empty cell keeps the cells after it under their captions.
                    cells += FillTemplate(codeCell, "@@@CODE@@@", CString());
                }
                cells += "\r\n";
            }
        }
        // Counts 1, 3 and 5 take lb5, 2 and 4 take lb6. The placeholder comes with the cell
        // templates, so it is filled once all cells of the row are there and before the count goes
        // up.
        cells.Replace("@@@CLASS@@@", build.rowCount % 2 ? "lb5" : "lb6");
        ++build.rowCount;
        body += FillTemplate(rowTemplate, "@@@CODE@@@", cells) + "\r\n";
    }
    return header + body;
}

CString BuildReportPage(const CString& rows, const CString& title, const CString& stylePath) {
    // The templates are filled from the inside out. The rows are finished HTML and go in as they
    // are; the title is escaped and goes in last, so a title placeholder in the table section is
    // filled too. Without the "[HTML_BODY]" section the page is empty, whatever the rows hold.
    const CString table = FillTemplate(LoadStyleSection("[BODY_TABLE]", stylePath), "@@@CODE@@@", rows);
    const CString page = FillTemplate(LoadStyleSection("[HTML_BODY]", stylePath), "@@@CODE@@@", table);
    return FillTemplate(page, "@@@TITLE@@@", EscapeHtml(title));
}

}  // namespace reporttable
