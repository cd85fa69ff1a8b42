// Text helpers of the HTML engine that need no window: what a page's bytes
// declare as their character set, the decoding of character references in
// an attribute, how a link resolves against the page it is on, and the
// parts of an address. Addresses are GBK text and never pass through a URL
// class: "|", "%41" and "&" stay exactly as written.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace htmltext {

// The charset a page declares in its first 4 KiB ("<meta charset=utf-8>",
// "content=\"text/html; charset=gb2312\""), lower-cased; empty for none.
std::string DeclaredCharset(std::string_view bytes);
// The page bytes as GBK: UTF-8 (declared, or with a byte-order mark) is
// converted, anything else is taken as GBK. False when a declared UTF-8
// page does not decode.
bool PageBytesToGbk(std::string_view bytes, std::string& gbk);

// "&amp;", "&lt;", "&gt;", "&quot;", "&apos;", "&nbsp;", "&#38;" and
// "&#x26;" decoded (GBK out); anything else stays as written.
std::string DecodeCharRefs(std::string_view text);

// "http", "file", "res", "about" ... of an address, lower-cased; empty for
// a plain path (a drive letter "C:" is no scheme).
std::string SchemeOf(std::string_view address);
// The host of an http(s) address, lower-cased, without port; empty else.
std::string HostOf(std::string_view address);
// Pages read from disk: a path, "file:", "res:" or "about:".
bool IsLocalAddress(std::string_view address);
// The path of a "file:" address or of a plain path.
std::string FilePathOf(std::string_view address);

// A link of a page at base resolved as a browser gives it: an address
// with a scheme stays; "/x" takes the host of an http base; anything else
// goes beside the base page. An empty base leaves the link as it is.
std::string ResolveLink(std::string_view base, std::string_view link);

// The part between the end of "<body...>" and "</body>" (case ignored);
// the whole text when there is no body tag. begin/end give its place.
void FindBody(std::string_view page, size_t& begin, size_t& end);

// The target frames of the page's links: each "<a>" with a non-empty
// target attribute, keyed by its href as written (character references not
// decoded); the first link of an href decides.
std::map<std::string, std::string> LinkTargets(std::string_view page);

// The texts of the page's "<marquee>" elements, tags removed, character
// references decoded and runs of white space made one blank, in page
// order; empty ones left out.
std::vector<std::string> MarqueeTexts(std::string_view page);

}  // namespace htmltext
