#pragma once
// Many small texts held as long as their owner, copied one after another
// into blocks that never move: a string each took a block of the heap each,
// and its own header and rounding.

#include <cstddef>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

namespace orl {

// A new block of Size, last of Blocks; nullptr when memory runs out.
template <class T>
T* AddBlockOrNull(std::vector<std::unique_ptr<T[]>>& Blocks, std::size_t Size) {
    std::unique_ptr<T[]> Block(new (std::nothrow) T[Size]);
    if (!Block) return nullptr;
    try {
        Blocks.push_back(std::move(Block));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return Blocks.back().get();
}

class TTextBlocks {
public:
    explicit TTextBlocks(std::size_t BlockBytes = 64 * 1024) : FBlockBytes(BlockBytes) {}
    TTextBlocks(TTextBlocks&& Other) noexcept;
    TTextBlocks& operator=(TTextBlocks&& Other) noexcept;
    TTextBlocks(const TTextBlocks&) = delete;
    TTextBlocks& operator=(const TTextBlocks&) = delete;

    // Size bytes that stay where they are while this lives; more than a
    // block takes a block of its own. Throws std::bad_alloc.
    char* Room(std::size_t Size);
    // The same, nullptr when memory runs out.
    char* RoomOrNull(std::size_t Size) noexcept;
    // A copy of Text kept here.
    std::string_view Keep(std::string_view Text);

private:
    std::size_t FBlockBytes;
    std::vector<std::unique_ptr<char[]>> FBlocks;
    char* FNext = nullptr;  // the room left in the last block
    std::size_t FLeft = 0;
};

}  // namespace orl
