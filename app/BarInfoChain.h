// BarInfoChain: the chain of information nodes a bar can carry (node 0 the
// bar's first kind of information, flag 0x1; node 2 ex-rights, flag 0x80;
// node 3 information marks, flag 0x100), and BarInfoChainList, the owner of
// a page's chains. A bar record's 32-bit slot holds the chain's handle
// (HandleOf), never its address; a handle of a cleared list resolves to null.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct BarInfoChain {
    void* m_pValue = nullptr;
    BarInfoChain* m_pNext = nullptr;

    BarInfoChain() = default;
    ~BarInfoChain();  // deletes the rest of the chain
    BarInfoChain(const BarInfoChain&) = delete;
    BarInfoChain& operator=(const BarInfoChain&) = delete;

    // The node n + 1 places after this one, or null when the chain is shorter.
    BarInfoChain* GetFollowing(int n);
    // Appends count zeroed nodes after this node (before its old successor).
    void Extend(int count);
};

class BarInfoChainList {
public:
    static constexpr int kNodeCount = 4;

    BarInfoChainList() = default;
    ~BarInfoChainList() { Clear(); }
    BarInfoChainList(const BarInfoChainList&) = delete;
    BarInfoChainList& operator=(const BarInfoChainList&) = delete;

    // A new chain of four zeroed nodes, owned by the list.
    BarInfoChain* NewChain();
    // Deletes every chain and forgets their handles.
    void Clear();
    int GetCount() const { return static_cast<int>(m_chains.size()); }

    // The 32-bit handle of a chain (0 for null), for a bar's slot.
    static uint32_t HandleOf(const BarInfoChain* chain);
    // The chain of a bar's slot, or null.
    static BarInfoChain* Resolve(uint32_t handle);

private:
    std::vector<std::unique_ptr<BarInfoChain>> m_chains;
    std::vector<uint32_t> m_handles;
};
