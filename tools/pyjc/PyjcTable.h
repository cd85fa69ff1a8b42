// The table of pyjc.dat made from Unihan_Readings.txt (UTF-8): for each
// letter L from A to Z, section L with key L listing, separated by ",",
// every GBK character one of whose Mandarin readings begins with L. The readings are those of every reading
// field: kMandarin (the most common reading), kHanyuPinyin (every reading
// of the large dictionary) and kXHC1983 and kTGHZ2013 (the readings of the
// modern dictionaries, which hold common readings the others leave out,
// such as chang of 长). A character lists at most two letters, its common
// reading's always among them (see LettersToList).
#pragma once

#include <istream>
#include <map>
#include <set>
#include <string>

// Letter -> the GBK characters (two bytes each, in byte order) that have a
// reading beginning with it.
using InitialsByLetter = std::map<char, std::set<std::string>>;

// The letters of every reading field of a Unihan_Readings.txt text; lines of
// other fields, malformed code points and characters outside GBK are skipped.
InitialsByLetter ReadUnihanReadings(std::istream& in);
// pyjc.dat's text: section L, key L, the characters separated by ",".
std::string FormatPyjc(const InitialsByLetter& byLetter);
