// The time from the session's end (SIGTERM) to the end of the terminal's
// process, the whole program against the loopback quote server: with a
// normal server (Arg 0), and with one that sends every answer and push a
// few hundred times over (Arg 1: --hostile-only flood), so that the
// terminal's queue for the window is full when the close comes. The
// terminal runs off-screen on a demo folder made once by
// scripts/prepare-home.sh (kept in /tmp/corvel-closeflood-bench/), logs in
// with /StartAutoConnect and runs 4 s before the signal (the flood fills
// the queue within a second or two).
//
// CORVEL_BENCH_TERMINAL names another terminal binary (an older build, for
// the figure before a change); the server and the folder stay this build's.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "CloseUnderFloodBench: %s\n", what.c_str());
    std::exit(1);
}

std::string Bin(const char* name) { return std::string(CORVEL_BENCH_BINARY_DIR) + "/bin/" + name; }

std::string Terminal() {
    const char* other = std::getenv("CORVEL_BENCH_TERMINAL");
    return other && *other ? other : Bin("corvelstar");
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto end = Clock::now() + timeout;
    while (!done()) {
        if (Clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

const std::string& Root() {
    static const std::string root = "/tmp/corvel-closeflood-bench";
    return root;
}

// The demo folder, made once and kept (making it syncs every file).
const std::string& DemoHome() {
    static const std::string home = [] {
        const std::string folder = Root() + "/home";
        if (std::system(("test -d '" + folder + "/Setting'").c_str()) != 0) {
            const std::string make = "mkdir -p '" + Root() + "' && TZ=Asia/Shanghai bash '" +
                                     std::string(CORVEL_BENCH_SOURCE_DIR) + "/scripts/prepare-home.sh' '" +
                                     CORVEL_BENCH_BINARY_DIR + "' '" + folder + "' >/dev/null";
            if (std::system(make.c_str()) != 0) Fail("could not make the demo folder");
        }
        return folder;
    }();
    return home;
}

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& environment, int input,
            const std::string& out, const std::string& err) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    dup2(input, 0);
    const int o = open(out.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    const int e = open(err.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (o >= 0) dup2(o, 1);
    if (e >= 0) dup2(e, 2);
    for (const std::string& pair : environment) putenv(const_cast<char*>(pair.c_str()));
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

void EndAndReap(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    if (!WaitUntil([&] { return waitpid(pid, &status, WNOHANG) != 0; }, std::chrono::milliseconds(5000))) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
}

// One run: server and terminal started, the session ended by SIGTERM; the
// milliseconds from the signal to the process's end.
double CloseMilliseconds(bool flood) {
    const std::string scratch = Root() + "/run";
    if (std::system(("rm -rf '" + scratch + "' && mkdir -p '" + scratch + "' && cp -a '" + DemoHome() + "' '" +
                     scratch + "/home'").c_str()) != 0)
        Fail("could not copy the demo folder");
    const std::string home = scratch + "/home";
    int input[2];
    if (pipe2(input, O_CLOEXEC) != 0) Fail("no pipe");
    std::vector<std::string> serverArgs = {Bin("corvel-quoteserver"), "--home", home, "--port", "0", "--clock", "09:30",
                                           "--speed", "60", "--seed", "1", "--trace"};
    if (flood)
        for (const char* arg : {"--hostile", "5", "--hostile-percent", "100", "--hostile-only", "flood"})
            serverArgs.emplace_back(arg);
    const std::string serverOut = scratch + "/server.out", trace = scratch + "/server.trace";
    const pid_t server = Spawn(serverArgs, {"TMPDIR=" + scratch}, input[0], serverOut, trace);
    close(input[0]);
    int port = 0;
    WaitUntil(
        [&] {
            const std::string out = ReadAll(serverOut);
            const size_t at = out.find("127.0.0.1:");
            if (at != std::string::npos && out.find('\n', at) != std::string::npos) port = std::atoi(out.c_str() + at + 10);
            return port != 0;
        },
        std::chrono::milliseconds(30000));
    if (port == 0) Fail("the server did not start: " + ReadAll(trace));
    if (std::system(("'" + Bin("corvel-demodata") + "' --point-server '" + home + "/' " + std::to_string(port) +
                     " --auto-connect >/dev/null").c_str()) != 0)
        Fail("the folder could not be pointed at the server");

    const int none = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t terminal = Spawn({Terminal(), "--home", home, "/StartAutoConnect"},
                                 {"QT_QPA_PLATFORM=offscreen", "TZ=Asia/Shanghai"}, none, scratch + "/terminal.log",
                                 scratch + "/terminal.log");
    close(none);
    const bool ready = WaitUntil([&] { return Count(ReadAll(trace), "login\n") >= 1; }, std::chrono::milliseconds(30000)) &&
                       (!flood || WaitUntil([&] { return Count(ReadAll(trace), "hostile flood") >= 20; },
                                            std::chrono::milliseconds(30000)));
    if (!ready) Fail("no login or no flood: " + ReadAll(scratch + "/terminal.log"));
    std::this_thread::sleep_for(std::chrono::seconds(4));

    const auto start = Clock::now();
    kill(terminal, SIGTERM);
    int status = 0;
    waitpid(terminal, &status, 0);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Fail("the terminal did not end with 0");
    close(input[1]);
    EndAndReap(server);
    return ms;
}

void BM_CloseAfterSigterm(benchmark::State& state) {
    const bool flood = state.range(0) != 0;
    for (auto _ : state) state.SetIterationTime(CloseMilliseconds(flood) / 1000.0);
    state.SetLabel(flood ? "flooding server" : "normal server");
}
BENCHMARK(BM_CloseAfterSigterm)->Arg(0)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
