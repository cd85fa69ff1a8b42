/*
 * Copies a custom resource's bytes into a text, leaving the target untouched when the lookup
 * fails.
 */
#include "app/ui/ResourceData.h"

#include "platform/ui/CustomResources.h"

int LoadResourceData(CString& out, UINT id, UINT type) {
    const std::string* bytes = FindCustomResource(type ? type : kHtmlResourceType, id);
    if (!bytes) return 0;
    out = CString(std::string_view(*bytes));
    return 1;
}
