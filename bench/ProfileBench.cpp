// INI reads go through the parse cache: a read of an unchanged file costs a
// few stat calls, not a parse. Writes pay for the atomic replace (fsync).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"

namespace {

std::string MakeIni(int keys) {
    char name[64];
    std::snprintf(name, sizeof name, "/tmp/corvel-bench-%d.ini", keys);
    std::string text = "[colors]\r\n";
    for (int i = 0; i < keys; ++i) text += "key" + std::to_string(i) + "=" + std::to_string(i * 7) + "\r\n";
    if (!atomicfile::WriteFile(name, text)) {
        std::fprintf(stderr, "cannot write %s\n", name);
        std::exit(1);
    }
    return name;
}

void BM_CachedRead(benchmark::State& state) {
    const std::string file = MakeIni(static_cast<int>(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        const std::string key = "key" + std::to_string(i++ % state.range(0));
        benchmark::DoNotOptimize(GetPrivateProfileInt("colors", key.c_str(), 0, file.c_str()));
    }
    files::DeleteFile(file);
}
BENCHMARK(BM_CachedRead)->Arg(50)->Arg(500);

void BM_Write(benchmark::State& state) {
    const std::string file = MakeIni(200);
    int i = 0;
    for (auto _ : state) {
        const std::string value = std::to_string(i++);
        benchmark::DoNotOptimize(WritePrivateProfileString("colors", "key100", value.c_str(), file.c_str()));
    }
    files::DeleteFile(file);
}
BENCHMARK(BM_Write);

}  // namespace
