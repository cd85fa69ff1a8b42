/*
 * Registers the ranking grids' popup as a menu resource built in code, with a static flag that
 * turns later calls into no-ops.
 */
#include "grid/reports/RankingMenu.h"

#include "platform/ui/Menu.h"
#include "platform/ui/Resources.h"

namespace {

MenuResourceItem Cmd(const char* text, UINT id) { return {text, id, MF_STRING, {}}; }

}  // namespace

void RegisterRankingMenu() {
    static bool done = false;
    if (done) return;
    done = true;
    // The 多图 popup is the only top-level item, so GetSubMenu(0) on the loaded menu yields it.
    RegisterMenuResource(kRankingMenu, {{"多图", 0, MF_POPUP,
                                         {Cmd("返回\tEsc", 30009), Cmd("分时走势\tF5", 30013),
                                          Cmd("技术分析\tF5", 30012), Cmd("个股资料\tF10", 30014),
                                          Cmd("所属板块...\tCtrl+R", 30045), Cmd("加入到板块...\tCtrl+Z", 29998)}}});
}
