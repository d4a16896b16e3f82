// Type names qualified by a unit that the uses clause names but that has no
// source here (Rtti.TValue, Vcl.Graphics.TBitmap): such a type is known by
// its own name only, never by the unit's.

#include <string>

#include "foundation/AsciiCase.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PObjPool.h"
#include "parser/PCodPars.h"
#include "parser/PParserServices.h"
#include "parser/PSymbolFinder.h"

namespace orl {
namespace {

// Whole ends with "." and Tail (System.Classes, Classes).
bool EndsWithDottedName(std::string_view Whole, std::string_view Tail) {
    return Whole.size() > Tail.size() && Whole[Whole.size() - Tail.size() - 1] == '.' &&
           SameTextAscii(Whole.substr(Whole.size() - Tail.size()), Tail);
}

// The uses lists name a unit without source that Qualifier stands for: its
// whole name, or the end of it after a dot (the unit scope left out), or
// the whole name with a unit scope in front (System.Classes for Classes).
bool NamesUnitWithoutSource(TAnalysisGlobals& Run, const IAutoStringList& Uses, const std::string& Qualifier) {
    IParserServices* services = ParserServices(Run);
    if (!Uses || services == nullptr) return false;
    for (int i = 0; i < Uses->Count(); ++i) {
        const TModIndex index = ObjectToModIndex(Uses->GetObject(i));
        if (index < 0) continue;
        IParserSourceModule* module = services->GetSrcModuleByIndex(index);
        if (module == nullptr || module->CodeLoaded()) continue;
        const std::string_view name = module->Name();
        if (SameTextAscii(name, Qualifier) || EndsWithDottedName(name, Qualifier) || EndsWithDottedName(Qualifier, name))
            return true;
    }
    return false;
}

}  // namespace

// Entered at the first word of a dotted name. When its qualifier is such a
// unit, the name is read up to its last part, which stays current, and the
// type known by that name is returned (nothing for a generic, whose
// arguments follow); otherwise nothing is read.
TPascalType* TCodeParser::ParseTypeOfUnitWithoutSource() {
    TParserContext& ctx = *FContext;
    // Nearly every type name asked about has no dot after it.
    if (ctx.NextToken() != toDot) return nullptr;
    std::string qualifier = ctx.CurrTokenString();
    std::string last;
    int ahead = 0;
    for (;;) {
        TToken dot = toNone;
        ctx.PeekNextTokenNoFill(dot, ahead);
        if (dot != toDot) break;
        TToken word = toNone;
        const std::string text = ctx.PeekNextTokenNoFill(word, ahead + 1);
        if (word != toSymbol) return nullptr;
        if (!last.empty()) qualifier += "." + last;
        last = text;
        ahead += 2;
    }
    if (last.empty()) return nullptr;
    TToken after = toNone;
    ctx.PeekNextTokenNoFill(after, ahead);
    // System's types are the predefined ones (System.UTF8String).
    if (SameTextAscii(qualifier, "System")) return nullptr;
    const auto unitWithoutSource = [&](const std::string& Name) {
        return NamesUnitWithoutSource(FRun, FUsesIntf, Name) || NamesUnitWithoutSource(FRun, FUsesImpl, Name);
    };
    // A type nested in a class of such a unit (Vcl.ComCtrls.TTreeView.TKind),
    // or in a class the run knows by its name alone (TTreeView.TKind), is
    // known by its own name as well.
    bool outside = unitWithoutSource(qualifier);
    for (std::size_t dot = qualifier.rfind('.'); !outside && dot != std::string::npos && dot > 0;
         dot = qualifier.rfind('.', dot - 1))
        outside = unitWithoutSource(qualifier.substr(0, dot));
    if (!outside) {
        // Not a unit of the run (My.Own.Tools), nor one of its types: a name
        // nothing here declares.
        const TAbsElement* first = FSymbolFinder->SymbolTable().GetSymbol(ctx.CurrStringKey());
        if (first == nullptr) {
            outside = true;
            for (std::size_t dot = qualifier.size(); outside && dot != std::string::npos && dot > 0;
                 dot = qualifier.rfind('.', dot - 1))
                outside = GetUnitModIndex(qualifier.substr(0, dot)) == -1;
        } else {
            outside = first->IsExactlyType() && !first->Declared() && first->TypeKind() == ktUnknown;
        }
    }
    if (!outside) return nullptr;
    for (int i = 0; i < ahead; ++i) GetNextToken();
    // A generic (Generics.Collections.TList<T>): its last part is read with
    // its arguments as a generic named without the unit is.
    if (after == toLeftChevron) return nullptr;

    // One type of that name stands for all its uses, as for a type name
    // that nothing declares; where the name is declared (TValue =
    // Rtti.TValue) the type is one of its own, kept out of the symbol
    // table, where it would hide the declaration.
    // The name as the scope knows it, not as a member of what stands
    // before its dot.
    TAbsElement* known = FSymbolFinder->SymbolTable().GetSymbol(ctx.CurrStringKey());
    if (known != nullptr && known->IsExactlyType() && !known->Declared() && known->TypeKind() == ktUnknown)
        return static_cast<TPascalType*>(known);
    // The declaration renames that very type: its other uses are the same
    // type (a helper of the alias helps them too).
    if (known != nullptr && known->IsExactlyType() && known->Declared())
        if (TPascalType* renamed = static_cast<TPascalType*>(known)->PasType();
            renamed != nullptr && renamed != known && !renamed->Declared() && renamed->TypeKind() == ktUnknown &&
            SameTextAscii(renamed->Name(), last))
            return renamed;
    const TElementFlags scope = ctx.CurrScope();
    TPascalType* placeholder = NewPooledType(FRun, last, UndefinedLoc, scope, ktUnknown);
    FRun.AllIds().TypesList->AddId(placeholder);
    FObjectHandler->NoteListedType(placeholder);
    if (known == nullptr && scope != efLocal_Scope) FSymbolFinder->AddSymbol(placeholder);
    return placeholder;
}

TAbsElement* TCodeParser::ParseHeadingTypeName() {
    TAbsElement* found = ParseTypeOfUnitWithoutSource();
    if (found == nullptr) return ParseDesignator(TIdKinds{ikType}, nullptr, nullptr, -1, nullptr, false);
    // The token after the type is current, as the designator leaves it.
    GetNextToken();
    FContext->SetReadNextToken(false);
    return found;
}

}  // namespace orl
