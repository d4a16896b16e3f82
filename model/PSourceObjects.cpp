/*
 * Records which elements are mentioned on which lines of each module and lists the types among
 * them. Paths become integer keys through the name table: AddCodeModule enters unknown paths
 * there, while lookup and deletion only ask for an existing key. PrepareAll then walks the records
 * of all modules to fill the class and interface lists.
 */
#include "model/PSourceObjects.h"

#include "foundation/Virelan.StringTable.h"
#include "model/PCodElem.h"

namespace orl {

namespace {

constexpr uint32_t kModuleBins = 389;

}  // namespace

void TSourceCodeRefs::AddObjRef(TAbsBaseElement* Obj, TRealLine PhysLine) {
    // Only the last entry is compared: recording (A,5), (A,5), (B,5), (A,5) stores three entries.
    if (!FObjects.empty() && FObjects.back().Obj == Obj && FObjects.back().PhysLine == PhysLine) return;
    FObjects.push_back(TSourceCodeRef{Obj, PhysLine});
}

TAllSourceObjects::TAllSourceObjects(TStringTable& NameTable)
    : FNameTable(NameTable),
      FClasses(TAutoStringList::Create(TDuplicates::dupIgnore, true)),
      FHashLists(kModuleBins, true, &DeleteObjectAs<TSourceCodeRefs>),
      FInterfaces(TAutoStringList::Create(TDuplicates::dupIgnore, true)) {}

TSourceCodeRefs* TAllSourceObjects::Find(int32_t Key) const {
    void* Data = nullptr;
    // A negative key stands for a name the table does not know; the cast to unsigned would turn -1
    // into a huge key.
    if (Key < 0 || !FHashLists.GetData(static_cast<uint64_t>(Key), Data)) return nullptr;
    return static_cast<TSourceCodeRefs*>(Data);
}

TSourceCodeRefs* TAllSourceObjects::AddCodeModule(const std::string& Path, TModIndex ModuleIndex) {
    if (Path.empty() || !FRecording) return nullptr;
    const int32_t Key = FNameTable.AddString(Path);
    if (TSourceCodeRefs* Existing = Find(Key)) return Existing;
    auto Refs = std::make_unique<TSourceCodeRefs>(ModuleIndex);
    // Refs keeps ownership until AddUnique has returned, so an exception there still frees the
    // record. Find has already ruled out a record under this key.
    FHashLists.AddUnique(static_cast<uint64_t>(Key), Refs.get());
    return Refs.release();
}

void TAllSourceObjects::DeleteCodeModule(const std::string& Path) {
    if (Path.empty()) return;
    const int32_t Key = FNameTable.GetKey(Path);
    if (Key < 0) return;
    FHashLists.DeleteNodeAndObj(static_cast<uint64_t>(Key));
}

TSourceCodeRefs* TAllSourceObjects::RefsForModule(const std::string& Path) const {
    if (Path.empty()) return nullptr;
    return Find(FNameTable.GetKey(Path));
}

void TAllSourceObjects::RenameKey(const std::string& OldKeyStr, const std::string& NewKeyStr) {
    const int32_t OldKey = FNameTable.GetKey(OldKeyStr);
    const int32_t NewKey = FNameTable.AddString(NewKeyStr);
    if (OldKey < 0 || OldKey == NewKey) return;
    // Moves only when the old key has a record and the new one has none.
    FHashLists.RenameKey(static_cast<uint64_t>(OldKey), static_cast<uint64_t>(NewKey));
}

void TAllSourceObjects::PrepareAll() {
    // The flag is never cleared, so entries recorded after the first call do not reach the lists;
    // call this once recording is complete.
    if (FPreparedAll) return;
    auto Collect = [this](IAutoStringList& Target, bool (TAbsElement::*Test)() const) {
        FHashLists.Iterate([&Target, Test](uint64_t, void* Data) {
            for (const TSourceCodeRef& Ref : static_cast<TSourceCodeRefs*>(Data)->Objects())
                if (Ref.Obj != nullptr && (Ref.Obj->*Test)() && Ref.Obj->Declared())
                    Target->AddObject(Ref.Obj->QualifiedName(), Ref.Obj);
            return true;
        });
    };
    Collect(FClasses, &TAbsElement::IsClassOrObjectType);
    Collect(FInterfaces, &TAbsElement::IsIntfOrDIntfType);
    FPreparedAll = true;
}

}  // namespace orl
