#pragma once
// Reference-counted string list: handed between units through IAutoStringList
// and freed with its last reference.

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/StringList.h"

namespace orl {

class TAutoStringList;
using IAutoStringList = std::shared_ptr<TAutoStringList>;

class TAutoStringList {
public:
    // A new list has the string list's defaults: unsorted, duplicates ignored
    // when sorted, letter case ignored, byte-order mark written.
    TAutoStringList() : FSL(std::make_unique<TStringList>()) {}
    // Sets Duplicates, then Sorted (which sorts).
    TAutoStringList(TDuplicates Duplicates, bool Sorted) : TAutoStringList() {
        FSL->SetDuplicates(Duplicates);
        FSL->SetSorted(Sorted);
    }
    TAutoStringList(const TAutoStringList&) = delete;
    TAutoStringList& operator=(const TAutoStringList&) = delete;

    static IAutoStringList Create() { return std::make_shared<TAutoStringList>(); }
    static IAutoStringList Create(TDuplicates Duplicates, bool Sorted) {
        return std::make_shared<TAutoStringList>(Duplicates, Sorted);
    }

    // The wrapped list.
    TStringList& SL() noexcept { return *FSL; }
    const TStringList& SL() const noexcept { return *FSL; }
    TStringList& GetSL() noexcept { return *FSL; }
    // Replaces the wrapped list, which the wrapper then owns; the former list
    // is handed back (dropping the result frees it).
    std::unique_ptr<TStringList> SetSL(std::unique_ptr<TStringList> Value);

    int Add(std::string_view S) { return FSL->Add(S); }
    // Adds S and returns its index when Condition holds; else -1, nothing added.
    int AddByCondition(std::string_view S, bool Condition) { return Condition ? FSL->Add(S) : -1; }
    int AddObject(std::string_view S, void* Obj) { return FSL->AddObject(S, Obj); }
    void AddStrings(const TStringList& Strings) { FSL->AddStrings(Strings); }
    void AddStrings(const IAutoStringList& Strings) {
        if (Strings) FSL->AddStrings(Strings->SL());
    }
    bool AnyItems() const noexcept { return FSL->AnyItems(); }
    void Assign(const TStringList& Source) { FSL->Assign(Source); }
    void Clear() noexcept { FSL->Clear(); }
    void CustomSort(const TStringListSortCompare& Compare) { FSL->CustomSort(Compare); }
    void Delete(int Index) { FSL->Delete(Index); }
    bool Equals(const TStringList& Strings) const { return FSL->Equals(Strings); }
    const std::string& Get(int Index) const { return FSL->Get(Index); }
    const std::string& operator[](int Index) const { return FSL->Get(Index); }
    void Put(int Index, std::string_view S) { FSL->Put(Index, S); }
    void* GetObject(int Index) const { return FSL->GetObject(Index); }
    void PutObject(int Index, void* Obj) { FSL->PutObject(Index, Obj); }
    int IndexOf(std::string_view S) const { return FSL->IndexOf(S); }
    int IndexOfObject(const void* Obj) const { return FSL->IndexOfObject(Obj); }
    void Insert(int Index, std::string_view S) { FSL->Insert(Index, S); }
    void Sort() { FSL->Sort(); }

    int Count() const noexcept { return FSL->Count(); }
    int GetCount() const noexcept { return FSL->Count(); }
    int Capacity() const noexcept { return FSL->Capacity(); }
    void SetCapacity(int Value) { FSL->SetCapacity(Value); }
    TDuplicates Duplicates() const noexcept { return FSL->Duplicates(); }
    void SetDuplicates(TDuplicates Value) noexcept { FSL->SetDuplicates(Value); }
    bool Sorted() const noexcept { return FSL->Sorted(); }
    void SetSorted(bool Value) { FSL->SetSorted(Value); }
    std::string Text() const { return FSL->Text(); }
    std::string GetText() const { return FSL->Text(); }
    void SetText(std::string_view Value) { FSL->SetText(Value); }
    bool WriteBOM() const noexcept { return FSL->WriteBOM(); }
    void SetWriteBOM(bool Value) noexcept { FSL->SetWriteBOM(Value); }
    // The encoding the list was last loaded with.
    TEncoding GetEncoding() const noexcept { return FSL->Encoding(); }

    void LoadFromFile(const std::string& FileName) { FSL->LoadFromFile(FileName); }
    void LoadFromStream(std::istream& Stream) { FSL->LoadFromStream(Stream); }
    void SaveToFile(const std::string& FileName) const { FSL->SaveToFile(FileName); }
    void SaveToFile(const std::string& FileName, TEncoding Encoding) const { FSL->SaveToFile(FileName, Encoding); }
    void SaveToStream(std::ostream& Stream) const { FSL->SaveToStream(Stream); }
    void SaveToStream(std::ostream& Stream, TEncoding Encoding) const { FSL->SaveToStream(Stream, Encoding); }

    TStringList::const_iterator begin() const { return FSL->begin(); }
    TStringList::const_iterator end() const { return FSL->end(); }

private:
    std::unique_ptr<TStringList> FSL;
};

}  // namespace orl
