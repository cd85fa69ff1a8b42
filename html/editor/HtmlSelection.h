// The editor's selection in its document and the formatting that works on
// it: the selection travels into the document as two private-use marks
// (U+E000 at its start, U+E001 at its end) inside the text; the element
// around the start mark is the selection's element.
#pragma once

#include <string>
#include <string_view>

#include "html/editor/HtmlDocument.h"

constexpr char kSelectionStartUtf8[] = "\xEE\x80\x80";  // U+E000
constexpr char kSelectionEndUtf8[] = "\xEE\x80\x81";    // U+E001

// The element that holds the start mark; empty without marks.
CHtmlElement GetSelectionElement(const CHtmlDocument& doc);
// The element that holds the end mark; empty without marks.
CHtmlElement GetSelectionEndElement(const CHtmlDocument& doc);
// Takes the marks out of every text of the document.
void RemoveSelectionMarks(const CHtmlDocument& doc);

// Leading number of a CSS length in pixels: pt * 4 / 3, mm * 38 / 10,
// cm * 38, pc * 16, in * 96, anything else as it is; 0 without a number.
int CssLengthToPixels(std::string_view text);
// HTML font sizes 1 to 7 in pixels (10, 14, 16, 18, 24, 32, 48); 0 else.
int FontSizeToPixels(int size);
// FONT elements from the element down lose their size attribute for an
// inline font-size of px.
void ConvertFontSizes(const CHtmlElement& element, std::string_view px);
// The body's rule size, 16 without one; cached in the document.
int GetDefaultFontSize(CHtmlDocument& doc);
// The pixel size at an element: its FONT's style size, else its size
// attribute, climbing past sizes outside 1 to 7; else the default.
int GetFontSizeAt(CHtmlDocument& doc, const CHtmlElement& element);
// The block of an element (past inline tags and DIV): a P as it is, any
// other block (a cell, a list item) gets its content wrapped in one P and
// is returned; the body gives an empty handle.
CHtmlElement EnsureBlockParagraph(const CHtmlElement& element);
// open + the selection's HTML without one enclosing DIV + close.
std::string WrapSelectionHtml(std::string_view html, std::string_view open, std::string_view close);
