/*
 * Decides how an element appears on the site: whether it is linked, which declaration stands for
 * it, and whether it is an alias, a nameless type or a signature routine. A link needs both the
 * project's switch for the element's class and the code handler's word that it is reported. The
 * tree functions turn flags of later siblings into columns of line characters; the versions that
 * return a string wrap those that append.
 */
#include "docwriter/base/NUtils.h"

#include "analysis/PManager.h"
#include "model/PCodElem.h"
#include "options/NOptions.h"

namespace orl {

bool IsAnonymousType(const TAbsElement* Elem) {
    if (Elem == nullptr || !Elem->IsExactlyType()) return false;
    std::string scratch;
    return Elem->NameView(scratch).starts_with('@');
}

bool HyperlinkOptionFor(const TAbsElement* Elem, const TQsProjectOptions& Options) {
    if (Elem == nullptr) return false;
    switch (Elem->ElemClass()) {
        case TElementClass::PascalConstant: return Options.HyperlinkConstants;
        case TElementClass::PascalProperty:
        case TElementClass::PascalPropertyInstance: return Options.HyperlinkProperties;
        case TElementClass::PascalField:
        case TElementClass::PascalFieldInstance:
        case TElementClass::DfmObject: return Options.HyperlinkFields;
        case TElementClass::PascalVariable: return Options.HyperlinkVariables;
        case TElementClass::PascalType: return Options.HyperlinkTypes;
        case TElementClass::PascalOperator: return Options.HyperlinkOperators;
        case TElementClass::Module: return true;
        default: return Elem->IsSubprog() && Options.HyperlinkSubprogs;
    }
}

bool ElemIsReported(const TAbsElement* Elem, const TCodeHandler& CodeHandler) {
    return CodeHandler.ObjIsReported(Elem);
}

bool IsHyperlinked(const TAbsElement* Elem, const TQsProjectOptions& Options, const TCodeHandler& CodeHandler) {
    return HyperlinkOptionFor(Elem, Options) && ElemIsReported(Elem, CodeHandler);
}

bool IsGenericCopy(const TAbsElement* Elem) {
    // An instance of a generic type that no unit declares has arguments but
    // no declaration to lead back to.
    const auto* Base = ElemCast<TAbsBaseElement>(Elem);
    // Wider than what DocumentedElement follows: an instance with arguments alone counts as a copy
    // here, yet leads to no other element there.
    return Base != nullptr && (Base->BaseGenericType() != nullptr || Base->GenericArgs() != nullptr);
}

bool IsStructureAlias(const TAbsElement* Elem) {
    if (Elem == nullptr || !(Elem->IsClassOrObjectType() || Elem->IsIntfOrDIntfType())) return false;
    const TPascalType* Type = static_cast<const TPascalType*>(Elem)->PasType();
    // A type that refers to itself or to nothing is a declaration in its own right; only a
    // reference to another type makes an alias.
    return Type != nullptr && Type != Elem;
}

const TAbsElement* DocumentedElement(const TAbsElement* Elem) {
    // A copy of a copy leads back in a few steps; the bound guards a cycle.
    for (int Step = 0; Step < 16; ++Step) {
        const auto* Base = ElemCast<TAbsBaseElement>(Elem);
        // Stops at the first element without a generic base. In a cycle the result is whichever
        // element the sixteenth step reaches.
        if (Base == nullptr || Base->BaseGenericType() == nullptr) break;
        Elem = Base->BaseGenericType();
    }
    return Elem;
}

TAbsElement* DocumentedElement(TAbsElement* Elem) {
    // The cast to const picks the other overload; without it this function would call itself
    // without end.
    return const_cast<TAbsElement*>(DocumentedElement(static_cast<const TAbsElement*>(Elem)));
}

bool IsHelperWithoutAncestor(const TAbsElement* Elem) {
    if (Elem == nullptr || !Elem->IsExactlyType()) return false;
    const auto* Type = static_cast<const TPascalType*>(Elem);
    if (!Type->IsHelper()) return false;
    const TAbsTypedElement* Owner = Type->Owner();
    // A helper's Owner is read as its ancestor here, and counts only if it is a helper type
    // itself.
    return Owner == nullptr || !Owner->IsExactlyType() || !static_cast<const TPascalType*>(Owner)->IsHelper();
}

bool IsSignatureRoutine(const TAbsElement* Elem) {
    return Elem != nullptr && Elem->IsSubprog() && Elem->HasFlag(efIsProcTypeSub);
}

namespace {

bool FlagAt(const std::vector<bool>& Flags, int I) {
    // A depth outside the vector reads as having no later sibling, so short or empty flags draw
    // ended columns instead of reading past the end.
    return I >= 0 && static_cast<std::size_t>(I) < Flags.size() && Flags[static_cast<std::size_t>(I)];
}

}  // namespace

void AppendHtmlTreePrefix(std::string& Out, int Len, const std::vector<bool>& Flags, bool Straight, int Level) {
    for (int I = 1; I <= Len; ++I) {
        // Every column is two characters wide, so names at one depth line up. With Len 3 and flags
        // true, false, true for depths 1 to 3, the columns are a vertical line, a blank and a
        // branch that runs on. Straight with Level 1 blanks the first as well.
        const bool Ended = !FlagAt(Flags, I) || (Straight && I <= Level);
        if (I == Len)
            Out += Ended ? "&nbsp;&#9492;" : "&nbsp;&#9500;";
        else
            Out += Ended ? "&nbsp;&nbsp;" : "&nbsp;&#9474;";
    }
}

std::string HtmlTreePrefix(int Len, const std::vector<bool>& Flags, bool Straight, int Level) {
    std::string Result;
    AppendHtmlTreePrefix(Result, Len, Flags, Straight, Level);
    return Result;
}

void AppendHtmlUpTreeSuffix(std::string& Out, int Len, const std::vector<bool>& Flags) {
    // Counts down, so that the branch stands next to the name on its left and the outermost
    // ancestor's line is farthest right. Len 0 appends nothing, here as in the prefix.
    for (int I = Len; I >= 1; --I) {
        if (I == Len)
            Out += FlagAt(Flags, I) ? "&#9508;&nbsp;" : "&#9496;&nbsp;";
        else
            Out += FlagAt(Flags, I) ? "&#9474;&nbsp;" : "&nbsp;&nbsp;";
    }
}

std::string HtmlUpTreeSuffix(int Len, const std::vector<bool>& Flags) {
    std::string Result;
    AppendHtmlUpTreeSuffix(Result, Len, Flags);
    return Result;
}

std::string GetProductTitle() { return "ORL - Ortolane"; }

}  // namespace orl
