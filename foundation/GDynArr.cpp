#include "foundation/GDynArr.h"

#include <algorithm>

#include "foundation/AsciiCase.h"
#include "foundation/ListErrors.h"
#include "foundation/StringList.h"

namespace orl {

namespace {

// A growth step below 1 would never make room.
int CheckedDelta(int Delta) { return Delta < 1 ? 1 : Delta; }
int CheckedSize(int Size) { return Size < 0 ? 0 : Size; }

template <class T>
void GrowFor(std::vector<T>& list, int index, int delta) {
    if (index >= static_cast<int>(list.size())) list.resize(static_cast<std::size_t>(index) + delta + 1);
}

template <class T>
void SetCountOf(std::vector<T>& list, int& count, int value) {
    if (value < 0) ListIndexError(value);
    if (value > static_cast<int>(list.size())) list.resize(static_cast<std::size_t>(value));
    count = value;
}

}  // namespace

// --- TDynPointerArray ---

TDynPointerArray::TDynPointerArray(int InitialSize, int Delta, bool OwnsObjects, TObjectDeleter Deleter)
    : FDelta(CheckedDelta(Delta)),
      FInitialSize(CheckedSize(InitialSize)),
      FOwnsObjects(false),
      FDeleter(Deleter),
      FList(static_cast<std::size_t>(FInitialSize), nullptr) {
    SetOwnsObjects(OwnsObjects);
}

TDynPointerArray::~TDynPointerArray() {
    if (FOwnsObjects) FreeObjects();
}

void TDynPointerArray::FreeObjects() noexcept {
    // Every object anywhere in the allocation, last slot first: pools prepare
    // objects beyond Count too.
    for (auto i = FList.size(); i-- > 0;) {
        if (FList[i] != nullptr) {
            FDeleter(FList[i]);
            FList[i] = nullptr;
        }
    }
}

void TDynPointerArray::SetOwnsObjects(bool Value) {
    if (Value && FDeleter == nullptr)
        throw Exception("An owning pointer array needs a deleter for its objects");
    FOwnsObjects = Value;
}

int TDynPointerArray::Add(void* P) {
    if (FCount == Size()) Expand();
    FList[static_cast<std::size_t>(FCount)] = P;
    return FCount++;
}

void TDynPointerArray::AddUnique(void* P) {
    if (IndexOf(P) == -1) Add(P);
}

void TDynPointerArray::Clear() {
    // Mended: an owning array that forgot its objects would leak them.
    if (FOwnsObjects) FreeObjects();
    FCount = 0;
    FList.assign(static_cast<std::size_t>(FInitialSize), nullptr);
}

void TDynPointerArray::CopyArray(const TDynPointerArray* Source) {
    if (Source == nullptr || Source == this) return;
    // Count follows Source even when it was larger, so no index can pass the
    // end of the copied storage.
    FCount = Source->FCount;
    FList.assign(Source->FList.begin(), Source->FList.begin() + Source->FCount);
}

void TDynPointerArray::Delete(int Index) {
    if (Index < 0 || Index >= FCount) ListIndexError(Index);
    std::move(FList.begin() + Index + 1, FList.begin() + FCount, FList.begin() + Index);
    --FCount;
    // The freed slot is emptied so that an owning array cannot free an
    // object twice.
    FList[static_cast<std::size_t>(FCount)] = nullptr;
}

void TDynPointerArray::Expand() { FList.resize(FList.size() + static_cast<std::size_t>(FDelta), nullptr); }

int TDynPointerArray::IndexOf(const void* P) const noexcept {
    for (int i = 0; i < FCount; ++i)
        if (FList[static_cast<std::size_t>(i)] == P) return i;
    return -1;
}

void TDynPointerArray::RemoveNil() {
    const auto first = FList.begin();
    const auto kept = std::stable_partition(first, first + FCount, [](void* p) { return p != nullptr; });
    const int newCount = static_cast<int>(kept - first);
    // Slots that fell out of use are emptied (no stale duplicates).
    std::fill(first + newCount, first + FCount, nullptr);
    FCount = newCount;
}

void TDynPointerArray::SetListValue(int Index, void* P) {
    if (Index < 0) ListIndexError(Index);
    GrowFor(FList, Index, FDelta);
    if (Index >= FCount) FCount = Index + 1;
    FList[static_cast<std::size_t>(Index)] = P;
}

void TDynPointerArray::SetCount(int Value) { SetCountOf(FList, FCount, Value); }

// --- TDynIntegerArray ---

TDynIntegerArray::TDynIntegerArray(int InitialSize, int Delta)
    : FDelta(CheckedDelta(Delta)), FInitialSize(CheckedSize(InitialSize)), FList(static_cast<std::size_t>(FInitialSize), 0) {}

int TDynIntegerArray::Add(std::int32_t Value) {
    if (FCount == Size()) Expand();
    FList[static_cast<std::size_t>(FCount)] = Value;
    return FCount++;
}

void TDynIntegerArray::AddUnique(std::int32_t Value) {
    if (!Exists(Value)) Add(Value);
}

void TDynIntegerArray::Clear() {
    FCount = 0;
    FList.assign(static_cast<std::size_t>(FInitialSize), 0);
}

void TDynIntegerArray::Delete(int Index) {
    if (Index < 0 || Index >= FCount) ListIndexError(Index);
    std::move(FList.begin() + Index + 1, FList.begin() + FCount, FList.begin() + Index);
    --FCount;
}

void TDynIntegerArray::Expand() { FList.resize(FList.size() + static_cast<std::size_t>(FDelta), 0); }

int TDynIntegerArray::IndexOf(std::int32_t Value) const noexcept {
    for (int i = 0; i < FCount; ++i)
        if (FList[static_cast<std::size_t>(i)] == Value) return i;
    return -1;
}

std::string TDynIntegerArray::Dump() const {
    if (FCount == 0) return {};
    std::string r = "[";
    for (int i = 0; i < FCount; ++i) {
        if (i > 0) r += ',';
        r += std::to_string(FList[static_cast<std::size_t>(i)]);
    }
    return r + "]";
}

void TDynIntegerArray::SetListValue(int Index, std::int32_t Value) {
    if (Index < 0) ListIndexError(Index);
    GrowFor(FList, Index, FDelta);
    if (Index >= FCount) FCount = Index + 1;
    FList[static_cast<std::size_t>(Index)] = Value;
}

void TDynIntegerArray::SetCount(int Value) { SetCountOf(FList, FCount, Value); }

// --- TDynStringArray ---

TDynStringArray::TDynStringArray(int InitialSize, int Delta, bool CaseSensitive)
    : FCaseSensitive(CaseSensitive),
      FDelta(CheckedDelta(Delta)),
      FInitialSize(CheckedSize(InitialSize)),
      FList(static_cast<std::size_t>(FInitialSize)) {}

int TDynStringArray::Add(std::string_view S) {
    if (FCount == Size()) Expand();
    FList[static_cast<std::size_t>(FCount)] = S;
    return FCount++;
}

void TDynStringArray::AddUnique(std::string_view S) {
    if (IndexOf(S) == -1) Add(S);
}

void TDynStringArray::Clear() {
    FCount = 0;
    FList.assign(static_cast<std::size_t>(FInitialSize), std::string());
}

void TDynStringArray::Delete(int Index) {
    if (Index < 0 || Index >= FCount) ListIndexError(Index);
    std::move(FList.begin() + Index + 1, FList.begin() + FCount, FList.begin() + Index);
    --FCount;
    FList[static_cast<std::size_t>(FCount)].clear();
}

void TDynStringArray::Expand() { FList.resize(FList.size() + static_cast<std::size_t>(FDelta)); }

int TDynStringArray::IndexOf(std::string_view S) const noexcept {
    for (int i = 0; i < FCount; ++i) {
        const std::string& item = FList[static_cast<std::size_t>(i)];
        if (FCaseSensitive ? item == S : SameTextAscii(item, S)) return i;
    }
    return -1;
}

std::string TDynStringArray::Dump() const {
    if (FCount == 0) return {};
    std::string r = "[";
    for (int i = 0; i < FCount; ++i) {
        if (i > 0) r += ',';
        r += FList[static_cast<std::size_t>(i)];
    }
    return r + "]";
}

void TDynStringArray::SaveToFile(const std::string& Path) const {
    TStringList sl(TDuplicates::dupAccept, false);
    for (const std::string& s : *this) sl.Add(s);
    sl.SaveToFile(Path);
}

void TDynStringArray::SetListValue(int Index, std::string_view S) {
    if (Index < 0) ListIndexError(Index);
    GrowFor(FList, Index, FDelta);
    if (Index >= FCount) FCount = Index + 1;
    FList[static_cast<std::size_t>(Index)] = S;
}

void TDynStringArray::SetCount(int Value) { SetCountOf(FList, FCount, Value); }

}  // namespace orl
