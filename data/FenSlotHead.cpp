/*
 * Reads and writes a stock's slot and its data block in an open snapshot file, at the offsets kept
 * in the slot head. A slot gets its place on its first write, which sets the offset in the head;
 * payload writes and slot reads are refused until then. The block is appended on its own first
 * write and updated in place afterwards, and the head is then stored again so that the file
 * follows the offsets in memory.
 */
#include "data/FenSlotHead.h"

#include "app/ByteBuffer.h"
#include "platform/File.h"

namespace {
bool SeekTo(CFile& file, int64_t offset) {
    return offset >= 0 && file.Seek(offset, CFile::begin) == static_cast<ULONGLONG>(offset);
}

// The head is part of the record in both uses, so an offset assigned here is already among the
// bytes written. Offset 0 stands for not placed yet.
template <typename Record>
bool WriteRecord(Record& record, FenSlotHead& head, CFile& file, bool onlyIfPlaced, bool seekToEnd) {
    if (head.m_lSlotOffset != 0) {
        if (!SeekTo(file, head.m_lSlotOffset)) return false;
    } else {
        if (onlyIfPlaced) return false;
        if (seekToEnd) file.SeekToEnd();
        head.m_lSlotOffset = static_cast<int32_t>(file.GetPosition());
    }
    return file.Write(&record, sizeof(Record));
}
}  // namespace

bool FenSlotHead::WriteSelf(CFile& file, bool onlyIfPlaced, bool seekToEnd) {
    return WriteRecord(*this, *this, file, onlyIfPlaced, seekToEnd);
}

// Reads from the current file position, so the caller has to seek first.
bool FenSlotHead::ReadSelf(CFile& file) { return file.Read(this, sizeof(*this)) == sizeof(*this); }

bool FenSlot::WriteSelf(CFile& file, bool onlyIfPlaced, bool seekToEnd) {
    return WriteRecord(*this, m_head, file, onlyIfPlaced, seekToEnd);
}

bool FenSlot::ReadSelf(CFile& file) { return file.Read(this, sizeof(*this)) == sizeof(*this); }

bool FenSlotHead::WriteAt(CFile& file, const void* data, int payloadOffset, int len) {
    // Subtracting len from the payload size avoids an overflowing sum; with len 4 the last payload
    // offset accepted is 290.
    if (!data || payloadOffset < 0 || len <= 0 || payloadOffset > kPayloadSize - len || m_lSlotOffset <= 0)
        return false;
    return SeekTo(file, static_cast<int64_t>(m_lSlotOffset) + GetSize() + payloadOffset) &&
           file.Write(data, static_cast<UINT>(len));
}

bool FenSlotHead::ReadSlot(CFile& file, void* buffer, int len) {
    if (!buffer || len < 1 || len > kSlotSize || m_lSlotOffset <= 0) return false;
    if (!SeekTo(file, m_lSlotOffset)) return false;
    file.Read(buffer, static_cast<UINT>(len));
    return true;
}

bool FenSlotHead::WriteBlock(CFile& file, const void* data, int len, int capacity, int64_t room) {
    if (!data || len <= 0) return false;
    if (m_lBlockOffset == 0) {
        if (capacity <= 0 || capacity < len) return false;
        const ULONGLONG end = file.SeekToEnd();
        if (end > INT32_MAX - static_cast<ULONGLONG>(capacity)) return false;
        // The whole capacity is written to reserve room for later growth, while the length counts
        // only the len valid bytes.
        if (!file.Write(data, static_cast<UINT>(capacity))) return false;
        m_lBlockOffset = static_cast<int32_t>(end);
        m_lBlockLength = len;
    } else {
        if (len > room) return false;
        const auto* bytes = static_cast<const uint8_t*>(data);
        // An update of 500 bytes writes 68 bytes from block offset 432 and leaves the tick area as
        // it is; one of up to 432 bytes leaves the recorded length alone.
        if (len > kTickAreaSize) {
            if (!SeekTo(file, static_cast<int64_t>(m_lBlockOffset) + kTickAreaSize) ||
                !file.Write(bytes + kTickAreaSize, static_cast<UINT>(len - kTickAreaSize)))
                return false;
            m_lBlockLength = len;
        } else if (!SeekTo(file, m_lBlockOffset) || !file.Write(bytes, static_cast<UINT>(len))) {
            return false;
        }
    }
    return WriteSelf(file, true, true);
}

ByteBuffer* FenSlotHead::ReadBlock(CFile& file, ByteBuffer& out, void* buffer, int len) {
    if (m_lBlockOffset <= 0 || m_lBlockLength <= 0) {
        out.Free();
        return nullptr;
    }
    out.Resize(m_lBlockLength);
    if (out.IsEmpty() || !SeekTo(file, m_lBlockOffset) ||
        file.Read(out.GetData(), static_cast<UINT>(out.GetSize())) != static_cast<UINT>(out.GetSize()))
        return nullptr;
    if (buffer) ReadSlot(file, buffer, len);
    return &out;
}
