// The left information page is built from text templates of a template
// folder: one item is a group heading (Item.txt) with its services as
// sub-items (SubItem.txt), put together by Body.txt. Markers ("@@@Item@@@"
// ...) are replaced exactly, wherever and as often as they occur.
//
// A sub-item is "title|id|font colour|show type|reservation|link|show
// title"; empty or missing fields take "#000000" (also for "0"), "1", "0",
// "about:blank" and "1". Its link configuration ("item&title&id&show
// type&reservation&link&show title", without the colour) enters the page in
// hexadecimal (GBK bytes, high half first, 0-9 A-F).
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The filled Body.txt of folder (ending with a separator) for the item and
// its sub-items; key is the number of "KeyId%d". A missing template makes
// its part empty.
std::string BuildInfoItemHtml(std::string_view itemName, const std::vector<std::string>& subItems,
                              const std::string& folder, int key);
// The whole file with every marker replaced; empty when the file cannot be
// read or is empty.
std::string ReadTemplateReplace(std::string_view marker, std::string_view replacement, const std::string& path);
// Every occurrence of marker in text replaced (in one pass).
std::string ReplaceAll(std::string_view text, std::string_view marker, std::string_view replacement);
std::string HexEncodeText(std::string_view text);
// "0"-"9", "A"-"F"; "0" for any other value.
char HexDigit(int value);
