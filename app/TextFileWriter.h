// Whole text files the program writes from server data (information pages,
// placeholders): replaced atomically, so a reader never sees half a page.
#pragma once

#include <string_view>

// Creates or replaces the file with text as its whole content; false, and
// any old file left as it was, when it could not be written.
bool WriteTextFile(const char* path, std::string_view text);
