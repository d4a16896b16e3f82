// The types of names the run knows only from the table of the run-time
// library's units and classes (predefined/POutsideTypes): what an argument
// of an overloaded call is where its declaration is in a unit not parsed.

#include <string>

#include "foundation/AsciiCase.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PObjPool.h"
#include "foundation/Virelan.StringTable.h"
#include "parser/PCodPars.h"
#include "parser/POutsideCollectionTypes.h"
#include "parser/PSymbolFinder.h"
#include "predefined/POutsideCollections.h"
#include "predefined/POutsideMembers.h"
#include "predefined/POutsideTypes.h"
#include "predefined/PPreDef.h"
#include "predefined/PTypes.h"

namespace orl {

TPascalType* TCodeParser::OutsideTypeNamed(std::string_view Name) {
    if (Name.empty()) return nullptr;
    if (SameTextAscii(Name, "string")) {
        const TPascalType* nativeChar = BasicType(FRun, btChar);
        return BasicType(FRun, nativeChar != nullptr && nativeChar->PasTypeKind() == ktWideChar ? btUnicodeString
                                                                                                : btAnsiString);
    }
    if (const std::optional<TBasicType> basic = BasicTypeFromName(Name)) return BasicType(FRun, *basic);
    if (TAbsElement* e = PredefinedByName(FRun, Name); e != nullptr && e->IsExactlyType())
        return static_cast<TPascalType*>(e);
    const TOutsideDeclaredType declared = OutsideDeclaredType(Name);
    if (declared.Form == TOutsideTypeForm::None && OutsideStructure(Name) == TOutsideStructure::None) return nullptr;
    const std::string key = AsciiLowerCase(Name);
    if (const auto cached = FOutsideTypes.find(key); cached != FOutsideTypes.end()) return cached->second;
    if (declared.Form != TOutsideTypeForm::None) {
        // An array, pointer or class reference type (TBytes): one of its
        // kind whose elements or target are of the type the table gives, so
        // that an element read (Dest[0]) is a Byte. A class reference is
        // known by its kind alone: its class, an owner, would take it for
        // one of its members.
        const TPascalKindOfType kind = declared.Form == TOutsideTypeForm::DynamicArray     ? ktArrayDyn
                                       : declared.Form == TOutsideTypeForm::StaticArray    ? ktArrayStat
                                       : declared.Form == TOutsideTypeForm::ClassReference ? ktClassRef
                                       : declared.Form == TOutsideTypeForm::Enumeration    ? ktEnum
                                                                                           : ktPointer;
        TPascalType* type = NewPooledType(FRun, Name, UndefinedLoc, efModuleGlobal_Scope, kind);
        FOutsideTypes.emplace(key, type);
        if (kind != ktClassRef && kind != ktEnum)
            if (TPascalType* target = OutsideTypeNamed(declared.Target)) type->SetBaseType(target);
        return type;
    }
    // The run's own type of the name (a placeholder of a parameter's type
    // TFont) where it has one, else one that stands for it here alone: no
    // list or symbol table holds it.
    TPascalType* type = nullptr;
    bool dummy = false;
    const std::int32_t nameKey = FRun.StringTable().GetKey(std::string(Name));
    TAbsElement* known =
        nameKey == -1 ? nullptr : FSymbolFinder->FindSymbol(nameKey, dummy, nullptr, -1, false, false);
    if (known != nullptr && known->IsExactlyType())
        type = static_cast<TPascalType*>(known);
    else
        type = NewPooledType(FRun, Name, UndefinedLoc, efModuleGlobal_Scope, ktUnknown);
    FOutsideTypes.emplace(key, type);
    return type;
}

TPascalType* TCodeParser::OutsideArrayOf(TPascalType* Element) {
    if (Element == nullptr) return nullptr;
    if (const auto cached = FOutsideArrays.find(Element); cached != FOutsideArrays.end()) return cached->second;
    TPascalType* type =
        NewPooledType(FRun, "TArray<" + Element->Name() + ">", UndefinedLoc, efModuleGlobal_Scope, ktArrayDyn);
    type->SetBaseType(Element);
    FOutsideArrays.emplace(Element, type);
    return type;
}

void TCodeParser::TypeOutsideCallArgument(const TOutsideCallPending& Pending, int NumArgs) {
    // Only while the call it is an argument of is the one pending still.
    if (FOverloadCalls.Peek() != Pending.Call || Pending.Index < 0 ||
        Pending.Index >= static_cast<int>(Pending.Call->Params().size()))
        return;
    TPascalType* type = nullptr;
    if (Pending.ResultArgument >= 0) {
        const auto place = static_cast<std::size_t>(Pending.ResultArgument);
        if (place < FLastCallArgTypes.size()) type = FLastCallArgTypes[place];
    } else {
        type = OutsideTypeNamed(OutsideMemberTypeForArgs(Pending.Type, Pending.Member, NumArgs));
    }
    if (type == nullptr) return;
    TOverloadCallParam& param = *Pending.Call->Params()[static_cast<std::size_t>(Pending.Index)];
    param.SetResultingType(type);
    param.SetUnresolved(false);
    param.SetOutsideTyped(true);
}

TPascalType* TCodeParser::OutsideGenericNamed(const std::string& Name, int NumArgs) {
    bool isSelf = false;
    const std::int32_t key = Name.empty() ? -1 : FRun.StringTable().GetKey(Name);
    if (auto* typ = key == -1 ? nullptr : ElemCast<TPascalType>(FSymbolFinder->FindSymbol(key, isSelf, nullptr, -1,
                                                                                          false, true));
        typ != nullptr && !typ->Declared() && !typ->PreDefined())
        return typ;
    if (OutsideClassNamed(Name)) return OutsideTypeNamed(Name);
    // A generic class or interface of Generics.Defaults or
    // Generics.Collections no declaration of the unit names (TComparer of
    // TComparer<TItem>.Default): one that stands for it here alone.
    if (!OutsideCollectionListed(Name, NumArgs) ||
        !(UsesUnitNamed("Generics.Defaults") || UsesUnitNamed("Generics.Collections")))
        return nullptr;
    const std::string lower = AsciiLowerCase(Name) + '<' + std::to_string(NumArgs) + '>';
    if (const auto cached = FOutsideTypes.find(lower); cached != FOutsideTypes.end()) return cached->second;
    TPascalType* type = NewPooledType(FRun, Name, UndefinedLoc, efModuleGlobal_Scope, ktUnknown);
    FOutsideTypes.emplace(lower, type);
    return type;
}

TPascalType* TCodeParser::OutsideGenericMemberValue(TPascalType* From, std::string_view Member) {
    if (From == nullptr || Member.empty()) return nullptr;
    const TOutsideMemberInstance made = OutsideCollectionMemberInstance(From, Member);
    if (made.Generic.empty()) return nullptr;
    TPascalType* generic = OutsideGenericNamed(std::string(made.Generic), static_cast<int>(made.Args.size()));
    if (generic == nullptr) return nullptr;
    const std::vector<TAbsBaseElement*> args(made.Args.begin(), made.Args.end());
    TAbsBaseElement* instance = FSymbolFinder->ExistsGenericInstance(*generic, args);
    if (instance == nullptr) instance = MakeGenericInstance(*generic, args);
    return ElemCast<TPascalType>(instance);
}

bool TCodeParser::OutsideStructureNamed(std::string_view Name) {
    return OutsideStructureOfUnits(Name, [&](std::string_view Unit) { return UsesUnitNamed(Unit); }) !=
           TOutsideStructure::None;
}

bool TCodeParser::OutsideClassNamed(std::string_view Name) {
    return OutsideStructureOfUnits(Name, [&](std::string_view Unit) { return UsesUnitNamed(Unit); }) ==
           TOutsideStructure::Class;
}

bool TCodeParser::OutsideDeclaredCast(std::string_view Name) {
    const TOutsideTypeForm form = OutsideDeclaredType(Name).Form;
    if (form == TOutsideTypeForm::None || form == TOutsideTypeForm::Enumeration) return false;
    return !OutsideTypeRenamed(Name, [&](std::string_view Unit) {
                return UsesUnitNamed(Unit) || SameTextAscii(Unit, "System");
            }).empty();
}

TPascalType* TCodeParser::OutsideRenamedBasicType(std::string_view Name) {
    const std::string_view renamed =
        OutsideTypeRenamed(Name, [&](std::string_view Unit) { return UsesUnitNamed(Unit); });
    if (renamed.empty() || SameTextAscii(renamed, Name)) return nullptr;
    TPascalType* basic = OutsideTypeNamed(renamed);
    return basic != nullptr && basic->PreDefined() && basic->PasTypeKind() != ktUnknown ? basic : nullptr;
}

TPascalType* TCodeParser::RenamedOutsideType(TPascalType* Type) {
    if (Type == nullptr || Type->Declared() || Type->PreDefined() || Type->PasTypeKind() != ktUnknown) return Type;
    const std::string_view renamed =
        OutsideTypeRenamed(Type->Name(), [&](std::string_view Unit) { return UsesUnitNamed(Unit); });
    TPascalType* basic = renamed.empty() ? nullptr : OutsideTypeNamed(renamed);
    return basic != nullptr ? basic : Type;
}

TPascalType* TCodeParser::OutsideAncestorsMemberType(std::string_view Name) {
    TParserContext& ctx = *FContext;
    if (ctx.SubProgsStack().empty()) return nullptr;
    const TAbsSubprog* method = ctx.GetBottomSubprogsStack()->Sub();
    const auto* owner = method != nullptr ? ElemCast<TPascalType>(method->Owner()) : nullptr;
    const std::string outside = owner != nullptr ? TSymbolFinder::OutsideClassName(owner) : std::string();
    if (outside.empty()) return nullptr;
    const std::string_view type = OutsideMemberType(outside, Name);
    return type == "constructor" ? nullptr : OutsideTypeNamed(type);
}

TPascalType* TCodeParser::OutsideValueType(std::string_view Name, const TPascalType* Before) {
    // An alias the run declares of a type it knows by name only (TRect =
    // Types.TRect): that type's members.
    for (int depth = 0; Before != nullptr && Before->Declared() && Before->PasTypeKind() == ktUnknown && depth < 8;
         ++depth) {
        const TPascalType* named = Before->PasType();
        if (named == nullptr || named == Before || !named->IsExactlyType()) break;
        Before = named;
    }
    if (Before != nullptr) {
        // A member of a class or record the run knows by name only, or one
        // that a class of the run inherits from its first ancestor outside
        // it (Name of a TComponent, Strings of a TStringList).
        if (Before->Declared()) {
            if (Before->PasTypeKind() != ktClass) return nullptr;
            const std::string outside = TSymbolFinder::OutsideClassName(Before);
            if (outside.empty()) return nullptr;
            const std::string_view type = OutsideMemberType(outside, Name);
            // EScriptError.CreateFmt(..), a constructor it inherits from
            // Exception, makes an EScriptError.
            if (type == "constructor") return const_cast<TPascalType*>(Before);
            return OutsideTypeNamed(type);
        }
        // P.Name with P a pointer to a record (PTypeInfo): the record's.
        if (Before->PasTypeKind() == ktPointer && Before->BaseType() != nullptr && !Before->BaseType()->Declared())
            Before = Before->BaseType();
        const std::string_view type = OutsideMemberType(Before->Name(), Name);
        // TFileStream.Create makes a TFileStream.
        if (type == "constructor") return const_cast<TPascalType*>(Before);
        return OutsideTypeNamed(type);
    }
    // A name of the object of a with or of the routine's class, where that
    // is of a class outside the run, is that class's before any unit's; one
    // that class has not is the next one's (PropName of a TReader's method
    // inside a with of an object whose class descends from TComponent).
    for (TPascalType* scope : FSymbolFinder->OutsideScopeTypes(&FWithStack)) {
        if (scope == nullptr) break;
        const std::string outside = TSymbolFinder::OutsideClassName(scope);
        if (outside.empty()) break;
        if (const std::string_view type = OutsideMemberType(outside, Name); !type.empty())
            return type == "constructor" ? nullptr : OutsideTypeNamed(type);
        if (OutsideClassMember(outside, Name) != TOutsideMember::NotMember) return nullptr;
    }
    // A class of the table named before a dot (TFileStream.Create): its
    // members follow.
    if (FContext->CurrToken() == toDot && OutsideStructureNamed(Name))
        return OutsideTypeNamed(Name);
    return OutsideTypeNamed(OutsideNameType(Name, [&](std::string_view Unit) { return UsesUnitNamed(Unit); }));
}

}  // namespace orl
