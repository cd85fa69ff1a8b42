// A test mode of the loopback server: the input line "deliver NAME PATH"
// pushes the bytes of the local file PATH to every client as a delivered
// file named NAME (answer 0x0505, the name at 224, the length at 416, the
// data from 420), which no client asked for. End-to-end scenarios use it to
// play a hostile server after the login. The line "answer PATH" pushes the
// bytes of PATH as they stand: a whole answer of any type the test built.
#pragma once

#include <string>

// The answer for the line, or empty when the line is no delivery (or the
// file cannot be read, or is larger than 8 MB; a message on standard error).
std::string BuildDeliveryForLine(const std::string& line);
