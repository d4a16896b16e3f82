// Type denoters: the text after "=" of a type declaration, after ":"
// of a variable, field, constant or parameter, after "set of", and the
// result type of a function; and the routines that hand a type just read to
// the names waiting for it (the context's pending names).

#include <vector>

#include "foundation/AsciiCase.h"
#include "model/PCodElem.h"
#include "parser/PCodPars.h"
#include "parser/PTargetSets.h"
#include "parser/PStringTypes.h"
#include "source/PKeyword.h"

namespace orl {

namespace {

// A type nested in a class is named alone only inside that class, its
// nested types and its descendants.
bool NestedTypeInScope(const TPascalType* Type, const TPascalType* Current) {
    const TPascalType* outer = Type->NestedOuter();
    if (Current == nullptr || !Type->HasFlag(efNestedType) || outer == nullptr) return true;
    int depth = 0;
    for (const TPascalType* c = Current; c != nullptr && depth < 64; c = c->NestedOuter(), ++depth)
        for (const TAbsTypedElement* a = c; a != nullptr && a->IsExactlyType() && depth < 64; a = a->Owner(), ++depth)
            if (a == outer) return true;
    return false;
}

// With a name or a "(" current in a type denoter: whether it begins the
// lower bound of a subrange (K1..K2, Low(T)..High(T), (K - 1)..K,
// (A + B) * 2..C), whose ".." comes before the type's text ends; a type's
// name, a generic's arguments and an enumeration's list are followed by
// none.
bool RangeFollows(const TStatementBuf& Buf, TToken Current) {
    int depth = Current == toLeftPar ? 1 : 0;
    TToken token = toNone;
    for (int ahead = 0;; ++ahead) {
        Buf.PeekNextNoFill(token, ahead);
        switch (token) {
        case toNone: case toSemicolon: case toEquals: case toColon:
            return false;
        case toLeftPar: case toLeftBrack:
            ++depth;
            break;
        case toRightPar: case toRightBrack:
            if (--depth < 0) return false;
            break;
        case toComma:
            if (depth == 0) return false;
            break;
        case toDoubleDot:
            if (depth == 0) return true;
            break;
        default:
            break;
        }
    }
}

// Whether the token at hand in a type denoter begins a subrange: a literal
// or a sign does, a name or a "(" where a ".." follows.
bool BeginsSubrange(TToken Token, TCodeKind Keyword, const TStatementBuf& Buf) {
    switch (Token) {
    case toAnsiString: case toUnicodeString: case toInteger: case toFloat: case toPlus: case toMinus:
        return true;
    case toLeftPar:
        return RangeFollows(Buf, Token);
    case toSymbol:
        return !IsKeywordExceptAsInIsOn(Keyword) && RangeFollows(Buf, Token);
    default:
        return false;
    }
}

bool IsBaseKindKind(TPascalKindOfType Kind) {
    switch (Kind) {
    case ktArrayDyn: case ktArrayStat: case ktFileTyped: case ktPAnsiChar: case ktPointer: case ktPWideChar:
    case ktSet:
        return true;
    default:
        return false;
    }
}

// A class, interface, object or record declared with its body (an alias of
// one has a type of its own).
bool HasStructureBody(const TAbsElement* Declared) {
    if (Declared == nullptr || !Declared->IsExactlyType()) return false;
    const auto* t = static_cast<const TPascalType*>(Declared);
    if (t->PasType() != nullptr) return false;
    switch (t->PasTypeKind()) {
    case ktClass: case ktClassUndefined: case ktInterface: case ktInterfaceUndefined: case ktDispInterface:
    case ktDispInterfaceUndefined: case ktOldObject: case ktRecord:
        return true;
    default:
        return false;
    }
}

bool IsBaseTypeKind(TPascalKindOfType Kind) { return IsBaseKindKind(Kind) || Kind == ktAnsiChar || Kind == ktWideChar; }

bool IsDotNetTarget(const TAnalysisGlobals& Run) {
    const TCompilerVersion v = Run.Compiler;
    return v == TCompilerVersion::D8NET || v == TCompilerVersion::D2005NET || v == TCompilerVersion::D2006NET ||
           v == TCompilerVersion::D2007NET;
}

template <class F>
void ForEachPending(const IVirList& Pending, F Action) {
    if (!Pending) return;
    for (std::int64_t i = 0; i < Pending->Count(); ++i) {
        auto* e = static_cast<TAbsElement*>(Pending->GetListValue(i));
        if (e != nullptr) Action(e);
    }
}

}  // namespace

TAbsElement* TCodeParser::ParseTypeDenoter(TAbsElement* Declared, bool KeepPendingForString, bool InSetOf) {
    CheckNestingRoom();
    TParserContext& ctx = *FContext;
    ctx.PushMinorDeclType(dtTypeDenoter);
    // What a type's name leaves to select from (the generic before its
    // arguments, TTree<Integer>) ends with the type: the next declaration's
    // names are the scope's, not that type's members.
    const int steers = ctx.SteerStack().Count();
    bool pointerFlag = false;
    TAbsElement* result = nullptr;
    FTypeTextEndsLine = -1;
    while (!ParseTypeSpecStep(Declared, KeepPendingForString, InSetOf, pointerFlag, result)) {
    }
    const TExpandedLine endsLine = FTypeTextEndsLine >= 0 ? FTypeTextEndsLine : Location().Line;
    FTypeTextEndsLine = -1;
    // A declaration runs to where its text ends (an enumeration, a set, a
    // procedural type written over several lines), whether or not the text
    // named a type. A structure's declaration is its heading: the body's
    // parser says where that ends.
    if (result != nullptr || !HasStructureBody(Declared)) {
        if (Declared != nullptr)
            Declared->SetDeclarationEndsLine(endsLine);
        else
            ForEachPending(ctx.PendingIds(), [&](TAbsElement* e) { e->SetDeclarationEndsLine(endsLine); });
    }
    ctx.PopMinorDeclType(dtTypeDenoter);
    if (ctx.SteerStack().Count() > steers) ctx.PopSteersTo(steers);
    return result;
}

bool TCodeParser::ParseTypeSpecStep(TAbsElement* Declared, bool KeepPendingForString, bool InSetOf, bool& PointerFlag,
                                    TAbsElement*& Result) {
    TParserContext& ctx = *FContext;
    GetNextToken();
    const TToken token = ctx.CurrToken();
    auto* declaredType = Declared != nullptr && Declared->IsExactlyType() ? static_cast<TPascalType*>(Declared)
                                                                           : nullptr;
    if (!PointerFlag && BeginsSubrange(token, ctx.CurrKeyword(), *FStatementBuf)) {
        Result = ParseSubrangeType(Declared, InSetOf);
        return true;
    }
    if (token == toSymbol && IsKeywordExceptAsInIsOn(ctx.CurrKeyword())) {
        switch (ctx.CurrKeyword()) {
        case sArray:
            ParseArrayType(false);
            return true;
        case sClass: {
            if (Declared == nullptr) SyntaxError(syntax_error::ClassNeedsDeclaration);
            if (declaredType != nullptr)
                ParseClassType(declaredType);
            else
                SkipStructuredType();
            if (declaredType != nullptr) {
                const std::string name = declaredType->Name();
                for (int i = 0; i < FUnknownTypeRef->Count(); ++i) {
                    if (!SameTextAscii(FUnknownTypeRef->GetCaption(i), name)) continue;
                    declaredType->AddRef(FUnknownTypeRef->GetLocation(i), TKindSet{kfRead}, FContext.get());
                    FUnknownTypeRef->Delete(i);
                    break;
                }
            }
            return true;
        }
        case sDispInterface:
        case sInterface: {
            if (Declared == nullptr)
                SyntaxError(ctx.CurrKeyword() == sInterface ? syntax_error::InterfaceNeedsDeclaration
                                                            : syntax_error::DispInterfaceNeedsDeclaration);
            const bool disp = ctx.CurrKeyword() == sDispInterface;
            if (declaredType != nullptr)
                ParseInterfaceType(declaredType, disp);
            else
                SkipStructuredType();
            return true;
        }
        case sFile:
            ParseFileType();
            return true;
        case sFunction:
        case sProcedure:
            ParseProceduralType(ctx.CurrKeyword() == sFunction);
            return true;
        case sObject:
            if (Declared == nullptr) SyntaxError(syntax_error::ObjectNeedsDeclaration);
            if (IsDotNetTarget(FRun)) SyntaxError(syntax_error::ObjectOnDotNet);
            if (declaredType != nullptr)
                ParseObjectType(declaredType);
            else
                SkipStructuredType();
            return true;
        case sPacked:
            return false;
        case sRecord:
            if (declaredType != nullptr) {
                ParseRecordBody(declaredType);
            } else {
                TPascalType* anonymous =
                    FObjectHandler->AddType("@T" + ctx.GetNextTypeNumber(), nullptr, ctx.Location());
                anonymous->SetPasTypeKind(ktRecord);
                SetPendingType(anonymous);
                // The fields of the body take the pending names over: those
                // declared of the record run to its end, kept aside.
                std::vector<TAbsElement*> holders;
                ForEachPending(ctx.PendingIds(), [&](TAbsElement* e) { holders.push_back(e); });
                ParseRecordBody(anonymous);
                for (TAbsElement* e : holders) e->SetDeclarationEndsLine(Location().Line);
                Result = anonymous;
            }
            return true;
        case sSet:
            ParseSetType(Declared);
            return true;
        case sString:
            Result = ParseStringType(KeepPendingForString);
            return true;
        case sType: {
            TToken next = toNone;
            TCodeKind nextKind = sNone;
            FStatementBuf->PeekNextKeywordToken(next, nextKind);
            if (nextKind != sOf) return false;
            GetNextToken();
            ParseTypeOfClause();
            return true;
        }
        default:
            return true;
        }
    }

    if (token == toSymbol) {
        const std::string word = ctx.CurrTokenString();
        if (ctx.CurrIsWord("reference") && AtLeast(TCompilerVersion::D2009Win)) {
            TToken next = toNone;
            if (SameTextAscii(FStatementBuf->PeekNext(next), "to")) {
                GetNextToken();
                return false;
            }
        }
        // After "^" an unknown name is a type declared later in the section,
        // not a placeholder.
        TAbsElement* found = ParseTypeOfUnitWithoutSource();
        if (found != nullptr) {
            GetNextToken();
        } else {
            const TIdKinds kinds = PointerFlag ? TIdKinds{} : TIdKinds{ikType};
            found = ParseDesignator(kinds, nullptr, nullptr, -1, nullptr, false);
        }
        Result = found != nullptr && (found->IsExactlyType() || found->IsExactlyConstant()) ? found : nullptr;
        // PContext = ^TContext in a class's type section: a type nested in
        // another class (its own TContext) is not the one meant; the one
        // declared next in this section is.
        if (PointerFlag && Result != nullptr && Result->IsExactlyType() && !NestedTypeInScope(static_cast<TPascalType*>(Result), ctx.CurrClassRecordType()))
            Result = nullptr;
        if (PointerFlag && Result == nullptr) FUnknownPointerTypes->AddObject(word, Declared);
        if (ctx.CurrKeyword() == sString) {
            Result = ParseStringType(KeepPendingForString);
            return true;
        }
        if (ctx.CurrToken() == toLeftChevron) {
            TAbsBaseElement* generic = Result != nullptr ? static_cast<TAbsBaseElement*>(Result) : nullptr;
            ParseGenericArgs(generic);
            Result = generic;
            GetNextToken();
            ctx.SetReadNextToken(false);
        }
        if (ctx.CurrToken() == toLeftPar) {
            ParseExpression(1, nullptr, -1, nullptr, false);
            GetNextToken();
        }
        if (Result != nullptr && Result->IsExactlyType()) SetPendingType(static_cast<TPascalType*>(Result));
        const TToken now = ctx.CurrToken();
        if (now == toDiv || now == toMultiply || now == toPlus || now == toMinus) return false;
        if (now == toRightChevron) GetNextToken();
        ParseHintDirectives(nullptr);
        ctx.SetReadNextToken(false);
        return true;
    }

    switch (token) {
    case toLeftPar:
        ParseEnumeratedType(Declared, InSetOf);
        ctx.SetReadNextToken(false);
        return true;
    case toCaret:
        SetPendingTypeKind(ktPointer);
        PointerFlag = true;
        return false;
    case toComma:
        return true;
    case toDiv:
    case toMultiply:
    case toRightChevron:
        return false;
    case toLeftChevron: {
        TAbsBaseElement* generic = Result != nullptr && Result->IsAbsBaseElement()
                                       ? static_cast<TAbsBaseElement*>(Result)
                                       : nullptr;
        ParseGenericArgs(generic);
        Result = generic;
        return true;
    }
    default:
        SyntaxError(syntax_error::BadTokenInTypeDenoter);
        return false;  // not reached
    }
}

void TCodeParser::ParseSetType(TAbsElement* Declared) {
    // The type the run made for a set written in a field's or variable's
    // declaration (Skip: set of TKind) waits with the names for its kind and
    // element type, as a declared set type does.
    // (An enumeration written there gives the set its kind itself.)
    SetPendingTypeKind(ktSet);
    ExpectKeyword(sOf);
    const IVirList& pending = FContext->PendingIds();
    TToken next = toNone;
    FStatementBuf->PeekNext(next);
    const bool direct = Declared != nullptr && Declared->IsExactlyType() && pending && next != toLeftPar &&
                        pending->IndexOf(Declared) < 0;
    if (direct) {
        pending->Add(Declared);
        static_cast<TAbsTypedElement*>(Declared)->SetPasTypeKind(ktSet);
    }
    ParseTypeDenoter(Declared, false, true);
    if (direct)
        if (const std::int64_t at = pending->IndexOf(Declared); at >= 0) pending->Delete(at);
}

TAbsElement* TCodeParser::ParseStringType(bool KeepPending) {
    TParserContext& ctx = *FContext;
    TPascalType* result = TargetStringType(FRun);
    auto finish = [&]() -> TAbsElement* {
        ctx.SetReadNextToken(false);
        if (!KeepPending) SetPendingType(result);
        return result;
    };
    for (;;) {
        GetNextToken();
        switch (ctx.CurrToken()) {
        case toEndOfFile:
            SyntaxError(syntax_error::EofInStringType);
            break;  // not reached
        case toSymbol:
            if (ctx.CurrKeyword() != sOf) {
                const TCodeKind kind = ctx.CurrDirective();
                if (kind == sAbsolute) {
                    if (!KeepPending) SetPendingType(result);
                    ParseAbsoluteClause();
                    ctx.SetReadNextToken(false);
                    return result;
                }
                if (kind != sIndex && kind != sRead && kind != sWrite) ParseHintDirectives(nullptr);
            }
            return finish();
        case toInteger:
        case toRightChevron:
            break;
        case toEquals:
        case toRightPar:
        case toRightBrack:
        case toSemicolon:
            return finish();
        case toLeftBrack:
            result = TargetShortStringType(FRun);
            ParseExpression(2, nullptr, -1, nullptr, false);
            break;
        case toAssignment:
            if (!AtLeast(TCompilerVersion::D103Win32)) SyntaxError(syntax_error::StringTypeToken);
            if (!KeepPending) SetPendingType(result);
            ParseExpression(0, nullptr, -1, nullptr, false);
            ctx.SetReadNextToken(false);
            return result;
        default:
            SyntaxError(syntax_error::StringTypeToken);
        }
    }
}

void TCodeParser::ParseTypeOfClause() {
    TParserContext& ctx = *FContext;
    GetNextToken();
    if (ctx.CurrToken() != toSymbol) SyntaxError(syntax_error::TypeOfToken);
    if (ctx.CurrKeyword() == sInterface) {
        ExpectSemicolon();
        ctx.SetReadNextToken(false);
        return;
    }
    if (IsKeywordExceptAsInIsOn(ctx.CurrKeyword())) SyntaxError(syntax_error::TypeOfReservedWord);
    ParseDesignator(TIdKinds{ikType}, nullptr, nullptr, -1, nullptr, false);
    ctx.SetReadNextToken(false);
}

TPascalType* TCodeParser::ParseParameterType() {
    TParserContext& ctx = *FContext;
    GetNextToken();
    if (ctx.CurrToken() != toSymbol) SyntaxError(syntax_error::ParameterTypeNoWord);
    switch (ctx.CurrKeyword()) {
    case sNone: case sAs: case sIn: case sIs: case sOn: {
        FOpenProcTypeUse.Type = nullptr;
        FLastWrittenUse = {};
        // What the type leaves to select from (TTree<string>) ends with it:
        // the next parameter's type is the scope's (B: TNode).
        const int steers = ctx.SteerStack().Count();
        TAbsElement* found = ParseHeadingTypeName();
        if (ctx.SteerStack().Count() > steers) ctx.PopSteersTo(steers);
        if (found == nullptr || !found->IsExactlyType()) return nullptr;
        SetPendingType(static_cast<TPascalType*>(found));
        ForEachPending(ctx.PendingIds(), [&](TAbsElement* e) {
            if (e->IsExactlyParameter() && static_cast<TPascalParameter*>(e)->SubProgOwner() != nullptr)
                KeepWrittenTypeUse(e, found);
        });
        FLastWrittenUse = {};
        if (found == FOpenProcTypeUse.Type)
            ForEachPending(ctx.PendingIds(), [&](TAbsElement* e) {
                // A routine's own parameters; not those an implementation's
                // heading reads only to match its declaration.
                if (e->IsExactlyParameter() && static_cast<TPascalParameter*>(e)->SubProgOwner() != nullptr)
                    FRun.OpenProcTypeArgs[e] = FOpenProcTypeUse.Args;
            });
        FOpenProcTypeUse.Type = nullptr;
        return static_cast<TPascalType*>(found);
    }
    case sArray:
        ParseArrayType(true);
        return nullptr;
    case sFile:
        ParseFileType();
        return nullptr;
    case sString: {
        TAbsElement* found = ParseStringType(false);
        return found != nullptr && found->IsExactlyType() ? static_cast<TPascalType*>(found) : nullptr;
    }
    default:
        SyntaxError(syntax_error::ParameterTypeReservedWord);
    }
    return nullptr;
}

void TCodeParser::ParseResultType(TAbsSubprog* Routine) {
    TParserContext& ctx = *FContext;
    ctx.PushMinorDeclType(dtTypeDenoter);
    TPascalVariable* resultVar = nullptr;
    if (Routine != nullptr && Routine->IsAnyFunction()) {
        resultVar = static_cast<TPascalFunction*>(static_cast<TAbsElement*>(Routine))->ResultVar();
        if (resultVar != nullptr && resultVar->PasType() != nullptr) resultVar = nullptr;
    }
    FSymbolFinder->PushPendingLocalSymbols();
    FLastWrittenUse = {};
    GetNextToken();
    if (ctx.CurrToken() != toSymbol) SyntaxError(syntax_error::ResultTypeNoWord);
    TAbsElement* found = nullptr;
    if (ctx.CurrKeyword() == sString) {
        // The word names a type as much as Integer does: the result is of
        // the run's string type, as a variable declared with it.
        TAbsElement* type = ParseStringType(true);
        if (resultVar != nullptr && type != nullptr && type->IsExactlyType()) {
            auto* typ = static_cast<TPascalType*>(type);
            resultVar->SetPasType(typ);
            resultVar->SetPasTypeKind(typ->PasTypeKind());
            resultVar->SetBaseType(typ->BaseType());
            resultVar->SetBaseTypeKind(typ->BaseTypeKind());
        } else if (resultVar != nullptr) {
            resultVar->SetPasTypeKind(TargetStringKind(FRun));
        }
    } else if (IsKeywordExceptAsInIsOn(ctx.CurrKeyword())) {
        SyntaxError(syntax_error::ResultTypeReservedWord);
    } else {
        found = ParseHeadingTypeName();
        if (resultVar != nullptr && found != nullptr && found->IsExactlyType()) {
            auto* typ = static_cast<TPascalType*>(found);
            resultVar->SetPasType(typ);
            resultVar->SetPasTypeKind(typ->PasTypeKind());
            // As for a variable of the type: Result[0].Id selects from the element.
            resultVar->SetBaseType(typ->BaseType());
            resultVar->SetBaseTypeKind(typ->BaseTypeKind());
        }
    }
    if (ctx.ReadNextToken()) GetNextToken();
    if (ctx.CurrToken() == toLeftChevron) {
        TAbsBaseElement* generic = found != nullptr && found->IsExactlyType() ? static_cast<TPascalType*>(found)
                                                                              : nullptr;
        ParseGenericArgs(generic);
    } else {
        ctx.SetReadNextToken(false);
    }
    if (Routine != nullptr && Routine->IsAnyFunction())
        KeepWrittenTypeUse(Routine, static_cast<TPascalFunction*>(static_cast<TAbsElement*>(Routine))->ResultType());
    FLastWrittenUse = {};
    ctx.PopMinorDeclType(dtTypeDenoter);
}

void TCodeParser::MarkSubrangeType(TAbsElement* Declared, bool InSetOf, TPascalKindOfType Host) {
    // A type declared as a subrange (TLevel = 0..9) is of that kind, not of
    // an unknown one; so are the names declared of a subrange written in
    // their declaration (Level: 0..9). What a set's or an array's bounds are
    // stays theirs. The kind of its first bound is its host's, kept as its
    // base kind: what an overload takes it as (1..99 an Integer).
    if (InSetOf) return;
    if (Host == ktSubRange) Host = ktUnknown;
    const auto mark = [Host](TAbsTypedElement* t) {
        if (t->PasTypeKind() != ktUnknown || t->PasType() != nullptr) return;
        t->SetPasTypeKind(ktSubRange);
        t->SetBaseTypeKind(Host);
    };
    if (Declared == nullptr) {
        ForEachPending(FContext->PendingIds(), [&](TAbsElement* e) {
            if (e->IsTyped()) mark(static_cast<TAbsTypedElement*>(e));
        });
        return;
    }
    if (Declared->IsExactlyType()) mark(static_cast<TPascalType*>(Declared));
}

void TCodeParser::SetPendingTypeKind(TPascalKindOfType Kind) {
    ForEachPending(FContext->PendingIds(), [&](TAbsElement* e) {
        if (!e->IsTyped()) return;
        auto* t = static_cast<TAbsTypedElement*>(e);
        const bool typeDeclared = t->PasType() == nullptr || t->PasType()->Declared();
        if (t->PasTypeKind() == ktUnknown && typeDeclared)
            t->SetPasTypeKind(Kind);
        else if (IsBaseKindKind(t->PasTypeKind()))
            t->SetBaseTypeKind(Kind);
    });
}

void TCodeParser::SetPendingType(TPascalType* Typ) {
    if (Typ == nullptr) return;
    ForEachPending(FContext->PendingIds(), [&](TAbsElement* e) {
        if (!e->IsTyped()) return;
        auto* t = static_cast<TAbsTypedElement*>(e);
        if (IsBaseTypeKind(t->PasTypeKind())) {
            t->SetBaseType(Typ);
            t->SetBaseTypeKind(Typ->PasTypeKind());
        } else if (t->PasType() == nullptr && t->PasTypeKind() == ktUnknown) {
            t->SetPasType(Typ);
            t->SetPasTypeKind(Typ->PasTypeKind());
            // An alias of a class or interface has the ancestry of the type it
            // renames, not that of a new class (the root type): its members
            // are looked up along the same chain.
            if (t->IsExactlyType() && (Typ->PasTypeKind() == ktClass || Typ->IsIntfOrDIntfType()) &&
                Typ->Owner() != t)
                static_cast<TPascalType*>(t)->SetOwner(Typ->Owner());
            t->SetBaseType(Typ->BaseType());
            t->SetBaseTypeKind(Typ->BaseTypeKind());
            if (t->IsExactlyType()) static_cast<TPascalType*>(t)->SetDefaultProperty(Typ->DefaultProperty());
        }
    });
    if (Typ->ModuleIndex() != FModIndex && !Typ->PreDefined() && FContext->InMinorDeclType(dtTypeDeclaration) &&
        !FPostponedTypes.Holds(Typ))
        FPostponedTypes.Add(Typ);
    if (FPendingInlineVar != nullptr && FPendingInlineVar->NumRefs() == 0 && FSymbolIsAssigned) {
        FRefRegistrator->AddSetRef(Location(), FPendingInlineVar, FPendingInlineVar->Name(), TKindSet{});
        FSymbolIsAssigned = false;
    }
}

void TCodeParser::SetPendingVarsDirectType(TPascalType* Typ) {
    if (Typ == nullptr) return;
    ForEachPending(FContext->PendingIds(), [&](TAbsElement* e) {
        if (!e->IsTyped()) return;
        auto* t = static_cast<TAbsTypedElement*>(e);
        t->SetPasType(Typ);
        t->SetPasTypeKind(Typ->PasTypeKind());
        t->SetBaseType(Typ->BaseType());
        t->SetBaseTypeKind(Typ->BaseTypeKind());
    });
}

}  // namespace orl
