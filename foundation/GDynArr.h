#pragma once
// Growable arrays that grow by a fixed step chosen by their creator: pointers
// (optionally owning the objects they point to), 32-bit integers and texts.
// Item access is a plain index without range test; callers stay below Count.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/ObjectDeleter.h"

namespace orl {

class TDynPointerArray;
class TDynIntegerArray;
using IDynPointerArray = std::shared_ptr<TDynPointerArray>;
using IDynIntegerArray = std::shared_ptr<TDynIntegerArray>;

class TDynPointerArray {
public:
    // An owning array frees every object it holds when it goes (and on
    // Clear), through Deleter; OwnsObjects without a deleter is refused.
    TDynPointerArray(int InitialSize, int Delta, bool OwnsObjects = false, TObjectDeleter Deleter = nullptr);
    TDynPointerArray(const TDynPointerArray&) = delete;
    TDynPointerArray& operator=(const TDynPointerArray&) = delete;
    ~TDynPointerArray();

    static IDynPointerArray Create(int InitialSize, int Delta, bool OwnsObjects = false,
                                   TObjectDeleter Deleter = nullptr) {
        return std::make_shared<TDynPointerArray>(InitialSize, Delta, OwnsObjects, Deleter);
    }
    // An array that owns objects of type T.
    template <class T>
    static IDynPointerArray CreateOwning(int InitialSize, int Delta) {
        return Create(InitialSize, Delta, true, &DeleteObjectAs<T>);
    }

    // Appends P, first enlarging the allocation by Delta when it is full.
    // Returns P's index.
    int Add(void* P);
    // Add unless P is held already (a linear search).
    void AddUnique(void* P);
    bool AnyItems() const noexcept { return FCount > 0; }
    // Count 0 and a fresh allocation of InitialSize empty slots.
    void Clear();
    // Takes a copy of Source's items 0 .. Source.Count-1; nothing for nil.
    void CopyArray(const TDynPointerArray* Source);
    void CopyArray(const IDynPointerArray& Source) { CopyArray(Source.get()); }
    // Moves the items behind Index one place to the front; Count - 1.
    void Delete(int Index);
    // Enlarges the allocation by Delta.
    void Expand();
    int IndexOf(const void* P) const noexcept;
    // Moves the non-nil items to the front in their order; Count := their number.
    void RemoveNil();

    void* GetListValue(int Index) const noexcept { return FList[static_cast<std::size_t>(Index)]; }
    void* operator[](int Index) const noexcept { return GetListValue(Index); }
    template <class T>
    T* Item(int Index) const noexcept { return static_cast<T*>(GetListValue(Index)); }
    // Stores P at Index; an Index beyond the allocation enlarges it to
    // Index + Delta + 1 slots, and an Index at or beyond Count raises Count
    // to Index + 1. A negative Index raises EListError.
    void SetListValue(int Index, void* P);

    int Count() const noexcept { return FCount; }
    // Sets the number of items in use; the allocation grows (empty slots)
    // when it is smaller.
    void SetCount(int Value);
    int Size() const noexcept { return static_cast<int>(FList.size()); }
    int InitialSize() const noexcept { return FInitialSize; }
    int Delta() const noexcept { return FDelta; }
    bool OwnsObjects() const noexcept { return FOwnsObjects; }
    void SetOwnsObjects(bool Value);

    // The storage itself; its length is the allocation. Users that prepare
    // objects in every slot (the object pools) fill it directly.
    std::vector<void*>& List() noexcept { return FList; }
    const std::vector<void*>& List() const noexcept { return FList; }

    // Iteration over items 0 .. Count-1.
    void* const* begin() const noexcept { return FList.data(); }
    void* const* end() const noexcept { return FList.data() + FCount; }

private:
    void FreeObjects() noexcept;

    int FCount = 0;
    int FDelta;
    int FInitialSize;
    bool FOwnsObjects;
    TObjectDeleter FDeleter;
    std::vector<void*> FList;
};

class TDynIntegerArray {
public:
    TDynIntegerArray(int InitialSize, int Delta);
    static IDynIntegerArray Create(int InitialSize, int Delta) {
        return std::make_shared<TDynIntegerArray>(InitialSize, Delta);
    }

    int Add(std::int32_t Value);
    void AddUnique(std::int32_t Value);
    void Clear();
    void Delete(int Index);
    void Expand();
    bool Exists(std::int32_t Value) const noexcept { return IndexOf(Value) != -1; }
    int IndexOf(std::int32_t Value) const noexcept;
    // "[3,1,2]"; the empty text for an empty array.
    std::string Dump() const;

    std::int32_t GetListValue(int Index) const noexcept { return FList[static_cast<std::size_t>(Index)]; }
    std::int32_t operator[](int Index) const noexcept { return GetListValue(Index); }
    void SetListValue(int Index, std::int32_t Value);

    int Count() const noexcept { return FCount; }
    void SetCount(int Value);
    int Size() const noexcept { return static_cast<int>(FList.size()); }
    int InitialSize() const noexcept { return FInitialSize; }

    const std::int32_t* begin() const noexcept { return FList.data(); }
    const std::int32_t* end() const noexcept { return FList.data() + FCount; }

private:
    int FCount = 0;
    int FDelta;
    int FInitialSize;
    std::vector<std::int32_t> FList;
};

class TDynStringArray {
public:
    TDynStringArray(int InitialSize, int Delta, bool CaseSensitive);

    int Add(std::string_view S);
    void AddUnique(std::string_view S);
    void Clear();
    void Delete(int Index);
    void Expand();
    // First index of S, compared exactly when case-sensitive and with ASCII
    // letter case folded otherwise; -1 when none.
    int IndexOf(std::string_view S) const noexcept;
    // "[a,b]"; the empty text for an empty array.
    std::string Dump() const;
    // Writes items 0 .. Count-1 as lines of a text file.
    void SaveToFile(const std::string& Path) const;

    const std::string& GetListValue(int Index) const noexcept { return FList[static_cast<std::size_t>(Index)]; }
    const std::string& operator[](int Index) const noexcept { return GetListValue(Index); }
    void SetListValue(int Index, std::string_view S);

    bool CaseSensitive() const noexcept { return FCaseSensitive; }
    int Count() const noexcept { return FCount; }
    void SetCount(int Value);
    int Size() const noexcept { return static_cast<int>(FList.size()); }
    int InitialSize() const noexcept { return FInitialSize; }

    const std::string* begin() const noexcept { return FList.data(); }
    const std::string* end() const noexcept { return FList.data() + FCount; }

private:
    bool FCaseSensitive;
    int FCount = 0;
    int FDelta;
    int FInitialSize;
    std::vector<std::string> FList;
};

}  // namespace orl
