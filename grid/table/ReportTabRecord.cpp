/*
 * Keeps a tab's two texts in fixed, zero-filled byte fields and owns its child records. The
 * setters cut through CopyTextField, the getters trim through ReadField, and deleting a record
 * deletes its children's children too.
 */
#include "grid/table/ReportTabRecord.h"

#include <cstring>

void CopyTextField(char* field, int size, const char* text) {
    std::memset(field, 0, static_cast<size_t>(size));
    if (!text) return;
    int n = 0;
    while (text[n] && n < size - 1) {
        const bool lead = static_cast<unsigned char>(text[n]) >= 0x81;
        if (lead) {
            // With size 32, a lead byte at n = 30 would need byte 31, which is kept for the
            // terminator, so the copy ends at 30 bytes.
            if (n + 2 > size - 1 || !text[n + 1]) break;
            n += 2;
        } else {
            ++n;
        }
    }
    std::memcpy(field, text, static_cast<size_t>(n));
}

namespace {

CString ReadField(const char* field, int size) {
    int n = 0;
    while (n < size && field[n]) ++n;
    CString text(field, n);
    text.Trim();
    return text;
}

}  // namespace

ReportTabRecord::ReportTabRecord() { m_param.Zero(); }

ReportTabRecord::~ReportTabRecord() { DeleteChildren(); }

void ReportTabRecord::SetName(const char* name) { CopyTextField(m_name, kTextSize, name); }
CString ReportTabRecord::GetName() const { return ReadField(m_name, kTextSize); }
void ReportTabRecord::SetColumnSetName(const char* name) { CopyTextField(m_columnSet, kTextSize, name); }
CString ReportTabRecord::GetColumnSetName() const { return ReadField(m_columnSet, kTextSize); }

void ReportTabRecord::DeleteChildren() {
    while (!m_children.empty()) {
        delete m_children.back();
        m_children.pop_back();
    }
}
