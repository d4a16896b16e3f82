#pragma once
// Reference-counted pointer list with its own growth rule: small lists grow
// by small steps, large ones by a fraction of their size. It never owns its
// items.

#include <cstdint>
#include <memory>
#include <vector>

namespace orl {

class TVirList;
using IVirList = std::shared_ptr<TVirList>;

class TVirList {
public:
    explicit TVirList(std::int64_t InitialCapacity);
    static IVirList Create(std::int64_t InitialCapacity) { return std::make_shared<TVirList>(InitialCapacity); }

    // Appends P (growing first when full); returns its index.
    std::int64_t Add(void* P);
    // -1 when P is held already (nothing added); else as Add.
    std::int64_t AddUnique(void* P);
    bool AnyItems() const noexcept { return FCount > 0; }
    // Count 0; the storage starts again at the initial capacity plus one step.
    void Clear();
    // Takes a copy of Source's items; nothing for nil.
    void CopyList(const TVirList* Source);
    void CopyList(const IVirList& Source) { CopyList(Source.get()); }
    void Delete(std::int64_t Index);
    std::int64_t IndexOf(const void* P) const noexcept;
    // Moves the non-nil items to the front in their order.
    void RemoveNil();
    // Enlarges the storage by one step of the growth rule.
    void Grow();

    void* GetListValue(std::int64_t Index) const;
    void* operator[](std::int64_t Index) const { return GetListValue(Index); }
    // Writes a slot below the capacity; neither grows nor changes Count.
    void SetListValue(std::int64_t Index, void* P);

    std::int64_t Count() const noexcept { return FCount; }
    std::int64_t GetCount() const noexcept { return FCount; }
    // Count up to any value; the storage grows when it is smaller.
    void SetCount(std::int64_t Value);
    std::int64_t Capacity() const noexcept { return static_cast<std::int64_t>(FList.size()); }
    const std::vector<void*>& List() const noexcept { return FList; }

    void* const* begin() const noexcept { return FList.data(); }
    void* const* end() const noexcept { return FList.data() + FCount; }

private:
    std::int64_t FCount = 0;
    std::int64_t FInitialCapacity;
    std::vector<void*> FList;  // its length is the capacity
};

}  // namespace orl
