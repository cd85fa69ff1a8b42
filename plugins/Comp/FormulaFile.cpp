/*
 * Wraps a library body in a checksummed trailer and admits its formulas only after two stages of
 * checks. Reading verifies the trailer first, hands the bare body to the program through a scratch
 * file, then tests each entry of the resulting scratch map on its own. Writing goes the other way:
 * the program writes a scratch file, whose bytes are wrapped and put at the target path. Both
 * directions need the host, and entry values stay usable only while the contents object owns their
 * map.
 */
#include "plugins/Comp/FormulaFile.h"

#include <cstring>
#include <string>

#include "plugins/Comp/FormulaHostLink.h"
#include "plugins/Comp/FormulaRules.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/Zlib.h"

namespace {

constexpr char kMagic[8] = {'C', 'V', 'F', 'U', 'N', '0', '0', '1'};
constexpr size_t kTrailerBytes = 16;
// Far above any real library; a bigger file is not read.
constexpr size_t kMaxFileBytes = 64u << 20;

// Lowest byte goes first whatever the machine's own order: 300 (0x012C) is stored as 2C 01 00 00.
void PutWord(std::string& bytes, uint32_t word) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((word >> (8 * i)) & 0xFF));
}

// Has no bounds check, so the caller must know that four bytes exist from this position.
uint32_t WordAt(const std::string& bytes, size_t at) {
    uint32_t word = 0;
    for (int i = 3; i >= 0; --i) word = (word << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return word;
}

// A scratch file beside the library for the program's reader and writer.
std::string ScratchPath() {
    const FormulaPluginHost* host = FormulaHostLink::Get().Host();
    const std::string folder = std::string(host ? host->programFolder() : "") + "Setting\\";
    return files::MakeTempFile(folder, "fun");
}

}  // namespace

FormulaFileContents::~FormulaFileContents() {
    const FormulaPluginHost* host = FormulaHostLink::Get().Host();
    if (map && host) host->freeScratchMap(map);
}

std::string WrapFormulaFileBody(const std::string& body) {
    std::string bytes = body;
    bytes.append(kMagic, sizeof kMagic);
    PutWord(bytes, static_cast<uint32_t>(body.size()));
    PutWord(bytes, zlib::Crc32(body));
    return bytes;
}

// For a file of 116 bytes the body length must be 100: the magic is at 100, the stored length at
// 108 and the CRC at 112. The body is already filled when the CRC is compared, so its content
// counts only when the result is true.
bool UnwrapFormulaFileBody(const std::string& bytes, std::string& body) {
    if (bytes.size() < kTrailerBytes || bytes.size() > kMaxFileBytes) return false;
    const size_t length = bytes.size() - kTrailerBytes;
    if (std::memcmp(bytes.data() + length, kMagic, sizeof kMagic) != 0) return false;
    if (WordAt(bytes, length + 8) != length) return false;
    body.assign(bytes, 0, length);
    return WordAt(bytes, length + 12) == zlib::Crc32(body);
}

CString CheckFormulaEntry(const CString& key, void* value) {
    FormulaHostLink& link = FormulaHostLink::Get();
    const FormulaPluginHost* host = link.Host();
    CExpression* formula = link.FormulaOf(value);
    if (!formula || !host) return "不是公式";
    const int type = formula->m_byType;
    if (!IsFormulaType(type)) return "公式类型无效";
    const CString name = formula->m_strName;
    if (const CString why = CheckFormulaName(name); !why.IsEmpty()) return why;
    if (key != FormulaKey(type, name)) return "公式名称与类型不符";
    // One slot more than the limit lets a formula with 17 parameters show itself as too long. That
    // count is refused before the range below is built, so at most 16 records are ever copied.
    FormulaParamRecord params[kMaxFormulaParams + 1];
    const int count = host->getParams(formula, params, kMaxFormulaParams + 1);
    if (count > kMaxFormulaParams) return "参数不能超过16个";
    if (const CString why = CheckFormulaParams(std::vector<FormulaParamRecord>(params, params + count));
        !why.IsEmpty())
        return why;
    if (host->compileFormula(value) != 0) {
        CString message;
        host->messageAt(0, nullptr, nullptr, nullptr, &message);
        return "编译错误：" + message;
    }
    return CString();
}

void ReadFormulaFile(const char* path, FormulaFileContents& contents) {
    // Set before the first check, so each early return reports a damaged file; it is cleared only
    // once the program has parsed the body.
    contents.damaged = true;
    const FormulaPluginHost* host = FormulaHostLink::Get().Host();
    std::string bytes, body;
    if (!host || !path || !files::ReadAll(path, bytes) || !UnwrapFormulaFileBody(bytes, body)) return;
    const std::string scratch = ScratchPath();
    if (scratch.empty() || !atomicfile::WriteFile(scratch, body)) return;
    contents.map = host->readFormulaFile(scratch.c_str());
    files::DeleteFile(scratch);
    if (!contents.map) return;
    contents.damaged = false;
    for (int i = 0;; ++i) {
        FormulaFileEntry entry;
        if (!host->scratchMapEntry(contents.map, i, &entry.value, &entry.key)) break;
        CExpression* formula = FormulaHostLink::Get().FormulaOf(entry.value);
        // An entry without a formula gets an empty name and type 0; the check then refuses it, and
        // its key stands in for the name in the list.
        entry.name = formula ? formula->m_strName : CString();
        entry.type = formula ? formula->m_byType : 0;
        const CString why = CheckFormulaEntry(entry.key, entry.value);
        if (why.IsEmpty()) contents.accepted.push_back(entry);
        else contents.refused.push_back((entry.name.IsEmpty() ? entry.key : entry.name) + "：" + why);
    }
}

bool WriteFormulaFile(const char* path, const std::vector<void*>& values) {
    const FormulaPluginHost* host = FormulaHostLink::Get().Host();
    if (!host || !path || values.empty()) return false;
    const std::string scratch = ScratchPath();
    if (scratch.empty()) return false;
    std::string body;
    const bool written = host->writeFormulaFile(scratch.c_str(), values.data(), static_cast<int>(values.size())) &&
                         files::ReadAll(scratch, body);
    // Runs whether or not the write and the read back worked. The target path is touched only
    // afterwards, so a failure up to here leaves an existing file there as it was.
    files::DeleteFile(scratch);
    return written && atomicfile::WriteFile(path, WrapFormulaFileBody(body));
}
