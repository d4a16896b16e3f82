#include "docwriter/site/NLinkMemo.h"

#include <algorithm>
#include <mutex>

namespace orl {

const TLinkMemo::TLink* TLinkMemo::Find(const TAbsElement* Elem) const {
    std::shared_lock Guard(FLock);
    auto It = FLinks.find(Elem);
    // Nodes of the map stay where they are as it grows.
    return It == FLinks.end() ? nullptr : &It->second;
}

const TLinkMemo::TLink& TLinkMemo::Keep(const TAbsElement* Elem, TLink&& Link, std::uint32_t Number) {
    std::unique_lock Guard(FLock);
    if (auto It = FLinks.find(Elem); It != FLinks.end()) return It->second;
    if (Number != 0) {
        if (FAsked.size() < Number) FAsked.resize(std::max<std::size_t>(Number, FAsked.size() * 2));
        const bool Asked = FAsked[Number - 1];
        FAsked[Number - 1] = true;
        if (!Asked) return Link;  // the caller's own, for this once
    }
    if (FLinks.size() >= FMaxLinks) {
        // Not kept: the caller's own, for this once.
        return Link;
    }
    return FLinks.emplace(Elem, std::move(Link)).first->second;
}

}  // namespace orl
