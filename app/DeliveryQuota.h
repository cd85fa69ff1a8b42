// How much one server may deliver into the program folder while the
// terminal is connected to it: kServerQuota bytes, counted over every file
// the delivery gate writes for it and every archive entry as it is
// unpacked. The server is the one whose answer the current thread is
// handling (QuotaScope, set by the connection manager around each event);
// work outside any answer counts against a shared account. An account
// starts again when the connection to its server ends or is made again
// (ResetQuota), the shared one whenever any connection ends.
//
// The first refusal of a connection tells the trader once (the notice sink
// the frames install); every refusal has its run-log line (the gate's).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace delivery {

constexpr uint64_t kServerQuota = 256ull * 1024 * 1024;
constexpr int kNoServer = -1;

// Sets the current thread's server for its lifetime.
class QuotaScope {
public:
    explicit QuotaScope(int server);
    ~QuotaScope();
    QuotaScope(const QuotaScope&) = delete;
    QuotaScope& operator=(const QuotaScope&) = delete;

private:
    int m_previous;
};

// The current thread's server (kNoServer outside any answer).
int CurrentServer();

// What the current server may still deliver.
uint64_t QuotaLeft();

// Counts bytes against the current server; false, counting nothing, when
// they do not fit what is left (the trader is told on the first refusal).
bool ChargeQuota(uint64_t bytes);

// A new account for the server (and the shared one).
void ResetQuota(int server);

// What the trader is shown when a server reaches its quota.
void SetQuotaNoticeSink(std::function<void(const std::string& text)> sink);

}  // namespace delivery
