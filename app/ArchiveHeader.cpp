/*
 * Saves or loads four header integers through one method, the archive's direction choosing the
 * branch.
 */
#include "app/ArchiveHeader.h"

#include "platform/Archive.h"

void ArchiveHeader::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<LONG>(first) << static_cast<LONG>(accepted) << static_cast<LONG>(reserved1)
           << static_cast<LONG>(reserved2);
        return;
    }
    // Locals take the values first, because any of the four reads may throw.
    LONG values[4] = {};
    for (LONG& v : values) ar >> v;
    first = values[0];
    accepted = values[1];
    reserved1 = values[2];
    reserved2 = values[3];
}
