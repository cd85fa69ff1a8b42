/*
 * Builds linked chains of information nodes and gives each chain a 32-bit registry handle. The
 * list owns the head nodes, and a head's destructor frees the nodes behind it. Clear releases the
 * handles before it deletes the chains, so the registry is not left pointing at freed nodes.
 */
#include "app/BarInfoChain.h"

#include "platform/HandleRegistry.h"

namespace {
// Kind tag of chain handles in the registry.
constexpr uint32_t kChainHandleKind = 0x42494E46;  // "BINF"
}  // namespace

BarInfoChain::~BarInfoChain() {
    // Iteratively, so a long chain cannot exhaust the stack.
    BarInfoChain* next = m_pNext;
    while (next) {
        BarInfoChain* after = next->m_pNext;
        // Unlinked before the delete, so the node's own destructor finds no successor and does not
        // recurse.
        next->m_pNext = nullptr;
        delete next;
        next = after;
    }
}

// Counts from the successor: on the head of a four-node chain, 0 gives the second node, 2 the last
// and 3 null.
BarInfoChain* BarInfoChain::GetFollowing(int n) {
    BarInfoChain* node = m_pNext;
    for (int i = 0; i < n && node; ++i) node = node->m_pNext;
    return n >= 0 ? node : nullptr;
}

void BarInfoChain::Extend(int count) {
    for (int i = 0; i < count; ++i) {
        auto* node = new BarInfoChain;
        node->m_pNext = m_pNext;
        m_pNext = node;
    }
}

BarInfoChain* BarInfoChainList::NewChain() {
    auto chain = std::make_unique<BarInfoChain>();
    // The head counts as one of the nodes, so three are added.
    chain->Extend(kNodeCount - 1);
    m_handles.push_back(handles::Register(chain.get(), kChainHandleKind));
    m_chains.push_back(std::move(chain));
    return m_chains.back().get();
}

void BarInfoChainList::Clear() {
    for (uint32_t handle : m_handles) handles::Release(handle);
    m_handles.clear();
    m_chains.clear();
}

uint32_t BarInfoChainList::HandleOf(const BarInfoChain* chain) { return chain ? handles::Find(chain) : 0; }

BarInfoChain* BarInfoChainList::Resolve(uint32_t handle) {
    return handle ? handles::ResolveAs<BarInfoChain>(handle, kChainHandleKind) : nullptr;
}
