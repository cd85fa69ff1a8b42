/*
 * Turns a send request into one packet and queues it on a download template. SendHitToUsers
 * resolves the request's handles, fills a zeroed block, shortens the recipients through
 * JoinRecipients and has BuildSendPacket lay out the bytes; an empty packet means refusal. The
 * server list is set and the packet queued before StartSend. The result is 0 on every path, so it
 * does not tell whether anything was queued.
 */
#include "frames/SendHits.h"

#include <cstring>
#include <string>

#include "app/LoginValues.h"
#include "app/ProfileIni.h"
#include "app/StockCode.h"
#include "app/SystemUtils.h"
#include "comm/DownloadTemplates.h"
#include "platform/ByteReader.h"
#include "platform/CString.h"
#include "platform/HandleRegistry.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr int kHitRight = 13;
constexpr int kHitOption = 4096;

// The cast checks nothing, so the handle must name a CString, which keeps owning the text. An
// unresolved handle gives "".
const char* TextOf(uint32_t handle) {
    const auto* text = static_cast<const CString*>(handles::Resolve(handle));
    return text ? text->GetString() : "";
}

// Writes no terminator: the target must be zeroed beforehand, and a text of at least most bytes
// fills the field without a closing zero.
void CopyText(BYTE* to, const char* text, size_t most) { std::memcpy(to, text, strnlen(text, most)); }

}  // namespace

std::string JoinRecipients(const char* text) {
    std::vector<CString> pieces;
    SplitText(text ? text : "", ";", pieces);
    std::string joined;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) joined += ';';
        const std::string& piece = pieces[i].str();
        // Cuts at the first dot, so "a.1.2" gives "a"; without a dot, find returns npos and substr
        // keeps the whole piece.
        joined += piece.substr(0, piece.find('.'));
    }
    return joined;
}

std::vector<BYTE> BuildSendPacket(int32_t key, const char* recipients, int length, const BYTE* block, int blockLength) {
    if (!recipients || length <= 0 || !block || blockLength <= 0) return {};
    if (!GetLoginValues().IsFunctionAllowed(kHitRight)) return {};
    // With 5 recipient bytes and a 144-byte block this is 268 bytes, and the length at 24 is 240,
    // or 268 - 28. The block ends at 257, leaving 11 zero bytes.
    std::vector<BYTE> packet(static_cast<size_t>(119 + length + blockLength), 0);
    BYTE* p = packet.data();
    StoreUnaligned<uint16_t>(p, kHitPacketType);
    StoreUnaligned<int32_t>(p + 4, key);
    StoreUnaligned<uint16_t>(p + 20, 0x0104);
    StoreUnaligned<int32_t>(p + 24, 91 + length + blockLength);
    SiteBlock site{};
    if (CProfileIni().LoadSiteInfo(site)) CopyText(p + 28, site.m_szUser, 64);
    StoreUnaligned<int32_t>(p + 92, length);
    StoreUnaligned<int32_t>(p + 96, blockLength);
    std::memcpy(p + 100, recipients, static_cast<size_t>(length));
    StoreUnaligned<int32_t>(p + 100 + length, 1);
    StoreUnaligned<int32_t>(p + 104 + length, blockLength);
    std::memcpy(p + 108 + length, block, static_cast<size_t>(blockLength));
    return packet;
}

int SendHitToUsers(int, const BYTE* request) {
    if (!GetLoginValues().IsFunctionAllowed(kHitRight)) {
        AfxMessageBox("无权限发送！");
        return 0;
    }
    if (!request) return 0;
    const auto* item = static_cast<const BYTE*>(handles::Resolve(LoadUnaligned<uint32_t>(request + 36)));
    const auto* record = static_cast<const BYTE*>(handles::Resolve(LoadUnaligned<uint32_t>(request + 40)));
    if (!item || !record) return 0;
    BYTE block[kHitBlockSize] = {};
    // The next field starts at 8, so StockCode must fit in 8 bytes.
    std::memcpy(block, item + 8, sizeof(StockCode));
    CopyText(block + 8, TextOf(LoadUnaligned<uint32_t>(item + 56)), 64);
    CopyText(block + 72, TextOf(LoadUnaligned<uint32_t>(item + 60)), 32);
    CopyText(block + 104, TextOf(LoadUnaligned<uint32_t>(item + 64)), 32);
    std::memcpy(block + 136, item + 68, 4);
    std::memcpy(block + 140, item + 72, 4);
    const std::string recipients = JoinRecipients(TextOf(LoadUnaligned<uint32_t>(record + 552)));
    std::vector<BYTE> packet = BuildSendPacket(LoadUnaligned<int32_t>(request + 12), recipients.c_str(),
                                               static_cast<int>(recipients.size()), block, kHitBlockSize);
    if (packet.empty()) return 0;
    IDownloadTemplate* sender = GetDownloadTemplate(1, 6);
    if (!sender) return 0;
    sender->SetServerListFile("userCheckAddr.cfg");
    sender->QueueRequest(std::move(packet), kHitOption);
    sender->StartSend(0);
    return 0;
}
