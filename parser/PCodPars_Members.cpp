// Member routine headings of classes, records, objects, interfaces and
// dispinterfaces: method resolution clauses, the heading proper and the
// loop over its directives (each applied by the one directive table,
// PCodPars_Directives.cpp, with the owner's conditions).

#include "foundation/AsciiCase.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PInterfaceCalls.h"
#include "model/PUtilCla.h"
#include "parser/PCodPars.h"
#include "parser/PTargetSets.h"
#include "source/PKeyword.h"

namespace orl {

namespace {

bool IsFunctionKind(TPascalIdKind Kind) {
    switch (Kind) {
    case ikClassFunc: case ikClassOperator: case ikDispInterfaceFunc: case ikInterfaceFunc: case ikOperator:
    case ikRecordFunc: case ikRecordOperator:
        return true;
    default:
        return false;
    }
}

bool IsMemberDirective(TCodeKind Kind) {
    switch (Kind) {
    case sAbstract: case sCdecl: case sDeprecated: case sDispId: case sDynamic: case sExperimental: case sExport:
    case sFinal: case sLibrary: case sLocal: case sMessage: case sNoReturn: case sOverload: case sOverride:
    case sPascal: case sPlatform: case sRegister: case sReintroduce: case sSafecall: case sStatic: case sStdcall:
    case sUnsafe: case sVarArgs: case sVirtual:
        return true;
    default:
        return false;
    }
}

// The name of a type without its generic part: IList<T> and IList<1> are IList.
std::string_view PlainTypeName(std::string_view Name) { return Name.substr(0, Name.find('<')); }

// A class constructor or destructor, which the program runs and no code
// calls: it shares its name with an instance one without overloading it.
bool IsRunByTheProgram(const TAbsBaseElement& Routine) {
    return Routine.IsClassMethod() && (Routine.IsExactlyConstructor() || Routine.IsExactlyDestructor());
}

// Another method of Routine's name declared in Owner itself that could
// overload it, or null.
TAbsSubprog* OwnMethodOfName(const TPascalType& Owner, const TAbsSubprog* Routine) {
    if (IsRunByTheProgram(*Routine)) return nullptr;
    for (const TMembers* members : {&Owner.Members(), &Owner.ClassMembers()})
        for (TAbsBaseElement* member : members->Items())
            if (member != Routine && member != nullptr && member->NameKey() == Routine->NameKey() &&
                member->IsSubprog() && member->Owner() == &Owner && !IsRunByTheProgram(*member))
                return static_cast<TAbsSubprog*>(member);
    return nullptr;
}

}  // namespace

bool TCodeParser::ParseMethodResolution(TPascalIdKind Kind, TPascalType* Owner, const std::string& IntfName) {
    TParserContext& ctx = *FContext;
    if (ctx.CurrToken() != toDot) return false;
    if (Owner == nullptr || !Owner->HasInterface() || (Kind != ikClassFunc && Kind != ikClassProc))
        SyntaxError(syntax_error::ResolutionNotAllowed);
    // Each name of the clause is a reference where it stands: the interface
    // (the name before the dot), its method, and the method implementing it.
    TPascalType* intf = nullptr;
    for (TPascalType* candidate : Owner->Interfaces())
        if (candidate != nullptr && SameTextAscii(PlainTypeName(candidate->Name()), PlainTypeName(IntfName))) {
            intf = candidate;
            break;
        }
    if (intf != nullptr) FRefRegistrator->AddPlainRead(Location(), intf, false, false);
    ExpectSimpleIdentifier();
    const std::string intfMethod = ctx.CurrTokenString();
    TAbsSubprog* method = nullptr;
    if (intf != nullptr) {
        const TIdentifierLists& ids = FRun.AllIds();
        const TIdList& list = Kind == ikClassFunc ? *ids.StrucFuncsList : *ids.StrucProcsList;
        if (const int at = FirstOwnedRoutineNamed(list, intf, intfMethod); at >= 0)
            method = static_cast<TAbsSubprog*>(list.Item(at));
    }
    if (method != nullptr) {
        FRefRegistrator->AddPlainRead(Location(), method, false, false);
        NoteResolutionClause(FRun, method, ctx.NamePlace(ctx.CurrStringKey(), Location()).Loc);
    }
    ExpectToken(toEquals);
    ExpectSimpleIdentifier();
    const std::string implementing = ctx.CurrTokenString();
    const TNamePlace implementingPlace = ctx.NamePlace(ctx.CurrStringKey(), Location());
    ExpectSemicolon();
    if (method != nullptr) {
        FMethodResolutions.push_back({method, implementing, implementingPlace});
    }
    ctx.SetReadNextToken(true);
    return true;
}

void TCodeParser::ParseMethodHeading(TPascalIdKind Kind, TPascalType* Owner) {
    TParserContext& ctx = *FContext;
    // As a property's: what an earlier member's types left to select from
    // (a result TTree<Integer>) qualifies none of this heading's names.
    ctx.ClearSteerStack(true);
    ClearPendingIds();
    ExpectSimpleIdentifier();
    std::string name = ctx.CurrTokenString();
    const std::string writtenName = name;
    const TLoc loc = Location();
    GetNextToken();
    if (ctx.CurrToken() == toLeftChevron) {
        name += "<>";
        int idx = 0;
        // IList<T>.Add = DoAdd: the generic part belongs to the interface name.
        if (ctx.HasDotAfterGenerics(idx)) {
            ctx.MoveTo(idx);
            GetNextToken();
        }
    }
    if (ParseMethodResolution(Kind, Owner, writtenName)) return;

    const TPascalKindOfType ownerKind = Owner != nullptr ? Owner->PasTypeKind() : ktUnknown;
    const bool ownerIsInterface = ownerKind == ktInterface || ownerKind == ktDispInterface;
    TAbsSubprog* routine = nullptr;
    switch (Kind) {
    case ikClassConstructor:
    case ikRecordConstructor: {
        auto* ctor = FObjectHandler->AddConstructor(name, loc, FStructScope);
        if (ctor->ResultVar() != nullptr) ctor->ResultVar()->SetPasType(Owner);
        routine = ctor;
        break;
    }
    case ikClassDestructor:
    case ikRecordDestructor:
        routine = FObjectHandler->AddDestructor(name, loc, FStructScope);
        break;
    case ikClassOperator:
    case ikRecordOperator:
        routine = FObjectHandler->AddStrucOperator(name, loc, FStructScope, Owner, FOverloaded);
        break;
    case ikClassFunc:
    case ikDispInterfaceFunc:
    case ikInterfaceFunc:
    case ikRecordFunc:
        routine = FObjectHandler->AddStrucFunction(name, loc, FStructScope, ownerIsInterface);
        break;
    default:
        routine = FObjectHandler->AddStrucProcedure(name, loc, FStructScope);
        break;
    }
    if (Owner != nullptr) routine->SetOwner(Owner);
    // The method's type parameters hide types of their names in its heading
    // only (Make<TItem>(A: TItem): TItem with a class TItem).
    const int paramNamesBefore = FGenericParamNamesPushed;

    bool toDirectives = false;
    bool ended = false;
    while (!toDirectives && !ended) {
        ctx.SetReadNextToken(true);
        const TToken token = ctx.CurrToken();
        if (token == toEndOfFile) {
            ended = true;
            break;
        }
        if (token == toColon) {
            if (!IsFunctionKind(Kind)) SyntaxError(syntax_error::ResultOnProcedure);
            ParseResultType(routine);
        } else if (token == toLeftPar) {
            ParseParameterList(routine, false);
        } else if (token == toLeftChevron) {
            ParseGenericParams(routine, true);
        } else if (token == toSemicolon) {
            // A result type on a line of its own is part of the declaration.
            ExtendDeclarationToHere(routine);
            toDirectives = true;
            break;
        } else if (token == toSymbol && IsKeywordExceptAsInIsOn(ctx.CurrKeyword())) {
            SyntaxError(syntax_error::ReservedInHeading);
        } else if (token == toSymbol) {
            // A directive before the semicolon; any other name starts the next member.
            if (!IsMemberDirective(ctx.CurrDirective())) {
                ended = true;
                break;
            }
            ParseMemberDirectives(routine, Kind, Owner);
            ended = true;
            break;
        } else {
            SyntaxError(syntax_error::BadTokenInHeading);
        }
        if (ctx.ReadNextToken()) GetNextToken();
    }
    if (FGenericParamNamesPushed > paramNamesBefore) {
        FSymbolFinder->PopLocalSymbols(FGenericParamNamesPushed - paramNamesBefore);
        FGenericParamNamesPushed = paramNamesBefore;
    }
    if (toDirectives) {
        GetNextToken();
        ParseMemberDirectives(routine, Kind, Owner);
    }
    ctx.SetReadNextToken(false);

    if (Owner != nullptr && Owner->HasInterface()) {
        TAbsSubprog* implemented = FindImplementedInterfaceMethod(Run().AllIds(), routine, Owner);
        if (auto* proc = ElemCast<TPascalStrucProcedure>(routine))
            proc->SetImplInterfaceProcedure(ElemCast<TPascalStrucProcedure>(implemented));
        else if (auto* func = ElemCast<TPascalStrucFunction>(routine))
            func->SetImplInterfaceFunction(ElemCast<TPascalStrucFunction>(implemented));
    }
}

// The directives of a member heading, from the current token on; returns
// with the first token after them current.
void TCodeParser::ParseMemberDirectives(TAbsSubprog* Routine, TPascalIdKind Kind, TPascalType* Owner) {
    TParserContext& ctx = *FContext;
    TMemberDirectiveSite site;
    site.Owner = Owner;
    site.OwnerKind = Owner != nullptr ? Owner->PasTypeKind() : ktUnknown;
    site.Structured = site.OwnerKind == ktClass || site.OwnerKind == ktOldObject || site.OwnerKind == ktRecord;
    const bool isCtorDtor = Kind == ikClassConstructor || Kind == ikClassDestructor || Kind == ikRecordConstructor ||
                            Kind == ikRecordDestructor;
    site.Automated = FStructScope == efAutomated_Member;
    site.NotCtorDtorOrAutomated = !isCtorDtor && !site.Automated;
    for (;;) {
        const TToken token = ctx.CurrToken();
        if (token == toLeftBrack) {
            ParseAttribute();
            GetNextToken();
            continue;
        }
        if (token != toSymbol) SyntaxError(syntax_error::BadTokenAmongDirectives);
        if (ctx.CurrKeyword() == sInline) {
            if (!AtLeast(TCompilerVersion::D2005Win)) SyntaxError(syntax_error::InlineTooEarlyInMethodHeading);
            AddDirective(Routine, pdNewInline);
            ExpectSemicolon();
            ExtendDeclarationToHere(Routine);
            GetNextToken();
            continue;
        }
        TCodeKind kind = ctx.CurrKeyword() == sLibrary ? sLibrary : sNone;
        if (IsKeywordExceptAsInIsOn(ctx.CurrKeyword()) && kind == sNone) return;
        if (kind == sNone) kind = ctx.CurrDirective();
        if (!IsMemberDirective(kind)) return;
        if (ApplyRoutineDirective(Routine, kind, &site) != TDirectiveOutcome::Unterminated) ExpectSemicolon();
        // Directives on the lines after the heading (inline; deprecated;)
        // are part of the declaration.
        ExtendDeclarationToHere(Routine);
        GetNextToken();
    }
}

void TCodeParser::ReadFinalAfterBinding(TAbsSubprog* Routine) {
    TToken next = toNone;
    if (AtLeast(TCompilerVersion::D8NET) && SameTextAscii(FStatementBuf->PeekNext(next), "final") &&
        next == toSymbol) {
        GetNextToken();
        AddDirective(Routine, pdFinal);
        ExpectSemicolon();
    }
}

void TCodeParser::ApplyOverride(TAbsSubprog* Routine, const TMemberDirectiveSite& Member) {
    if (!Member.Structured) SyntaxError(syntax_error::OverrideOutsideStructure);
    AddDirective(Routine, pdOverride);
    // Overrides need not repeat "overload": two of one name in a class
    // (Seek(Longint; Word) and Seek(Int64; TSeekOrigin)) override
    // overloads, whether the ancestor's unit is known or not.
    TAbsSubprog* sibling = Member.Owner != nullptr ? OwnMethodOfName(*Member.Owner, Routine) : nullptr;
    if (sibling != nullptr || Routine->IsOverriddenOverloaded(FRun.AllIds())) {
        for (TAbsSubprog* overload : {sibling, Routine}) {
            if (overload == nullptr) continue;
            if (!FOverloadIndex.Contains(FOverloaded->L(), overload)) FOverloaded->Add(overload);
            if (!overload->IsOverloaded()) AddDirective(overload, pdOverload);
        }
    }
    ExpectSemicolon();
    ReadFinalAfterBinding(Routine);
}

}  // namespace orl
