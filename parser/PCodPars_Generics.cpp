// Generic parameter lists of declarations and generic argument lists of
// uses, with the instances the uses make.

#include "foundation/AsciiCase.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PObjPool.h"
#include "parser/PCodPars.h"
#include "parser/PGenericAncestors.h"
#include "predefined/PTypes.h"
#include "source/PKeyword.h"

namespace orl {
namespace {

const TCompilerVersionSet kGenericsTargets = TCompilerVersionSet::Range(
    TCompilerVersion::D2007NET, static_cast<TCompilerVersion>(CompilerVersionCount - 1));

TPascalType* TargetStringType(TAnalysisGlobals& Run) {
    return Ordinal(Run.Compiler) >= Ordinal(TCompilerVersion::D2009Win) ? BasicType(Run, btUnicodeString)
                                                                        : BasicType(Run, btAnsiString);
}

// The argument list that begins after the current "<", as written: its
// names with their letter case, ", " between arguments, nested lists alike
// ("<string, TList<T>>"). Empty when the list does not close within the
// buffered statement or holds what no type argument holds.
std::string WrittenGenericArgs(const TStatementBuf& Buf) {
    std::string text = "<";
    TToken prev = toLeftChevron;
    for (int ahead = 0, depth = 1; depth > 0; ++ahead) {
        TToken token = toNone;
        const std::string& word = Buf.PeekNextNoFill(token, ahead);
        switch (token) {
        case toLeftChevron: ++depth; text += '<'; break;
        case toRightChevron: --depth; text += '>'; break;
        case toComma: text += ", "; break;
        case toDot: text += '.'; break;
        case toSymbol:
            if (prev == toSymbol) text += ' ';
            text += word;
            break;
        default:
            return {};
        }
        if (text.size() > 1024) return {};
        prev = token;
    }
    return text;
}

}  // namespace

int TCodeParser::ParseGenericParams(TAbsBaseElement* Element, bool OwnTypes) {
    TParserContext& ctx = *FContext;
    ctx.PushMinorCodeType(mtGenericsDefinition);
    RequireCompilerVersionIn(kGenericsTargets);
    int count = 0;
    std::string names;  // the parameters as written, without constraints
    bool afterColon = false;
    ctx.SetReadNextToken(true);
    auto finish = [&] {
        ctx.SetReadNextToken(true);
        ctx.PopMinorCodeType(mtGenericsDefinition);
        if (ctx.AnySteerType()) ctx.PopSteer();
    };
    for (;;) {
        if (ctx.ReadNextToken())
            GetNextToken();
        else
            ctx.SetReadNextToken(true);
        const TToken token = ctx.CurrToken();
        if (token == toEndOfFile) {
            SyntaxError(syntax_error::EofInGenericParams);
        }
        switch (token) {
        case toSymbol:
            if (!afterColon) {
                ++count;
                names += (names.empty() ? "<" : ",") + ctx.CurrTokenString();
            }
            if (!IsKeywordExceptAsInIsOn(ctx.CurrKeyword())) {
                const bool constraint = afterColon;
                TPascalType* found = OwnTypes && !constraint ? GenericParamOfItsOwn() : nullptr;
                if (found == nullptr)
                    found = ElemCast<TPascalType>(ParseDesignator(TIdKinds{ikType}, nullptr, nullptr, -1, nullptr, false));
                if (Element != nullptr && found != nullptr) {
                    if (constraint)
                        Element->ReplaceGenericParam(found);
                    else
                        Element->AddGenericParam(found);
                }
                if (found != nullptr) FCurrGenericTypeParams->Add(found->Name());
                ctx.SetReadNextToken(false);
                // A constraint's own argument list was read by the designator:
                // the parameter list goes on after it.
            }
            break;
        case toColon:
            afterColon = true;
            break;
        case toSemicolon:
            afterColon = false;
            break;
        case toComma: case toDiv: case toMultiply: case toPlus: case toMinus:
            break;
        case toLeftChevron: {
            TAbsBaseElement* last = ctx.LastFound();
            ParseGenericArgs(last);
            break;
        }
        case toRightChevron:
            if (Element != nullptr) {
                Element->SetNumGenericParams(static_cast<std::uint8_t>(count));
                if (!names.empty()) FRun.GenericParamNames[Element] = names + ">";
            }
            finish();
            return count;
        default:
            SyntaxError(syntax_error::BadTokenInGenericParams);
        }
    }
}

TPascalType* TCodeParser::GenericParamOfItsOwn() {
    TParserContext& ctx = *FContext;
    if (ctx.CurrScope() == efLocal_Scope) return nullptr;
    bool isSelf = false;
    const std::int32_t key = ctx.CurrStringKey();
    const TAbsElement* named = key != -1 ? FSymbolFinder->FindSymbol(key, isSelf, nullptr, -1, false, true) : nullptr;
    if (named == nullptr || !named->IsExactlyType() || !named->Declared()) return nullptr;
    TPascalType* param = NewPooledType(FRun, ctx.CurrTokenString(), UndefinedLoc, ctx.CurrScope(), ktUnknown);
    FRun.AllIds().TypesList->AddId(param);
    FObjectHandler->NoteListedType(param);
    FSymbolFinder->AddLocalSymbol(param);
    ++FGenericParamNamesPushed;
    GetNextToken();
    return param;
}

void TCodeParser::KeepWrittenTypeUse(const TAbsElement* Declared, const TAbsElement* Type) {
    if (Declared != nullptr && Type != nullptr && FLastWrittenUse.Type == Type)
        FRun.WrittenTypeUses.try_emplace(Declared, FLastWrittenUse);
}

void TCodeParser::PopGenericParamNames() {
    if (FGenericParamNamesPushed == 0) return;
    FSymbolFinder->PopLocalSymbols(FGenericParamNamesPushed);
    FGenericParamNamesPushed = 0;
}

// True when some argument names a generic parameter in scope: the use is
// still open and makes no instance.
bool TCodeParser::PendingGenericsOpen(const std::vector<TAbsBaseElement*>& Args) const {
    const TStringList& names = FCurrGenericTypeParams->SL();
    for (TAbsBaseElement* arg : Args)
        if (arg != nullptr)
            for (int i = 0; i < names.Count(); ++i)
                if (SameTextAscii(names.Get(i), arg->Name())) return true;
    return false;
}

void TCodeParser::ParseGenericArgs(TAbsBaseElement*& Element) {
    CheckNestingRoom();
    const TDeclarationLevel level(*this, FGenericArgsDepth);
    TParserContext& ctx = *FContext;
    RequireCompilerVersionIn(kGenericsTargets);
    // A declaration's use is shown as written: its text is taken before the
    // arguments are read, and kept for the type the use comes to name.
    const bool declared = ctx.MajorCodeType() != ctCode && ctx.CurrToken() == toLeftChevron;
    std::string written = declared ? WrittenGenericArgs(*FStatementBuf) : std::string();
    const std::int64_t usedAt = Location().ModuleLine();
    const auto keepWritten = [&](const TAbsBaseElement* Named) {
        if (written.empty() || Named == nullptr) return;
        if (FGenericArgsDepth == 1) FLastWrittenUse = {Named, written};
        FRun.WrittenGenericArgs[{Named, usedAt}] = std::move(written);
    };
    ctx.PushMinorCodeType(mtInGenericsUse);
    ctx.SetReadNextToken(true);
    std::vector<TAbsBaseElement*> args;
    for (bool leave = false; !leave;) {
        if (ctx.ReadNextToken())
            GetNextToken();
        else
            ctx.SetReadNextToken(true);
        const TToken token = ctx.CurrToken();
        if (token == toEndOfFile) break;
        switch (token) {
        case toSymbol:
            if (!IsKeywordExceptAsInIsOn(ctx.CurrKeyword())) {
                // An argument that is an instance itself (TPair<K, V>) leaves
                // its type to select from: what follows this list is the
                // outer type's, not that argument's.
                const int steers = ctx.SteerStack().Count();
                args.push_back(ElemCast<TAbsBaseElement>(ParseDesignator(TIdKinds{ikType}, nullptr, nullptr, -1, nullptr, false)));
                ctx.PopSteersTo(steers);
                ctx.SetReadNextToken(false);
                const TToken after = ctx.CurrToken();
                if (after != toColon && after != toLeftPar && after != toRightPar && after != toComma &&
                    after != toDiv && after != toMultiply && after != toPlus && after != toMinus &&
                    after != toLeftChevron && after != toRightChevron) {
                    ctx.PopMinorCodeType(mtInGenericsUse);
                    leave = true;
                }
            } else if (ctx.CurrKeyword() == sString) {
                args.push_back(TargetStringType(FRun));
            }
            break;
        case toColon: case toLeftPar: case toRightPar: case toComma:
            break;
        case toLeftChevron:
            if (!args.empty()) ParseGenericArgs(args.back());
            break;
        case toRightChevron:
            ctx.SetReadNextToken(true);
            ctx.PopMinorCodeType(mtInGenericsUse);
            leave = true;
            break;
        case toSemicolon:
            ctx.PopMinorCodeType(mtInGenericsUse);
            ctx.SetReadNextToken(false);
            return;
        default:
            break;
        }
    }
    if (Element == nullptr || args.empty()) return;
    // A type outside the run is known by its name alone: its instance only
    // names it, with the arguments as written, open ones too (an ancestor
    // TList<T> is not TList). An ancestor of the run stays its generic type;
    // the arguments the list gives it are kept for the members it passes on.
    const bool outside = !Element->Declared() && Element->IsExactlyType();
    if (ctx.InMinorDeclType(dtAncestorList) && !outside) {
        if (FGenericArgsDepth == 1) {
            FAncestorGenericArgs.clear();
            for (TAbsBaseElement* a : args) FAncestorGenericArgs.push_back(ElemCast<TPascalType>(a));
            // As written, for the pages that name the ancestor.
            keepWritten(Element);
        }
        return;
    }

    TAbsBaseElement* instance = FSymbolFinder->ExistsGenericInstance(*Element, args);
    if (instance == nullptr) {
        const std::string fullName = TAbsBaseElement::GetGenericInstanceFullName(*Element, args);
        const std::string name = Element->Name();
        // The generic named with its own parameters is no instance; they
        // are known by the names declared, a constrained one's place in
        // the list holding its constraint (TBox<TItem> of TBox<T: TItem>
        // is an instance).
        std::string ownFullName = name.substr(0, name.find('<'));
        const std::vector<std::string> declaredNames = DeclaredGenericParamNames(*Element);
        if (declaredNames.empty()) {
            ownFullName += Element->GetGenericTypeFullName();
        } else {
            for (std::size_t i = 0; i < declaredNames.size(); ++i) ownFullName += (i == 0 ? "<" : ",") + declaredNames[i];
            ownFullName += '>';
        }
        if (SameTextAscii(fullName, ownFullName) || (!outside && PendingGenericsOpen(args))) {
            if (const auto* typed = ElemCast<TAbsTypedElement>(Element);
                typed != nullptr && typed->ProcTypeSub() != nullptr && !SameTextAscii(fullName, ownFullName)) {
                FOpenProcTypeUse.Type = Element;
                FOpenProcTypeUse.Args.clear();
                for (TAbsBaseElement* a : args) FOpenProcTypeUse.Args.push_back(ElemCast<TPascalType>(a));
            }
            keepWritten(Element);
            return;
        }
        instance = MakeGenericInstance(*Element, args);
        if (instance == nullptr) return;
    }
    keepWritten(instance);
    Element = instance;
}

TAbsBaseElement* TCodeParser::MakeGenericInstance(TAbsBaseElement& Generic, const std::vector<TAbsBaseElement*>& Args) {
    TParserContext& ctx = *FContext;
    std::vector<TPascalType*> argTypes;
    for (TAbsBaseElement* a : Args) argTypes.push_back(ElemCast<TPascalType>(a));
    const std::string fullName = TAbsBaseElement::GetGenericInstanceFullName(Generic, Args);
    TAbsBaseElement* instance = FObjectHandler->AddAnObject(Generic.ElemClass(), fullName, ctx.Location(),
                                                            Generic.Scope(), Generic.IsInterface());
    if (instance == nullptr) return nullptr;
    instance->Clone(Generic, FObjectHandler.get(), ctx.Location(), &ctx);
    instance->SetName(fullName);
    auto* instanceType = ElemCast<TPascalType>(instance);
    const std::vector<TPascalType*>* params = instance->GenericParams();
    const std::vector<TPascalType*> paramsCopy = params != nullptr ? *params : std::vector<TPascalType*>{};
    // A constrained parameter's place in the list holds its constraint (T of
    // TList<T: class> is TObject there): the members are typed by the
    // parameter's own name.
    std::vector<TPascalType*> named(argTypes.size(), nullptr);
    if (instanceType != nullptr)
        for (const TMembers* list : {&instanceType->Members(), &instanceType->ClassMembers()})
            for (TAbsBaseElement* m : list->Items()) {
                TPascalType* types[3] = {m != nullptr ? m->PasType() : nullptr, nullptr, nullptr};
                if (const auto* typed = ElemCast<TAbsTypedElement>(m)) types[1] = typed->BaseType();
                if (const auto* function = ElemCast<TPascalFunction>(m)) types[2] = function->ResultType();
                for (TPascalType* t : types)
                    if (const int i = t != nullptr ? GenericParamIndex(t, Generic) : -1;
                        i >= 0 && static_cast<std::size_t>(i) < named.size() && named[i] == nullptr)
                        named[static_cast<std::size_t>(i)] = t;
            }
    for (std::size_t i = 0; i < argTypes.size(); ++i) {
        instance->AddGenericArg(argTypes[i]);
        if (instanceType != nullptr && i < paramsCopy.size() && argTypes[i] != nullptr)
            instanceType->ReplaceMemberType(paramsCopy[i], argTypes[i]);
        if (instanceType != nullptr && named[i] != nullptr && named[i] != paramsCopy[i] && argTypes[i] != nullptr)
            instanceType->ReplaceMemberType(named[i], argTypes[i]);
    }
    // A pointer or array type nested in the generic, of one of its
    // parameters (type PItemPtr = ^T): the instance's members of it are of
    // a copy built of the argument.
    if (instanceType != nullptr) {
        std::vector<std::pair<TPascalType*, TPascalType*>> pointers;
        auto pointerOfInstance = [&](TPascalType* Typ) -> TPascalType* {
            const int i = NestedElementParamIndex(Typ, Generic);
            if (i < 0 || static_cast<std::size_t>(i) >= argTypes.size() || argTypes[i] == nullptr) return nullptr;
            for (const auto& [original, copy] : pointers)
                if (original == Typ) return nullptr;
            TPascalType* copy =
                NewPooledType(FRun, Typ->Name(), Typ->DeclarationBeginsLoc(), Typ->Scope(), Typ->PasTypeKind());
            copy->SetBaseType(argTypes[i]);
            copy->SetBaseTypeKind(argTypes[i]->PasTypeKind());
            pointers.emplace_back(Typ, copy);
            return copy;
        };
        for (const TMembers* list : {&instanceType->Members(), &instanceType->ClassMembers()})
            for (TAbsBaseElement* m : list->Items()) {
                if (m == nullptr) continue;
                pointerOfInstance(m->PasType());
                if (const auto* function = ElemCast<TPascalFunction>(m)) pointerOfInstance(function->ResultType());
            }
        for (const auto& [original, copy] : pointers) instanceType->ReplaceMemberType(original, copy);
    }
    instance->ClearGenericParams();
    instance->SetNumGenericParams(0);
    if (auto* typed = ElemCast<TAbsTypedElement>(instance);
        typed != nullptr && argTypes.size() == 1 && typed->PasTypeKind() != ktClass && argTypes[0] != nullptr) {
        typed->SetBaseType(argTypes[0]);
        typed->SetBaseTypeKind(argTypes[0]->PasTypeKind());
    }
    FSymbolFinder->AddSymbol(instance);
    return instance;
}

TAbsBaseElement* TCodeParser::GenericInstanceOf(TAbsBaseElement& Generic, const std::vector<TPascalType*>& Args) {
    const std::vector<TAbsBaseElement*> args(Args.begin(), Args.end());
    if (TAbsBaseElement* found = FSymbolFinder->ExistsGenericInstance(Generic, args)) return found;
    return MakeGenericInstance(Generic, args);
}

}  // namespace orl
