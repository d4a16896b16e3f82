#pragma once
// Test harness of the parser: one simulated run that parses a main module
// for a chosen target, with its used units given as in-memory texts or read
// from a fixture folder, examined depth-first in the order the analysis
// driver uses (interface uses, used units, interface, implementation uses,
// used units, implementation). The run's model is written as a canonical
// text dump: modules with their uses lists, then the readable model dump
// (benchmarks/ModelDump.h) of every element of the twenty lists with kind,
// type, owner, scope, flags, directives and its references with location
// and kinds. Golden fixtures (GoldenFixture.h) give the run's sources.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/PAnalysisGlobals.h"
#include "parser/PCodPars.h"
#include "parser/PParserServices.h"
#include "source/Virelan.DelphiUtils.h"
#include "tests/parser/GoldenFixture.h"

namespace orl::testing_parser {

class THarnessModule;

class TParseRun : public IParserServices {
public:
    // Makes the parser of each module (tests that parse statements their own
    // way); the plain source parser when none is set.
    using TParserFactory = std::function<std::unique_ptr<TCodeParser>(
        TAnalysisGlobals& Run, IParserSourceModule* SrcMod, const std::string& Name, const TModuleUsesLists& Uses,
        IDynPointerArray Ids)>;

    explicit TParseRun(TCompilerVersion Target);
    void SetParserFactory(TParserFactory Factory) { FParserFactory = std::move(Factory); }
    ~TParseRun() override;
    TParseRun(const TParseRun&) = delete;
    TParseRun& operator=(const TParseRun&) = delete;

    // A used unit the run finds by name (FileName without folder, e.g. "UnitA.pas").
    void AddUnit(const std::string& FileName, const std::string& Text, bool Reported = true);
    // Every *.pas file of a folder as a used unit.
    void AddUnitsFromFolder(const std::string& Folder, bool Reported = true);
    // Parses the main module; a parser error is kept as Error() and ends the run.
    void ParseMain(const std::string& FileName, const std::string& Text);

    const std::string& Error() const { return FError; }
    std::string Dump() const;
    THarnessModule* Module(const std::string& Name) const;
    TCodeParser* Parser(const std::string& Name) const;
    TAnalysisGlobals& Globals() { return *FGlobals; }

    // IParserServices
    IParserSourceModule* GetSrcModuleByIndex(TModIndex Index) override;
    TModIndex FindModuleIndex(const std::string& Name) const override;
    std::string GetModuleNameByIndex(TModIndex Index) const override;
    bool ModuleIsReported(TModIndex Index) const override;
    bool LocIsReported(const TLoc& Loc) const override;
    std::string Loc2Path(const TLoc& Loc) const override;
    int Loc2RealLine(const TLoc& Loc) const override;
    std::string Loc2EncodingName(const TLoc& Loc) const override;
    bool GetExpandedLine(const TLoc& Loc, std::string& Text) const override;

private:
    THarnessModule* FindOrCreate(const std::string& Name);
    void Examine(THarnessModule& Module);
    void ExamineUses(const IAutoStringList& Names, const IAutoStringList& Lines);

    std::unique_ptr<TAnalysisGlobals> FGlobals;
    std::vector<std::unique_ptr<THarnessModule>> FModules;  // index = module index
    std::map<std::string, std::pair<std::string, bool>> FUnitTexts;  // lower-case name -> text, reported
    std::string FError;
    TParserFactory FParserFactory;
};

// The dump of a golden fixture's run: its target, unit aliases, used units
// and main module (the fixture's target must be known).
std::string ModelDump(const TGoldenFixture& Fixture, const TParseRun::TParserFactory& Factory = {});

// Display texts used by the dump.
std::string LocText(const TLoc& Loc);

}  // namespace orl::testing_parser
