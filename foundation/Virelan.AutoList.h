#pragma once
// Reference-counted pointer list: handed between units through IAutoList and
// freed with its last reference; an owning one frees its items then.

#include <memory>

#include "foundation/ObjectDeleter.h"
#include "foundation/PointerList.h"

namespace orl {

class TAutoList;
using IAutoList = std::shared_ptr<TAutoList>;

class TAutoList {
public:
    // An owning list frees its items, last first, through Deleter when it
    // goes; OwnsObjects without a deleter is refused.
    explicit TAutoList(bool OwnsObjects = false, TObjectDeleter Deleter = nullptr);
    TAutoList(const TAutoList&) = delete;
    TAutoList& operator=(const TAutoList&) = delete;
    ~TAutoList();

    static IAutoList Create(bool OwnsObjects = false, TObjectDeleter Deleter = nullptr) {
        return std::make_shared<TAutoList>(OwnsObjects, Deleter);
    }
    template <class T>
    static IAutoList CreateOwning() {
        return Create(true, &DeleteObjectAs<T>);
    }

    // The wrapped list.
    TList& L() noexcept { return *FL; }
    const TList& L() const noexcept { return *FL; }
    // Replaces the wrapped list; the former one is handed back.
    std::unique_ptr<TList> SetL(std::unique_ptr<TList> Value);

    int Add(void* Item) { return FL->Add(Item); }
    bool AnyItems() const noexcept { return FL->Count() > 0; }
    // Empties the list without freeing the items.
    void Clear() noexcept { FL->Clear(); }
    void Delete(int Index) { FL->Delete(Index); }
    void* Get(int Index) const { return FL->Get(Index); }
    void* operator[](int Index) const { return FL->Get(Index); }
    template <class T>
    T* Item(int Index) const { return static_cast<T*>(FL->Get(Index)); }
    void Put(int Index, void* Item) { FL->Put(Index, Item); }
    int IndexOf(const void* Item) const noexcept { return FL->IndexOf(Item); }
    void Insert(int Index, void* Item) { FL->Insert(Index, Item); }
    // Removes the first occurrence (not freed); its former index, -1 when absent.
    int Remove(const void* Item) { return FL->Remove(Item); }
    void Pack() { FL->Pack(); }
    void Sort(const TListSortCompare& Compare) { FL->Sort(Compare); }

    int Count() const noexcept { return FL->Count(); }
    int GetCount() const noexcept { return FL->Count(); }
    void SetCount(int Value) { FL->SetCount(Value); }
    int Capacity() const noexcept { return FL->Capacity(); }
    void SetCapacity(int Value) { FL->SetCapacity(Value); }
    bool OwnsObjects() const noexcept { return FOwnsObjects; }

    auto begin() const noexcept { return FL->begin(); }
    auto end() const noexcept { return FL->end(); }

private:
    std::unique_ptr<TList> FL;
    bool FOwnsObjects;
    TObjectDeleter FDeleter;
};

}  // namespace orl
