/*
 * Counts the bytes charged to each server and refuses a charge that would pass kServerQuota. The
 * innermost QuotaScope on the calling thread picks the account. One lock guards the accounts and
 * the notice sink.
 */
#include "app/DeliveryQuota.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace delivery {
namespace {

thread_local int t_server = kNoServer;

struct Account {
    uint64_t used = 0;
    bool told = false;
};

std::mutex g_lock;
std::map<int, Account>& Accounts() {
    static std::map<int, Account> accounts;
    return accounts;
}
std::function<void(const std::string&)>& NoticeSink() {
    static std::function<void(const std::string&)> sink;
    return sink;
}

}  // namespace

// Keeping the previous server lets scopes nest.
QuotaScope::QuotaScope(int server) : m_previous(t_server) { t_server = server; }
QuotaScope::~QuotaScope() { t_server = m_previous; }

int CurrentServer() { return t_server; }

uint64_t QuotaLeft() {
    std::lock_guard<std::mutex> guard(g_lock);
    const uint64_t used = Accounts()[t_server].used;
    return used >= kServerQuota ? 0 : kServerQuota - used;
}

bool ChargeQuota(uint64_t bytes) {
    std::function<void(const std::string&)> sink;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        Account& account = Accounts()[t_server];
        // Subtracting from the clamped total cannot wrap, as used + bytes could; with 10 bytes
        // left, 10 pass and 11 are refused uncharged.
        if (bytes <= kServerQuota - std::min(account.used, kServerQuota)) {
            account.used += bytes;
            return true;
        }
        if (account.told) return false;
        account.told = true;
        sink = NoticeSink();
    }
    // The copied sink runs after the lock is released, so it may call QuotaLeft without deadlock.
    if (sink)
        sink("服务器传送的文件已超过本次连接的限额 (" + std::to_string(kServerQuota / (1024 * 1024)) +
             " MB)，其余文件未保存。");
    return false;
}

void ResetQuota(int server) {
    std::lock_guard<std::mutex> guard(g_lock);
    // Erasing also drops told, so the notice can come again.
    Accounts().erase(server);
    Accounts().erase(kNoServer);
}

void SetQuotaNoticeSink(std::function<void(const std::string& text)> sink) {
    std::lock_guard<std::mutex> guard(g_lock);
    NoticeSink() = std::move(sink);
}

}  // namespace delivery
