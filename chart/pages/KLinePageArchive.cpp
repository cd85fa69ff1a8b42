/*
 * Reads a stored K-line page record into a plain struct, field by field in stream order. The
 * page-file version decides which optional fields are present, so a wrong version would shift
 * everything after them. The scanner uses the same reader and discards the result, which leaves
 * the archive just past the page.
 */
#include "chart/pages/KLinePageArchive.h"

#include "app/PageFileVersion.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/regions/CutBase.h"
#include "platform/Archive.h"

void KLinePageArchive::Read(CArchive& ar, WORD version) {
    LONG storedPeriod = 6, storedZoom = -1, groupCount = 0;
    ar >> hostFlag >> storedPeriod;
    title = ar.ReadCString();
    ar >> storedZoom;
    // Period and zoom codes out of range fall back to defaults, while impossible counts throw.
    period = storedPeriod >= 1 && storedPeriod <= 10 ? static_cast<int>(storedPeriod) : 6;
    zoom = storedZoom >= -1 && storedZoom < kZoomLevelCount ? static_cast<int>(storedZoom) : -1;
    hasPeriodKind = version >= 7;
    if (hasPeriodKind) {
        LONG kind = 0;
        ar >> kind >> unit >> multiple;
        periodKind = static_cast<int>(kind);
    }
    ar >> groupCount;
    hasRatios = version >= 5;
    if (hasRatios)
        for (float& ratio : ratios) ar >> ratio;
    // Checked before the groups are allocated, so a damaged count cannot size the vector.
    if (groupCount < 0 || groupCount > kMaxFigureGroups) throw CArchiveException(CArchiveException::generic, "group count");
    groups.assign(static_cast<size_t>(groupCount), {});
    for (auto& group : groups) {
        LONG count = 0;
        ar >> count;
        // Each entry takes at least its 4-byte presence value.
        if (count < 0 || static_cast<ULONGLONG>(count) * 4 > ar.BytesLeft())
            throw CArchiveException(CArchiveException::generic, "figure count");
        for (LONG m = 0; m < count; ++m) {
            LONG present = 0;
            ar >> present;
            // Such an entry has no name, type or id in the stream, so nothing more is read for it.
            if (present != 1) continue;
            Figure figure;
            figure.name = ar.ReadCString();
            LONG type = 0, id = 0;
            ar >> type >> id;
            figure.type = static_cast<int>(type);
            figure.id = static_cast<DWORD>(id);
            group.push_back(figure);
        }
    }
}

void ScanKLinePageObject(CArchive& ar) {
    // The cut region's data read into a scratch region.
    CCutBase scratch;
    // The qualified name calls exactly this class's Serialize, without virtual dispatch, and moves
    // the archive up to the record.
    scratch.CCutBase::Serialize(ar);
    KLinePageArchive record;
    record.Read(ar, GetPageFileVersion());
}
