/*
 * Reads a module in separate passes that each reset the context and start again at the top of the
 * text. The uses pass fills parallel lists, one position per unit, with -1 as the module index;
 * the resolve methods later replace that -1 where a module is found. The implementation pass
 * resolves its list, gives it to the symbol finder and runs the section loop, which hands reserved
 * words to the derived parser's ParseCodeBlock. Routines are pushed and popped on the context's
 * stack, and an empty stack means module scope. The methods share the context's current token, so
 * each depends on which token the one before left current.
 */
#include "parser/PBasPars.h"

#include <algorithm>

#include "foundation/AsciiCase.h"
#include "foundation/Exceptions.h"
#include "foundation/UnicodeCase.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "parser/PCodSub.h"
#include "parser/PRefRegistrator.h"
#include "parser/PStackError.h"
#include "parser/PSymbolFinder.h"
#include "source/PKeyword.h"
#include "source/PNamspac.h"

namespace orl {
namespace {

bool IsDotNetCompiler(TCompilerVersion Version) {
    return Version == TCompilerVersion::D8NET || Version == TCompilerVersion::D2005NET ||
           Version == TCompilerVersion::D2006NET || Version == TCompilerVersion::D2007NET;
}

bool IsDotted(const std::string& Name) { return Name.find('.') != std::string::npos; }

// A.B.C gives A.B; a name without a dot comes back whole.
std::string BeforeLastDot(const std::string& Name) {
    const auto dot = Name.rfind('.');
    return dot == std::string::npos ? Name : Name.substr(0, dot);
}

// The unit alias the run configures for a name, or the name itself.
std::string ApplyUnitAlias(const TAnalysisGlobals& Run, const std::string& Name) {
    if (!Run.OldUnitAliases || !Run.NewUnitAliases) return Name;
    // The two alias lists are paired by position, so an old name whose index lies beyond the end
    // of the new list keeps its own name.
    const int index = Run.OldUnitAliases->IndexOf(Name);
    if (index < 0 || index >= Run.NewUnitAliases->Count()) return Name;
    return Run.NewUnitAliases->Get(index);
}

}  // namespace

TBaseCodeParser::TBaseCodeParser(TAnalysisGlobals& Run, std::string AModuleName, const TModuleUsesLists& Uses)
    : TAbstractParser(Run),
      FUsesIntf(Uses.UsesIntf),
      FUsesImpl(Uses.UsesImpl),
      FUsesIntfLines(Uses.UsesIntfLines),
      FUsesImplLines(Uses.UsesImplLines),
      FUsesIntfNamespaces(Uses.UsesIntfNamespaces),
      FUsesImplNamespaces(Uses.UsesImplNamespaces),
      FStatusUsesIntf(Uses.StatusUsesIntf),
      FStatusUsesImpl(Uses.StatusUsesImpl),
      FOverloaded(TAutoList::Create()),
      FUnknownPointerTypes(TAutoStringList::Create()) {
    FModuleName = std::move(AModuleName);
    FUnknownPointerTypes->SetDuplicates(TDuplicates::dupAccept);
}

// Stops at the end of the first uses or contains clause, or earlier at begin, asm or, in the
// interface pass, implementation. Nothing after that point is checked here.
void TBaseCodeParser::ParseForUses(std::string_view Source, bool Intf, bool IsDPR, bool IsDPK) {
    if (!Intf && (IsDPR || IsDPK)) SyntaxError(syntax_error::ImplementationUsesOfProject);
    TParserContext& ctx = *FContext;
    ctx.Initiate();
    ctx.SetSkipExpressions(true);
    ctx.SetCurrSection(Intf ? psInterface : psImplementation);
    StartSource(Source);
    GetNextToken();

    TCodeKind first = ctx.CurrKeyword();
    // Text with no token at all (empty, blanks or only comments) is no module.
    if (ctx.CurrToken() == toEndOfFile) SyntaxError(syntax_error::LoadFailure);
    if (IsDPK) {
        if (!ctx.CurrIsWord("package")) SyntaxError(syntax_error::PackageExpected);
        FIsPackage = true;
        // package is recognised by its text, so the keyword is set by hand for the shared heading
        // code below.
        first = sPackage;
    } else if (!IsDPR && first != sUnit && first != sProgram && first != sLibrary) {
        SyntaxError(syntax_error::LoadFailure);
    }
    if (first == sLibrary || first == sPackage || first == sProgram || first == sUnit) {
        FIsProgram = first == sProgram;
        FIsLibrary = first == sLibrary;
        FIsPackage = first == sPackage;
        const std::string name = ReadDottedName();
        if (IsDotted(name)) {
            RequireCompilerVersion(TCompilerVersion::D7);
            if (first == sUnit && FRun.NamespaceHandler.Get() != nullptr)
                FRun.NamespaceHandler.Get()->SetCurrentUnitDefaultNamespace(BeforeLastDot(name));
        }
    }

    if (!Intf) {
        SkipToImplementation();
    } else {
        // System comes first without being written in the source, hence the line -1. The three
        // name lists, the status array and the counter must grow together: with System at index 0
        // and the counter at 1, the first written unit gets index 1.
        FUsesIntf->AddObject("System", ModIndexObject(-1));
        FUsesIntfLines->AddObject("-1", ModIndexObject(-1));
        FUsesIntfNamespaces->Add("System");
        FStatusUsesIntf->Add(reinterpret_cast<void*>(usNotUsed));
        ++FNumUsesNames;
    }

    while (ctx.CurrToken() != toEndOfFile) {
        if (ctx.CurrToken() == toSymbol) {
            switch (ctx.CurrKeyword()) {
            case sAsm:
                if (IsDotNetCompiler(Target())) SyntaxError(syntax_error::AsmOnDotNet);
                return;
            case sBegin:
                return;
            case sImplementation:
                if (Intf) return;
                ctx.SetCurrScope(efModuleGlobal_Scope);
                ctx.SetCurrSection(psImplementation);
                break;
            case sUses:
                // ParseUsesName steps to the name itself, so the loop can start with the word
                // uses, or later a comma, as the current token.
                while (ParseUsesName(false)) {
                }
                return;
            default:
                if (IsDPK && ctx.CurrDirective() == sContains) {
                    while (ParseUsesName(true)) {
                    }
                    return;
                }
                break;
            }
        }
        GetNextToken();
    }
}

// Adds one entry to every list of the current section, so that a position means the same unit in
// all of them. Units of a contains clause start as usInterface instead of usNotUsed. Only the
// interface side is counted in FNumUsesNames.
void TBaseCodeParser::AppendUsesEntry(const std::string& Name, bool IsContains) {
    TParserContext& ctx = *FContext;
    const std::string line = std::to_string(Location().Line);
    switch (ctx.CurrSection()) {
    case psMainModule:
    case psInterface:
        FUsesIntf->AddObject(Name, ModIndexObject(-1));
        FUsesIntfLines->AddObject(line, ModIndexObject(-1));
        FUsesIntfNamespaces->Add(Name);
        FStatusUsesIntf->Add(reinterpret_cast<void*>(IsContains ? usInterface : usNotUsed));
        ++FNumUsesNames;
        break;
    case psImplementation:
        FUsesImpl->AddObject(Name, ModIndexObject(-1));
        FUsesImplLines->AddObject(line, ModIndexObject(-1));
        FUsesImplNamespaces->Add(Name);
        FStatusUsesImpl->Add(reinterpret_cast<void*>(usNotUsed));
        break;
    default:
        throw EOwnHandledError("Unexpected error");
    }
}

// For "uses A in 'A.pas', B;" the first call reads up to the comma and returns true, and the
// second reads B and the semicolon and returns false. Any other token after an entry raises a
// syntax error.
bool TBaseCodeParser::ParseUsesName(bool IsContains) {
    TParserContext& ctx = *FContext;
    std::string name = ReadDottedName();
    if (IsDotted(name) && Ordinal(Target()) < Ordinal(TCompilerVersion::D7))
        SyntaxError(syntax_error::DottedUnitNameTooEarly);
    // The alias is applied before the name is stored, so the lists and the comparison with the
    // module's own name both see the new name.
    name = ApplyUnitAlias(FRun, name);
    AppendUsesEntry(name, IsContains);

    GetNextToken();
    // A package may contain a unit of its own name (Lib.dpk holding Lib.pas).
    if (!IsContains && SameTextUnicode(name, FModuleName) && ctx.CurrKeyword() != sIn)
        SyntaxError(syntax_error::UsesItself);

    if (ctx.CurrKeyword() == sIn) {
        if (ctx.CurrSection() != psMainModule && ctx.CurrSection() != psInterface)
            SyntaxError(syntax_error::InPartInImplementation);
        GetNextToken();
        if (ctx.CurrToken() == toAnsiString) {
            // The section test above leaves only the interface list, whose last entry, at
            // FNumUsesNames - 1, is the one just appended. Name and path are added as a pair to
            // keep the two lists in step.
            UsesInUnitNames(FRun).Add(FUsesIntf->Get(FNumUsesNames - 1));
            UsesInUnitPaths(FRun).Add(ctx.CurrTokenString());
        }
        GetNextToken();
        if (ctx.CurrToken() == toSemicolon) return false;
        if (ctx.CurrToken() != toComma) SyntaxError(syntax_error::BadTokenAfterInPart);
        return true;
    }
    // A word here means the comma or semicolon is missing; the error number tells a reserved or
    // directive word from a plain identifier.
    if (ctx.CurrToken() == toSymbol) {
        if (ctx.CurrKeyword() != sNone || ctx.CurrDirective() != sNone)
            SyntaxError(syntax_error::ReservedWordAfterUnitName);
        SyntaxError(syntax_error::IdentifierAfterUnitName);
    }
    if (ctx.CurrToken() == toSemicolon) return false;
    if (ctx.CurrToken() != toComma) SyntaxError(syntax_error::BadTokenAfterUnitName);
    return true;
}

void TBaseCodeParser::SkipToImplementation() {
    if (!FStatementBuf->GotoImplementation()) ImplementationExpected(FStatementBuf->CurrLine());
    // The buffer was moved directly, so the context still holds the token from before the jump
    // until this loads the new one.
    ReadCurrentToken();
}

// Entries that find no module keep their old index, so a later call can try them again. The lines
// list receives the same index at the same position.
void TBaseCodeParser::ResolveUsesModules(const IAutoStringList& Names, const IAutoStringList& Lines) {
    IParserServices* services = ParserServices(FRun);
    if (services == nullptr) return;
    for (int i = 0; i < Names->Count(); ++i) {
        // The module the driver found for this entry holds, rather than the
        // first module listed under the name: a short name may stand for
        // different units in units of different namespaces.
        TModIndex index = ObjectToModIndex(Names->GetObject(i));
        if (index >= 0) {
            const IParserSourceModule* bound = services->GetSrcModuleByIndex(index);
            if (bound != nullptr && bound->ModuleIndex() >= 0) index = bound->ModuleIndex();
        } else {
            index = services->FindModuleIndex(Names->Get(i));
        }
        if (index == -1) continue;
        Names->PutObject(i, ModIndexObject(index));
        if (i < Lines->Count()) Lines->PutObject(i, ModIndexObject(index));
    }
}

void TBaseCodeParser::ResolveIntfUsesModules() { ResolveUsesModules(FUsesIntf, FUsesIntfLines); }
void TBaseCodeParser::ResolveImplUsesModules() { ResolveUsesModules(FUsesImpl, FUsesImplLines); }

void TBaseCodeParser::ParseImplementation(std::string_view Source) {
    TParserContext& ctx = *FContext;
    ctx.Initiate();
    ctx.SetCurrSection(psImplementation);
    // The indexes must be in the list before the symbol finder reads it on the next line.
    ResolveImplUsesModules();
    if (FSymbolFinder != nullptr) FSymbolFinder->AddSymbolsFromUsesList(FUsesImpl->SL());
    StartSource(Source);
    GetNextToken();
    SkipToImplementation();
    FImplementationLine = Location().Line;
    FInUnitImplementation = !FIsProgram && !FIsLibrary && !FIsPackage;
    FLastClosedRoutine = nullptr;
    SkipDeclarations(false);
    // Runs while FInUnitImplementation is still set. The flag is cleared before the last pop, so a
    // routine left open at the end of the text is not recorded as the last closed one.
    if (FInUnitImplementation) ImplementationDone();
    FInUnitImplementation = false;
    PopSubProg(true);
}

void TBaseCodeParser::ReportProgress() {
    TParserContext& ctx = *FContext;
    if (ctx.CurrLine() == FOldCurrLine) return;
    if (FRun.UpdateCounterProc) FRun.UpdateCounterProc(ctx.CurrLine() + 1, ctx.CurrLine() - FOldCurrLine);
    FOldCurrLine = ctx.CurrLine();
}

void TBaseCodeParser::SkipDeclarations(bool StopAtImplementation) {
    TParserContext& ctx = *FContext;
    while (ctx.CurrToken() != toEndOfFile) {
        // Set afresh for every token. A grammar routine that stops on a token it did not consume
        // clears it, and that token is then dispatched in the next round instead of being skipped.
        ctx.SetReadNextToken(true);
        if (FInUnitImplementation) NoteImplementationToken();
        if (ctx.CurrToken() == toSymbol && IsKeywordExceptAsInIsOn(ctx.CurrKeyword())) {
            if (ctx.CurrKeyword() == sClass) FIsClassMember = true;
            // Returns with implementation still the current token, and without the closing
            // progress report below.
            if (StopAtImplementation && ctx.CurrKeyword() == sImplementation) return;
            ReportProgress();
            ParseCodeBlock();
        }
        if (ctx.ReadNextToken()) GetNextToken();
    }
    if (FRun.UpdateCounterProc) FRun.UpdateCounterProc(ctx.CurrLine() + 1, ctx.CurrLine() - FOldCurrLine);
    FOldCurrLine = ctx.CurrLine();
}

// Sub becomes the innermost routine and its names become visible. When it is possibly overloaded
// its parameters are not registered here; ChangeSubProg registers those of the routine finally
// chosen.
void TBaseCodeParser::PushSubProg(TAbsSubprog* Sub, bool PossiblyOverloaded) {
    // The owner must be looked up before the push, because afterwards CurrSubProg would be Sub
    // itself. An owner already set is kept.
    TParserContext& ctx = *FContext;
    if (TAbsSubprog* outer = ctx.CurrSubProg(); outer != nullptr && !Sub->HasSubprogOwner())
        Sub->SetSubProgOwner(outer);
    ctx.SubProgsStack().push_back(std::make_unique<TCurrentSubProg>(Sub));
    ctx.SetCurrScope(efLocal_Scope);
    if (Sub->IsAnyFunction() && Target() != TCompilerVersion::BP7 && !ctx.NextIsExternalSymbol())
        if (TPascalVariable* result = static_cast<TPascalFunction*>(Sub)->ResultVar()) ctx.RegisterSymbol(result);
    if (!PossiblyOverloaded)
        for (int i = 0; i < Sub->NumParameters(); ++i) ctx.RegisterSymbol(Sub->GetParam(i));
}

// Swaps the routine in the top stack entry without changing the depth, so the matching PopSubProg
// still closes exactly one level. Names registered by the push are not removed.
void TBaseCodeParser::ChangeSubProg(TAbsSubprog* Sub) {
    TParserContext& ctx = *FContext;
    TCurrentSubProg* top = ctx.TopSubProg();
    if (top == nullptr) throw EUnbalancedStack();
    top->SetSub(Sub);
    for (int i = 0; i < Sub->NumParameters(); ++i) ctx.RegisterSymbol(Sub->GetParam(i));
    if (Sub->IsAnyFunction() && Target() != TCompilerVersion::BP7)
        if (TPascalVariable* result = static_cast<TPascalFunction*>(Sub)->ResultVar()) ctx.RegisterSymbol(result);
}

void TBaseCodeParser::PopSubProg(bool PopLocals) {
    TParserContext& ctx = *FContext;
    // Popping an empty stack is allowed and just restores module scope; ParseImplementation relies
    // on this when every routine is already closed.
    if (ctx.SubProgsStack().empty()) {
        ctx.SetCurrScope(efModuleGlobal_Scope);
        return;
    }
    TAbsSubprog* sub = ctx.CurrSubProg();
    if (sub != nullptr && !sub->IsExternal()) {
        sub->SetCodeEndsLoc(Location());
        if (IParserSourceModule* module = SourceModule()) {
            // A routine is listed once, when its block begins: the one ending
            // is the last listed or, for one holding routines, a few before
            // it. From the end, a unit of thousands of routines is not walked
            // once for each.
            auto& withCode = module->SubWithCode();
            const auto found = std::find(withCode.rbegin(), withCode.rend(), sub);
            if (found != withCode.rend()) {
                // Turns the reverse position into a forward index: with five routines listed, a
                // match on the last gives 5 - 1 = 4, and one on the routine before it gives 3.
                // SubCodeEnds is indexed the same way.
                const auto index = static_cast<std::size_t>(withCode.rend() - found) - 1;
                if (index < module->SubCodeEnds().size()) module->SubCodeEnds()[index] = ctx.CurrLine();
            }
        }
    }
    if (PopLocals) ctx.PopLocals();
    ctx.SubProgsStack().pop_back();
    if (ctx.SubProgsStack().empty()) {
        ctx.SetCurrScope(efModuleGlobal_Scope);
        // Reached only when the outermost routine closes, so nested routines never replace the
        // record. External routines and the module's own block are left out.
        if (FInUnitImplementation && sub != nullptr && sub->Implemented() && !sub->IsExternal() &&
            !sub->IsExactlyModuleBlock()) {
            FLastClosedRoutine = sub;
            FRoutineClosedLine = ctx.CurrLine();
        }
    }
}

}  // namespace orl
