// STOP-GAPS of the declaration grammar: simple readers of expressions,
// designators, type specifications and type sections, so that class,
// record, interface and routine declarations can be parsed and tested
// before the full expression and type grammar is part of this parser. Each
// routine here is removed once its real counterpart is in place; none of
// them records more than the few references the declarations need.

#include "foundation/AsciiCase.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PObjPool.h"
#include "parser/PCodPars.h"
#include "predefined/PTypes.h"
#include "source/PKeyword.h"

namespace orl {
namespace {

bool IsPlainWord(const TParserContext& ctx) {
    return ctx.CurrToken() == toSymbol && !IsKeywordExceptAsInIsOn(ctx.CurrKeyword());
}

// Resolves the plain word `string` for the compiler being targeted: a short string up to D1, an
// Ansi string below D2009Win and a Unicode string from there on. The comparisons rely on
// TCompilerVersion listing its values in ascending order.
TPascalType* TargetStringType() {
    const int target = Ordinal(CurrentCompiler());
    if (target <= Ordinal(TCompilerVersion::D1)) return BasicType(btShortString);
    if (target < Ordinal(TCompilerVersion::D2009Win)) return BasicType(btAnsiString);
    return BasicType(btUnicodeString);
}

}  // namespace

void TCodeParser::ClearPendingIds() {
    if (FContext->PendingIds()) FContext->PendingIds()->Clear();
}

// Parentheses or brackets from the current opening one to its match; the
// closing one stays current.
void TCodeParser::StopGapSkipParens() {
    TParserContext& ctx = *FContext;
    // Starts at 0 because the first pass counts the opening token itself, so the caller must stand
    // on that token and not behind it. For `(a[1])` the count runs 1, 2, 1, 0. Round and square
    // brackets share the one count.
    int depth = 0;
    for (;;) {
        const TToken token = ctx.CurrToken();
        if (token == toEndOfFile) SyntaxError(syntax_error::EofInParens);
        if (token == toLeftPar || token == toLeftBrack) ++depth;
        if (token == toRightPar || token == toRightBrack) {
            if (--depth == 0) return;
        }
        GetNextToken();
    }
}

// Resolves a dotted name part by part and returns the element of the last part, or null if that
// part was not found. On return the token after the name is current and the read-next flag is
// down. If the current token is not a symbol, nothing is consumed and null comes back. With
// ExpectType set, an unknown name yields a placeholder type and `<` is read as the start of
// generic arguments.
TAbsElement* TCodeParser::StopGapDesignator(bool ExpectType) {
    TParserContext& ctx = *FContext;
    TAbsElement* found = nullptr;
    TAbsElement* previous = nullptr;
    bool first = true;
    for (;;) {
        if (ctx.CurrToken() != toSymbol) break;
        const std::string name = ctx.CurrTokenString();
        std::int32_t key = ctx.CurrStringKey();
        int numGeneric = ctx.PeekNumGenericParams();
        // Generic types are looked up by name and parameter count, so `TList<Integer>` is searched
        // as `TList<1>`. StopGapTypeSection builds its lookup key in the same way, and the two
        // have to stay in step.
        if (numGeneric > 0)
            key = AnalysisGlobals->StringTable().AddString(name + "<" + std::to_string(numGeneric) + ">");
        TAbsElement* element = nullptr;
        if (first) {
            bool isSelf = false;
            element = FSymbolFinder->FindSymbol(key, isSelf, nullptr, -1, false, ExpectType);
            // If no entry carries the parameter count, the bare name gets a second chance.
            if (element == nullptr && numGeneric > 0) element = FSymbolFinder->FindSymbol(ctx.CurrStringKey(), isSelf,
                                                                                          nullptr, -1, false,
                                                                                          ExpectType);
        } else if (auto* owner = ElemCast<TPascalType>(previous)) {
            // After a type, the next part is searched among that type's inner types. After a
            // module, it goes through the general lookup again. After any other element nothing is
            // searched, so in an expression such as `Rec.Field` the second part is consumed but
            // stays unresolved.
            element = FSymbolFinder->FindInnerType(key, owner);
        } else if (previous != nullptr && previous->IsOfFamily(TElementClass::Module)) {
            bool isSelf = false;
            element = FSymbolFinder->FindSymbol(key, isSelf, nullptr, -1, false, ExpectType);
        }
        if (element == nullptr && ExpectType && (first || previous == nullptr)) {
            // An undeclared name in type position stands for a type to come.
            TPascalType* placeholder = NewPooledType(name, UndefinedLoc, ctx.CurrScope(), ktUnknown);
            AnalysisGlobals->AllIds().TypesList->AddId(placeholder);
            if (ctx.CurrScope() != efLocal_Scope) FSymbolFinder->AddSymbol(placeholder);
            FUnknownTypeRef->AddLocation(name, Location());
            // StopGapTypeSection searches this list when it reaches a declaration. In `PNode =
            // ^TNode; TNode = record` the first part creates a placeholder for TNode, and the
            // second turns that same object into the declared type, so what already points to it
            // stays valid.
            if (!ctx.InMinorCodeType(mtGenericsDefinition)) FPostponedTypes->Add(placeholder);
            element = placeholder;
        } else if (auto* base = ElemCast<TAbsBaseElement>(element)) {
            // Placeholders are not declared yet, so they get no reference here; their positions
            // were noted by name in FUnknownTypeRef instead.
            if (base->Declared()) FRefRegistrator->AddReference(Location(), base, TKindSet{kfRead}, name);
        }
        ctx.SetLastFound(ElemCast<TAbsBaseElement>(element));
        found = element;
        previous = element;
        first = false;
        GetNextToken();
        // Limited to type positions, since in an expression `<` is the comparison operator.
        if (ctx.CurrToken() == toLeftChevron && ExpectType) {
            auto* base = ElemCast<TAbsBaseElement>(found);
            ParseGenericArgs(base);
            found = base;
            previous = base;
            if (ctx.ReadNextToken()) GetNextToken();
        }
        if (ctx.CurrToken() != toDot) break;
        GetNextToken();
    }
    // The token behind the name has already been read; with the flag up, a caller that obeys it
    // would skip that token.
    ctx.SetReadNextToken(false);
    return found;
}

// Tokens up to the end of the expression: ";" or an unmatched closing
// bracket (per end mode), "," when asked; reserved words that end
// statements. The ending token stays current.
void TCodeParser::StopGapExpression(int EndMode) {
    TParserContext& ctx = *FContext;
    int depth = 0;
    // The token current on entry is passed over without being looked at. For a range such as
    // `Low..High` that is the `..`; for `1..10` it is the 1, after which the loop steps over `..`
    // and 10 and stops at the semicolon.
    GetNextToken();
    for (;;) {
        const TToken token = ctx.CurrToken();
        if (token == toEndOfFile) break;
        if (token == toLeftPar || token == toLeftBrack) {
            ++depth;
        } else if (token == toRightPar || token == toRightBrack) {
            if (depth == 0) break;
            --depth;
        } else if (depth == 0 && (token == toSemicolon || token == toAssignment)) {
            break;
        } else if (depth == 0 && token == toComma && EndMode == 1) {
            break;
        } else if (token == toSymbol && IsKeywordExceptAsInIsOn(ctx.CurrKeyword()) &&
                   !IsOperatorKeyword(ctx.CurrKeyword()) && ctx.CurrKeyword() != sNil &&
                   ctx.CurrKeyword() != sString) {
            // Inside brackets a reserved word is stepped over, but `end` stops the scan at any
            // depth, so an unclosed bracket cannot swallow the rest of the block.
            if (depth == 0 || ctx.CurrKeyword() == sEnd) break;
        } else if (token == toSymbol && !IsKeywordExceptAsInIsOn(ctx.CurrKeyword())) {
            StopGapDesignator(false);
            // StopGapDesignator already stands on the token after the name, so the read at the
            // bottom of the loop has to be bypassed.
            continue;
        }
        GetNextToken();
    }
    // A closing bracket or comma is the expression's own end; ";", ":=" and
    // reserved words belong to the caller.
    const TToken last = ctx.CurrToken();
    ctx.SetReadNextToken(last == toRightPar || last == toRightBrack || last == toComma);
}

// Skips a constant expression and leaves the token that ended it current. The token current on
// entry is passed over first. A comma or colon, where the caller asked to stop at one, leaves the
// read-next flag up so that it can be stepped over. A semicolon, an unmatched closing bracket or a
// directive word lowers the flag, because the caller still has to look at it.
void TCodeParser::StopGapConstExpression(bool StopAtComma, bool StopAtColon) {
    TParserContext& ctx = *FContext;
    int depth = 0;
    GetNextToken();
    for (;;) {
        // Raised again on each pass because StopGapDesignator lowers it.
        ctx.SetReadNextToken(true);
        const TToken token = ctx.CurrToken();
        if (token == toEndOfFile) return;
        if (token == toSymbol) {
            const TCodeKind kind = ctx.CurrKeyword();
            if (IsKeywordExceptAsInIsOn(kind)) {
                if (!IsOperatorKeyword(kind) && kind != sNil && kind != sString && kind != sLibrary) return;
            } else {
                // These words are not reserved, so they are recognised by their text, and they end
                // the expression outside brackets. In `index 3 read FValue` the value is 3 and the
                // scan stops at `read`; within brackets the same word is an ordinary name.
                const TCodeKind directive = GetKeywordKind(ctx.CurrTokenString());
                if (depth == 0 && (directive == sName || directive == sRead || directive == sWrite ||
                                   directive == sIndex || directive == sDeprecated || directive == sPlatform ||
                                   directive == sExperimental || directive == sDependency || directive == sResident ||
                                   directive == sDelayed)) {
                    ctx.SetReadNextToken(false);
                    return;
                }
                StopGapDesignator(false);
                continue;
            }
        } else if (token == toColon && StopAtColon && depth == 0) {
            return;
        } else if (token == toComma && StopAtComma && depth == 0) {
            return;
        } else if (token == toLeftPar || token == toLeftBrack) {
            ++depth;
        } else if (token == toRightPar || token == toRightBrack) {
            if (depth == 0) {
                ctx.SetReadNextToken(false);
                return;
            }
            --depth;
        } else if (token == toSemicolon && depth == 0) {
            ctx.SetReadNextToken(false);
            return;
        }
        GetNextToken();
    }
}

// Fills in a kind from the outside inwards. An element of unknown kind takes Kind itself; one that
// is already an array, file, pointer or set takes it as its base kind. For `set of (A, B)` the
// first call stores ktSet and the second stores ktEnum as the base, so the outer kind has to be
// set before the inner type is read.
void TCodeParser::StopGapSetPendingTypeKind(TPascalKindOfType Kind) {
    const IVirList& pending = FContext->PendingIds();
    if (!pending) return;
    for (void* p : *pending) {
        auto* typed = ElemCast<TAbsTypedElement>(static_cast<TAbsElement*>(p));
        if (typed == nullptr) continue;
        if (typed->PasTypeKind() == ktUnknown && (typed->PasType() == nullptr || typed->PasType()->Declared()))
            typed->SetPasTypeKind(Kind);
        else if (typed->PasTypeKind() == ktArrayDyn || typed->PasTypeKind() == ktArrayStat ||
                 typed->PasTypeKind() == ktFileTyped || IsPointerKind(typed->PasTypeKind()) ||
                 typed->PasTypeKind() == ktSet)
            typed->SetBaseTypeKind(Kind);
    }
}

// Counterpart of StopGapSetPendingTypeKind for a known type: containers and character kinds
// receive it as their base type, and elements with neither type nor kind receive it as their own.
// Other elements are left as they are, so a type assigned earlier is not replaced.
void TCodeParser::StopGapSetPendingType(TPascalType* Typ) {
    const IVirList& pending = FContext->PendingIds();
    if (Typ == nullptr || !pending) return;
    for (void* p : *pending) {
        auto* typed = ElemCast<TAbsTypedElement>(static_cast<TAbsElement*>(p));
        // The type being declared is itself a pending id, and without this test it could become
        // its own base type.
        if (typed == nullptr || typed == Typ) continue;
        const TPascalKindOfType kind = typed->PasTypeKind();
        if (kind == ktArrayDyn || kind == ktArrayStat || kind == ktFileTyped || IsPointerKind(kind) ||
            kind == ktSet || kind == ktAnsiChar || kind == ktWideChar) {
            typed->SetBaseType(Typ);
            typed->SetBaseTypeKind(Typ->PasTypeKind());
        } else if (typed->PasType() == nullptr && kind == ktUnknown) {
            typed->SetPasType(Typ);
            typed->SetPasTypeKind(Typ->PasTypeKind());
        }
    }
}

// Entered with the token before the type current. Nothing is returned: the type is written to all
// pending ids, so in `A, B: Integer` both names must be in the list before this runs.
void TCodeParser::StopGapParameterType() {
    TParserContext& ctx = *FContext;
    GetNextToken();
    if (ctx.CurrToken() != toSymbol) SyntaxError(244);
    switch (ctx.CurrKeyword()) {
    case sArray:
        ParseArrayType(true);
        return;
    case sFile:
        ParseFileType();
        return;
    case sString:
        // Here the word `string` itself stays current and the read-next flag is not touched,
        // whereas a named type leaves the following token current with the flag down.
        StopGapSetPendingType(TargetStringType());
        return;
    default:
        break;
    }
    if (IsKeywordExceptAsInIsOn(ctx.CurrKeyword())) SyntaxError(243);
    if (auto* typ = ElemCast<TPascalType>(StopGapDesignator(true)); typ != nullptr && typ->IsExactlyType())
        StopGapSetPendingType(typ);
}

void TCodeParser::StopGapResultType(TAbsSubprog* Routine) {
    TParserContext& ctx = *FContext;
    ctx.PushMinorDeclType(dtTypeSpecification);
    TPascalVariable* result = nullptr;
    // The type is stored if the routine is a function whose result variable has none yet. In other
    // cases result stays null and the specification is still consumed, so a type set earlier is
    // not overwritten.
    if (auto* func = ElemCast<TPascalFunction>(Routine); func != nullptr && func->ResultVar() != nullptr &&
                                                         func->ResultVar()->PasType() == nullptr)
        result = func->ResultVar();
    GetNextToken();
    if (ctx.CurrToken() != toSymbol) SyntaxError(242);
    TAbsElement* found = nullptr;
    if (ctx.CurrKeyword() == sString) {
        if (result != nullptr) result->SetPasTypeKind(TargetStringType()->PasTypeKind());
        GetNextToken();
        // A length as in `string[20]` is skipped and not recorded. Finding out whether there is
        // one takes a read beyond the word, which is why the flag is lowered afterwards.
        if (ctx.CurrToken() == toLeftBrack) {
            StopGapSkipParens();
            GetNextToken();
        }
        ctx.SetReadNextToken(false);
    } else if (IsKeywordExceptAsInIsOn(ctx.CurrKeyword())) {
        SyntaxError(241);
    } else {
        found = StopGapDesignator(true);
        if (auto* typ = ElemCast<TPascalType>(found); result != nullptr && typ != nullptr && typ->IsExactlyType()) {
            result->SetPasType(typ);
            result->SetPasTypeKind(typ->PasTypeKind());
        }
    }
    ctx.PopMinorDeclType(dtTypeSpecification);
}

// Reads one type, starting from the token before it, and passes what it learns to Declared, to the
// pending ids or to the caller. The result is a named type or constant, the string type or an
// unnamed record; it is null for forms such as arrays, classes and enumerations.
TAbsElement* TCodeParser::StopGapTypeSpecification(TAbsElement* Declared) {
    TParserContext& ctx = *FContext;
    ctx.PushMinorDeclType(dtTypeSpecification);
    TAbsElement* result = nullptr;
    auto* declaredType = ElemCast<TPascalType>(Declared);
    bool pointer = false;
    // Prefixes such as `packed`, `^` and `reference to` reset complete, so another pass reads the
    // type behind them. `^Integer` takes two passes: the first marks the pending ids as pointers,
    // the second supplies Integer as their base type.
    for (bool complete = false; !complete;) {
        GetNextToken();
        complete = true;
        const TToken token = ctx.CurrToken();
        if (token == toSymbol && IsKeywordExceptAsInIsOn(ctx.CurrKeyword())) {
            switch (ctx.CurrKeyword()) {
            case sArray:
                ParseArrayType(false);
                break;
            case sClass:
                // Class, interface and object bodies are read into the declared type, so they are
                // errors where no type is being declared. A record is allowed there and gets a
                // type of its own.
                if (declaredType == nullptr) SyntaxError(235);
                ParseClassType(declaredType);
                break;
            case sDispInterface:
                if (declaredType == nullptr) SyntaxError(236);
                ParseInterfaceType(declaredType, true);
                break;
            case sInterface:
                if (declaredType == nullptr) SyntaxError(237);
                ParseInterfaceType(declaredType, false);
                break;
            case sObject:
                if (declaredType == nullptr) SyntaxError(239);
                ParseObjectType(declaredType);
                break;
            case sFile:
                ParseFileType();
                break;
            case sFunction:
            case sProcedure:
                ParseProceduralType(ctx.CurrKeyword() == sFunction);
                break;
            case sPacked:
            case sType:
                complete = false;
                break;
            case sRecord:
                if (declaredType != nullptr) {
                    ParseRecordBody(declaredType);
                } else {
                    TPascalType* rec = FObjectHandler->AddType("@T" + ctx.GetNextTypeNumber(), nullptr, Location());
                    // The kind has to be set before the record is handed to the pending ids,
                    // because StopGapSetPendingType copies it from the type.
                    rec->SetPasTypeKind(ktRecord);
                    StopGapSetPendingType(rec);
                    ParseRecordBody(rec);
                    result = rec;
                }
                break;
            case sSet:
                StopGapSetPendingTypeKind(ktSet);
                ExpectKeyword(sOf);
                // The result of the inner call is not needed: the pending ids are already marked
                // as sets, so the element type reaches them as their base type.
                StopGapTypeSpecification(Declared);
                break;
            case sString:
                result = TargetStringType();
                StopGapSetPendingType(TargetStringType());
                GetNextToken();
                if (ctx.CurrToken() == toLeftBrack) {
                    StopGapSkipParens();
                    GetNextToken();
                }
                ctx.SetReadNextToken(false);
                break;
            default:
                break;
            }
        } else if (token == toSymbol) {
            TToken next = toNone;
            // `reference` is an ordinary name unless the target is D2009Win or later and `to`
            // follows. The read below moves onto `to`, and the next pass then finds `function` or
            // `procedure`.
            if (SameTextAscii(ctx.CurrTokenString(), "reference") &&
                Ordinal(CurrentCompiler()) >= Ordinal(TCompilerVersion::D2009Win) &&
                SameTextAscii(FStatementBuf->PeekNext(next), "to")) {
                GetNextToken();
                complete = false;
                continue;
            }
            TAbsElement* found = StopGapDesignator(true);
            // Constants are accepted because a range may begin with one, as in `First..Last`. Once
            // `..` shows up the name was a bound and not the type, so the result is dropped.
            if (found != nullptr && (found->IsExactlyType() || found->IsOfFamily(TElementClass::PascalConstant)))
                result = found;
            if (ctx.CurrToken() == toDoubleDot) {
                StopGapExpression(0);
                result = nullptr;
            } else if (auto* typ = ElemCast<TPascalType>(result); typ != nullptr && !pointer) {
                StopGapSetPendingType(typ);
            } else if (typ != nullptr && pointer) {
                StopGapSetPendingType(typ);
            }
            if (ctx.CurrToken() != toSemicolon && ctx.CurrToken() != toRightPar) ParseHintDirectives(nullptr);
            ctx.SetReadNextToken(false);
        } else if (token == toLeftPar) {
            // An enumeration: its names are not part of these declarations.
            StopGapSetPendingTypeKind(ktEnum);
            StopGapSkipParens();
            // Like the enumeration parser: the token after ")" is current.
            GetNextToken();
            ctx.SetReadNextToken(false);
        } else if (token == toCaret) {
            StopGapSetPendingTypeKind(ktPointer);
            pointer = true;
            complete = false;
        } else if (token == toInteger || token == toAnsiString || token == toUnicodeString || token == toMinus) {
            // A literal or a minus sign can begin nothing but a range here, such as `-5..5`; both
            // bounds are skipped.
            StopGapSetPendingTypeKind(ktSubRange);
            StopGapExpression(0);
        } else if (token == toLeftChevron) {
            auto* base = ElemCast<TAbsBaseElement>(result);
            ParseGenericArgs(base);
            result = base;
        } else {
            SyntaxError(240);
        }
    }
    ctx.PopMinorDeclType(dtTypeSpecification);
    return result;
}

// Works like ParseConstSection: it stops at a reserved word, at the end of the file or, in a
// nested section, at a visibility word, and leaves that token current. Each declared name first
// claims a matching placeholder from FPostponedTypes and becomes a new type if there is none.
void TCodeParser::StopGapTypeSection(TPascalType* Owner) {
    TParserContext& ctx = *FContext;
    ctx.SetMajorCodeType(ctDeclaration);
    ctx.PushMinorDeclType(dtTypeDeclaration);
    // A nested section lies inside an outer declaration whose placeholders may still be waiting,
    // so it must not empty the list.
    if (Owner == nullptr) FPostponedTypes->Clear();
    GetNextToken();
    for (;;) {
        ctx.SetReadNextToken(true);
        const TToken token = ctx.CurrToken();
        if (token == toEndOfFile) break;
        if (token == toLeftBrack) {
            ParseAttribute();
        } else if (token == toSymbol) {
            if (IsKeywordExceptAsInIsOn(ctx.CurrKeyword())) break;
            if (Owner != nullptr) {
                const TCodeKind kind = GetKeywordKind(ctx.CurrTokenString());
                // Visibility words are matched by their text. `strict` counts from D8NET on; for
                // earlier targets it can be the name of a type.
                if (kind == sPrivate || kind == sProtected || kind == sPublic || kind == sPublished ||
                    kind == sAutomated ||
                    (kind == sStrict && Ordinal(CurrentCompiler()) >= Ordinal(TCompilerVersion::D8NET)))
                    break;
            }
            ctx.NewStatement(ctDeclaration);
            ClearPendingIds();
            const std::string name = ctx.CurrTokenString();
            const int numGeneric = ctx.PeekNumGenericParams();
            const std::string lookupName = numGeneric > 0 ? name + "<" + std::to_string(numGeneric) + ">" : name;
            const std::int32_t key = AnalysisGlobals->StringTable().AddString(lookupName);
            TPascalType* typ = nullptr;
            for (int i = 0; i < FPostponedTypes->L().Count(); ++i) {
                auto* postponed = FPostponedTypes->Item<TPascalType>(i);
                if (postponed->NameKey() != key) continue;
                FPostponedTypes->Delete(i);
                if (postponed->GetModuleIndex() == FModIndex || !postponed->Declared()) {
                    typ = postponed;
                    FRefRegistrator->AddDeclarationBegins(Location(), typ);
                    // From here on StopGapDesignator registers uses of the type as references.
                    typ->SetDeclared(true);
                    if (ctx.CurrScope() == efInterfaced_Scope && Owner == nullptr && ctx.InterfacedIds() &&
                        ctx.InterfacedIds()->IndexOf(typ) < 0)
                        ctx.InterfacedIds()->Add(typ);
                }
                break;
            }
            if (typ == nullptr) {
                // The name ends in `<>` until the parameters have been read. For `TBox<K, V>` the
                // type starts as `TBox<>`, and an outer, non-local one is renamed to `TBox<2>`
                // below.
                typ = FObjectHandler->AddType(numGeneric > 0 ? name + "<>" : name, Owner, Location());
                if (Owner != nullptr) {
                    typ->SetOwner(Owner);
                    typ->SetClassScope(FStructScope);
                }
            }
            ctx.PendingIds()->Add(typ);
            ctx.RegisterSymbol(typ);
            GetNextToken();
            if (ctx.CurrToken() == toLeftChevron) {
                ParseGenericParams(typ);
                if (ctx.ReadNextToken()) GetNextToken();
            }
            if (ctx.CurrScope() != efLocal_Scope && Owner == nullptr && typ->NumGenericParams() > 0) {
                // Symbols are found by a key made from the name, so the type is taken out under
                // its old name and put back under the new one.
                FSymbolFinder->RemoveSymbol(typ);
                typ->SetName(name + "<" + std::to_string(typ->NumGenericParams()) + ">");
                FSymbolFinder->AddSymbol(typ);
            }
            if (ctx.CurrToken() == toEquals) {
                StopGapTypeSpecification(typ);
                if (ctx.CurrScope() == efLocal_Scope) FSymbolFinder->PushPendingLocalSymbols();
                // Cleared after the right-hand side has been read, so the next declaration starts
                // with an empty list.
                FCurrGenericTypeParams->Clear();
                // The specification may end on its own last token or on the one after it, and the
                // flag tells which. Once the position is settled, hint words are read, and a
                // semicolon raises the flag again so that the end of the loop steps over it.
                if (ctx.CurrToken() != toSemicolon && ctx.ReadNextToken()) GetNextToken();
                ctx.SetReadNextToken(false);
                ParseHintDirectives(typ);
                if (ctx.CurrToken() == toSemicolon) ctx.SetReadNextToken(true);
            }
        }
        if (ctx.ReadNextToken()) GetNextToken();
    }
    ctx.SetReadNextToken(false);
    ctx.PopMinorDeclType(dtTypeDeclaration);
}

}  // namespace orl
