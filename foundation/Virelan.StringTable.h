#pragma once
// String interning: turns texts into dense integer keys and keys back into
// texts. The code model compares identifiers by key, so string-to-key is on
// the hot path of parsing.

#include <cstdint>
#include <deque>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

namespace orl {

// Keys that callers keep in lists of their own.
using TStringKeyArray = std::vector<std::int32_t>;

class TStringTable {
public:
    static constexpr std::int32_t NoKey = -1;

    // A fresh table holds the empty string under key 0. A case-insensitive
    // table folds only ASCII letters and keeps the spelling of the first
    // addition of a text. Its index starts with room for InitialRoom texts
    // (rounded up to a power of two) and grows with them.
    explicit TStringTable(bool CaseSensitive, std::size_t InitialRoom = 4096);
    TStringTable(const TStringTable&) = delete;
    TStringTable& operator=(const TStringTable&) = delete;

    bool CaseSensitive() const noexcept { return FCaseSensitive; }

    // The key of S; a text not in the table yet is appended under the next key.
    std::int32_t AddString(std::string_view S);
    // AddString(AsciiLowerCase(S)) without building the lower-case copy when
    // a case-insensitive table holds S already (the usual case for names).
    std::int32_t AddLowerCase(std::string_view S);
    // Appends S without looking it up. Meant for texts known to be new; when S
    // is already present, lookups keep answering with its first key.
    std::int32_t AddNewString(std::string_view S);
    // The key of S, NoKey (-1) when S was never added. Never adds.
    std::int32_t GetKey(std::string_view S) const;
    // The stored text of a key this table handed out (0 .. Count()-1); any
    // other value raises EListError. The reference stays valid for the life
    // of the table.
    const std::string& GetString(std::int32_t Key) const {
        if (static_cast<std::size_t>(Key) >= FStrings.size()) KeyError(Key);
        return FStrings[static_cast<std::size_t>(Key)];
    }

    std::int64_t Count() const noexcept { return static_cast<std::int64_t>(FStrings.size()); }

    // The same operations under the table's reader-writer lock, for users that
    // share a table between threads.
    std::int32_t AddStringLock(std::string_view S);
    std::int32_t GetKeyLock(std::string_view S) const;
    std::string GetStringLock(std::int32_t Key) const;

    // The lock itself, for callers that group several operations.
    std::shared_mutex& Lock() const noexcept { return FLock; }

    // No text behind the key: NoKey or the empty string's key 0.
    static bool IsEmpty(std::int32_t Key) noexcept { return Key <= 0; }
    // A key of a non-empty text.
    static bool IsGood(std::int32_t Key) noexcept { return Key > 0; }

private:
    [[noreturn]] static void KeyError(std::int32_t Key);

    // One slot of the open-addressed index: the low half of its text's hash
    // and its key; Key < 0 marks a free slot. Lookups compare the hash held
    // here before they read the text, so most probes read only the slot
    // array, and a slot takes 8 bytes (the index is two to four slots a
    // text: the names of a large project's model).
    struct TSlot {
        std::uint32_t Hash = 0;
        std::int32_t Key = NoKey;
    };
    std::size_t HashOf(std::string_view S) const noexcept;
    bool Same(const TSlot& Slot, std::string_view S, std::uint32_t Hash) const noexcept;
    // The slot holding S, else the free slot where it would go.
    std::size_t Probe(std::string_view S, std::uint32_t Hash) const noexcept;
    void Grow();

    bool FCaseSensitive;
    // Key -> text. A deque keeps every stored text at a fixed address, so
    // that GetString's references stay valid.
    std::deque<std::string> FStrings;
    // Linear probing over a power-of-two array at most half full. A text is
    // entered once (with its first key), and nothing is ever removed.
    std::vector<TSlot> FSlots;
    std::size_t FUsed = 0;
    mutable std::shared_mutex FLock;
};

}  // namespace orl
