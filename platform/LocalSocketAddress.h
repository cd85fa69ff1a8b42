// Within the platform library: the address of a local socket named by a
// file path. A path too long for sun_path becomes an abstract name derived
// from the path, so it still identifies the place.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <string>

namespace localsocket {

void MakeAddress(const std::string& path, sockaddr_un& addr, socklen_t& length);
bool IsAbstract(const std::string& path);

}  // namespace localsocket
