/*
 * Puts the HTML template file and five icon bitmaps below Setting, where they are missing.
 * WriteDemoReportStyle hands each path with its finished bytes to WriteIfMissing and adds up the
 * results. A failure ends the run at once, but files written before it stay, so the next call
 * skips them and goes on with the rest.
 */
#include "tools/demodata/DemoReportStyle.h"

#include <cstdint>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/BmpFormat.h"
#include "platform/FileSystem.h"

namespace demodata {

namespace {

// GBK text (the literals are GBK in the program).
const char* const kStyle =
    "[TABLE_TITLETD]<td class=\"th\">@@@CODE@@@</td>[END]\r\n"
    "[TABLE_CODETD]<td class=\"@@@CLASS@@@\">@@@CODE@@@</td>[END]\r\n"
    "[TABLE_HREFTD]<td class=\"@@@CLASS@@@\"><a href=\"@@@HREFADDRESS@@@\">@@@CODE@@@</a></td>[END]\r\n"
    "[TABLE_TR]<tr>\r\n@@@CODE@@@</tr>[END]\r\n"
    "[BODY_TABLE]<table width=\"100%\" border=\"0\" cellspacing=\"1\" cellpadding=\"4\" bgcolor=\"#404060\">\r\n"
    "@@@CODE@@@</table>[END]\r\n"
    "[HTML_BODY]<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r\n"
    "<title>@@@TITLE@@@</title>\r\n<style>\r\n"
    "body { background: #000000; color: #c0c0c0; font-size: 12px; }\r\n"
    "h3 { color: #ffff00; }\r\n"
    ".th { background: #202040; color: #ffffff; font-weight: bold; }\r\n"
    ".lb5 { background: #101018; color: #c0c0c0; }\r\n"
    ".lb6 { background: #181828; color: #c0c0c0; }\r\n"
    "a { color: #ffff00; }\r\n"
    "</style></head>\r\n<body>\r\n<h3>@@@TITLE@@@</h3>\r\n@@@CODE@@@\r\n</body></html>[END]\r\n";

// Gives 0 for a file that exists, 1 for one written and -1 on failure, so the caller can add the
// results up as a count.
int WriteIfMissing(const std::string& file, const std::string& bytes) {
    if (files::Exists(file)) return 0;
    files::CreateFolderTree(file.substr(0, file.find_last_of('/')));
    return atomicfile::WriteFile(file, bytes) ? 1 : -1;
}

// A 16 x 16 page icon: a white sheet with a band of the kind's colour.
std::string Icon(uint32_t band) {
    // Starts as opaque black; the sheet then covers x 3-12 and y 1-14, with the band in rows 9-12.
    std::vector<uint32_t> pixels(16 * 16, 0xFF000000u);
    for (int y = 1; y < 15; ++y)
        for (int x = 3; x < 13; ++x) pixels[static_cast<size_t>(y * 16 + x)] = y >= 9 && y <= 12 ? band : 0xFFFFFFFFu;
    const std::string dib = bmp::MakeDib32(16, 16, pixels.data());
    return bmp::FileHeaderFor(dib) + dib;
}

}  // namespace

int WriteDemoReportStyle(const std::string& home) {
    struct IconFile {
        const char* name;
        uint32_t band;
    } icons[] = {{"图标TXT.bmp", 0xFF808080u}, {"图标HTM.bmp", 0xFF2060C0u}, {"图标PDF.bmp", 0xFFC02020u},
                 {"图标DOC.bmp", 0xFF2040A0u}, {"图标XLS.bmp", 0xFF208040u}};
    int written = WriteIfMissing(home + "Setting/Style_HTML.dat", kStyle);
    if (written < 0) return -1;
    for (const IconFile& icon : icons) {
        // The icon is drawn before the check for an existing file, so its bytes are simply dropped
        // when the file is there.
        const int one = WriteIfMissing(home + "Setting/images/" + icon.name, Icon(icon.band));
        if (one < 0) return -1;
        written += one;
    }
    return written;
}

}  // namespace demodata
