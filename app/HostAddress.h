// What a server record accepts as its address: a host name or a dotted IPv4
// address. The port lives in a field of its own, so "host:7709" and
// "http://host/" are no addresses; the connection resolves IPv4 only, so an
// IPv6 literal is none either.
//
// - A dotted IPv4 address has four parts of decimal digits, each 0 to 255.
//   Leading zeros are dropped from the canonical form ("010" is ten, not the
//   octal eight the resolver would read).
// - A host name has labels of letters, digits and '-' (1 to 63 characters,
//   neither starting nor ending with '-') joined by single dots, 253
//   characters at most; its last label is not all digits, so "1.2.3" or
//   "999.999.999.999" is a bad IPv4 address, never a name.
#pragma once

#include <string>
#include <string_view>

// The address as it is stored and connected to, or empty when text is not
// an address.
std::string CanonicalHostAddress(std::string_view text);
