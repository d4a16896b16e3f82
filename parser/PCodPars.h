#pragma once
// The Object Pascal source parser: its data, construction, the top level of
// a module (ParseInterface), the dispatcher the section loop calls for every
// reserved word (ParseCodeBlock) and the module blocks. The grammar of
// declarations, types, routines, expressions and statements lives in the
// PCodPars_<concern>.cpp files and works on the members declared here.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/PFormatAnalyzer.h"
#include "foundation/GDynArr.h"
#include "foundation/Virelan.AutoList.h"
#include "foundation/Virelan.AutoStringList.h"
#include "model/PCodElem_Flags.h"
#include "model/PSrcLoc.h"
#include "model/PStrLoc.h"
#include "parser/PBasPars.h"
#include "parser/PObjectHandler.h"
#include "parser/PRefRegistrator.h"
#include "parser/PSymbolFinder.h"
#include "parser/PWithStk.h"

namespace orl {

class IParserSourceModule;

// Where the last statement began.
struct TStatementInfo {
    TExpandedLine Line = -1;
    TToken Token = toNone;
    TCodeKind Keyword = sNone;
};

class TCodeParser : public TBaseCodeParser {
public:
    // SrcMod and ModuleSourceRefs may be nil (a module parsed alone).
    TCodeParser(IParserSourceModule* SrcMod, std::string AModuleName, ISourceCodeRefs* ModuleSourceRefs,
                const TModuleUsesLists& Uses, IDynPointerArray InterfacedIds);
    ~TCodeParser() override;

    // Whether the run reports on this module; set once before the text is
    // loaded. The statement buffer, the context and the reference
    // registrator follow it.
    void SetReported(bool Value);
    bool Reported() const { return FReported; }

    // The module from its beginning up to the implementation keyword; for a
    // program, library or package file the whole file.
    void ParseInterface(std::string_view Source, TModIndex ModIndex, bool IsDPR, bool IsDPK);
    void ParseCodeBlock() override;
    bool InAttribute() const override { return FInAttribute; }

    TRefRegistrator& RefRegistrator() { return *FRefRegistrator; }
    TObjectHandler& ObjectHandler() { return *FObjectHandler; }
    TSymbolFinder& Finder() { return *FSymbolFinderOwned; }
    TWithStack& WithStack() { return FWithStack; }
    IParserSourceModule* SrcMod() const { return FSrcMod; }

    // Code paths counted per nesting level of the routine body being parsed;
    // level 0 holds the routine's total. Grows with the nesting.
    std::uint64_t& NumCodePathsAt(int Level);

protected:
    IParserSourceModule* SourceModule() const override { return FSrcMod; }

    // --- The module blocks ---
    void OpenModuleBlock(TElementFlags Kind, TMinorCodeType MinorKind, bool WithMinorKind);
    void ParseBeginBlock();
    void ParseBlockStatements();

    // --- Grammar entry points of the dispatcher (PCodPars_<concern>.cpp) ---
    virtual void ParseConstSection();
    virtual void ParseTypeSection();
    virtual void ParseVarSection();
    virtual void ParseExportsClause();
    virtual void ParseLibraryHeading();
    virtual void ParseProgramHeading();
    virtual void ParseUnitHeading();
    virtual void ParseLabelSection();
    virtual void ParseSubprogDeclaration(TPascalIdKind Kind);
    virtual void ParseSubprogHeading(TPascalIdKind Kind);
    // One statement of a block; false at the token that ends the block's
    // statements (end, finalization, the end of the text), which stays current.
    virtual bool ParseStatement();
    // Directives written after a declared name (platform, deprecated ...).
    virtual void ParseHintDirectives(TAbsElement* Element);

    std::vector<std::uint64_t> FNumCP;
    IAutoStringList FCurrGenericTypeParams;
    std::uint16_t FCurrLevelCP = 0;
    bool FInAttribute = false;
    TStatementInfo FLastStatement;
    IAutoStringList FMethodResolutions;
    std::uint8_t FMultiWithID = 0;
    std::unique_ptr<TObjectHandler> FObjectHandler;
    TLoc FPendingExit = UndefinedLoc;
    TLoc FPendingRaise = UndefinedLoc;
    std::vector<void*> FPendingTry;
    IAutoList FPostponedTypes;
    bool FReported = false;
    std::unique_ptr<TRefRegistrator> FRefRegistrator;
    IParserSourceModule* FSrcMod;
    // The argument of a Format call being parsed and its number (-1: none).
    TSegment FSegment;
    std::int32_t FSegmentNo = -1;
    TElementFlags FStructScope = efNone;
    bool FSymbolIsAssigned = false;
    std::unique_ptr<TSymbolFinder> FSymbolFinderOwned;
    // Types referred to before they were known, with where (sorted, no duplicates).
    IStringLocArray FUnknownTypeRef;
    IDynPointerArray FUnresolvedOverloadParams;
    TWithStack FWithStack;
};

}  // namespace orl
