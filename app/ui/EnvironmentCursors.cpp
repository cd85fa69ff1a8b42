#include "app/ui/EnvironmentCursors.h"

#include "app/EnvItems.h"
#include "app/Environment.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Resources.h"

namespace {

// The program's own cursors that the environment loads, each drawn as the
// standard shape closest to its use. 28562 is not among them: the cursor
// that asks for it stays null and its users leave the cursor as it is.
const ResourceRegistrar s_cursors([] {
    RegisterCursorResourceAs(28541, IDC_HAND);                  // links and clickable items
    RegisterCursorResourceAs(28542, CURSOR_SHAPE_OPEN_HAND);    // panning, ready
    RegisterCursorResourceAs(28543, CURSOR_SHAPE_CLOSED_HAND);  // panning, grabbed
    RegisterCursorResourceAs(28544, IDC_SIZEWE);
    RegisterCursorResourceAs(28545, IDC_SIZENS);
    RegisterCursorResourceAs(28546, IDC_SIZEALL);
    RegisterCursorResourceAs(28547, CURSOR_SHAPE_DRAG_MOVE);    // dragging inside the source
    RegisterCursorResourceAs(28548, CURSOR_SHAPE_DRAG_COPY);    // dragging out to a target
    RegisterCursorResourceAs(28558, IDC_CROSS);
    RegisterCursorResourceAs(28559, IDC_CROSS);
});

}  // namespace

void LoadEnvironmentCursors(CEnvironment* env) {
    if (!env) return;
    for (int n = 1; n <= kCursorCount; ++n) {
        const UINT id = CEnvironment::GetCursorResourceId(n);
        env->SetCursorHandle(n, id ? static_cast<void*>(LoadCursor(nullptr, id)) : nullptr);
    }
}
