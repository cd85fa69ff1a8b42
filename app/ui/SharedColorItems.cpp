/*
 * Keeps one process-wide colour table, seeded from the system look on first use and refreshed from
 * the environment's colour slots. A reload writes each pair to the table, then to the look's
 * record and brush. The plug-in is handed the table last, after the loop has finished every pair.
 */
#include "app/ui/SharedColorItems.h"

#include "app/Environment.h"
#include "app/SystemLook.h"
#include "app/ui/PluginLibraries.h"

namespace {

// The loops index both arrays with one counter, so differing lengths must stop the build.
static_assert(std::tuple_size_v<decltype(CSystemLook::m_colorRecords)> == kSharedColorPairCount);

SharedColorTable& Table() {
    static SharedColorTable table = [] {
        // Until the first reload: the system look's own records.
        SharedColorTable t;
        const CSystemLook& look = GetSystemLook();
        for (int i = 0; i < kSharedColorPairCount; ++i)
            t.pairs[i] = SharedColorPair{look.m_colorRecords[i].back, look.m_colorRecords[i].text};
        return t;
    }();
    return table;
}

}  // namespace

const SharedColorTable& GetSharedColorTable() { return Table(); }

void ReloadSharedColorItems(int value) {
    SharedColorTable& table = Table();
    CSystemLook& look = GetSystemLook();
    CEnvironment* environment = GetEnvironment();
    for (int i = 0; i < kSharedColorPairCount; ++i) {
        SharedColorPair& pair = table.pairs[i];
        if (environment) {
            // Pair 0 reads slots 86 and 87, pair 7 slots 100 and 101.
            if (const CLineAttr* back = environment->GetColorSlot(SharedBackColorSlot(i))) pair.back = back->GetColor();
            if (const CLineAttr* text = environment->GetColorSlot(SharedTextColorSlot(i))) pair.text = text->GetColor();
        }
        CSystemLook::ColorRecord& record = look.m_colorRecords[i];
        record.back = pair.back;
        record.text = pair.text;
        CSystemLook::ReplaceBrush(record.brush, pair.back);
    }
    PassSharedColorsToPlugin(value);
}

void PassSharedColorsToPlugin(int value) {
    if (g_pCompDll && g_pCompDll->IsLoaded()) g_pCompDll->SetControlColor(value, &Table());
}
