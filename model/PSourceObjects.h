#pragma once
// Per source module, which element is mentioned on which physical line (the
// line in the file that holds it, main file or include file): declarations,
// implementation beginnings and references of elements of reported modules.
// Over all modules, the class and interface types those entries mention can
// be listed by qualified name.

#include <memory>
#include <string>
#include <vector>

#include "foundation/Virelan.AutoStringList.h"
#include "foundation/Virelan.HashDictNumeric.h"
#include "model/PSrcLoc.h"

namespace orl {

class TAbsBaseElement;
class TStringTable;

struct TSourceCodeRef {
    TAbsBaseElement* Obj = nullptr;  // not owned
    TRealLine PhysLine = 0;          // zero-based
};

// The entries of one module, in the order recorded.
class TSourceCodeRefs {
public:
    explicit TSourceCodeRefs(TModIndex ModuleIndex) : FModuleIndex(ModuleIndex) {}

    TModIndex ModuleIndex() const noexcept { return FModuleIndex; }
    void SetModuleIndex(TModIndex Value) noexcept { FModuleIndex = Value; }
    const std::vector<TSourceCodeRef>& Objects() const noexcept { return FObjects; }
    // Appends the entry unless the last one names the same element and line.
    void AddObjRef(TAbsBaseElement* Obj, TRealLine PhysLine);

private:
    TModIndex FModuleIndex;
    std::vector<TSourceCodeRef> FObjects;
};

class TAllSourceObjects;
using IAllSourceObjects = std::shared_ptr<TAllSourceObjects>;

class TAllSourceObjects {
public:
    // Modules are keyed by the key NameTable (the run's case-insensitive name
    // table) gives their name or path, so any letter case finds a record.
    explicit TAllSourceObjects(TStringTable& NameTable);
    static IAllSourceObjects Create(TStringTable& NameTable) { return std::make_shared<TAllSourceObjects>(NameTable); }
    TAllSourceObjects(const TAllSourceObjects&) = delete;
    TAllSourceObjects& operator=(const TAllSourceObjects&) = delete;

    // The record of Path, made with ModuleIndex when new (an existing record
    // keeps its index); nullptr for an empty Path.
    TSourceCodeRefs* AddCodeModule(const std::string& Path, TModIndex ModuleIndex);
    // Frees the record of Path, if any.
    void DeleteCodeModule(const std::string& Path);
    // nullptr for an empty or unknown Path.
    TSourceCodeRefs* RefsForModule(const std::string& Path) const;
    // Moves the record of OldKeyStr to NewKeyStr unless NewKeyStr has one
    // already. NewKeyStr is entered into the name table in any case.
    void RenameKey(const std::string& OldKeyStr, const std::string& NewKeyStr);
    // Lists the declared class, object and interface types of all entries,
    // once per qualified name; runs only once.
    void PrepareAll();
    // Qualified names, sorted, each with its type element as object.
    const IAutoStringList& GetClasses() const noexcept { return FClasses; }
    const IAutoStringList& GetInterfaces() const noexcept { return FInterfaces; }
    uint32_t NumModules() const noexcept { return FHashLists.NumItems(); }
    // Off: no module gets a table, so nothing is recorded (a front end that
    // shows no source references saves the time and memory). Set before parsing.
    bool Recording() const noexcept { return FRecording; }
    void SetRecording(bool Value) noexcept { FRecording = Value; }

private:
    TSourceCodeRefs* Find(int32_t Key) const;

    TStringTable& FNameTable;
    IAutoStringList FClasses;
    THashDictionaryNumeric FHashLists;  // key -> TSourceCodeRefs, owned
    IAutoStringList FInterfaces;
    bool FPreparedAll = false;
    bool FRecording = true;
};

}  // namespace orl
