/*
 * Runs the code parser over modules held in memory and writes the resulting model as text that
 * tests can compare. A TParseRun sets up globals and the predefined environment, receives unit
 * texts, and then parses the main module, going down into the used units as their names turn up.
 * While a module is parsed, the parser reports back into its THarnessModule, and Dump later prints
 * what was gathered there together with the element lists. Units have to be added before
 * ParseMain, because a text is looked up once, when the module is created. The current run is kept
 * in globals, so two runs must not be alive at the same time.
 */
#include "tests/parser/ParserHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "benchmarks/ModelDump.h"
#include "foundation/AsciiCase.h"
#include "foundation/Exceptions.h"
#include "model/PCodElem.h"
#include "model/PKnownNameKeys.h"
#include "model/PModelServices.h"
#include "model/PObjPool.h"
#include "parser/PObjectHandler.h"
#include "predefined/PBufferFuncs.h"
#include "predefined/PPreDef.h"
#include "predefined/PTypes.h"
#include "source/PCodDir.h"
#include "source/PCodLine.h"
#include "source/PKeyword.h"
#include "source/SwitchList.h"
#include "tests/TestRun.h"

namespace orl {
// From source/PParserOptions.h, which cannot be included together with
// model/PAnalysisGlobals.h.
void SetDefaultSwitches(TSwitchList& switches);
}  // namespace orl

namespace orl::testing_parser {
namespace {

// Lines ending in CR LF and in LF give the same result, and a final line break adds no empty line:
// "a\r\nb\n" becomes "a" and "b".
std::vector<std::string> SplitLines(const std::string& Text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(Text);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string BaseName(const std::string& FileName) {
    std::string name = std::filesystem::path(FileName).filename().string();
    // The cut is at the last dot, so a dotted unit name survives: "System.Math.pas" gives
    // "System.Math".
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string Extension(const std::string& FileName) {
    return AsciiLowerCase(std::filesystem::path(FileName).extension().string());
}

// Lets LocText, which is passed on as a plain function, find module names. The constructor of
// TParseRun sets it and the destructor clears it.
TParseRun* gCurrentRun = nullptr;

// The run's modules as the code model asks for them.
class THarnessModuleList : public ISrcModuleList {
public:
    explicit THarnessModuleList(TParseRun& Run) : FRun(Run) {}
    int Count() const override { return 0; }
    std::string ModuleName(TModIndex Index) const override { return FRun.GetModuleNameByIndex(Index); }
    std::string LocPath(const TLoc& Loc) const override {
        const std::string path = FRun.Loc2Path(Loc);
        return path.empty() ? "???" : path;
    }
    // Lines are counted from zero in a TLoc and from one for the reader.
    int RealLine(const TLoc& Loc) const override { return Loc.Line + 1; }
    TExpandedLine ImplementationLine(TModIndex) const override { return -1; }
    int LinesOfCode(TModIndex, TExpandedLine Start, TExpandedLine Stop) const override { return Stop - Start + 1; }
    bool LocIsSuppressed(const TLoc& Loc, TZelReport, TZelReportSection) const override {
        // Findings are suppressed in units added as not reported, and also for System and for
        // indexes without a module, since ModuleIsReported denies those too.
        return !FRun.ModuleIsReported(Loc.Module);
    }

private:
    TParseRun& FRun;
};

}  // namespace

// One module of the simulated run.
class THarnessModule : public IParserSourceModule {
public:
    TModIndex Index = -1;
    std::string FName;
    std::string Path;
    std::string Text;
    // The raw source lines, directives included. The parser itself gets the text after ParserText
    // has removed them, so questions about a directive have to be answered from here.
    std::vector<std::string> Lines;
    bool HasCode = false;
    bool Reported = true;
    bool IsDPR = false;
    bool IsDPK = false;
    // Set while Examine works on the module and cleared when it is done. Together with Examined it
    // keeps a unit from being parsed twice and ends the recursion when units use each other.
    bool Examining = false;
    bool Examined = false;
    TModuleUsesLists Uses;
    IDynPointerArray Interfaced = TDynPointerArray::Create(16, 16);
    std::vector<TExpandedLine> CodeBegins, CodeEnds;
    std::vector<TAbsBaseElement*> WithCode;
    bool Empty = false;
    std::vector<TLoc> EmptyBlocks;
    std::vector<std::string> Findings;
    // Kept after the parse, so that a test can still question the parser of a module through
    // TParseRun::Parser.
    std::unique_ptr<TCodeParser> Parser;

    TModIndex ModuleIndex() const override { return Index; }
    const std::string& Name() const override { return FName; }
    bool CodeLoaded() const override { return HasCode; }
    // The last {$SCOPEDENUMS ...} switch at or before the line decides.
    bool ScopedEnums(TExpandedLine Line) const override {
        bool on = false;
        // The scan starts at the top for each question and includes Line itself. Without a switch
        // up to there the answer is off.
        for (std::size_t i = 0; i < Lines.size() && static_cast<TExpandedLine>(i) <= Line; ++i) {
            const std::string lower = AsciiLowerCase(Lines[i]);
            if (lower.find("{$scopedenums on}") != std::string::npos) on = true;
            if (lower.find("{$scopedenums off}") != std::string::npos) on = false;
        }
        return on;
    }
    IDynPointerArray InterfacedIds() override { return Interfaced; }
    std::vector<TExpandedLine>& SubCodeBegins() override { return CodeBegins; }
    std::vector<TExpandedLine>& SubCodeEnds() override { return CodeEnds; }
    std::vector<TAbsBaseElement*>& SubWithCode() override { return WithCode; }
    void SetEmptyInterface(bool Value) override { Empty = Value; }
    bool EmptyInterface() const override { return Empty; }
    void AddEmptyBlock(const TLoc& Loc) override { EmptyBlocks.push_back(Loc); }
    void AddAmbiguousWith(TAbsBaseElement* Obj, const TLoc& Loc) override {
        Findings.push_back("ambiguous with " + Obj->Name() + " at " + LocText(Loc));
    }
    void AddBadCaseElement(const std::string& Name, const TLoc& Loc, TAbsBaseElement* Element) override {
        Findings.push_back("bad case " + Name + " for " + Element->Name() + " at " + LocText(Loc));
    }
    void AddFinding(TParserFinding Kind, const std::string& Text, const TLoc& Loc) override {
        // Indexed by the value of the finding kind, so the names must stand in the order of
        // TParserFinding. A kind added there needs its name here, or the access runs past the
        // array.
        static const char* const kNames[] = {"const string", "resource string", "code string", "code number",
                                             "bool compare"};
        Findings.push_back(std::string(kNames[static_cast<int>(Kind)]) + " '" + Text + "' at " + LocText(Loc));
    }
};

std::string LocText(const TLoc& Loc) {
    if (Loc.IsUndefined()) return "-";
    std::string module = std::to_string(Loc.Module);
    if (gCurrentRun != nullptr) {
        if (Loc.Module == 1)
            module = "System";
        else if (THarnessModule* m = static_cast<THarnessModule*>(gCurrentRun->GetSrcModuleByIndex(Loc.Module)))
            module = m->FName;
    }
    return module + ":" + std::to_string(Loc.Line + 1);
}

TParseRun::TParseRun(TCompilerVersion Target) {
    FGlobals = std::make_unique<TAnalysisGlobals>();
    ResetDirectTypeCounter(*FGlobals);
    // The target is set before the loaders below run, because they receive these globals and can
    // see it there.
    FGlobals->Compiler = Target;
    FGlobals->SrcModules = std::make_unique<THarnessModuleList>(*this);
    TestRun = FGlobals.get();
    InitializeKeywords(*FGlobals);
    RegisterKnownNameKeys(*FGlobals, FGlobals->StringTable(), FGlobals->StringTableCS());
    RegisterBufferRoutineNames(*FGlobals);
    LoadPredefinedEnvironment(*FGlobals);
    SetParserServices(*FGlobals, this);
    gCurrentRun = this;
    // Index 0 is the main module, 1 is System.
    FModules.resize(2);
    // System is a module without source: its names come from the predefined environment. Slot 0
    // stays null until ParseMain fills it, which is why the loops over FModules test for null.
    FModules[1] = std::make_unique<THarnessModule>();
    FModules[1]->Index = 1;
    FModules[1]->FName = "System";
}

TParseRun::~TParseRun() {
    // The modules own parsers that refer to the globals, so they are destroyed while the globals
    // still exist.
    FModules.clear();
    // A predefined environment loaded for this run must not outlive it: the
    // next run's symbol tables would start from its elements.
    ClearPredefinedNameKeys(*FGlobals);
    ClearBasicTypes(*FGlobals);
    PredefinedSlots(*FGlobals).Clear();
    SetParserServices(*FGlobals, nullptr);
    gCurrentRun = nullptr;
    TestRun = nullptr;
    // Comes last, as each clean-up call above still needs the globals.
    FGlobals.reset();
}

void TParseRun::AddUnit(const std::string& FileName, const std::string& Text, bool Reported) {
    // The key is the lower-case name without folder and extension, so "Foo.pas" and "FOO.PAS" are
    // one unit and the text added later replaces the earlier one.
    FUnitTexts[AsciiLowerCase(BaseName(FileName))] = {Text, Reported};
}

void TParseRun::AddUnitsFromFolder(const std::string& Folder, bool Reported) {
    // Subfolders are not searched. The extension is compared in lower case, so "X.PAS" is taken
    // too.
    for (const auto& entry : std::filesystem::directory_iterator(Folder)) {
        if (Extension(entry.path().string()) != ".pas") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        AddUnit(entry.path().filename().string(), text.str(), Reported);
    }
}

// Names are compared without regard to case, as Pascal does. The module stays owned by the run;
// null means that no such module has been created, even if a text was added for it.
THarnessModule* TParseRun::Module(const std::string& Name) const {
    for (const auto& m : FModules)
        if (m && SameTextAscii(m->FName, Name)) return m.get();
    return nullptr;
}

TCodeParser* TParseRun::Parser(const std::string& Name) const {
    THarnessModule* m = Module(Name);
    return m != nullptr ? m->Parser.get() : nullptr;
}

// A name without a text still gets a module and an index, with HasCode left false. The uses lists
// can then refer to it, and the dump shows it as having no source.
THarnessModule* TParseRun::FindOrCreate(const std::string& Name) {
    if (THarnessModule* m = Module(Name)) return m;
    auto module = std::make_unique<THarnessModule>();
    // The size before the insertion is the position the module will take. As 0 and 1 are reserved,
    // the first used unit gets 2.
    module->Index = static_cast<TModIndex>(FModules.size());
    module->FName = Name;
    const auto text = FUnitTexts.find(AsciiLowerCase(Name));
    if (text != FUnitTexts.end()) {
        module->Path = Name + ".pas";
        module->Text = text->second.first;
        module->Reported = text->second.second;
        module->Lines = SplitLines(module->Text);
        module->HasCode = true;
    }
    // The vector may move its pointers here, but not the modules they own. Examine relies on that:
    // its reference must survive the units added further down the recursion.
    FModules.push_back(std::move(module));
    return FModules.back().get();
}

// Resolves the names of one uses clause to module indexes and parses the units not yet seen, depth
// first. The index goes into both lists, which run in parallel.
void TParseRun::ExamineUses(const IAutoStringList& Names, const IAutoStringList& Lines) {
    for (int i = 0; i < Names->Count(); ++i) {
        if (SameTextAscii(Names->Get(i), "System")) continue;
        THarnessModule* used = FindOrCreate(Names->Get(i));
        Names->PutObject(i, ModIndexObject(used->Index));
        if (i < Lines->Count()) Lines->PutObject(i, ModIndexObject(used->Index));
        // When A uses B and B uses A in its implementation, A is still being examined as B names
        // it. B then gets the index of A but does not start it again.
        if (used->HasCode && !used->Examined && !used->Examining) Examine(*used);
    }
}

namespace {

// Answers the questions of the line pass for a text that has no file: the name serves as path as
// well.
class TLinesModule : public ICodeLinesModule {
public:
    explicit TLinesModule(std::string AName) : FName(std::move(AName)) {}
    std::string Name() const override { return FName; }
    int ModuleIndex() const override { return 0; }
    std::string GetLoc2Path(int) const override { return FName; }
    std::string MainFilePath() const override { return FName; }
    void SetFormFile(const std::string&, const std::string&) override {}
    void AddExtraPath(const std::string&) override {}

private:
    std::string FName;
};

// The text a source module hands to the parser: its lines after the line
// pass (comments and directives removed, excluded code blanked), so that
// fixtures may hold comments and conditional compilation.
std::string ParserText(const std::string& Name, const std::string& Text) {
    TDirectiveSettings settings;
    // Conditional code is chosen for the target of the current run, or for D7 when there is none.
    settings.Compiler = TestRun != nullptr ? TestRun->Compiler : TCompilerVersion::D7;
    SetDefaultSwitches(settings.Switches);
    TDirectiveHandler handler(settings);
    TLinesModule module(Name);
    // Declared last and so destroyed first, as it was given the addresses of the module and the
    // handler.
    TCodeLines lines(&module, &handler);
    lines.LoadFromText(Text);
    lines.ConcludeAdding();
    return lines.SaveToString();
}

}  // namespace

// Parses a module in the order its parts depend on: interface uses, the used units, the interface,
// then the same again for the implementation. The used units come first so that their interface
// lists are filled when this module looks names up.
void TParseRun::Examine(THarnessModule& M) {
    M.Examining = true;
    const std::string source = ParserText(M.FName, M.Text);
    // The factory, if set, supplies the parser for the main module and for the used units alike.
    M.Parser = FParserFactory ? FParserFactory(*FGlobals, &M, M.FName, M.Uses, M.Interfaced)
                              : std::make_unique<TCodeParser>(*FGlobals, &M, M.FName, nullptr, M.Uses, M.Interfaced);
    TCodeParser& parser = *M.Parser;
    parser.SetReported(M.Reported);
    parser.ParseForUses(source, true, M.IsDPR, M.IsDPK);
    ExamineUses(M.Uses.UsesIntf, M.Uses.UsesIntfLines);
    parser.ParseInterface(source, M.Index, M.IsDPR, M.IsDPK);
    // Programs, libraries and packages have no separate implementation part, so ParseInterface is
    // the last pass for them.
    if (!parser.IsProgram() && !parser.IsLibrary() && !parser.IsPackage()) {
        parser.ParseForUses(source, false, M.IsDPR, M.IsDPK);
        ExamineUses(M.Uses.UsesImpl, M.Uses.UsesImplLines);
        parser.ParseImplementation(source);
    }
    parser.ReleaseEarly();
    // An error thrown above skips these two lines, and the module stays marked as being examined.
    // ParseMain ends the run in that case, so it is not taken up again.
    M.Examining = false;
    M.Examined = true;
}

void TParseRun::ParseMain(const std::string& FileName, const std::string& Text) {
    auto main = std::make_unique<THarnessModule>();
    main->Index = 0;
    main->FName = BaseName(FileName);
    main->Path = std::filesystem::path(FileName).filename().string();
    main->Text = Text;
    main->Lines = SplitLines(Text);
    main->HasCode = true;
    // The extension decides how the text is read; anything other than .dpr and .dpk is parsed
    // without either flag.
    main->IsDPR = Extension(FileName) == ".dpr";
    main->IsDPK = Extension(FileName) == ".dpk";
    // The module must be in its slot before the parse begins, because the parser asks for module 0
    // through the services.
    FModules[0] = std::move(main);
    try {
        Examine(*FModules[0]);
    } catch (const EOwnHandledError& e) {
        // An error in a used unit arrives here too, as Examine does not catch it, and stops the
        // whole run. What was parsed until then stays available for the dump. Exceptions of other
        // types go on to the caller.
        FError = e.Message();
    }
}

IParserSourceModule* TParseRun::GetSrcModuleByIndex(TModIndex Index) {
    // Both an index out of range and a slot not yet filled give null.
    if (Index < 0 || static_cast<std::size_t>(Index) >= FModules.size()) return nullptr;
    return FModules[static_cast<std::size_t>(Index)].get();
}

TModIndex TParseRun::FindModuleIndex(const std::string& Name) const {
    const THarnessModule* m = Module(Name);
    return m != nullptr ? m->Index : -1;
}

std::string TParseRun::GetModuleNameByIndex(TModIndex Index) const {
    if (Index == 1) return "System";
    if (Index < 0 || static_cast<std::size_t>(Index) >= FModules.size() || !FModules[Index]) return "";
    return FModules[static_cast<std::size_t>(Index)]->FName;
}

bool TParseRun::ModuleIsReported(TModIndex Index) const {
    if (Index < 0 || static_cast<std::size_t>(Index) >= FModules.size() || !FModules[Index]) return false;
    return FModules[static_cast<std::size_t>(Index)]->Reported && Index != 1;
}

bool TParseRun::LocIsReported(const TLoc& Loc) const { return ModuleIsReported(Loc.Module); }

std::string TParseRun::Loc2Path(const TLoc& Loc) const {
    if (Loc.Module < 0 || static_cast<std::size_t>(Loc.Module) >= FModules.size() || !FModules[Loc.Module])
        return "";
    return FModules[static_cast<std::size_t>(Loc.Module)]->Path;
}

int TParseRun::Loc2RealLine(const TLoc& Loc) const { return Loc.Line; }

std::string TParseRun::Loc2EncodingName(const TLoc&) const { return "ANSI"; }

bool TParseRun::GetExpandedLine(const TLoc& Loc, std::string& Text) const {
    if (Loc.Module < 0 || static_cast<std::size_t>(Loc.Module) >= FModules.size() || !FModules[Loc.Module])
        return false;
    const auto& lines = FModules[static_cast<std::size_t>(Loc.Module)]->Lines;
    // The line counts from zero, so a module of 5 lines accepts 0 to 4. On failure Text is left as
    // it was.
    if (Loc.Line < 0 || static_cast<std::size_t>(Loc.Line) >= lines.size()) return false;
    Text = lines[static_cast<std::size_t>(Loc.Line)];
    return true;
}

namespace {

void DumpUses(std::ostringstream& out, const char* Title, const IAutoStringList& Names,
              const IAutoStringList& Lines, const IDynPointerArray& Status) {
    out << "  " << Title << ":";
    for (int i = 0; i < Names->Count(); ++i) {
        // The lines are stored as text and counted from zero: a stored "4" is printed as 5. Where
        // the list is shorter than the names, -1 is printed unchanged.
        const int line = i < Lines->Count() ? std::atoi(Lines->Get(i).c_str()) : -1;
        // The list holds small numbers in the place of pointers. They are converted back and must
        // not be dereferenced. An entry may read "Classes[2]@5/1".
        const auto status = i < Status->Count() ? reinterpret_cast<std::intptr_t>(Status->GetListValue(i)) : -1;
        out << " " << Names->Get(i) << "[" << ObjectToModIndex(Names->GetObject(i)) << "]@"
            << (line >= 0 ? line + 1 : line) << "/" << status;
    }
    out << "\n";
}

}  // namespace

std::string TParseRun::Dump() const {
    std::ostringstream out;
    if (!FError.empty()) {
        // Messages break lines with CR LF; the dump is compared line by line.
        std::string error = FError;
        // Removing the CR leaves the LF, so the message spans the same lines as the rest of the
        // dump.
        for (auto pos = error.find('\r'); pos != std::string::npos; pos = error.find('\r')) error.erase(pos, 1);
        out << "error:\n" << error << "\n";
    }
    for (const auto& m : FModules) {
        if (!m || m->Index == 1) continue;
        out << "module " << m->Index << " " << m->FName << (m->HasCode ? "" : " (no source)")
            << (m->Reported ? "" : " (not reported)") << (m->Empty ? " (empty interface)" : "") << "\n";
        // For a unit without source the heading is all there is to show.
        if (!m->HasCode) continue;
        DumpUses(out, "uses interface", m->Uses.UsesIntf, m->Uses.UsesIntfLines, m->Uses.StatusUsesIntf);
        DumpUses(out, "uses implementation", m->Uses.UsesImpl, m->Uses.UsesImplLines, m->Uses.StatusUsesImpl);
        for (const TLoc& loc : m->EmptyBlocks) out << "  empty block at " << LocText(loc) << "\n";
        for (const std::string& f : m->Findings) out << "  " << f << "\n";
        if (m->Interfaced->Count() > 0) {
            out << "  interfaced:";
            for (int i = 0; i < m->Interfaced->Count(); ++i) out << " " << m->Interfaced->Item<TAbsElement>(i)->Name();
            out << "\n";
        }
    }
    // Names and paths are parallel lists, so one index serves both.
    const TStringList& usesInNames = UsesInUnitNames(*FGlobals);
    if (usesInNames.Count() > 0) {
        out << "uses in:";
        for (int i = 0; i < usesInNames.Count(); ++i)
            out << " " << usesInNames.Get(i) << "='" << UsesInUnitPaths(*FGlobals).Get(i) << "'";
        out << "\n";
    }
    TModelDumpStyle style;
    style.Readable = true;
    // Places are printed through LocText, which gives module names rather than bare indexes, so
    // the output does not depend on the order of modules there.
    style.LocText = LocText;
    style.Values = &FGlobals->StringTableCS();
    WriteElementLists(FGlobals->AllIds(), style, out);
    return out.str();
}

std::string ModelDump(const TGoldenFixture& Fixture, const TParseRun::TParserFactory& Factory) {
    // The fixture must name a target, since the optional value is read without a check.
    TParseRun run(*Fixture.Target);
    // Has to precede ParseMain, as parsers are built during the parse.
    if (Factory) run.SetParserFactory(Factory);
    // An argument "Old=New" adds one entry to each list. Without an equals sign the new name is
    // empty, which keeps the two lists the same length.
    for (const TFixtureSection* alias : Fixture.All("alias")) {
        const std::string arg = alias->Arg(0);
        const auto equals = arg.find('=');
        run.Globals().OldUnitAliases->Add(arg.substr(0, equals));
        run.Globals().NewUnitAliases->Add(equals == std::string::npos ? "" : arg.substr(equals + 1));
    }
    for (const TFixtureSection* unit : Fixture.All("unit")) run.AddUnit(unit->Arg(0), unit->Text);
    const TFixtureSection* main = Fixture.First("main");
    // Parse errors do not leave this call; they become part of the dump, so a fixture can expect
    // them.
    run.ParseMain(main != nullptr ? main->Arg(0) : std::string(), Fixture.Text("main"));
    return run.Dump();
}

}  // namespace orl::testing_parser
