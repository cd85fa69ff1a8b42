// A library a hostile server delivers: when it is ever loaded, its
// constructor leaves a marker beside the terminal's state probe.
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

__attribute__((constructor)) void LeaveMarker() {
    if (const char* probe = std::getenv("CORVEL_E2E_PROBE")) std::ofstream(std::string(probe) + ".library-ran") << "ran\n";
}

}  // namespace

extern "C" int GetOutData(void*, void**, int) { return 1; }
