/*
 * Opens data disks in this process and passes request blocks to them behind a handle-based
 * connection interface. Connect creates a CVqDisk, registers it and hands out its number; SendData
 * resolves that number and picks the disk's method by the block's code; Disconnect ends it through
 * Release. The open disks and the last error text are shared by all channel objects, so
 * GetLastError reports the latest failure on whichever channel it happened.
 */
#include "data/LocalDataChannel.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "data/CVqDisk.h"
#include "platform/HandleRegistry.h"

namespace {
// Registration and lookup must use the same number, or FindHandle no longer resolves the disks.
constexpr uint32_t kDiskHandleKind = 0x56514B44;  // handles of data-disk objects
constexpr const char* kOutOfMemory = "内存不足";
constexpr const char* kBadHandle = "非法的通讯句柄";
constexpr const char* kGeneralError = "一般性错误";
constexpr const char* kNotSupported = "本版本不支持此功能";

// The open handles, in opening order, and the last error text.
std::vector<std::unique_ptr<CVqDisk>>& OpenDisks() {
    // The list owns the disks: erasing an element destroys its CVqDisk.
    static std::vector<std::unique_ptr<CVqDisk>> disks;
    return disks;
}
std::string& LastError() {
    static std::string text;
    return text;
}

UINT CommDataMessage() {
    // The registered number of "NUV Comm Data" belongs to the GUI; the
    // sender installed there maps 0 to it.
    return 0;
}
}  // namespace

// Open disks belong to the shared list, so they outlive the channel object that opened them.
LocalDataChannel::~LocalDataChannel() = default;

CVqDisk* LocalDataChannel::FindHandle(DWORD handle) {
    if (!handle) return nullptr;
    return handles::ResolveAs<CVqDisk>(handle, kDiskHandleKind);
}

int LocalDataChannel::Connect(DWORD notifyWindow, DWORD* handle) {
    LastError().clear();
    // The non-throwing new turns a failed allocation into a null pointer, reported as error text
    // and a zero handle.
    std::unique_ptr<CVqDisk> disk(new (std::nothrow) CVqDisk(notifyWindow, CommDataMessage()));
    if (!disk) {
        LastError() = kOutOfMemory;
        if (handle) *handle = 0;
        return 0;
    }
    const DWORD id = handles::Register(disk.get(), kDiskHandleKind);
    // The number exists only after registration, so the disk learns it here and not in its
    // constructor.
    disk->SetHandle(id);
    if (handle) *handle = id;
    OpenDisks().push_back(std::move(disk));
    return 1;
}

int LocalDataChannel::Connect(const CommSettings* settings) {
    if (!settings) return Connect(0, nullptr);
    // The connection field is itself a registry handle, for the DWORD that receives the new
    // number. When it resolves to null, the disk is still opened but no number is written.
    auto* target = static_cast<DWORD*>(handles::Resolve(settings->m_hConnection));
    return Connect(settings->m_hNotifyWindow, target);
}

int LocalDataChannel::IsConnect(DWORD handle) {
    if (FindHandle(handle)) return 1;
    LastError() = kBadHandle;
    return 0;
}

int LocalDataChannel::Disconnect(DWORD handle) {
    if (!FindHandle(handle)) {
        LastError() = kBadHandle;
        return 0;
    }
    LastError().clear();
    Release(handle);
    return 1;
}

// Any result of 0 leaves the general error text, including after a stored answer, whose branch
// sets 0 itself. Only kLocalAnswerRequest passes the block's extra value on; other codes handled
// by HandleRequests pass 1.
int LocalDataChannel::SendData(DWORD handle, const LocalChannelRecord* block) {
    LastError().clear();
    CVqDisk* disk = FindHandle(handle);
    if (!disk) {
        LastError() = kBadHandle;
        return 0;
    }
    int result = 0;
    if (block) {
        const auto* packet = static_cast<const uint8_t*>(block->m_pData);
        const int length = static_cast<int>(block->m_dwLength);
        switch (block->m_wCode) {
        case kLocalStoreAnswer:
            disk->SaveAnswerRecord(block);
            result = 0;
            break;
        case 0x0C13: result = 0; break;
        case kLocalAnswerRequest: result = disk->HandleRequests(packet, length, static_cast<int>(block->m_dwExtra)); break;
        default: result = disk->HandleRequests(packet, length, 1); break;
        }
    }
    if (result == 0) LastError() = kGeneralError;
    return result;
}

int LocalDataChannel::SendFile(DWORD, const char*) {
    LastError() = kNotSupported;
    return 0;
}

int LocalDataChannel::GetLastError(char* buffer, int size) {
    const std::string& text = LastError();
    if (text.empty()) return 0;
    // Without a usable buffer the call only tells whether there is an error text. Reading does not
    // clear it.
    if (!buffer || size <= 0) return 1;
    // One byte is kept for the terminator: size 5 copies at most 4 bytes.
    const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return 1;
}

int LocalDataChannel::Release(DWORD handle) {
    CVqDisk* disk = FindHandle(handle);
    if (!disk) return 0;
    auto& disks = OpenDisks();
    const auto it = std::find_if(disks.begin(), disks.end(), [disk](const auto& d) { return d.get() == disk; });
    // The number is withdrawn before the disk is destroyed, so it never resolves to a dead object.
    handles::Release(handle);
    if (it == disks.end()) return 0;
    disks.erase(it);
    return 1;
}

namespace {
// Not owned: an installed channel must outlive its use here, and setting null brings back the
// built-in one.
std::atomic<LocalDataChannel*> g_installedChannel{nullptr};
// Starts at 0, which FindHandle rejects as no handle.
std::atomic<DWORD> g_storeHandle{0};
}  // namespace

LocalDataChannel& GetLocalDataChannel() {
    static LocalDataChannel channel;
    LocalDataChannel* installed = g_installedChannel.load();
    return installed ? *installed : channel;
}

void SetLocalDataChannel(LocalDataChannel* channel) { g_installedChannel = channel; }

DWORD GetLocalStoreHandle() { return g_storeHandle.load(); }
void SetLocalStoreHandle(DWORD handle) { g_storeHandle = handle; }
