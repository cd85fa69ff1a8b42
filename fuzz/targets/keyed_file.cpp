// Keyed record files (the day's ticks and the like): any file loads (a
// damaged one is set aside and started over), every block read lies inside
// the file, and a block written afterwards reads back as written.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ByteBuffer.h"
#include "data/CKeyedRecordFile.h"
#include "fuzz/FuzzTarget.h"

int FuzzOne(const uint8_t* data, size_t size) {
    const std::string path = fuzz::ScratchFolder() + "600000.tik";
    std::error_code ignored;
    std::filesystem::remove(path + ".bad", ignored);
    fuzz::WriteFile(path, fuzz::Text(data, size));
    CKeyedRecordFile file(path.c_str(), kKeyedTicks);
    if (!file.Load()) return 0;
    const KeyedFileHead head = file.GetHead();
    FUZZ_CHECK(head.m_lCount >= 0 && head.m_lCount <= head.m_lCapacity);
    for (int32_t key = -1; key >= -head.m_lCount && key >= -64; --key) {
        ByteBuffer out;
        if (file.Read(&out, nullptr, key, -1, 0, 0)) FUZZ_CHECK(static_cast<size_t>(out.GetSize()) <= size);
    }
    const int recordSize = head.m_wRecordSize;
    if (recordSize <= 0 || recordSize > 4096) return 0;
    std::vector<uint8_t> records(static_cast<size_t>(recordSize) * 3);
    for (size_t i = 0; i < records.size(); ++i) records[i] = static_cast<uint8_t>(i * 7);
    if (!file.Write(records.data(), 3, nullptr, 20240105)) return 0;
    ByteBuffer back;
    FUZZ_CHECK(file.Read(&back, nullptr, 20240105, -1, 0, 0));
    FUZZ_CHECK(back.GetSize() == static_cast<int>(records.size()) &&
               std::equal(records.begin(), records.end(), back.GetData()));
    return 0;
}
