/*
 * Converts the packed records from and to raw bytes and reads their fixed-width fields as text.
 * LoadTitleEntry and LoadItemRecord copy bytes in; MakeItemRecord puts an entry, a stock code and
 * a joined InfoPath together, and InfoPath::FromRecord splits that path again. The two formatting
 * functions build display text from the decimal date and time numbers.
 */
#include "info/InfoRecords.h"

#include <algorithm>
#include <cstring>

#include "app/InfoPathFields.h"
#include "app/InfoRequests.h"

namespace {
// Stops at the first zero or at the width, so a field filled to its last byte is read whole and
// not beyond.
CString FixedText(const char* text, size_t width) { return CString(std::string_view(text, strnlen(text, width))); }
}  // namespace

int InfoTitleEntry::AttachmentCount() const {
    if (!HasServiceContent()) return 0;
    int count = 0;
    // Indexed: the packed array may not be bound to a reference.
    for (size_t i = 0; i < sizeof AttachmentIds / sizeof AttachmentIds[0]; ++i) count += AttachmentIds[i] != 0 ? 1 : 0;
    return count;
}

CString InfoTitleEntry::TitleText() const { return FixedText(Title, sizeof Title); }
CString InfoTitleEntry::AuthorText() const { return FixedText(Author, sizeof Author); }
CString InfoTitleEntry::SourceText() const { return FixedText(Source, sizeof Source); }

CString InfoTitleEntry::ContentFolder() const {
    const std::string path = FixedText(ContentFile, sizeof ContentFile).str();
    const size_t slash = path.find_last_of("\\/");
    // A path "news\a.htm" gives "news\"; either kind of slash is accepted as the separator.
    return slash == std::string::npos ? CString() : CString(path.substr(0, slash + 1).c_str());
}

void InfoTitleEntry::SetTitle(const char* text) {
    std::memset(Title, 0, sizeof Title);
    // A text of 64 bytes or more fills the field and leaves no terminator, which TitleText allows
    // for.
    if (text) std::memcpy(Title, text, strnlen(text, sizeof Title));
}

CString InfoPath::ToText() const {
    return JoinInfoPathFields(PathKey.GetString(), ListName.GetString(), ListText.GetString(), TreeFile.GetString());
}

InfoPath InfoPath::FromText(const char* text) {
    const InfoPathFields fields = SplitInfoPathFields(text);
    // Filled by position, so this order must follow the declaration order of InfoPath: PathKey,
    // ListName, ListText, TreeFile.
    return {fields.format, fields.provider, fields.key, fields.iniFile};
}

InfoPath InfoPath::FromRecord(const InfoItemRecord& record) {
    return FromText(FixedText(record.PathText, sizeof record.PathText).GetString());
}

InfoTitleEntry LoadTitleEntry(const BYTE* bytes) {
    InfoTitleEntry entry;
    // The caller must supply at least 256 readable bytes, and 520 for LoadItemRecord; no length is
    // checked here.
    std::memcpy(&entry, bytes, sizeof entry);
    return entry;
}

InfoItemRecord LoadItemRecord(const BYTE* bytes) {
    InfoItemRecord record;
    std::memcpy(&record, bytes, sizeof record);
    return record;
}

InfoItemRecord MakeItemRecord(const InfoTitleEntry& entry, const StockCode* code, const InfoPath& path) {
    InfoItemRecord record;
    record.Entry = entry;
    // Without a code the zeros from the constructor stay, which means no stock.
    if (code) record.Code = *code;
    std::memset(record.PathText, 0, sizeof record.PathText);
    const CString text = path.ToText();
    std::memcpy(record.PathText, text.GetString(),
                std::min<size_t>(static_cast<size_t>(text.GetLength()), sizeof record.PathText - 1));
    return record;
}

CString FormatInfoDateTime(int32_t date, int32_t time) {
    CString text, part;
    // The numbers are split by decimal places: 20240315 gives 2024, 3 and 15. An earlier or zero
    // date adds no text.
    if (date > 19710101) text.Format("%04d年%02d月%02d日", date / 10000, date / 100 % 100, date % 100);
    if (time >= 0) {
        part.Format("%02d:%02d:%02d", time / 10000, time / 100 % 100, time % 100);
        text += part;
    }
    return text;
}

CString FormatPublishedTitle(const InfoTitleEntry& entry) {
    CString text, part;
    if (entry.Date != 0) text.Format("%04d年%02d月%02d日", entry.Date / 10000, entry.Date / 100 % 100, entry.Date % 100);
    // Read marks are compared as exact text, so a change to this format, the 1 for a missing time
    // included, would stop titles from matching the lines already saved.
    const int32_t time = entry.Time != 0 ? entry.Time : 1;
    part.Format("%02d:%02d:%02d", time / 10000, time / 100 % 100, time % 100);
    return text + part + "  " + entry.TitleText();
}
