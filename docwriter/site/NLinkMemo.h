#pragma once
// Links a process has made, by element, for the links made most often: a
// routine's call trees link the routines around it, and the pages of those
// routines link most of them again. The link's text and the elements it
// queued for pages of their own are kept; any thread may ask and keep.

#include <array>
#include <cstddef>
#include <cstdint>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace orl {

class TAbsElement;

class TLinkMemo {
public:
    struct TLink {
        std::string Html;
        // What making the link queued, in that order; unused places null.
        std::array<TAbsElement*, 2> Queued{};
    };

    // At most this many links are kept; later ones are made each time.
    explicit TLinkMemo(std::size_t MaxLinks = 1 << 15) : FMaxLinks(MaxLinks) {}

    // The link kept for Elem, nullptr when none. It stays in place while the
    // memo lives.
    const TLink* Find(const TAbsElement* Elem) const;
    // Keeps Link for Elem, unless one is kept already, the memo is full, or
    // Elem (of id number Number, from 1) is kept for the first time: a link
    // is worth keeping from its second time, where the listing of a large
    // unit links tens of thousands of routines once each, and kept they
    // filled the memo, megabytes that no page read again (Number 0: no
    // number, kept the first time). The link Elem has now.
    const TLink& Keep(const TAbsElement* Elem, TLink&& Link, std::uint32_t Number = 0);

private:
    std::size_t FMaxLinks;
    std::vector<bool> FAsked;  // by number - 1: asked to keep before
    mutable std::shared_mutex FLock;
    std::unordered_map<const TAbsElement*, TLink> FLinks;
};

}  // namespace orl
