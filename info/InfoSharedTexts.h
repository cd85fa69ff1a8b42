// Fixed texts the information windows share: the star strings of a
// member's service grade (each 10 bytes: two per star, blanks after), the
// HTML pieces of the page shown when a member's grade does not reach an
// item (their placeholder words are replaced by the page's builder), and
// that page's message.
#pragma once

namespace infotexts {

inline constexpr const char* kGradeStars[5] = {"★        ", "★★      ", "★★★    ", "★★★★  ", "★★★★★"};

inline constexpr const char* kNameListFragment = "<DIV>KomHTML_Replace_Name_List</DIV>";
inline constexpr const char* kNameLinkFragment =
    "<DIV><a href=\"KomHTML_Replace_Name_Href\"><font color=\"blue\">KomHTML_Replace_Name</font></a></td></DIV>";
inline constexpr const char* kInfoLinkFragment =
    "<DIV><STRONG><a href=\"KomHTML_Replace_Info_Href\"><font color=\"red\">KomHTML_Replace_Info</font></a>"
    "<STRONG></DIV>";
inline constexpr const char* kExtendInfoFragment =
    "<DIV><STRONG><font face=黑体 color=\"red\">KomHTML_Replace_ExtendInfo</font></STRONG></DIV>";

inline constexpr const char* kNoPermissionMessage =
    "对不起，目前您没有权限查看该信息。\r\n可以通过提升会员等级获得相应权限。\r\n";

}  // namespace infotexts
