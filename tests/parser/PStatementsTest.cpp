// Statements and structured statements as golden dumps: each fixture under
// fixtures/parser/statements is a module parsed in a simulated run; the
// dump lists the statement structures as a tree (with main and else block
// extents and case labels), the findings of the statement grammar and the
// code paths and decision points of every routine and block with code,
// and the recorded calls of Format with their format text and argument kinds.
// Sections (GoldenFixture.h): "#### target X", "#### unit Name.pas" (used
// units), "#### main", "#### expressions" (the run records expressions, as
// when a report that needs them is selected) and "#### expected". The
// golden runner (GoldenTest.cpp) compares the fixtures with this dump.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "model/PCodElem.h"
#include "model/PExpressionManager.h"
#include "model/PRunPeriphery.h"
#include "model/PStruct.h"
#include "parser/PFormatAnalyzer.h"
#include "tests/parser/ParserHarness.h"
#include "tests/parser/GoldenDumps.h"

namespace orl::testing_parser {
namespace {

namespace fs = std::filesystem;

// Parses a fixture and turns what the parser collected into text for the golden comparison.
// StatementsDump prepares the run, adds the used units, parses the main module and passes its
// parser to Dump. Dump prints the structure trees, where DumpStructure and DumpChildren call each
// other with two more spaces per level, then the findings, Format calls, raises and routines.
// Wording and order are part of the expected text, so a change here shows in the fixtures that
// reach it. Two further tests parse generated source with deeply nested conditions and need no
// fixture.
const char* ClassName(const TStructure& S) {
    switch (S.StructureClass()) {
    case TStructureClass::If: return "if";
    case TStructureClass::For: return "for";
    case TStructureClass::Repeat: return "repeat";
    case TStructureClass::While: return "while";
    case TStructureClass::ExceptionHandler: return "on";
    case TStructureClass::Try: return "try";
    case TStructureClass::CaseLabel: return "label";
    case TStructureClass::Case: return "case";
    }
    // The switch has no default, so a structure class without a case of its own ends up here.
    return "?";
}

// Only the line is printed, not the module. A block whose end was never set reads as "12..-".
std::string Line(const TLoc& Loc) { return Loc.IsUndefined() ? "-" : std::to_string(Loc.Line); }
std::string Extent(const TBlock& B) { return Line(B.StartLoc()) + ".." + Line(B.StopLoc()); }

// Declared ahead because DumpChildren calls it and it calls DumpChildren.
void DumpStructure(const TStructure& S, int Indent, std::ostringstream& Out);

void DumpChildren(const TStrucBlock* Block, int Indent, std::ostringstream& Out) {
    // Callers pass blocks unchecked; a missing one has no children to print.
    if (Block == nullptr) return;
    for (const TStructure* child : Block->ChildStructures()) DumpStructure(*child, Indent, Out);
}

void DumpStructure(const TStructure& S, int Indent, std::ostringstream& Out) {
    // An if with both branches reads "if 5..9 main 6..7 else 8..9". The main block is dereferenced
    // without a test, so each structure dumped must have one, while an else block is optional.
    Out << std::string(static_cast<std::size_t>(Indent), ' ') << ClassName(S) << " " << Line(S.StartLoc()) << ".."
        << Line(S.StopLoc()) << " main " << Extent(*S.MainBlock());
    const auto* cond = dynamic_cast<const TCondStructure*>(&S);
    if (cond != nullptr && cond->ElseBlock() != nullptr) Out << " else " << Extent(*cond->ElseBlock());
    if (const auto* label = dynamic_cast<const TCaseLabel*>(&S)) {
        Out << " values " << label->CaseListsLow().size();
        if (label->Empty()) Out << " empty";
    }
    const auto* trys = dynamic_cast<const TTryStructure*>(&S);
    if (trys != nullptr) {
        // A negative line means that the try has no such part.
        if (trys->ExceptLine() >= 0) Out << " except@" << trys->ExceptLine();
        if (trys->FinallyLine() >= 0) Out << " finally@" << trys->FinallyLine();
    }
    if (const auto* handler = dynamic_cast<const TExceptionHandler*>(&S))
        Out << " handles " << handler->Name() << (handler->CatchesAll() ? " (all)" : "");
    Out << "\n";
    // Children of the main block come first, then handlers, else block and labels, which keeps the
    // output order fixed.
    DumpChildren(S.MainBlock(), Indent + 2, Out);
    // A try's handlers stand in its except part; only its list names them.
    if (trys != nullptr)
        for (const auto& handler : trys->ExceptionHandlers())
            DumpStructure(*handler, Indent + 2, Out);
    // For a case structure the children of the else block are not listed here, although the extent
    // of that block is in the header line.
    if (cond != nullptr && !S.IsCaseStructure()) DumpChildren(cond->ElseBlock(), Indent + 2, Out);
    if (const auto* cases = dynamic_cast<const TCaseStructure*>(&S))
        for (const auto& label : cases->CaseLabels()) DumpStructure(*label, Indent + 2, Out);
}

std::string Locs(const ILocList& List) {
    std::string text;
    // A list that was never created reads like an empty one. Each line number brings its own
    // leading space, so callers can append the text straight after a word.
    if (!List) return text;
    for (int i = 0; i < List->Count(); ++i) text += " " + Line(List->GetItem(i));
    return text;
}

std::string Dump(TParseRun& Run, TCodeParser& Parser) {
    std::ostringstream out;
    TCodeStructures& s = Parser.Structures();
    out << "structures:\n";
    for (const IStructureList& list :
         {s.IfStructures, s.ForStructures, s.WhileStructures, s.RepeatStructures, s.TryStructures, s.CaseStructures})
        for (int i = 0; i < list->Count(); ++i)
            if (list->Get(i)->ParentStructure() == nullptr) DumpStructure(*list->Get(i), 2, out);
    auto line = [&](const char* Name, const ILocList& List) {
        // A finding without locations leaves no line, so the expected text names only the findings
        // that occur.
        if (List && List->Count() > 0) out << Name << ":" << Locs(List) << "\n";
    };
    line("EmptyBlocks", s.EmptyBlocks);
    line("EmptyIf", s.EmptyIf);
    line("EmptyFor", s.EmptyFor);
    line("EmptyWhile", s.EmptyWhile);
    line("EmptyRepeat", s.EmptyRepeat);
    line("WithStatements", s.WithStatements);
    line("DangerExits", s.DangerExits);
    line("DangerRaises", s.DangerRaises);
    // This list comes from the run's globals, unlike its neighbours, which belong to the parser's
    // structures.
    line("MultiStatements", Run.Globals().MultiStatements);
    line("BoolCompare", s.BoolCompare);
    // Indexed by the numeric value of arg.Typ, so the words must keep the order of that
    // enumeration and a new kind needs its word here.
    static const char* const kArgTypes[] = {"none", "symbol", "string", "integer", "float", "pointer",
                                            "pchar"};
    for (const TRawFormatCall& call : FormatCalls(Run.Globals())) {
        out << "Format@" << Line(call.Loc) << " '" << call.Format << "'";
        for (const TFormatArg& arg : call.Args) out << " " << kArgTypes[arg.Typ];
        out << "\n";
    }
    for (const TRaise& r : *s.Raises)
        out << "Raise '" << r.Caption << "' " << Line(r.StartLoc) << ".." << Line(r.StopLoc) << "\n";
    // These are lists of the whole run, not of the parser passed in, and their order here decides
    // the order of the routines in the dump.
    auto& ids = Run.Globals().AllIds();
    for (const TIdList* list : {ids.ModuleBlocksList.get(), ids.FuncsList.get(), ids.ProcsList.get(),
                                ids.StrucFuncsList.get(), ids.StrucProcsList.get(), ids.ConstructorsList.get(),
                                ids.DestructorsList.get()})
        for (TAbsElement* e : list->Items()) {
            auto* sub = dynamic_cast<TAbsSubprog*>(e);
            // Entries that are no routines and routines that are predefined are left out, so the
            // dump covers only routines from parsed source.
            if (sub == nullptr || sub->PreDefined()) continue;
            if (sub->Owner() != nullptr) out << sub->Owner()->Name() << ".";
            // A method reads as "TShape.Draw@12 paths 2 dp 1". Blocks have no name and are shown
            // as "block", here and among the callers.
            out << (sub->Name().empty() ? std::string("block") : sub->Name()) << "@" << Line(sub->DeclarationBeginsLoc())
                << " paths " << sub->NumCodePaths() << " dp " << sub->RawDecisionPoints()
                << (sub->HasFlag(efHasUnprotectedCode) ? " unprotected" : "");
            if (sub->NumCalls() > 0) {
                out << " calls";
                for (const TAbsSubprog* callee : sub->Calls()) out << " " << callee->Name();
            }
            if (sub->NumCalledBy() > 0) {
                out << " called-by";
                for (const TAbsSubprog* caller : sub->CalledBy())
                    out << " " << (caller->Name().empty() ? std::string("block") : caller->Name());
            }
            // Names are gathered first so that the word must-keep appears only when a parameter
            // has the flag.
            std::string kept;
            for (int i = 0; i < sub->NumParameters(); ++i)
                if (sub->GetParam(i)->HasFlag(efMustKeep)) kept += " " + sub->GetParam(i)->Name();
            if (!kept.empty()) out << " must-keep" << kept;
            if (auto* function = dynamic_cast<TPascalFunction*>(sub)) {
                // This count is printed as soon as the list exists, even if it is 0, whereas
                // result-set needs at least one location.
                if (function->CalledAsProc()) out << " called-as-proc " << function->CalledAsProc()->Count();
                if (function->ResultSetLocations() && function->ResultSetLocations()->Count() > 0)
                    out << " result-set" << Locs(function->ResultSetLocations());
            }
            out << "\n";
        }
    return out.str();
}

}  // namespace

std::string StatementsDump(const TGoldenFixture& Fixture) {
    // The target is dereferenced at once, so a fixture for this dump must name one.
    TParseRun run(*Fixture.Target);
    // The expression manager has to be in place with its selected report before ParseMain, since
    // expressions are recorded during the parse.
    if (Fixture.Has("expressions")) {
        CreateRunPeriphery(run.Globals());
        run.Globals().ExprManager.Get()->SetSelectedReports(TExprSelectedReports{rsWARN3});
    }
    // Units are added before the main module is parsed, because its uses clause looks for them
    // then.
    for (const TFixtureSection* unit : Fixture.All("unit")) run.AddUnit(unit->Arg(0), unit->Text);
    const TFixtureSection* main = Fixture.First("main");
    const std::string mainName = main != nullptr ? main->Arg(0) : std::string();
    run.ParseMain(mainName, Fixture.Text("main"));
    std::string actual;
    // Only the first line of the message is kept. Without a carriage return find gives npos, and
    // substr then keeps the whole text.
    if (!run.Error().empty()) actual += "error: " + run.Error().substr(0, run.Error().find('\r')) + "\n";
    const std::string module = fs::path(mainName).stem().string();
    // The parser is looked up by the file name without its extension, "Deep" for "Deep.dpr". After
    // a syntax error a parser may still be there, and its dump then follows the error line.
    if (TCodeParser* parser = run.Parser(module)) actual += Dump(run, *parser);
    return actual;
}

}  // namespace orl::testing_parser

namespace orl::testing_parser {
namespace {

// Conditions nested one in another: the path count grows with each level;
// a nesting far beyond real code ends the module with a syntax error
// instead of exhausting the stack.
std::string NestedIfs(int Depth) {
    // With Depth 2 the body is "if X then", "if X then", "N := 1;". The single assignment belongs
    // to the innermost condition and its semicolon ends all of them.
    std::string text = "program Deep;\nvar X: Boolean; N: Integer;\nprocedure P;\nbegin\n";
    for (int i = 0; i < Depth; ++i) text += "if X then\n";
    return text + "N := 1;\nend;\nbegin\nend.\n";
}

TEST(CodePaths, DeeplyNestedConditions) {
    TParseRun run(TCompilerVersion::D7);
    run.ParseMain("Deep.dpr", NestedIfs(400));
    ASSERT_EQ(run.Error(), "");
    const TAbsSubprog* p = nullptr;
    for (TAbsElement* e : run.Globals().AllIds().ProcsList->Items())
        if (e != nullptr && e->Name() == "P") p = static_cast<const TAbsSubprog*>(e);
    ASSERT_NE(p, nullptr);
    // One if without else gives two paths, and each condition nested inside adds one more: the way
    // that stops there. 400 levels make 401, where the same conditions written in sequence would
    // double the count each time.
    EXPECT_EQ(p->NumCodePaths(), 401u);
    EXPECT_EQ(p->RawDecisionPoints(), 400);
}

TEST(CodePaths, NestingBeyondAnyRealCodeIsASyntaxError) {
    TParseRun run(TCompilerVersion::D7);
    run.ParseMain("Deep.dpr", NestedIfs(5000));
    // rfind with position 0 matches only at the start, so the test fixes the error type and leaves
    // the rest of the message open.
    EXPECT_EQ(run.Error().rfind("Syntax error type #24 ", 0), 0u) << run.Error();
}

}  // namespace
}  // namespace orl::testing_parser
