/*
 * Keeps a listing as small slots that refer by offset into one string of names and by index into a
 * list of stamps. Add appends, Seal sorts the slots, and Find then searches them by halves, so a
 * lookup before Seal, or after a later Add, can miss a listed path.
 */
#include "project/FolderState.h"

#include <algorithm>
#include <stdexcept>

namespace orl {

void TFolderState::Add(std::string_view Path, const TEntryStamp& Stamp, bool Stamped) {
    TSlot S;
    // An offset stays right when FNames grows and moves: "a/b" then "c" give At 0, Length 3 and At
    // 3, Length 1.
    S.At = static_cast<std::uint32_t>(FNames.size());
    S.Length = static_cast<std::uint32_t>(Path.size());
    S.IsFolder = Stamp.IsFolder;
    S.Stamp = kUnstamped;
    if (Stamped) {
        S.Stamp = static_cast<std::uint32_t>(FStamps.size());
        FStamps.push_back(Stamp);
    }
    FNames.append(Path);
    FSlots.push_back(S);
}

void TFolderState::Seal() {
    const char* Names = FNames.data();
    const auto PathOf = [Names](const TSlot& S) { return std::string_view(Names + S.At, S.Length); };
    // Only the slots move; names and stamps stay in place, so each At and Stamp still fits.
    std::sort(FSlots.begin(), FSlots.end(), [&](const TSlot& A, const TSlot& B) { return PathOf(A) < PathOf(B); });
    // A path listed twice stays once, as the first of it.
    FSlots.erase(std::unique(FSlots.begin(), FSlots.end(),
                             [&](const TSlot& A, const TSlot& B) { return PathOf(A) == PathOf(B); }),
                 FSlots.end());
    FSlots.shrink_to_fit();
    FNames.shrink_to_fit();
    FStamps.shrink_to_fit();
}

TEntryStamp TFolderState::StampAt(std::size_t I) const {
    const TSlot& S = FSlots[I];
    if (S.Stamp != kUnstamped) return FStamps[S.Stamp];
    TEntryStamp Stamp;
    Stamp.IsFolder = S.IsFolder;
    return Stamp;
}

// A pointer into FStamps holds only until a later Add or Seal moves the stamps.
const TEntryStamp* TFolderState::Find(std::string_view Path) const {
    std::size_t Low = 0, High = FSlots.size();
    while (Low < High) {
        const std::size_t Mid = Low + (High - Low) / 2;
        if (PathAt(Mid) < Path)
            Low = Mid + 1;
        else
            High = Mid;
    }
    // Low is now the first path not less than Path, or the size when all are less.
    if (Low == FSlots.size() || PathAt(Low) != Path) return nullptr;
    const TSlot& S = FSlots[Low];
    if (S.Stamp != kUnstamped) return &FStamps[S.Stamp];
    // Static, as the caller gets a pointer that must outlive the call; all unstamped entries share
    // these two.
    static const TEntryStamp Folder{0, 0, 0, 0, true};
    static const TEntryStamp File{};
    return S.IsFolder ? &Folder : &File;
}

TEntryStamp TFolderState::at(std::string_view Path) const {
    const TEntryStamp* Stamp = Find(Path);
    if (Stamp == nullptr) throw std::out_of_range("TFolderState::at: " + std::string(Path));
    return *Stamp;
}

}  // namespace orl
