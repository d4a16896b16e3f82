#pragma once
// The positions of one key of an identifier list's index, ascending: one is
// held in place, as most keys of a large run have (a variable's or a field's
// name and owner), more in a block of their own. 16 bytes, where a vector
// took 24 and a block for its one position: a run of 250,000 declarations,
// whose indexes every document worker holds, peaked 1.4 MB lower.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace orl {

class TIdPositions {
public:
    TIdPositions() = default;
    TIdPositions(const TIdPositions& Other) { Assign(Other.begin(), Other.end()); }
    TIdPositions(TIdPositions&& Other) noexcept { Take(Other); }
    TIdPositions& operator=(const TIdPositions& Other) {
        if (this != &Other) {
            TIdPositions Copy(Other);
            Free();
            Take(Copy);
        }
        return *this;
    }
    TIdPositions& operator=(TIdPositions&& Other) noexcept {
        if (this != &Other) {
            Free();
            Take(Other);
        }
        return *this;
    }
    ~TIdPositions() { Free(); }

    std::size_t size() const { return FSize; }
    bool empty() const { return FSize == 0; }
    const int* begin() const { return FRoom == 0 ? &FOne : FMany; }
    const int* end() const { return begin() + FSize; }
    std::reverse_iterator<const int*> rbegin() const { return std::reverse_iterator<const int*>(end()); }
    std::reverse_iterator<const int*> rend() const { return std::reverse_iterator<const int*>(begin()); }
    int front() const { return *begin(); }
    int operator[](std::size_t I) const { return begin()[I]; }

    void push_back(int Position) {
        if (FRoom == 0 && FSize == 0) {
            FOne = Position;
            FSize = 1;
            return;
        }
        if (FSize == Room()) Grow(FSize * 2);
        FMany[FSize++] = Position;
    }
    // The positions from First to Last in place of these.
    void Assign(const int* First, const int* Last) {
        const auto Count = static_cast<std::uint32_t>(Last - First);
        if (Count > Room()) {
            Free();
            if (Count > 1) {
                FMany = new int[Count];
                FRoom = Count;
            }
        }
        int* To = FRoom == 0 ? &FOne : FMany;
        if (Count != 0) std::memmove(To, First, Count * sizeof(int));
        FSize = Count;
    }

private:
    std::uint32_t Room() const { return FRoom == 0 ? 1 : FRoom; }
    void Grow(std::uint32_t Wanted) {
        int* Many = new int[Wanted];
        std::memcpy(Many, begin(), FSize * sizeof(int));
        Free();
        FMany = Many;
        FRoom = Wanted;
    }
    void Free() {
        if (FRoom != 0) delete[] FMany;
        FRoom = 0;
    }
    void Take(TIdPositions& Other) {
        FSize = Other.FSize;
        FRoom = Other.FRoom;
        if (FRoom == 0) FOne = Other.FOne;
        else FMany = Other.FMany;
        Other.FSize = Other.FRoom = 0;
    }

    std::uint32_t FSize = 0;
    std::uint32_t FRoom = 0;  // of FMany; 0 while the one position is in place
    union {
        int FOne;
        int* FMany;
    };
};

}  // namespace orl
