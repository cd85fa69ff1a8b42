// The report server's comma-separated answer made into the rows of an HTML
// table and its page, with a style template file. Cell texts are escaped:
// markup in the answer never becomes markup of the page.
//
// Input: byte 0 picks the kind (announcements or reports), byte 1 where the
// rest splits into the style file and the answer.
#include <string>

#include "fuzz/FuzzTarget.h"
#include "info/reports/ReportTable.h"

namespace {

// A tag of the answer that must not come out as a tag.
constexpr const char* kTag = "<script";

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace

int FuzzOne(const uint8_t* data, size_t size) {
    if (size < 2 || size > (1u << 18)) return 0;
    const std::string_view rest = fuzz::Text(data + 2, size - 2);
    const size_t split = rest.size() * data[1] / 255;
    const std::string style = fuzz::ScratchFolder() + "Style_HTML.dat";
    fuzz::WriteFile(style, rest.substr(0, split));
    // The answer's own markup: plain, and once more with a tag it must not pass.
    std::string answer(rest.substr(split));
    if (data[0] & 2) answer += "\n1,2,20240105,1," + std::string(kTag) + ">x</script>,src,a,b,600000,N\n";
    reporttable::TableBuild build;
    build.kind = (data[0] & 1) ? 2 : 1;
    build.stylePath = style.c_str();
    const CString rows = reporttable::BuildReportTable(build, CString(answer), "http://f/", "http://a/");
    FUZZ_CHECK(build.rowCount >= 1);
    FUZZ_CHECK(static_cast<size_t>(build.rowCount) <= answer.size() + 1);
    const CString page = reporttable::BuildReportPage(rows, CString(answer.substr(0, 32)), style.c_str());
    if (!Contains(rest.substr(0, split), kTag)) FUZZ_CHECK(!Contains(rows.view(), kTag));
    (void)page;
    return 0;
}
