// "DOWNLOAD_VQ_MESSAGE": the download plug-in and the data dialogs ask the
// active page frame to reload what they fetched, to import formula files
// and texts, for the local data channel and the historical finance job,
// and to inflate compressed blocks.
#include "frames/DownloadMessages.h"

#include <cstring>
#include <memory>
#include <string>

#include "app/DirectoryTable.h"
#include "app/MainFrameAccess.h"
#include "app/PacketRecords.h"
#include "app/ui/PluginLibraries.h"
#include "app/ui/PluginRecords.h"
#include "app/ui/ProgramGlobals.h"
#include "data/CVqDisk.h"
#include "data/ExRightsMap.h"
#include "data/InstallJobRecord.h"
#include "data/FinanceMap.h"
#include "data/KindNavigation.h"
#include "data/LocalCodeTables.h"
#include "data/LocalDataChannel.h"
#include "dialogs/KeyboardWizard.h"
#include "frames/ReceivedFiles.h"
#include "frames/VqChildFrame.h"
#include "platform/ByteReader.h"
#include "platform/HandleRegistry.h"
#include "platform/Zlib.h"

namespace {

constexpr int kFormulaHead = 284;
constexpr DWORD kFormulaFileFlags = 0x4000;

std::unique_ptr<BYTE[]>& InflatedBlock() {
    static std::unique_ptr<BYTE[]> block;
    return block;
}

bool HasStocks() { return CountOrCollectStocks(nullptr, 0) > 0; }

// Code 1000: offset 4 the compressed length, 8 the inflated length, 12 the
// stream. The inflated length is capped as compressed answers are: a
// larger claim is refused before anything is allocated.
LRESULT InflateBlock(const BYTE* block) {
    if (!block) return 0;
    const int32_t packed = LoadUnaligned<int32_t>(block + 4);
    const int32_t unpacked = LoadUnaligned<int32_t>(block + 8);
    if (packed <= 0 || unpacked <= 0 || unpacked > kMaxUnpackedAnswer) return 0;
    InflatedBlock().reset();
    std::string out;
    const auto result = zlib::Inflate(std::string_view(reinterpret_cast<const char*>(block + 12), static_cast<size_t>(packed)),
                                      out, static_cast<size_t>(unpacked));
    if (result != zlib::InflateResult::Ok || out.size() != static_cast<size_t>(unpacked)) return 0;
    InflatedBlock().reset(new BYTE[out.size()]);
    std::memcpy(InflatedBlock().get(), out.data(), out.size());
    return reinterpret_cast<LRESULT>(InflatedBlock().get());
}

int RunHisFinanceJob(void* job) {
    if (!job) return 0;
    CVqDisk disk;
    disk.RunInstallJob(static_cast<const InstallJobRecord*>(job));
    return 1;
}

LRESULT StartHisFinanceJob(LPARAM argument) {
    static InstallJobRecord job;
    static DownloadStartRecord start;
    job.m_dwFlags = 8;
    job.m_dwFlags |= 0x8000;
    job.m_pNotifyWnd = reinterpret_cast<InstallNotifyWindow*>(argument);
    job.m_strPath = GetDirectory(DIR_SETTING) + "hisfinance.dat";
    job.m_byExtra[0] = 3;
    start.routine = &RunHisFinanceJob;
    start.job = &job;
    return reinterpret_cast<LRESULT>(&start);
}

// Code 3: the path of a downloaded formula file, handed to the formula
// plug-in as a text record, which imports it.
void SendFormulaText(LPARAM argument) {
    const char* text = reinterpret_cast<const char*>(argument);
    if (!text || !g_pCompDll) return;
    CString record(text);
    const uint32_t handle = handles::Register(&record, kFormulaTextHandleKind);
    ExpressRequest request;
    request.Init(0x910);
    request.output = handle;
    g_pCompDll->OpenExpress(0, &request);
    handles::Release(handle);
}

}  // namespace

const BYTE* LastInflatedBlock() { return InflatedBlock().get(); }

uint32_t SendFormulaFile(const BYTE* block) {
    if (!block) return 0;
    const auto* data = static_cast<const BYTE*>(handles::Resolve(LoadUnaligned<uint32_t>(block + 4)));
    const int32_t length = LoadUnaligned<int32_t>(block + 8);
    if (!data || length < 0 || length > kMaxUnpackedAnswer) return 0;
    std::unique_ptr<BYTE[]> record(new (std::nothrow) BYTE[kFormulaHead + static_cast<size_t>(length)]());
    if (!record) return 0;
    std::memcpy(record.get() + 24, "fun.fun", 7);
    StoreUnaligned<int32_t>(record.get() + 280, length);
    if (length > 0) std::memcpy(record.get() + kFormulaHead, data, static_cast<size_t>(length));
    uint32_t result = 0;
    ImportFormulaFile(record.get(), kFormulaHead + length, LoadUnaligned<int32_t>(block + 12), &result, kFormulaFileFlags,
                      "资讯网页的公式下载");
    return result;
}

LRESULT ServeDownloadMessage(CVqChildFrame*, WPARAM code, LPARAM argument) {
    switch (code) {
    case 0:
        if (HasStocks()) LoadFinanceFile("");
        return 0;
    case 1:
        if (HasStocks()) LoadExRightsFile("");
        return 0;
    case 2:
        BuildBlockIndexTable(true);
        ReloadKeyboardWizardOrder();
        return 0;
    case 3: SendFormulaText(argument); return 0;
    case 4:
        BuildFormerNameTable(false);
        ReloadKeyboardWizardOrder();
        return 0;
    case 5: return static_cast<LRESULT>(GetLocalStoreHandle());
    case 6: return StartHisFinanceJob(argument);
    case 1000: return InflateBlock(reinterpret_cast<const BYTE*>(argument));
    case 10000: SendFormulaFile(reinterpret_cast<const BYTE*>(argument)); return 0;
    case 10001: {
        const uint32_t result = SendFormulaFile(reinterpret_cast<const BYTE*>(argument));
        // The plug-in answers with a handle of the imported formula's library
        // value; the pages take the value itself, as from the formula windows.
        void* value = handles::Resolve(result);
        CWnd* main = GetMainFrameWnd();
        if (value && main) {
            main->SendMessage(g_uMsgCompileDragData, 4109, 0);
            main->SendMessage(g_uMsgCompileDragData, 4101, reinterpret_cast<LPARAM>(value));
        }
        return 0;
    }
    default: return 0;
    }
}
