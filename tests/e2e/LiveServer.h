// The loopback quote server as a child process of an end-to-end scenario,
// over the session's program folder.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/E2ESession.h"

namespace e2e {

inline std::string Bin(const char* name) { return std::string(CORVEL_E2E_BINARY_DIR) + "/bin/" + name; }

// The server program as a child. Its input is a pipe that no other child
// inherits (the terminal and the display are started after it), so that
// the server alone decides when it ends; Stop ends it with SIGTERM, its
// orderly end, and kills it when it does not go within five seconds.
class LiveServer {
public:
    ~LiveServer() { Stop(); }
    // The simulated time the server starts at, and, when set, the time the
    // day began trading (the server plays the day from then to the clock
    // before it listens); set before Start.
    std::string clock = "09:30";
    std::string opened;

    // Starts it on the folder (port 0: a free one); false when it did not
    // say it listens within 90 s (it reads the whole folder first, which took
    // 45 s on a machine whose every processor was busy). Its scratch copy of
    // the folder goes into scratch, with its output and trace.
    // More arguments for the server (--user-server, --clock HH:MM for another
    // start than 09:30) go in extra.
    bool Start(const std::string& home, int port, const std::string& scratch, const std::string& name,
               const std::vector<std::string>& extra = {}) {
        m_scratch = scratch;
        m_out = scratch + "/" + name + ".out";
        m_trace = scratch + "/" + name + ".trace";
        int input[2];
        if (pipe2(input, O_CLOEXEC) != 0) return false;
        const std::string server = Bin("corvel-quoteserver");
        const std::string portText = std::to_string(port);
        std::vector<std::string> args = {server, "--home", home, "--port", portText, "--speed", "60", "--seed", "1", "--trace"};
        // The clock's start unless extra names another.
        if (std::find(extra.begin(), extra.end(), "--clock") == extra.end()) args.insert(args.end(), {"--clock", clock});
        if (!opened.empty()) args.insert(args.end(), {"--opened", opened});
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        m_pid = fork();
        if (m_pid == 0) {
            dup2(input[0], 0);
            const int out = open(m_out.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
            const int trace = open(m_trace.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
            if (out >= 0) dup2(out, 1);
            if (trace >= 0) dup2(trace, 2);
            setenv("TMPDIR", scratch.c_str(), 1);
            execv(server.c_str(), argv.data());
            _exit(127);
        }
        close(input[0]);
        m_input = input[1];
        if (m_pid < 0) return false;
        for (int i = 0; i < 900 && m_port == 0 && Alive(); ++i) {
            const std::string out = e2e::ReadBytes(m_out);
            const size_t at = out.find("127.0.0.1:");
            if (at != std::string::npos && out.find('\n', at) != std::string::npos)
                m_port = std::atoi(out.c_str() + at + 10);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return m_port != 0;
    }

    // Serves a session's program folder (its scratch files beside the folder)
    // and points that folder's server list at this server (with autoConnect
    // the folder connects by itself at start, as its settings can say);
    // false when the server did not start or the list was not written.
    // With infoServer the folder's information link goes to this server too.
    bool ServeSession(const std::string& home, bool autoConnect = false, const std::vector<std::string>& extra = {},
                      bool infoServer = false) {
        if (!Start(home, 0, home + "/..", "server", extra)) return false;
        const std::string point = "'" + Bin("corvel-demodata") + "' --point-server '" + home + "/' " +
                                  std::to_string(m_port) + (autoConnect ? " --auto-connect" : "") +
                                  (infoServer ? " --info-server" : "") + " >/dev/null";
        return std::system(point.c_str()) == 0;
    }

    void Stop() {
        if (m_input >= 0) close(m_input);
        m_input = -1;
        if (m_pid <= 0) return;
        kill(m_pid, SIGCONT);  // a paused server takes its SIGTERM only once running
        kill(m_pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 100 && waitpid(m_pid, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (waitpid(m_pid, &status, WNOHANG) == 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
        }
        m_pid = -1;
    }

    // The server stops answering while the connection stays open (SIGSTOP),
    // until Resume; Stop resumes it first.
    void Pause() {
        if (m_pid > 0) kill(m_pid, SIGSTOP);
    }
    void Resume() {
        if (m_pid > 0) kill(m_pid, SIGCONT);
    }

    // A line on the server's input ("drop", "fault NAME").
    bool Command(const std::string& line) {
        const std::string text = line + "\n";
        return m_input >= 0 && write(m_input, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }

    // Pushes a whole answer the test built (any answer type), unasked; its
    // bytes go through a file of the scratch folder.
    bool PushAnswer(const std::string& answer) { return CommandWithFile("answer ", answer); }
    // Pushes bytes as a file the server delivers under name (answer 0x0505).
    bool DeliverFile(const std::string& name, const std::string& bytes) {
        return CommandWithFile("deliver " + name + " ", bytes);
    }

    int Port() const { return m_port; }
    const std::string& TracePath() const { return m_trace; }
    int Logins() const {
        const std::string trace = e2e::ReadBytes(m_trace);
        int n = 0;
        for (size_t at = trace.find("login\n"); at != std::string::npos; at = trace.find("login\n", at + 1)) ++n;
        return n;
    }

private:
    bool Alive() const { return m_pid > 0 && kill(m_pid, 0) == 0; }
    bool CommandWithFile(const std::string& command, const std::string& bytes) {
        const std::string path = m_scratch + "/pushed-" + std::to_string(++m_pushed);
        std::ofstream(path, std::ios::binary) << bytes;
        return Command(command + path);
    }

    pid_t m_pid = -1;
    int m_input = -1;
    int m_port = 0;
    std::string m_scratch, m_out, m_trace;
    int m_pushed = 0;
};

}  // namespace e2e
