/*
 * Turns model elements, their flags and their directives into one-line text for debug output.
 * DebugName is the base: it names nested elements such as owners and types, and DebugForElem
 * combines it with the kind and parameter texts into one full description. A null element gives
 * "nil" from the functions that build a name or description, and an empty string from those that
 * return a unit name, flags or directives. Flag and kind names come from tables indexed by the
 * enum value.
 */
#include "model/PDebug.h"

#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PDebug_Names.h"
#include "model/PModelServices.h"

namespace orl {

namespace {

const char* ClassName(const TAbsElement& Elem) { return ElementClassName(Elem.ElemClass()); }

}  // namespace

// A module block is tested before its name is read, so it shows the placeholder even if it has a
// name.
std::string DebugName(const TAbsElement* Elem) {
    if (Elem == nullptr) return "nil";
    if (Elem->IsExactlyModuleBlock()) return "<moduleblock>";
    std::string Name = Elem->Name();
    return Name.empty() ? "<empty_name>" : Name;
}

std::string DebugObjectName(const TAbsElement* Obj) { return DebugName(Obj); }

std::string DebugNameWithOwner(const TAbsElement* Obj) {
    if (Obj == nullptr) return "nil";
    // Only the direct owner is prefixed, so a member M of a type T nested in U gives "T.M". An
    // owner named TObject is left out, giving just "M".
    if (const auto* Base = ElemCast<TAbsBaseElement>(Obj); Base != nullptr && Base->Owner() != nullptr &&
                                                           Base->Owner()->Name() != "TObject")
        return DebugName(Base->Owner()) + "." + DebugObjectName(Obj);
    return DebugObjectName(Obj);
}

std::string DebugNameClassAndType(const TAbsElement* Elem) {
    if (Elem == nullptr) return "nil";
    // The name is used raw here, so an unnamed element shows nothing before its bracketed class,
    // not "<empty_name>".
    std::string S = Elem->IsExactlyModuleBlock() ? std::string("<moduleblock>")
                                                 : Elem->Name() + " [" + ClassName(*Elem) + "]";
    if (const auto* Base = ElemCast<TAbsBaseElement>(Elem)) S += " Typ=" + DebugName(Base->PasType());
    return S;
}

std::string DebugUnitQualifiedName(const TAbsElement* Elem) {
    if (Elem == nullptr) return "nil";
    // A module block gets no unit prefix but, unlike in DebugNameClassAndType, keeps its class in
    // brackets.
    std::string S = Elem->IsExactlyModuleBlock() ? std::string("<moduleblock>")
                                                 : DeclarationUnitName(Elem) + "." + Elem->Name();
    return S + " [" + ClassName(*Elem) + "]";
}

std::string DeclarationUnitName(const TAbsElement* Elem) {
    if (Elem == nullptr) return {};
    // An element without a declaration place in the sources counts as built in; the location
    // lookup is only reached with a defined place.
    if (Elem->DeclarationBeginsLoc().IsUndefined()) return "System";
    return Loc2UnitName(Elem->Run(), Elem->DeclarationBeginsLoc());
}

std::string ParamTypeText(TElementFlags Flag) {
    switch (Flag) {
    case efNone:
    case efValue_Param:
    case efConst_Param:
    case efUntypedConst_Param:
    case efVar_Param:
    case efUntypedVar_Param:
    case efOut_Param:
    case efUntypedOut_Param:
        return ElementFlagIdentifiers[Flag];
    // Flags that are not parameter kinds give an empty string.
    default:
        return {};
    }
}

std::string KindOfTypeDebugName(TPascalKindOfType Kind) {
    // Must precede the table lookup, which would otherwise decide the spelling.
    if (Kind == ktSubRange) return "ktSubrange";
    if (static_cast<int>(Kind) >= KindOfTypeCount) return "??? " + std::to_string(static_cast<int>(Kind));
    return KindOfTypeNames[Kind];
}

std::string ElementFlagName(TElementFlags Flag) {
    // The range test comes first because the second test already indexes the table.
    if (static_cast<int>(Flag) >= ElementFlagsCount || ElementFlagNames[Flag] == nullptr) return "???";
    return ElementFlagNames[Flag];
}

std::string ElementFlagsText(const TAbsElement* Elem) {
    if (Elem == nullptr) return {};
    std::string S;
    auto Append = [&S, Elem](TElementFlags F) {
        if (Elem->HasFlag(F) && ElementFlagNames[F] != nullptr) S += std::string(ElementFlagNames[F]) + ",";
    };
    for (int I = 0; I < ElementFlagsCount; ++I) {
        const auto F = static_cast<TElementFlags>(I);
        // The variant-field flag is listed before the typed-constant flag.
        if (F == efTypedConstant) {
            Append(efIsVariantField);
            Append(efTypedConstant);
        } else if (F != efIsVariantField) {
            // The variant-field flag's own turn is passed over, since it is appended with the
            // typed-constant flag and would otherwise appear twice.
            Append(F);
        }
    }
    // Drops the last comma, so flags A and B give "A,B"; pop_back on an empty string is undefined,
    // hence the test.
    if (!S.empty()) S.pop_back();
    return S;
}

std::string DirectivesText(const TAbsElement* Elem) {
    if (Elem == nullptr) return {};
    std::string S;
    for (int I = 0; I < DirectiveCount; ++I) {
        // Only D is swapped, not the counter, so both default directives are still visited once
        // each.
        auto D = static_cast<TDirective>(I);
        // "default (value)" is shown before "default (prop)".
        if (D == pdDefaultProp) D = pdDefaultValue;
        else if (D == pdDefaultValue) D = pdDefaultProp;
        // Each word brings its own leading space, so a non-empty result starts with one and can be
        // appended directly to other text.
        if (Elem->HasDirective(D) && DirectiveWords[D] != nullptr) S += std::string(" ") + DirectiveWords[D];
    }
    return S;
}

std::string DebugForElem(const TAbsBaseElement* Elem) {
    if (Elem == nullptr) return "nil";
    // Any exception while the text is built becomes a fixed message, so describing a half-built
    // element does not disturb the caller.
    try {
        std::string M;
        // The module name needs a run with its source modules; without them M stays empty.
        if (Elem->Run() != nullptr && Elem->Run()->SrcModules)
            M = " " + GetModuleNameByIndex(Elem->Run(), Elem->ModuleIndex());
        std::string S = DebugObjectName(Elem) + " (" + ClassName(*Elem) + " " + M;
        const auto* Sub = ElemCast<TAbsSubprog>(Elem);
        // With module index -1 the owner, types, scopes and overloads are left out; result,
        // declared state and parameter kind still follow.
        if (Elem->ModuleIndex() != -1) {
            if (Sub != nullptr) S += " NumParams=" + std::to_string(Sub->NumParameters());
            S += " Owner=" + DebugObjectName(Elem->Owner());
            if (Elem->IsLocal()) S += " (Local) ";
            if (const auto* Typed = ElemCast<TAbsTypedElement>(Elem)) {
                // The declared type's kind also decides whether the base type's kind is shown.
                const bool KnownKind = Typed->PasTypeKind() != ktUnknown;
                S += " PT=" + DebugObjectName(Typed->PasType());
                if (KnownKind) S += " PTK=" + KindOfTypeDebugName(Typed->PasTypeKind());
                S += " BT=" + DebugObjectName(Typed->BaseType());
                if (KnownKind) S += " BTK=" + KindOfTypeDebugName(Typed->BaseTypeKind());
                S += " Scope=" + Typed->ScopeStr() + " ClassScope=" + Typed->ClassScopeStr();
            }
            if (Sub != nullptr && Sub->Overloads() != nullptr) S += " Overloads=" + DebugObjectName(Sub->Overloads());
            if (Sub != nullptr && Sub->OverloadedBy() != nullptr)
                S += " OverloadedBy=" + DebugObjectName(Sub->OverloadedBy());
            S += " MI=" + std::to_string(Elem->ModuleIndex());
        }
        if (const auto* Func = ElemCast<TPascalFunction>(Elem)) {
            const TPascalVariable* ResultVar = Func->ResultVar();
            // A function without a result variable shows "nil" for both parts.
            S += " ResultType=" + DebugName(ResultVar != nullptr ? ResultVar->PasType() : nullptr) +
                 " ResultVar=" + DebugNameClassAndType(ResultVar);
        }
        if (!Elem->Declared()) S += " NotDeclared";
        if (Elem->IsExactlyParameter())
            S += " ParamType=" + ParamTypeText(static_cast<const TPascalParameter*>(Elem)->ParamType());
        return S + ")";
    } catch (...) {
        return "Exception in DebugForElem!";
    }
}

}  // namespace orl
