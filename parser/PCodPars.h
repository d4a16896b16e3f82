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

#include "foundation/GDynArr.h"
#include "foundation/Virelan.AutoList.h"
#include "foundation/Virelan.AutoStringList.h"
#include "model/PCodElem_Flags.h"
#include "model/PSrcLoc.h"
#include "model/PStrLoc.h"
#include "model/PStruct.h"
#include "parser/PBasPars.h"
#include "parser/PObjectHandler.h"
#include "parser/PRefRegistrator.h"
#include "parser/PSymbolFinder.h"
#include "parser/PWithStk.h"

namespace orl {

class IParserSourceModule;
class TCaseStructure;
class TStructure;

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
    std::int32_t FSegmentNo = -1;
    TElementFlags FStructScope = efNone;
    bool FSymbolIsAssigned = false;
    std::unique_ptr<TSymbolFinder> FSymbolFinderOwned;
    // Types referred to before they were known, with where (sorted, no duplicates).
    IStringLocArray FUnknownTypeRef;
    IDynPointerArray FUnresolvedOverloadParams;
    TWithStack FWithStack;

    // ---- statements, structured statements, case, calls (pstmt) ----
public:
    // The run's record of statement structures and findings; made empty on
    // first use when the driver handed none over.
    TCodeStructures& Structures();
    void SetStructures(const TCodeStructures& Value) { FStructures = Value; }
    // One statement; see ParseStatement(). EndLoc is the location of an end
    // met by this call (an empty begin end, or the end that closed the
    // list), undefined otherwise.
    bool ParseStatement(TLoc& EndLoc);
    // One element of a with header (called by the designator parser).
    void PushWithItem(TAbsTypedElement* Item, TAbsTypedElement* Typ, bool Typecasted);
    // The argument list after a routine (or a call result), entered with
    // "(" current; the closing ")" stays current with ReadNextToken set.
    TAbsSubprog* ParseCallTail(TAbsSubprog* Routine);
    void PushCodePathLevel();
    void PopCodePathLevel(bool AfterElse);

protected:
    void SetLastRaiseStop();
    void ParseIfStatement();
    void ParseForStatement();
    void ParseWhileStatement();
    void ParseRepeatStatement();
    void ParseTryStatement();
    void ParseCaseStatement();
    bool ParseCaseItem(bool FirstItem, TCaseStructure* Structure);
    void SetMainBlockStart(TStructure* Structure, bool ForIf);
    // Reads statements of a branch while labelled statements follow.
    void ParseBranchStatements();
    void EndStructure();

    TCodeStructures FStructures;

    // Stop-gaps for routines of the expression and declaration grammar,
    // replaced by the real ones when they land.
    void StopGapExpression(int EndMode);
    TAbsElement* StopGapDesignator();
    void StopGapOnClause();
    void StopGapGotoLabel();
    void StopGapAnonymousMethod(bool IsFunction);
    void StopGapAsmBlock();
    void StopGapInlineDeclaration();
};

}  // namespace orl
