#include "predefined/PPreDef.h"

#include <array>
#include <string>
#include <unordered_map>
#include <utility>

#include "foundation/AsciiCase.h"
#include "model/PAnalysisGlobals.h"
#include "model/PModelServices.h"
#include "model/PObjPool.h"
#include "predefined/PTableIndex.h"
#include "predefined/PTableRunner.h"
#include "predefined/PTypes.h"
#include "predefined/intrinsics/PFuncs.h"

namespace orl {
namespace {

// Every predefined element is declared in System (module 1) at line 0.
constexpr TLoc kSystemLoc{1, 0};
constexpr std::size_t kNameKeyGrowth = 1024;

// A type name that named no type when its element was made; tried again once
// the tables are loaded.
struct TPendingTypeName {
    TAbsTypedElement* Element;
    std::string TypeName;
    bool IsBaseType;  // the base type of a type row, else the element's own type
};

// The state of the environment being loaded, a part of the run (loaded and
// read on the thread of the run).
struct TBuilderState {
    TIdentifierLists* Lists = nullptr;
    TCompilerVersion Target = TCompilerVersion::D7;
    std::vector<TAbsElement*> ByNameKey;
    std::size_t ByNameKeyCount = 0;
    TPascalType* Placeholder = nullptr;
    // The oldest type of each name (lower case; a generic type as "name<N>").
    std::unordered_map<std::string, TPascalType*> FirstTypeByName;
    std::vector<TPendingTypeName> Pending;
    std::vector<std::string> Notes;
};
TBuilderState& State() { return RunPart<TBuilderState>(); }

TIdList& ListOf(std::unique_ptr<TIdList> TIdentifierLists::*member) {
    if (State().Lists == nullptr) throw Exception("Predefined elements are built only while the environment loads");
    return *(State().Lists->*member);
}

void EnterNameKey(TAbsElement* element) { EnterPredefinedNameKey(element); }

std::string_view BeforeChevron(std::string_view s) {
    const auto lt = s.find('<');
    return lt == std::string_view::npos ? s : s.substr(0, lt);
}

// The key under which a type answers to type names while the environment
// loads: its lower-case name, a generic type followed by "<N>".
std::string TypeNameKey(std::string_view name, int numGenericParams) {
    std::string key = AsciiLowerCase(BeforeChevron(name));
    if (numGenericParams > 0) key += "<" + std::to_string(numGenericParams) + ">";
    return key;
}

void RegisterTypeName(TPascalType* type, std::string_view name, int numGenericParams) {
    State().FirstTypeByName.try_emplace(TypeNameKey(name, numGenericParams), type);
}

TPascalType* FindTypeByKey(const std::string& key) {
    const auto& types = State().FirstTypeByName;
    const auto it = types.find(key);
    return it == types.end() ? nullptr : it->second;
}

// The number of top-level arguments of a generic instance text's "<...>".
int GenericArgumentCount(std::string_view args) {
    int count = 1;
    int depth = 0;
    for (char c : args) {
        if (c == '<') ++depth;
        if (c == '>') --depth;
        if (c == ',' && depth == 0) ++count;
    }
    return count;
}

struct TResolved {
    TPascalType* Type = nullptr;
    TPascalKindOfType Kind = ktUnknown;
    bool Found = true;  // false: a name that names no type yet
};

TResolved Resolve(std::string_view rawName) {
    const std::string_view name = FixInternalTypeName(rawName);
    if (name.empty()) return {};
    const std::string lower = AsciiLowerCase(name);
    if (lower == "string") {
        const int target = static_cast<int>(State().Target);
        constexpr int kD2 = 2, kD2009Win = 15;
        return {nullptr, target < kD2 ? ktShortString : target < kD2009Win ? ktAnsiString : ktUnicodeString};
    }
    if (lower == "file") return {nullptr, ktFileUntyped};
    if (lower == "array") return {nullptr, ktArrayDyn};
    if (lower == "set") return {nullptr, ktSet};
    if (lower == "pointer") return {BasicType(btPointer), ktPointer};
    if (lower == "object") return {nullptr, ktOldObject};
    if (TPascalType* type = FindTypeByKey(lower)) return {type, type->PasTypeKind()};
    // A generic instance ("TArray<Byte>") stands for its generic type.
    const auto lt = lower.find('<');
    if (lt != std::string::npos && lt > 0 && lower.back() == '>') {
        const std::string_view args = std::string_view(lower).substr(lt + 1, lower.size() - lt - 2);
        const std::string key = lower.substr(0, lt) + "<" + std::to_string(GenericArgumentCount(args)) + ">";
        if (TPascalType* type = FindTypeByKey(key)) return {type, type->PasTypeKind()};
    }
    return {nullptr, ktUnknown, false};
}

// Gives an element the type and kind of a type name, or remembers the name
// for a second try once the tables are loaded.
void SetTypeOf(TAbsTypedElement* element, std::string_view typeName) {
    const TResolved r = Resolve(typeName);
    element->SetPasType(r.Type);
    element->SetPasTypeKind(r.Kind);
    if (!r.Found) State().Pending.push_back({element, std::string(FixInternalTypeName(typeName)), false});
}

void MarkFlags(TAbsElement* element, bool intrinsic) {
    if (intrinsic) {
        element->SetIntrinsic(true);
    } else {
        element->SetPreDefined(true);
    }
}

void AddPredefinedParams(TAbsSubprog* routine, std::span<const TRowParam> params, bool intrinsic) {
    for (const TRowParam& p : params) {
        TPascalParameter* param = NewPooledParameter(p.Name, kSystemLoc, efSystem_Scope, ParamModeOf(p.Mode));
        MarkFlags(param, intrinsic);
        param->SetSubProgOwner(routine);
        SetTypeOf(param, p.TypeName);
        param->SetIsDefaultParam(p.HasDefault);
        routine->AddParam(param);
    }
}

// The table rows' way into the builders.
class TTableBuilders : public IPredefinedBuilders {
public:
    TAbsElement* AddVar(std::string_view name, std::string_view typeName, TDirectiveSet directives,
                        bool intrinsic) override {
        return AddPredefinedVar(name, typeName, directives, intrinsic);
    }
    TAbsElement* AddConst(std::string_view name, TPascalKindOfType kind, bool intrinsic, TAbsElement* owner,
                          bool hasValue, std::string_view valueText) override {
        return AddPredefinedConst(name, kind, intrinsic, ElemCast<TAbsTypedElement>(owner), hasValue, valueText);
    }
    TAbsElement* AddType(std::string_view name, TPascalKindOfType kind, bool intrinsic, int genericCount,
                         TAbsElement* nestedOuter, std::string_view baseTypeName,
                         TPascalKindOfType baseKind) override {
        const TResolved base = Resolve(baseTypeName);
        TPascalType* type = AddPredefinedType(name, kind, intrinsic, genericCount, ElemCast<TPascalType>(nestedOuter),
                                              base.Type, baseKind);
        if (!base.Found) State().Pending.push_back({type, std::string(FixInternalTypeName(baseTypeName)), true});
        return type;
    }
    TAbsElement* AddRootType(std::string_view name, TPascalKindOfType kind) override {
        return AddPredefinedRootType(name, kind);
    }
    TAbsElement* AddField(std::string_view name, std::string_view typeName, TAbsElement* owner,
                          TElementFlags memberScope, TDirectiveSet directives) override {
        return AddPredefinedField(name, typeName, ElemCast<TAbsTypedElement>(owner), memberScope, directives);
    }
    TAbsElement* AddMethod(TPascalIdKind idKind, std::string_view name, TAbsElement* owner,
                           std::span<const TRowParam> params, TElementFlags memberScope, bool classMethod,
                           TDirectiveSet directives, std::string_view resultTypeName) override {
        return AddPredefinedMethod(idKind, name, ElemCast<TAbsTypedElement>(owner), params, memberScope, classMethod,
                                   directives, resultTypeName);
    }
    TAbsElement* AddFunction(std::string_view name, std::span<const TRowParam> params,
                             std::string_view resultTypeName, TDirectiveSet directives, bool intrinsic) override {
        return AddPredefinedFunction(name, params, resultTypeName, directives, intrinsic);
    }
    TAbsElement* AddProcedure(std::string_view name, std::span<const TRowParam> params, TDirectiveSet directives,
                              bool intrinsic) override {
        return AddPredefinedProcedure(name, params, directives, intrinsic);
    }
    void StoreSlot(std::int16_t slot, TAbsElement* element) override {
        if (slot >= 0 && slot < kWellKnownRoutineCount) {
            WellKnownRoutines()[static_cast<std::size_t>(slot)] = element;
        } else if (slot == kSlotTMethod) {
            SetPredefinedTMethodType(ElemCast<TPascalType>(element));
        } else if (slot == kSlotTInterfacedObject) {
            SetPredefinedTInterfacedObjectType(ElemCast<TPascalType>(element));
        }
    }
};

void ResolvePendingTypeNames() {
    for (const TPendingTypeName& p : State().Pending) {
        const TResolved r = Resolve(p.TypeName);
        if (!r.Found) continue;  // names no type at all: stays untyped
        if (p.IsBaseType) {
            p.Element->SetBaseType(r.Type);
        } else {
            p.Element->SetPasType(r.Type);
            p.Element->SetPasTypeKind(r.Kind);
        }
    }
    State().Pending.clear();
}

// The first element of a list with that name whose owner is the given type
// (any owner when ownerType is nullptr).
TAbsElement* FindPredefined(TIdList& list, std::string_view name, const TAbsTypedElement* ownerType = nullptr) {
    if (AnalysisGlobals == nullptr) return nullptr;
    const int32_t key = AnalysisGlobals->StringTable().GetKey(AsciiLowerCase(name));
    if (key < 0) return nullptr;
    for (TAbsElement* e : list.Items()) {
        if (e == nullptr || e->NameKey() != key) continue;
        const auto* base = ElemCast<TAbsBaseElement>(e);
        if (ownerType == nullptr || (base != nullptr && base->Owner() == ownerType)) return e;
    }
    return nullptr;
}

// Slots that every target with the element has, also where its table does
// not name the slot.
void FillSlotsOfExistingElements() {
    auto& wr = WellKnownRoutines();
    if (wr[wrFree] == nullptr && RootClassType() != nullptr)
        wr[wrFree] = FindPredefined(ListOf(&TIdentifierLists::StrucProcsList), "Free", RootClassType());
    if (wr[wrMove] == nullptr) wr[wrMove] = FindPredefined(ListOf(&TIdentifierLists::ProcsList), "Move");
    if (wr[wrAllocMem] == nullptr) wr[wrAllocMem] = FindPredefined(ListOf(&TIdentifierLists::FuncsList), "AllocMem");
    if (wr[wrGetMemory] == nullptr)
        wr[wrGetMemory] = FindPredefined(ListOf(&TIdentifierLists::FuncsList), "GetMemory");
    TIdList& types = ListOf(&TIdentifierLists::TypesList);
    if (PredefinedTMethodType() == nullptr)
        SetPredefinedTMethodType(ElemCast<TPascalType>(FindPredefined(types, "TMethod")));
    if (PredefinedTInterfacedObjectType() == nullptr)
        SetPredefinedTInterfacedObjectType(ElemCast<TPascalType>(FindPredefined(types, "TInterfacedObject")));
}

void ClearBuilderLists() {
    static constexpr std::array<std::unique_ptr<TIdList> TIdentifierLists::*, 10> kLists = {
        &TIdentifierLists::ConstructorsList, &TIdentifierLists::ConstsList,     &TIdentifierLists::DestructorsList,
        &TIdentifierLists::FuncsList,        &TIdentifierLists::OperatorsList,  &TIdentifierLists::ProcsList,
        &TIdentifierLists::StrucFuncsList,   &TIdentifierLists::StrucProcsList, &TIdentifierLists::TypesList,
        &TIdentifierLists::VarsList,
    };
    for (auto member : kLists) {
        TIdList& list = ListOf(member);
        if (list.NumItems() == 0) continue;
        for (int i = 0; i < list.NumItems(); ++i) list.SetItem(i, nullptr);
        list.RemoveNilPointers();
    }
}

void NoteMissingTables(TCompilerVersion target, const TTargetTables* tables) {
    const std::string name(CompilerVersionIdent(target));
    if (tables == nullptr || tables->IntrinsicState == TTableState::NotConverted)
        State().Notes.push_back("No intrinsic table data for target " + name + " yet.");
    if (tables == nullptr || tables->SystemState == TTableState::NotConverted)
        State().Notes.push_back("No System table data for target " + name + " yet.");
}

}  // namespace

// ---------------------------------------------------------------- builders

std::string_view FixInternalTypeName(std::string_view typeName) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kInternal = {{
        {"_AnsiChr", "AnsiChar"},
        {"_AnsiStr", "AnsiString"},
        {"_PAnsiChr", "PAnsiChar"},
        {"_PAnsiStr", "PAnsiString"},
        {"_PContext", "Pointer"},
        {"_PShortStr", "PShortString"},
        {"_RawByteStr", "RawByteString"},
        {"_ShortStr", "ShortString"},
        {"_WideStr", "WideString"},
    }};
    if (typeName.empty() || typeName.front() != '_') return typeName;
    for (const auto& [internal, real] : kInternal) {
        if (SameTextAscii(typeName, internal)) return real;
    }
    return typeName;
}

TPascalType* ResolvePredefinedTypeName(std::string_view typeName, TPascalKindOfType& kind) {
    const TResolved r = Resolve(typeName);
    kind = r.Kind;
    return r.Type;
}

TPascalConstant* AddPredefinedConst(std::string_view name, TPascalKindOfType kind, bool intrinsic,
                                    TAbsTypedElement* owner, bool hasValue, std::string_view valueText) {
    TIdList& consts = ListOf(&TIdentifierLists::ConstsList);
    TPascalConstant* c = NewPooledConstant(name, kSystemLoc, efSystem_Scope, kind);
    MarkFlags(c, intrinsic);
    if (owner != nullptr) c->SetOwner(owner);
    if (hasValue) c->SetValueKey(AnalysisGlobals->StringTableCS().AddString(valueText));
    consts.AddId(c);
    EnterNameKey(c);
    return c;
}

TPascalConstant* AddIntrinsicConst(std::string_view name, TPascalKindOfType kind) {
    return AddPredefinedConst(name, kind, true, nullptr, false, {});
}

TPascalFunction* AddPredefinedFunction(std::string_view name, std::span<const TRowParam> params,
                                       std::string_view resultTypeName, TDirectiveSet directives, bool intrinsic) {
    TIdList& funcs = ListOf(&TIdentifierLists::FuncsList);
    TPascalFunction* f = NewPooledFunction(name, kSystemLoc, efSystem_Scope);
    f->SetDirectives(directives);
    MarkFlags(f, intrinsic);
    SetTypeOf(f->ResultVar(), resultTypeName);
    // A new element is never listed yet, so appending is all AddFirstId would do.
    funcs.AddId(f);
    EnterNameKey(f);
    AddPredefinedParams(f, params, intrinsic);
    return f;
}

TPascalFunction* AddIntrinsicFunction(std::string_view name, std::span<const TRowParam> params,
                                      std::string_view resultTypeName, TDirectiveSet directives) {
    return AddPredefinedFunction(name, params, resultTypeName, directives, true);
}

TPascalProcedure* AddPredefinedProcedure(std::string_view name, std::span<const TRowParam> params,
                                         TDirectiveSet directives, bool intrinsic) {
    TIdList& procs = ListOf(&TIdentifierLists::ProcsList);
    TPascalProcedure* p = NewPooledProcedure(name, kSystemLoc, efSystem_Scope);
    p->SetDirectives(directives);
    MarkFlags(p, intrinsic);
    procs.AddId(p);
    EnterNameKey(p);
    AddPredefinedParams(p, params, intrinsic);
    return p;
}

TPascalProcedure* AddIntrinsicProcedure(std::string_view name, std::span<const TRowParam> params,
                                        TDirectiveSet directives) {
    return AddPredefinedProcedure(name, params, directives, true);
}

TPascalType* AddPredefinedType(std::string_view name, TPascalKindOfType kind, bool intrinsic, int numGenericParams,
                               TPascalType* nestedOuter, TPascalType* baseType, TPascalKindOfType baseTypeKind) {
    TIdList& types = ListOf(&TIdentifierLists::TypesList);
    // Setting a class or interface kind makes the root type the owner.
    TPascalType* t = NewPooledType(name, kSystemLoc, efSystem_Scope, kind);
    MarkFlags(t, intrinsic);
    if (numGenericParams > 0) {
        t->SetNumGenericParams(static_cast<uint8_t>(numGenericParams));
        for (int i = 0; i < numGenericParams; ++i) t->AddGenericParam(State().Placeholder);
    }
    if (nestedOuter != nullptr) t->SetNestedOuter(nestedOuter);
    if (baseType != nullptr) t->SetBaseType(baseType);
    t->SetBaseTypeKind(baseTypeKind);
    types.AddId(t);
    EnterNameKey(t);
    RegisterTypeName(t, name, numGenericParams);
    return t;
}

TPascalType* AddIntrinsicType(std::string_view name, TPascalKindOfType kind, TPascalType* baseType,
                              TPascalKindOfType baseTypeKind) {
    return AddPredefinedType(name, kind, true, 0, nullptr, baseType, baseTypeKind);
}

TPascalType* AddPredefinedRootType(std::string_view name, TPascalKindOfType kind) {
    TIdList& types = ListOf(&TIdentifierLists::TypesList);
    // Puts a class into the root class slot, anything else into the root interface slot.
    TPascalType* t = NewPooledSystemType(name, kSystemLoc, efSystem_Scope, kind);
    t->SetPreDefined(true);
    types.AddId(t);
    EnterNameKey(t);
    RegisterTypeName(t, name, 0);
    return t;
}

TPascalField* AddPredefinedField(std::string_view name, std::string_view typeName, TAbsTypedElement* ownerType,
                                 TElementFlags memberScope, TDirectiveSet directives) {
    TPascalField* f = NewPooledField(name, kSystemLoc, efSystem_Scope, memberScope, false);
    f->SetPreDefined(true);
    f->SetDirectives(directives);
    SetTypeOf(f, typeName);
    f->SetOwner(ownerType);
    if (auto* owner = ElemCast<TPascalType>(ownerType)) owner->SetHasField(true);
    return f;
}

TAbsSubprog* AddPredefinedMethod(TPascalIdKind idKind, std::string_view name, TAbsTypedElement* ownerType,
                                 std::span<const TRowParam> params, TElementFlags memberScope, bool classMethod,
                                 TDirectiveSet directives, std::string_view resultTypeName) {
    TAbsSubprog* m = nullptr;
    std::unique_ptr<TIdList> TIdentifierLists::*list = nullptr;
    switch (idKind) {
        case ikConstructor:
        case ikClassConstructor:
        case ikRecordConstructor:
            m = NewPooledConstructor(name, kSystemLoc, efSystem_Scope, classMethod, memberScope);
            list = &TIdentifierLists::ConstructorsList;
            break;
        case ikDestructor:
        case ikClassDestructor:
        case ikRecordDestructor:
            m = NewPooledDestructor(name, kSystemLoc, efSystem_Scope, classMethod, memberScope);
            list = &TIdentifierLists::DestructorsList;
            break;
        case ikClassFunc:
        case ikRecordFunc:
        case ikInterfaceFunc:
            m = NewPooledStrucFunction(name, kSystemLoc, efSystem_Scope, idKind != ikInterfaceFunc && classMethod,
                                       memberScope, false);
            list = &TIdentifierLists::StrucFuncsList;
            break;
        case ikClassProc:
        case ikRecordProc:
        case ikInterfaceProc:
            m = NewPooledStrucProcedure(name, kSystemLoc, efSystem_Scope, idKind != ikInterfaceProc && classMethod,
                                        memberScope);
            list = &TIdentifierLists::StrucProcsList;
            break;
        case ikOperator:
        case ikClassOperator:
        case ikRecordOperator:
            m = NewPooledOperator(name, kSystemLoc, efSystem_Scope, memberScope);
            list = &TIdentifierLists::OperatorsList;
            break;
        default:
            return nullptr;
    }
    ListOf(list).AddId(m);
    AddPredefinedParams(m, params, false);
    m->SetPreDefined(true);
    m->SetDirectives(directives);
    if (m->IsAnyFunction() && !resultTypeName.empty()) {
        if (auto* f = ElemCast<TPascalFunction>(m)) SetTypeOf(f->ResultVar(), resultTypeName);
    }
    m->SetOwner(ownerType);
    return m;
}

TPascalVariable* AddPredefinedVar(std::string_view name, std::string_view typeName, TDirectiveSet directives,
                                  bool intrinsic) {
    TIdList& vars = ListOf(&TIdentifierLists::VarsList);
    TPascalVariable* v = NewPooledVariable(name, kSystemLoc, efSystem_Scope);
    SetTypeOf(v, typeName);
    MarkFlags(v, intrinsic);
    v->SetDirectives(directives);
    vars.AddId(v);
    EnterNameKey(v);
    return v;
}

TPascalVariable* AddIntrinsicVar(std::string_view name, std::string_view typeName) {
    return AddPredefinedVar(name, typeName, TDirectiveSet{}, true);
}

void RunPredefinedTable(const TPredefinedTable& table) {
    TTableBuilders builders;
    RunTable(table, builders);
}

// ---------------------------------------------------------------- loading

void DeclareGenericPlaceholder() {
    State().Placeholder = AddPredefinedType("T", ktUnknown, false, 0, nullptr, nullptr, ktUnknown);
}

void SetPointerBaseTypes() {
    const bool long64 = HasLongInt64(State().Target);
    struct TPointerRow {
        std::string_view Name;
        TBasicType Base;
        TPascalKindOfType Kind;
    };
    const std::array<TPointerRow, 28> rows = {{
        {"pshortstring", btShortString, ktShortString},
        {"pansistring", btAnsiString, ktAnsiString},
        {"pwidestring", btWideString, ktWideString},
        {"punicodestring", btUnicodeString, ktUnicodeString},
        {"pstring", btUnicodeString, ktUnicodeString},
        {"pucs2char", btWideChar, ktWideChar},
        {"pucs4char", btCardinal, ktUInt32},
        {"putf8string", btAnsiString, ktAnsiString},
        {"plongint", btLongInt, long64 ? ktInt64 : ktInt32},
        {"pinteger", btInteger, ktInt32},
        {"pcardinal", btCardinal, ktUInt32},
        {"pword", btWord, ktUInt16},
        {"psmallint", btSmallInt, ktInt16},
        {"pbyte", btByte, ktUInt8},
        {"pshortint", btShortInt, ktInt8},
        {"puint32", btCardinal, ktUInt32},
        {"pint64", btInt64, ktInt64},
        {"puint64", btUInt64, ktUInt64},
        {"plongword", btLongWord, long64 ? ktUInt64 : ktUInt32},
        {"psingle", btSingle, ktSingle},
        {"pdouble", btDouble, ktDouble},
        {"pdate", btDouble, ktDouble},
        {"pwordbool", btWordBool, ktWordBool},
        {"ppointer", btPointer, ktPointer},
        {"pboolean", btBoolean, ktBoolean},
        {"pfixedint", btInteger, ktInt32},
        {"pfixeduint", btCardinal, ktUInt32},
        {"putf8char", btAnsiChar, ktAnsiChar},
    }};
    TIdList& types = ListOf(&TIdentifierLists::TypesList);
    for (const TPointerRow& row : rows) {
        auto* type = ElemCast<TPascalType>(types.FindByNameKey(row.Name));
        if (type == nullptr) continue;
        type->SetBaseType(BasicType(row.Base));
        type->SetBaseTypeKind(row.Kind);
    }
    if (auto* pvardata = ElemCast<TPascalType>(types.FindByNameKey("pvardata"))) {
        pvardata->SetBaseType(ElemCast<TPascalType>(types.FindByNameKey("tvardata")));
        pvardata->SetBaseTypeKind(ktRecord);
    }
}

void LoadPredefinedEnvironment(TIdentifierLists& allIds) {
    if (AnalysisGlobals == nullptr) throw Exception("The predefined environment loads only within an analysis run");
    LoadPredefinedEnvironment(allIds, AnalysisGlobals->Compiler);
}

void LoadPredefinedEnvironment(TIdentifierLists& allIds, TCompilerVersion target) {
    if (AnalysisGlobals == nullptr) throw Exception("The predefined environment loads only within an analysis run");

    // 1-2: the lists of this run and its target, an empty name-key table,
    // nothing pending.
    State().Lists = &allIds;
    State().Target = target;
    ClearBuilderLists();
    ClearPredefinedNameKeys();
    State().Placeholder = nullptr;
    State().FirstTypeByName.clear();
    State().Pending.clear();
    State().Notes.clear();

    const TTargetTables* tables = TargetTablesOf(static_cast<int>(target));
    NoteMissingTables(target, tables);

    DeclareBasicTypes(target);   // 3
    DeclareIntrinsics(target);   // 4
    DeclareGenericPlaceholder();  // 5
    if (tables != nullptr && tables->SystemState == TTableState::Table)  // 6
        RunPredefinedTable(SystemTable(tables->System));

    // Type names that named a type of a later row resolve now that every
    // table is loaded.
    ResolvePendingTypeNames();
    FillSlotsOfExistingElements();
    SetPointerBaseTypes();  // 7

    // 8: "Self" is declared rather than predefined.
    TPascalVariable* self = AddPredefinedVar("Self", "TObject", TDirectiveSet{}, false);
    self->SetPreDefined(false);
    self->SetDeclared(true);
    SetPredefinedSelf(self);

    PredefinedSlots().Exit = ElemCast<TAbsSubprog>(WellKnownRoutine(wrExit));
}

const std::vector<std::string>& PredefinedLoadNotes() { return State().Notes; }

void EnterPredefinedNameKey(TAbsElement* element) {
    const int32_t key = element->NameKey();
    if (key < 0) return;
    const auto k = static_cast<std::size_t>(key);
    TBuilderState& state = State();
    if (k >= state.ByNameKey.size()) state.ByNameKey.resize(k + kNameKeyGrowth + 1, nullptr);
    if (k >= state.ByNameKeyCount) state.ByNameKeyCount = k + 1;
    state.ByNameKey[k] = element;
}

void ClearPredefinedNameKeys() {
    TBuilderState& state = State();
    state.ByNameKey.assign(kNameKeyGrowth, nullptr);
    state.ByNameKeyCount = 0;
}

std::span<TAbsElement* const> PredefinedByNameKey() {
    const TBuilderState& state = State();
    return std::span<TAbsElement* const>(state.ByNameKey.data(), state.ByNameKeyCount);
}

TAbsElement* PredefinedByName(std::string_view name) {
    if (AnalysisGlobals == nullptr) return nullptr;
    const int32_t key = AnalysisGlobals->StringTable().GetKey(AsciiLowerCase(name));
    const TBuilderState& state = State();
    if (key < 0 || static_cast<std::size_t>(key) >= state.ByNameKeyCount) return nullptr;
    return state.ByNameKey[static_cast<std::size_t>(key)];
}

TPascalType* GenericPlaceholderType() { return State().Placeholder; }

}  // namespace orl
