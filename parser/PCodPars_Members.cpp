// Member routine headings of classes, records, objects, interfaces and
// dispinterfaces: method resolution clauses, the heading proper and the
// member directive table with its owner and target conditions.

#include "foundation/AsciiCase.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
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

// Another method of Routine's name declared in Owner itself, or null.
TAbsSubprog* OwnMethodOfName(const TPascalType& Owner, const TAbsSubprog* Routine) {
    for (const TMembers* members : {&Owner.Members(), &Owner.ClassMembers()})
        for (TAbsBaseElement* member : members->Items())
            if (member != Routine && member != nullptr && member->NameKey() == Routine->NameKey() &&
                member->IsSubprog() && member->Owner() == &Owner)
                return static_cast<TAbsSubprog*>(member);
    return nullptr;
}

}  // namespace

bool TCodeParser::ParseMethodResolution(TPascalIdKind Kind, TPascalType* Owner, const std::string& IntfName) {
    TParserContext& ctx = *FContext;
    if (ctx.CurrToken() != toDot) return false;
    if (Owner == nullptr || !Owner->HasInterface() || (Kind != ikClassFunc && Kind != ikClassProc))
        SyntaxError(syntax_error::ResolutionNotAllowed);
    ExpectSimpleIdentifier();
    const std::string intfMethod = ctx.CurrTokenString();
    ExpectToken(toEquals);
    ExpectSimpleIdentifier();
    const std::string implementing = ctx.CurrTokenString();
    ExpectSemicolon();

    TPascalType* intf = nullptr;
    for (TPascalType* candidate : Owner->Interfaces())
        if (candidate != nullptr && SameTextAscii(PlainTypeName(candidate->Name()), PlainTypeName(IntfName))) {
            intf = candidate;
            break;
        }
    if (intf != nullptr) {
        const TIdentifierLists& ids = FRun.AllIds();
        const TIdList& list = Kind == ikClassFunc ? *ids.StrucFuncsList : *ids.StrucProcsList;
        for (int i = 0; i < list.NumItems(); ++i) {
            auto* method = ElemCast<TAbsSubprog>(list.Item(i));
            if (method == nullptr || method->Owner() != intf || !SameTextAscii(method->Name(), intfMethod)) continue;
            FMethodResolutions->AddObject(implementing, method);
            break;
        }
    }
    ctx.SetReadNextToken(true);
    return true;
}

void TCodeParser::ParseMethodHeading(TPascalIdKind Kind, TPascalType* Owner) {
    TParserContext& ctx = *FContext;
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
            if (!IsMemberDirective(GetKeywordKind(ctx.Run(), ctx.CurrTokenString()))) {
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
    const TPascalKindOfType owner = Owner != nullptr ? Owner->PasTypeKind() : ktUnknown;
    const bool structured = owner == ktClass || owner == ktOldObject || owner == ktRecord;
    const bool isCtorDtor = Kind == ikClassConstructor || Kind == ikClassDestructor || Kind == ikRecordConstructor ||
                            Kind == ikRecordDestructor;
    const bool automated = FStructScope == efAutomated_Member;
    const bool notCDA = !isCtorDtor && !automated;
    auto require = [this](bool Condition, int Error) {
        if (!Condition) SyntaxError(Error);
    };
    auto optionalFinal = [&] {
        TToken next = toNone;
        if (AtLeast(TCompilerVersion::D8NET) && SameTextAscii(FStatementBuf->PeekNext(next), "final") &&
            next == toSymbol) {
            GetNextToken();
            AddDirective(Routine, pdFinal);
            ExpectSemicolon();
        }
    };
    // Directives on the lines after the heading (inline; deprecated;) are
    // part of the declaration.
    auto extendToDirective = [&] { ExtendDeclarationToHere(Routine); };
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
            extendToDirective();
            GetNextToken();
            continue;
        }
        TCodeKind kind = ctx.CurrKeyword() == sLibrary ? sLibrary : sNone;
        if (IsKeywordExceptAsInIsOn(ctx.CurrKeyword()) && kind == sNone) return;
        if (kind == sNone) kind = GetKeywordKind(ctx.Run(), ctx.CurrTokenString());
        if (!IsMemberDirective(kind)) return;
        bool expectSemicolon = true;
        switch (kind) {
        case sAbstract:
            require(structured, syntax_error::AbstractOutsideStructure);
            require(Routine->HasDirective(pdVirtual) || Routine->HasDirective(pdDynamic) ||
                        Routine->HasDirective(pdOverride),
                    syntax_error::AbstractWithoutVirtual);
            AddDirective(Routine, pdAbstractMethod);
            break;
        case sCdecl:
            require(owner != ktDispInterface, syntax_error::CdeclInDispInterface);
            require(notCDA, syntax_error::CdeclNotAllowedHere);
            AddDirective(Routine, pdCdecl);
            break;
        case sDeprecated: {
            AddDirective(Routine, pdDeprecated);
            TToken next = toNone;
            FStatementBuf->PeekNext(next);
            if (next == toAnsiString || next == toUnicodeString) GetNextToken();
            break;
        }
        case sDispId:
        case sMessage:
            if (kind == sDispId) {
                require(owner == ktInterface || owner == ktDispInterface, syntax_error::DispIdOutsideInterface);
                AddDirective(Routine, pdDispid);
            } else {
                require(owner != ktDispInterface, syntax_error::MessageInDispInterface);
                AddDirective(Routine, pdMessage);
            }
            ParseConstExpression(nullptr, nullptr, false, false, true);
            expectSemicolon = false;
            break;
        case sDynamic:
            require(owner == ktClass, syntax_error::DynamicOutsideClass);
            require(!automated, syntax_error::DynamicInAutomated);
            AddDirective(Routine, pdDynamic);
            break;
        case sExperimental:
            AddDirective(Routine, pdExperimental);
            break;
        case sExport:
            AddDirective(Routine, pdExport);
            break;
        case sFinal:
            AddDirective(Routine, pdFinal);
            break;
        case sLibrary:
            AddDirective(Routine, pdLibrary);
            break;
        case sLocal:
            require(ctx.CurrScope() != efInterfaced_Scope, syntax_error::LocalMethodInInterface);
            AddDirective(Routine, pdLocal);
            break;
        case sNoReturn:
        case sUnsafe:
            // Newer targets know the word; older ones pass it alone.
            if (!AtLeast(kind == sNoReturn ? TCompilerVersion::D13Win32 : TCompilerVersion::D8NET))
                expectSemicolon = false;
            break;
        case sOverload:
            require(owner != ktDispInterface, syntax_error::OverloadInDispInterface);
            if (!FOverloadIndex.Contains(FOverloaded->L(), Routine)) FOverloaded->Add(Routine);
            AddDirective(Routine, pdOverload);
            break;
        case sOverride: {
            require(structured, syntax_error::OverrideOutsideStructure);
            AddDirective(Routine, pdOverride);
            // Overrides need not repeat "overload": two of one name in a class
            // (Seek(Longint; Word) and Seek(Int64; TSeekOrigin)) override
            // overloads, whether the ancestor's unit is known or not.
            TAbsSubprog* sibling = Owner != nullptr ? OwnMethodOfName(*Owner, Routine) : nullptr;
            if (sibling != nullptr || Routine->IsOverriddenOverloaded(FRun.AllIds())) {
                for (TAbsSubprog* overload : {sibling, Routine}) {
                    if (overload == nullptr) continue;
                    if (!FOverloadIndex.Contains(FOverloaded->L(), overload)) FOverloaded->Add(overload);
                    if (!overload->IsOverloaded()) AddDirective(overload, pdOverload);
                }
            }
            ExpectSemicolon();
            optionalFinal();
            expectSemicolon = false;
            break;
        }
        case sPascal:
            require(owner != ktDispInterface, syntax_error::PascalInDispInterface);
            require(notCDA, syntax_error::PascalNotAllowedHere);
            AddDirective(Routine, pdPascal);
            break;
        case sPlatform:
            AddDirective(Routine, pdPlatform);
            break;
        case sRegister:
            require(owner != ktDispInterface, syntax_error::RegisterInDispInterface);
            AddDirective(Routine, pdRegister);
            break;
        case sReintroduce:
            require(structured, syntax_error::ReintroduceOutsideStructure);
            require(!Routine->IsVirtual(), syntax_error::ReintroduceAfterVirtual);
            AddDirective(Routine, pdReintroduce);
            break;
        case sSafecall:
            require(owner != ktDispInterface, syntax_error::SafecallInDispInterface);
            require(notCDA, syntax_error::SafecallNotAllowedHere);
            AddDirective(Routine, pdSafecall);
            break;
        case sStatic:
            AddDirective(Routine, pdStatic);
            break;
        case sStdcall:
            require(owner != ktDispInterface, syntax_error::StdcallInDispInterface);
            require(notCDA, syntax_error::StdcallNotAllowedHere);
            AddDirective(Routine, pdStdcall);
            break;
        case sVarArgs:
            AddDirective(Routine, pdVarargs);
            break;
        case sVirtual:
            require(structured, syntax_error::VirtualOutsideStructure);
            AddDirective(Routine, pdVirtual);
            if (owner == ktClass) {
                ExpectSemicolon();
                optionalFinal();
            } else {
                // Objects and records may give the virtual method index.
                ParseConstExpression(nullptr, nullptr, false, false, true);
            }
            expectSemicolon = false;
            break;
        default:
            break;
        }
        if (expectSemicolon) ExpectSemicolon();
        extendToDirective();
        GetNextToken();
    }
}

}  // namespace orl
