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
    TCompilerVersion Target = kDefaultCompiler;
    std::vector<TAbsElement*> ByNameKey;
    std::size_t ByNameKeyCount = 0;
    TPascalType* Placeholder = nullptr;
    // The oldest type of each name (lower case; a generic type as "name<N>").
    std::unordered_map<std::string, TPascalType*> FirstTypeByName;
    std::vector<TPendingTypeName> Pending;
    std::vector<std::string> Notes;
};
TBuilderState& State(TAnalysisGlobals& Run) { return Run.Parts().Get<TBuilderState>(); }

TIdList& ListOf(TAnalysisGlobals& Run, std::unique_ptr<TIdList> TIdentifierLists::*member) {
    if (State(Run).Lists == nullptr) throw Exception("Predefined elements are built only while the environment loads");
    return *(State(Run).Lists->*member);
}

void EnterNameKey(TAnalysisGlobals& Run, TAbsElement* element) { EnterPredefinedNameKey(Run, element); }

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

void RegisterTypeName(TAnalysisGlobals& Run, TPascalType* type, std::string_view name, int numGenericParams) {
    State(Run).FirstTypeByName.try_emplace(TypeNameKey(name, numGenericParams), type);
}

TPascalType* FindTypeByKey(TAnalysisGlobals& Run, const std::string& key) {
    const auto& types = State(Run).FirstTypeByName;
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

TResolved Resolve(TAnalysisGlobals& Run, std::string_view rawName) {
    const std::string_view name = FixInternalTypeName(rawName);
    if (name.empty()) return {};
    const std::string lower = AsciiLowerCase(name);
    if (lower == "string") {
        const int target = static_cast<int>(State(Run).Target);
        constexpr int kD2 = 2, kD2009Win = 15;
        return {nullptr, target < kD2 ? ktShortString : target < kD2009Win ? ktAnsiString : ktUnicodeString};
    }
    if (lower == "file") return {nullptr, ktFileUntyped};
    if (lower == "array") return {nullptr, ktArrayDyn};
    if (lower == "set") return {nullptr, ktSet};
    if (lower == "pointer") return {BasicType(Run, btPointer), ktPointer};
    if (lower == "object") return {nullptr, ktOldObject};
    if (TPascalType* type = FindTypeByKey(Run, lower)) return {type, type->PasTypeKind()};
    // A generic instance ("TArray<Byte>") stands for its generic type.
    const auto lt = lower.find('<');
    if (lt != std::string::npos && lt > 0 && lower.back() == '>') {
        const std::string_view args = std::string_view(lower).substr(lt + 1, lower.size() - lt - 2);
        const std::string key = lower.substr(0, lt) + "<" + std::to_string(GenericArgumentCount(args)) + ">";
        if (TPascalType* type = FindTypeByKey(Run, key)) return {type, type->PasTypeKind()};
    }
    return {nullptr, ktUnknown, false};
}

// Gives an element the type and kind of a type name, or remembers the name
// for a second try once the tables are loaded.
void SetTypeOf(TAnalysisGlobals& Run, TAbsTypedElement* element, std::string_view typeName) {
    const TResolved r = Resolve(Run, typeName);
    element->SetPasType(r.Type);
    element->SetPasTypeKind(r.Kind);
    if (!r.Found) State(Run).Pending.push_back({element, std::string(FixInternalTypeName(typeName)), false});
}

void MarkFlags(TAbsElement* element, bool intrinsic) {
    if (intrinsic) {
        element->SetIntrinsic(true);
    } else {
        element->SetPreDefined(true);
    }
}

void AddPredefinedParams(TAnalysisGlobals& Run, TAbsSubprog* routine, std::span<const TRowParam> params,
                         bool intrinsic) {
    for (const TRowParam& p : params) {
        TPascalParameter* param = NewPooledParameter(Run, p.Name, kSystemLoc, efSystem_Scope, ParamModeOf(p.Mode));
        MarkFlags(param, intrinsic);
        param->SetSubProgOwner(routine);
        SetTypeOf(Run, param, p.TypeName);
        param->SetIsDefaultParam(p.HasDefault);
        routine->AddParam(param);
    }
}

// The table rows' way into the builders.
class TTableBuilders : public IPredefinedBuilders {
public:
    explicit TTableBuilders(TAnalysisGlobals& Run) : Run(Run) {}
    TAbsElement* AddVar(std::string_view name, std::string_view typeName, TDirectiveSet directives,
                        bool intrinsic) override {
        return AddPredefinedVar(Run, name, typeName, directives, intrinsic);
    }
    TAbsElement* AddConst(std::string_view name, TPascalKindOfType kind, bool intrinsic, TAbsElement* owner,
                          bool hasValue, std::string_view valueText) override {
        return AddPredefinedConst(Run, name, kind, intrinsic, ElemCast<TAbsTypedElement>(owner), hasValue, valueText);
    }
    TAbsElement* AddType(std::string_view name, TPascalKindOfType kind, bool intrinsic, int genericCount,
                         TAbsElement* nestedOuter, std::string_view baseTypeName,
                         TPascalKindOfType baseKind) override {
        const TResolved base = Resolve(Run, baseTypeName);
        TPascalType* type = AddPredefinedType(Run, name, kind, intrinsic, genericCount,
                                              ElemCast<TPascalType>(nestedOuter), base.Type, baseKind);
        if (!base.Found) State(Run).Pending.push_back({type, std::string(FixInternalTypeName(baseTypeName)), true});
        return type;
    }
    TAbsElement* AddRootType(std::string_view name, TPascalKindOfType kind) override {
        return AddPredefinedRootType(Run, name, kind);
    }
    TAbsElement* AddField(std::string_view name, std::string_view typeName, TAbsElement* owner,
                          TElementFlags memberScope, TDirectiveSet directives) override {
        return AddPredefinedField(Run, name, typeName, ElemCast<TAbsTypedElement>(owner), memberScope, directives);
    }
    TAbsElement* AddMethod(TPascalIdKind idKind, std::string_view name, TAbsElement* owner,
                           std::span<const TRowParam> params, TElementFlags memberScope, bool classMethod,
                           TDirectiveSet directives, std::string_view resultTypeName) override {
        return AddPredefinedMethod(Run, idKind, name, ElemCast<TAbsTypedElement>(owner), params, memberScope,
                                   classMethod, directives, resultTypeName);
    }
    TAbsElement* AddFunction(std::string_view name, std::span<const TRowParam> params,
                             std::string_view resultTypeName, TDirectiveSet directives, bool intrinsic) override {
        return AddPredefinedFunction(Run, name, params, resultTypeName, directives, intrinsic);
    }
    TAbsElement* AddProcedure(std::string_view name, std::span<const TRowParam> params, TDirectiveSet directives,
                              bool intrinsic) override {
        return AddPredefinedProcedure(Run, name, params, directives, intrinsic);
    }
    void StoreSlot(std::int16_t slot, TAbsElement* element) override {
        if (slot >= 0 && slot < kWellKnownRoutineCount) {
            WellKnownRoutines(Run)[static_cast<std::size_t>(slot)] = element;
        } else if (slot == kSlotTMethod) {
            SetPredefinedTMethodType(Run, ElemCast<TPascalType>(element));
        } else if (slot == kSlotTInterfacedObject) {
            SetPredefinedTInterfacedObjectType(Run, ElemCast<TPascalType>(element));
        }
    }

private:
    TAnalysisGlobals& Run;
};

void ResolvePendingTypeNames(TAnalysisGlobals& Run) {
    for (const TPendingTypeName& p : State(Run).Pending) {
        const TResolved r = Resolve(Run, p.TypeName);
        if (!r.Found) continue;  // names no type at all: stays untyped
        if (p.IsBaseType) {
            p.Element->SetBaseType(r.Type);
        } else {
            p.Element->SetPasType(r.Type);
            p.Element->SetPasTypeKind(r.Kind);
        }
    }
    State(Run).Pending.clear();
}

// The first element of a list with that name whose owner is the given type
// (any owner when ownerType is nullptr).
TAbsElement* FindPredefined(TAnalysisGlobals& Run, TIdList& list, std::string_view name,
                            const TAbsTypedElement* ownerType = nullptr) {
    const int32_t key = Run.StringTable().GetKey(AsciiLowerCase(name));
    if (key < 0) return nullptr;
    for (TAbsElement* e : list.Items()) {
        if (e == nullptr || e->NameKey() != key) continue;
        const auto* base = ElemCast<TAbsBaseElement>(e);
        if (ownerType == nullptr || (base != nullptr && base->Owner() == ownerType)) return e;
    }
    return nullptr;
}

// Whether the target's System declarations keep TObject's Free in its
// slot: those of Delphi 2 to 2005 declare it without keeping it.
bool KeepsFreeInItsSlot(TCompilerVersion Target) {
    return Target < TCompilerVersion::D2 || Target > TCompilerVersion::D2005NET;
}

// Slots that every target with the element has, also where its table does
// not name the slot (Free only where the target keeps it there).
void FillSlotsOfExistingElements(TAnalysisGlobals& Run) {
    auto& wr = WellKnownRoutines(Run);
    if (wr[wrFree] == nullptr && RootClassType(Run) != nullptr && KeepsFreeInItsSlot(State(Run).Target))
        wr[wrFree] = FindPredefined(Run, ListOf(Run, &TIdentifierLists::StrucProcsList), "Free", RootClassType(Run));
    if (wr[wrMove] == nullptr) wr[wrMove] = FindPredefined(Run, ListOf(Run, &TIdentifierLists::ProcsList), "Move");
    if (wr[wrAllocMem] == nullptr)
        wr[wrAllocMem] = FindPredefined(Run, ListOf(Run, &TIdentifierLists::FuncsList), "AllocMem");
    if (wr[wrGetMemory] == nullptr)
        wr[wrGetMemory] = FindPredefined(Run, ListOf(Run, &TIdentifierLists::FuncsList), "GetMemory");
    TIdList& types = ListOf(Run, &TIdentifierLists::TypesList);
    if (PredefinedTMethodType(Run) == nullptr)
        SetPredefinedTMethodType(Run, ElemCast<TPascalType>(FindPredefined(Run, types, "TMethod")));
    if (PredefinedTInterfacedObjectType(Run) == nullptr)
        SetPredefinedTInterfacedObjectType(Run, ElemCast<TPascalType>(FindPredefined(Run, types, "TInterfacedObject")));
}

void ClearBuilderLists(TAnalysisGlobals& Run) {
    static constexpr std::array<std::unique_ptr<TIdList> TIdentifierLists::*, 10> kLists = {
        &TIdentifierLists::ConstructorsList, &TIdentifierLists::ConstsList,     &TIdentifierLists::DestructorsList,
        &TIdentifierLists::FuncsList,        &TIdentifierLists::OperatorsList,  &TIdentifierLists::ProcsList,
        &TIdentifierLists::StrucFuncsList,   &TIdentifierLists::StrucProcsList, &TIdentifierLists::TypesList,
        &TIdentifierLists::VarsList,
    };
    for (auto member : kLists) {
        TIdList& list = ListOf(Run, member);
        if (list.NumItems() == 0) continue;
        for (int i = 0; i < list.NumItems(); ++i) list.SetItem(i, nullptr);
        list.RemoveNilPointers();
    }
}

void NoteMissingTables(TAnalysisGlobals& Run, TCompilerVersion target, const TTargetTables* tables) {
    const std::string name(CompilerVersionIdent(target));
    if (tables == nullptr || tables->IntrinsicState == TTableState::NotConverted)
        State(Run).Notes.push_back("No intrinsic table data for target " + name + " yet.");
    if (tables == nullptr || tables->SystemState == TTableState::NotConverted)
        State(Run).Notes.push_back("No System table data for target " + name + " yet.");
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

TPascalType* ResolvePredefinedTypeName(TAnalysisGlobals& Run, std::string_view typeName, TPascalKindOfType& kind) {
    const TResolved r = Resolve(Run, typeName);
    kind = r.Kind;
    return r.Type;
}

TPascalConstant* AddPredefinedConst(TAnalysisGlobals& Run, std::string_view name, TPascalKindOfType kind,
                                    bool intrinsic, TAbsTypedElement* owner, bool hasValue,
                                    std::string_view valueText) {
    TIdList& consts = ListOf(Run, &TIdentifierLists::ConstsList);
    TPascalConstant* c = NewPooledConstant(Run, name, kSystemLoc, efSystem_Scope, kind);
    MarkFlags(c, intrinsic);
    if (owner != nullptr) c->SetOwner(owner);
    if (hasValue) c->SetValueKey(Run.StringTableCS().AddString(valueText));
    consts.AddId(c);
    EnterNameKey(Run, c);
    return c;
}

TPascalConstant* AddIntrinsicConst(TAnalysisGlobals& Run, std::string_view name, TPascalKindOfType kind) {
    return AddPredefinedConst(Run, name, kind, true, nullptr, false, {});
}

TPascalFunction* AddPredefinedFunction(TAnalysisGlobals& Run, std::string_view name, std::span<const TRowParam> params,
                                       std::string_view resultTypeName, TDirectiveSet directives, bool intrinsic) {
    TIdList& funcs = ListOf(Run, &TIdentifierLists::FuncsList);
    TPascalFunction* f = NewPooledFunction(Run, name, kSystemLoc, efSystem_Scope);
    f->SetDirectives(directives);
    MarkFlags(f, intrinsic);
    SetTypeOf(Run, f->ResultVar(), resultTypeName);
    // A new element is never listed yet, so appending is all AddFirstId would do.
    funcs.AddId(f);
    EnterNameKey(Run, f);
    AddPredefinedParams(Run, f, params, intrinsic);
    return f;
}

TPascalFunction* AddIntrinsicFunction(TAnalysisGlobals& Run, std::string_view name, std::span<const TRowParam> params,
                                      std::string_view resultTypeName, TDirectiveSet directives) {
    return AddPredefinedFunction(Run, name, params, resultTypeName, directives, true);
}

TPascalProcedure* AddPredefinedProcedure(TAnalysisGlobals& Run, std::string_view name,
                                         std::span<const TRowParam> params, TDirectiveSet directives, bool intrinsic) {
    TIdList& procs = ListOf(Run, &TIdentifierLists::ProcsList);
    TPascalProcedure* p = NewPooledProcedure(Run, name, kSystemLoc, efSystem_Scope);
    p->SetDirectives(directives);
    MarkFlags(p, intrinsic);
    procs.AddId(p);
    EnterNameKey(Run, p);
    AddPredefinedParams(Run, p, params, intrinsic);
    return p;
}

TPascalProcedure* AddIntrinsicProcedure(TAnalysisGlobals& Run, std::string_view name, std::span<const TRowParam> params,
                                        TDirectiveSet directives) {
    return AddPredefinedProcedure(Run, name, params, directives, true);
}

TPascalType* AddPredefinedType(TAnalysisGlobals& Run, std::string_view name, TPascalKindOfType kind, bool intrinsic,
                               int numGenericParams, TPascalType* nestedOuter, TPascalType* baseType,
                               TPascalKindOfType baseTypeKind) {
    TIdList& types = ListOf(Run, &TIdentifierLists::TypesList);
    // Setting a class or interface kind makes the root type the owner.
    TPascalType* t = NewPooledType(Run, name, kSystemLoc, efSystem_Scope, kind);
    MarkFlags(t, intrinsic);
    if (numGenericParams > 0) {
        t->SetNumGenericParams(static_cast<uint8_t>(numGenericParams));
        for (int i = 0; i < numGenericParams; ++i) t->AddGenericParam(State(Run).Placeholder);
    }
    if (nestedOuter != nullptr) t->SetNestedOuter(nestedOuter);
    if (baseType != nullptr) t->SetBaseType(baseType);
    t->SetBaseTypeKind(baseTypeKind);
    types.AddId(t);
    EnterNameKey(Run, t);
    RegisterTypeName(Run, t, name, numGenericParams);
    return t;
}

TPascalType* AddIntrinsicType(TAnalysisGlobals& Run, std::string_view name, TPascalKindOfType kind,
                              TPascalType* baseType, TPascalKindOfType baseTypeKind) {
    return AddPredefinedType(Run, name, kind, true, 0, nullptr, baseType, baseTypeKind);
}

TPascalType* AddPredefinedRootType(TAnalysisGlobals& Run, std::string_view name, TPascalKindOfType kind) {
    TIdList& types = ListOf(Run, &TIdentifierLists::TypesList);
    // Puts a class into the root class slot, anything else into the root interface slot.
    TPascalType* t = NewPooledSystemType(Run, name, kSystemLoc, efSystem_Scope, kind);
    t->SetPreDefined(true);
    types.AddId(t);
    EnterNameKey(Run, t);
    RegisterTypeName(Run, t, name, 0);
    return t;
}

TPascalField* AddPredefinedField(TAnalysisGlobals& Run, std::string_view name, std::string_view typeName,
                                 TAbsTypedElement* ownerType, TElementFlags memberScope, TDirectiveSet directives) {
    TPascalField* f = NewPooledField(Run, name, kSystemLoc, efSystem_Scope, memberScope, false);
    f->SetPreDefined(true);
    f->SetDirectives(directives);
    SetTypeOf(Run, f, typeName);
    f->SetOwner(ownerType);
    if (auto* owner = ElemCast<TPascalType>(ownerType)) owner->SetHasField(true);
    return f;
}

TAbsSubprog* AddPredefinedMethod(TAnalysisGlobals& Run, TPascalIdKind idKind, std::string_view name,
                                 TAbsTypedElement* ownerType, std::span<const TRowParam> params,
                                 TElementFlags memberScope, bool classMethod, TDirectiveSet directives,
                                 std::string_view resultTypeName) {
    TAbsSubprog* m = nullptr;
    std::unique_ptr<TIdList> TIdentifierLists::*list = nullptr;
    switch (idKind) {
        case ikConstructor:
        case ikClassConstructor:
        case ikRecordConstructor:
            m = NewPooledConstructor(Run, name, kSystemLoc, efSystem_Scope, classMethod, memberScope);
            list = &TIdentifierLists::ConstructorsList;
            break;
        case ikDestructor:
        case ikClassDestructor:
        case ikRecordDestructor:
            m = NewPooledDestructor(Run, name, kSystemLoc, efSystem_Scope, classMethod, memberScope);
            list = &TIdentifierLists::DestructorsList;
            break;
        case ikClassFunc:
        case ikRecordFunc:
        case ikInterfaceFunc:
            m = NewPooledStrucFunction(Run, name, kSystemLoc, efSystem_Scope, idKind != ikInterfaceFunc && classMethod,
                                       memberScope, false);
            list = &TIdentifierLists::StrucFuncsList;
            break;
        case ikClassProc:
        case ikRecordProc:
        case ikInterfaceProc:
            m = NewPooledStrucProcedure(Run, name, kSystemLoc, efSystem_Scope, idKind != ikInterfaceProc && classMethod,
                                        memberScope);
            list = &TIdentifierLists::StrucProcsList;
            break;
        case ikOperator:
        case ikClassOperator:
        case ikRecordOperator:
            m = NewPooledOperator(Run, name, kSystemLoc, efSystem_Scope, memberScope);
            list = &TIdentifierLists::OperatorsList;
            break;
        default:
            return nullptr;
    }
    ListOf(Run, list).AddId(m);
    AddPredefinedParams(Run, m, params, false);
    m->SetPreDefined(true);
    m->SetDirectives(directives);
    if (m->IsAnyFunction() && !resultTypeName.empty()) {
        if (auto* f = ElemCast<TPascalFunction>(m)) SetTypeOf(Run, f->ResultVar(), resultTypeName);
    }
    m->SetOwner(ownerType);
    return m;
}

TPascalVariable* AddPredefinedVar(TAnalysisGlobals& Run, std::string_view name, std::string_view typeName,
                                  TDirectiveSet directives, bool intrinsic) {
    TIdList& vars = ListOf(Run, &TIdentifierLists::VarsList);
    TPascalVariable* v = NewPooledVariable(Run, name, kSystemLoc, efSystem_Scope);
    SetTypeOf(Run, v, typeName);
    MarkFlags(v, intrinsic);
    v->SetDirectives(directives);
    vars.AddId(v);
    EnterNameKey(Run, v);
    return v;
}

TPascalVariable* AddIntrinsicVar(TAnalysisGlobals& Run, std::string_view name, std::string_view typeName) {
    return AddPredefinedVar(Run, name, typeName, TDirectiveSet{}, true);
}

void RunPredefinedTable(TAnalysisGlobals& Run, const TPredefinedTable& table) {
    TTableBuilders builders(Run);
    RunTable(table, builders);
}

// ---------------------------------------------------------------- loading

void DeclareGenericPlaceholder(TAnalysisGlobals& Run) {
    State(Run).Placeholder = AddPredefinedType(Run, "T", ktUnknown, false, 0, nullptr, nullptr, ktUnknown);
}

void SetPointerBaseTypes(TAnalysisGlobals& Run) {
    const bool long64 = HasLongInt64(State(Run).Target);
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
    TIdList& types = ListOf(Run, &TIdentifierLists::TypesList);
    for (const TPointerRow& row : rows) {
        auto* type = ElemCast<TPascalType>(types.FindByNameKey(Run.StringTable(), row.Name));
        if (type == nullptr) continue;
        type->SetBaseType(BasicType(Run, row.Base));
        type->SetBaseTypeKind(row.Kind);
    }
    if (auto* pvardata = ElemCast<TPascalType>(types.FindByNameKey(Run.StringTable(), "pvardata"))) {
        pvardata->SetBaseType(ElemCast<TPascalType>(types.FindByNameKey(Run.StringTable(), "tvardata")));
        pvardata->SetBaseTypeKind(ktRecord);
    }
}

void LoadPredefinedEnvironment(TAnalysisGlobals& Run) { LoadPredefinedEnvironment(Run, Run.Compiler); }

void LoadPredefinedEnvironment(TAnalysisGlobals& Run, TCompilerVersion target) {
    TIdentifierLists& allIds = Run.AllIds();

    // 1-2: the lists of this run and its target, an empty name-key table,
    // nothing pending.
    State(Run).Lists = &allIds;
    State(Run).Target = target;
    ClearBuilderLists(Run);
    ClearPredefinedNameKeys(Run);
    State(Run).Placeholder = nullptr;
    State(Run).FirstTypeByName.clear();
    State(Run).Pending.clear();
    State(Run).Notes.clear();

    const TTargetTables* tables = TargetTablesOf(static_cast<int>(target));
    NoteMissingTables(Run, target, tables);

    DeclareBasicTypes(Run, target);                                      // 3
    DeclareIntrinsics(Run, target);                                      // 4
    DeclareGenericPlaceholder(Run);                                      // 5
    if (tables != nullptr && tables->SystemState == TTableState::Table)  // 6
        RunPredefinedTable(Run, SystemTable(tables->System));

    // Type names that named a type of a later row resolve now that every
    // table is loaded.
    ResolvePendingTypeNames(Run);
    FillSlotsOfExistingElements(Run);
    SetPointerBaseTypes(Run);  // 7

    // 8: "Self" is declared rather than predefined.
    TPascalVariable* self = AddPredefinedVar(Run, "Self", "TObject", TDirectiveSet{}, false);
    self->SetPreDefined(false);
    self->SetDeclared(true);
    SetPredefinedSelf(Run, self);

    PredefinedSlots(Run).Exit = ElemCast<TAbsSubprog>(WellKnownRoutine(Run, wrExit));
}

const std::vector<std::string>& PredefinedLoadNotes(TAnalysisGlobals& Run) { return State(Run).Notes; }

void EnterPredefinedNameKey(TAnalysisGlobals& Run, TAbsElement* element) {
    const int32_t key = element->NameKey();
    if (key < 0) return;
    const auto k = static_cast<std::size_t>(key);
    TBuilderState& state = State(Run);
    if (k >= state.ByNameKey.size()) state.ByNameKey.resize(k + kNameKeyGrowth + 1, nullptr);
    if (k >= state.ByNameKeyCount) state.ByNameKeyCount = k + 1;
    state.ByNameKey[k] = element;
}

void ClearPredefinedNameKeys(TAnalysisGlobals& Run) {
    TBuilderState& state = State(Run);
    state.ByNameKey.assign(kNameKeyGrowth, nullptr);
    state.ByNameKeyCount = 0;
}

std::span<TAbsElement* const> PredefinedByNameKey(TAnalysisGlobals& Run) {
    const TBuilderState& state = State(Run);
    return std::span<TAbsElement* const>(state.ByNameKey.data(), state.ByNameKeyCount);
}

TAbsElement* PredefinedByName(TAnalysisGlobals& Run, std::string_view name) {
    const int32_t key = Run.StringTable().GetKey(AsciiLowerCase(name));
    const TBuilderState& state = State(Run);
    if (key < 0 || static_cast<std::size_t>(key) >= state.ByNameKeyCount) return nullptr;
    return state.ByNameKey[static_cast<std::size_t>(key)];
}

TPascalType* GenericPlaceholderType(TAnalysisGlobals& Run) { return State(Run).Placeholder; }

}  // namespace orl
