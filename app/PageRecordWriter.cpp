/*
 * Forwards each write through one swappable function pointer, so a caller can put back the writer
 * it replaced.
 */
#include "app/PageRecordWriter.h"

namespace {
PageRecordWriter g_writer = nullptr;
}  // namespace

PageRecordWriter SetPageRecordWriter(PageRecordWriter writer) {
    const PageRecordWriter previous = g_writer;
    g_writer = writer;
    return previous;
}

int WritePageRecord(const PageRecord* record, BOOL force) { return g_writer ? g_writer(record, force) : 0; }
