/*
 * Turns a binary request packet into a download job and hands it to the download plug-in.
 * SendInfoCommand builds the server URL, appends the encoded packet and lets AddItems read the
 * item names out of the same packet. The items of one job therefore share one URL and differ only
 * in name. Offsets in the packet are checked against its length before they are read.
 */
#include "frames/InfoCommands.h"

#include <cstring>
#include <string_view>

#include "app/ProfileIni.h"
#include "app/TextEncoding.h"
#include "app/ui/DownloadJob.h"
#include "app/ui/ProgramGlobals.h"
#include "platform/ByteReader.h"

namespace {

constexpr const char* kInfoSite = "资讯站点";
constexpr const char* kLoopbackUrl = "http://127.0.0.1/info/Info.dll?Info&";
constexpr int kNameLength = 16;
constexpr int kStockCodeSize = 8;  // 16-bit market, six code characters

// The text of a fixed field (up to its first NUL), or nothing when the
// field does not lie inside the packet.
bool FieldText(const BYTE* packet, int length, int offset, int width, CString& text) {
    // A field that fills its whole width has no NUL, so the search stops at the width. On false
    // the text is left as it was.
    if (offset < 0 || width < 0 || offset + width > length) return false;
    const char* field = reinterpret_cast<const char*>(packet + offset);
    text = CString(std::string_view(field, strnlen(field, static_cast<size_t>(width))));
    return true;
}

void AddItemByName(DownloadJob& job, const BYTE* packet, int length, int offset, const CString& url) {
    CString name;
    if (FieldText(packet, length, offset, kNameLength, name)) job.AddItem(name.GetString(), url.GetString());
}

// One item per code: the count at 20, the codes from 22; a count that does
// not fit the packet gives none.
void AddItemsPerCode(DownloadJob& job, const BYTE* packet, int length, const CString& url) {
    if (length < 22) return;
    const int count = LoadUnaligned<uint16_t>(packet + 20);
    // Three codes need 22 + 3 * 8 = 46 bytes. This test covers each field read in the loop, so the
    // result of FieldText needs no check there.
    if (22 + count * kStockCodeSize > length) return;
    for (int i = 0; i < count; ++i) {
        CString code;
        // The 2 steps over the market in front of the six characters.
        FieldText(packet, length, 22 + i * kStockCodeSize + 2, 6, code);
        job.AddItem(code.GetString(), url.GetString());
    }
}

void AddItems(DownloadJob& job, const BYTE* packet, int length, const CString& url) {
    if (length < 2) return;
    const int type = LoadUnaligned<uint16_t>(packet);
    // Type 0x102 splits into group 0x100 and kind 2 and gives one item per code. The groups with a
    // name are tested first, so for them the kind does not matter.
    const int group = type & 0xF00, kind = type & 0xF;
    if (group == 0x900 || group == 0xA00) return AddItemByName(job, packet, length, 16, url);
    if (group == 0xB00) return AddItemByName(job, packet, length, 23, url);
    if (kind == 2 && group == 0x100) return AddItemsPerCode(job, packet, length, url);
    if (kind == 2 && group == 0x200) {
        CString code;
        // A single code instead of a list: it ends at byte 24, and a shorter packet adds no item.
        if (FieldText(packet, length, 16 + 2, 6, code)) job.AddItem(code.GetString(), url.GetString());
        return;
    }
    if (kind == 9) job.AddItem("下载公式", url.GetString());
}

}  // namespace

CString GetInfoServerUrl(const char* command, const char* defaultPath) {
    CProfileIni ini;
    InfoServerEntry server;
    // The fallback ignores both arguments. Like the URL built for a command it ends in "&", so the
    // packet can be appended in the same way.
    if (LoadPrefixedServerEntry(ini, kInfoSite, server, -1) < 0 || server.address.IsEmpty()) return kLoopbackUrl;
    // The server's own path wins over defaultPath. With "info/Info.dll?" and "NuvInfoCommand" the
    // part after the host becomes "info/Info.dll?NuvInfoCommand&".
    const CString path = server.virtualPath.IsEmpty() ? CString(defaultPath ? defaultPath : "") : server.virtualPath;
    const CString host = "http://" + server.address + "/";
    if (path.IsEmpty()) return host;
    if (!command || !*command) return host + path;
    return host + path + command + "&";
}

int SendInfoCommand(const void* packet, int length, CDownloadDll* wrapper) {
    if (!packet || length <= 0) return 0;
    const CString base = GetInfoServerUrl("NuvInfoCommand", "info/Info.dll?");
    const CString url = base + EncodeInfoUrlRecord(packet, length);
    DownloadJob job(kDownloadInfoCommand, g_uMsgDownloadDataOther);
    AddItems(job, static_cast<const BYTE*>(packet), length, url);
    // The job is submitted even when AddItems found no items.
    return SubmitDownloadJob(job, base.GetString(), wrapper);
}
