/*
 * Hands out consecutive pieces of the last block and adds a block when the rest is too small. Keep
 * copies into what Room returns, and Room turns RoomOrNull's nullptr into an exception.
 */
#include "foundation/TextBlocks.h"

#include <algorithm>
#include <new>
#include <utility>

namespace orl {

TTextBlocks::TTextBlocks(TTextBlocks&& Other) noexcept
    : FBlockBytes(Other.FBlockBytes),
      FBlocks(std::move(Other.FBlocks)),
      FNext(std::exchange(Other.FNext, nullptr)),
      FLeft(std::exchange(Other.FLeft, 0)) {}

TTextBlocks& TTextBlocks::operator=(TTextBlocks&& Other) noexcept {
    FBlockBytes = Other.FBlockBytes;
    FBlocks = std::move(Other.FBlocks);
    // The source must forget its position, or it would write into blocks now owned here.
    FNext = std::exchange(Other.FNext, nullptr);
    FLeft = std::exchange(Other.FLeft, 0);
    return *this;
}

char* TTextBlocks::RoomOrNull(std::size_t Size) noexcept {
    if (Size > FLeft) {
        // With 100 bytes left, a request for 200 starts a new block and abandons those 100.
        const std::size_t Bytes = std::max(FBlockBytes, Size);
        if (AddBlockOrNull(FBlocks, Bytes) == nullptr) return nullptr;
        FNext = FBlocks.back().get();
        FLeft = Bytes;
    }
    char* At = FNext;
    FNext += Size;
    FLeft -= Size;
    return At;
}

char* TTextBlocks::Room(std::size_t Size) {
    char* At = RoomOrNull(Size);
    if (At == nullptr) throw std::bad_alloc();
    return At;
}

std::string_view TTextBlocks::Keep(std::string_view Text) {
    char* At = Room(Text.size());
    std::copy(Text.begin(), Text.end(), At);
    return {At, Text.size()};
}

}  // namespace orl
