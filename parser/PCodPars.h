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
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "foundation/GDynArr.h"
#include "foundation/Virelan.AutoList.h"
#include "foundation/Virelan.AutoStringList.h"
#include "model/PCodElem_Flags.h"
#include "model/PParserContext.h"
#include "model/PSrcLoc.h"
#include "model/PStrLoc.h"
#include "model/PStruct.h"
#include "parser/PBasPars.h"
#include "parser/PFormatAnalyzer.h"
#include "parser/PIdKinds.h"
#include "parser/PObjectHandler.h"
#include "parser/POverloa.h"
#include "parser/POverloadCallIndex.h"
#include "parser/POverloadChoiceMemo.h"
#include "parser/POverloadIndex.h"
#include "parser/PPostponedTypes.h"
#include "parser/PRefRegistrator.h"
#include "parser/PSteerTypeStack.h"
#include "parser/PSymbolFinder.h"
#include "parser/PWithStk.h"

namespace orl {

class IParserSourceModule;
class TExceptionHandler;
class TCaseStructure;
class TStructure;
struct TMemberSectionRules;
struct TValuePolicy;

// Where the last statement began.
struct TStatementInfo {
    TExpandedLine Line = -1;
    TToken Token = toNone;
    TCodeKind Keyword = sNone;
};

class TCodeParser : public TBaseCodeParser {
public:
    // SrcMod and ModuleSourceRefs may be nil (a module parsed alone).
    TCodeParser(TAnalysisGlobals& Run, IParserSourceModule* SrcMod, std::string AModuleName,
                ISourceCodeRefs* ModuleSourceRefs, const TModuleUsesLists& Uses, IDynPointerArray InterfacedIds);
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

    // --- Statements at section level of a unit's implementation
    // (PCodPars_StrayCode.cpp): what a stray end leaves behind a routine ---
    void NoteImplementationToken() override;
    void ImplementationDone() override;
    // At a section-level begin of a unit's implementation: true when the
    // block cannot be the unit's initialization; it is then read as the
    // tail of the routine closed before it.
    bool ParseStrayBlock();
    // After a unit's section-level begin ... end read as its initialization.
    void NoteUnitBlockClosed();
    void NoteStrayCode(const TLoc& At);
    struct TStrayCode {
        // Where the stretch of tokens since the last declaration began that
        // no declaration took; undefined while there is none.
        TLoc StretchStart = UndefinedLoc;
        bool StretchWarned = false;
        bool SinceSemicolon = false;  // such tokens since the last ';'
        bool InUses = false;
        bool UnitEnded = false;  // the final end. was read
        bool InitSeen = false;   // an initialization part was read
        int Stretches = 0;
        std::vector<std::string> Warnings;
    };
    TStrayCode FStray;

    // --- Grammar entry points of the dispatcher (PCodPars_<concern>.cpp) ---
    virtual void ParseConstSection();
    virtual void ParseTypeSection();
    virtual void ParseVarSection();
    virtual void ParseExportsClause();
    virtual void ParseLibraryHeading();
    virtual void ParseProgramHeading();
    virtual void ParseUnitHeading();
    void TakeHeadingSpelling(const std::string& Name);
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
    // While an exported routine's name is read: the word index ends it.
    bool FInExportName = false;
    TStatementInfo FLastStatement;
    // The lines of this module already in the run's list of lines with
    // several statements: asked here instead of in that list, which grows
    // with every such line of the run.
    std::unordered_set<std::int64_t> FMultiStatementLines;
    // The same for the run's list of comparisons with True or False.
    std::unordered_set<std::int64_t> FBoolCompareLines;
    // The method resolution clauses of the class being read: the
    // interface's method, the name of the method implementing it, and where
    // that name stands (a reference once the class is read and the method
    // known).
    struct TMethodResolution {
        TAbsSubprog* IntfMethod = nullptr;
        std::string Implementing;
        TNamePlace Place;
    };
    std::vector<TMethodResolution> FMethodResolutions;
    std::uint8_t FMultiWithID = 0;
    // The object of the with header being read (with A, B do: 0, then 1)
    // and the steer stack's pushes when it began.
    std::int32_t FWithObjectNo = 0;
    std::uint32_t FWithObjectPushes = 0;
    // Arguments and indexes of the header's object being read (see
    // TWithStack::HideTop): their names neither see nor make that object.
    int FWithArgumentDepth = 0;
    // Generic parameters of the type being declared that hide a type of
    // their name (TQueue<TEvent> beside a class TEvent).
    int FGenericParamNamesPushed = 0;
    // Statements being read inside one another; bounded so that absurd
    // nesting ends in a syntax error instead of exhausting the stack.
    int FStatementDepth = 0;
    // Declarations inside declarations of their kind: routines in routines,
    // records and classes in records and classes, generic arguments in
    // generic arguments. Each level is an element of its own whose document
    // shows the levels inside it, so these are bounded far below statements.
    int FRoutineDepth = 0;
    int FStructureDepth = 0;
    int FGenericArgsDepth = 0;
    // The type arguments of the ancestor of the ancestor list being read,
    // where it is a generic of the run.
    std::vector<TPascalType*> FAncestorGenericArgs;
    // Declarations nested in their own kind, and the ancestors of a class or
    // interface: deeper than any real code, low enough that the documentation
    // of every level (members inherited, methods overridden further down)
    // stays small.
    static constexpr int kMaxDeclarationDepth = 64;
    // Enters one more level of Depth; a syntax error past the bound.
    class TDeclarationLevel {
    public:
        TDeclarationLevel(TCodeParser& Parser, int& Depth);
        ~TDeclarationLevel() { --FDepth; }
        TDeclarationLevel(const TDeclarationLevel&) = delete;
        TDeclarationLevel& operator=(const TDeclarationLevel&) = delete;

    private:
        int& FDepth;
    };
    std::unique_ptr<TObjectHandler> FObjectHandler;
    TLoc FPendingExit = UndefinedLoc;
    // The buffer index of the qualified or indexed name a compound assignment
    // writes while its designator is read; -1 otherwise.
    int FCompoundTarget = -1;
    TLoc FPendingRaise = UndefinedLoc;
    std::vector<void*> FPendingTry;
    TPostponedTypes FPostponedTypes;
    bool FReported = false;
    std::unique_ptr<TRefRegistrator> FRefRegistrator;
    IParserSourceModule* FSrcMod;
    // The argument of a Format call being parsed and its number (-1: none).
    TSegment FSegment;
    std::int32_t FSegmentNo = -1;
    TElementFlags FStructScope = efNone;
    bool FSymbolIsAssigned = false;
    // Where the text of the type just read ends, when its reader knows it
    // better than the current token does (a procedural type reads the token
    // after its end to look for directives); -1 otherwise.
    TExpandedLine FTypeTextEndsLine = -1;
    std::unique_ptr<TSymbolFinder> FSymbolFinderOwned;
    // Types referred to before they were known, with where (sorted, no duplicates).
    IStringLocArray FUnknownTypeRef;
    IDynPointerArray FUnresolvedOverloadParams;
    // While an array property's index parameters are read: each one's kind
    // and type, in order (the list makes no parameters of its own).
    std::vector<std::pair<TElementFlags, const TPascalType*>>* FIndexParams = nullptr;
    TWithStack FWithStack;

    // ---- statements, structured statements, case, calls (pstmt) ----
public:
    // The run's record of statement structures and findings; made empty on
    // first use when the driver handed none over.
    TCodeStructures& Structures();
    void SetStructures(const TCodeStructures& Value) { FStructures = Value; }
    // One statement; see ParseStatement(). EndLoc is the location of an end
    // met by this call (an empty begin end, or the end that closed the
    // list), undefined otherwise. A fault of the parser's own in reading or
    // binding the statement (not a syntax error of the text, a stop or
    // memory running out) is the statement's alone: it is left as far as it
    // was linked, the run is warned where it begins, and the parse goes on
    // after it (PCodPars_StatementFaults.cpp).
    bool ParseStatement(TLoc& EndLoc);
    // What every statement does before its first token is looked at.
    void BeginStatement();
    // The statement itself, faults not contained.
    bool ReadStatement(TLoc& EndLoc);
    class TStatementReader;
    friend class TStatementReader;
    // What a statement's fault is recovered from: the parser as the
    // statement began.
    struct TStatementStart {
        TStatementBuf::TMark Tokens;
        bool TokensKnown = false;  // its first token is still in the text's reach
        TParserContext::TStatementMark Context;
        int WithEntries = 0, WithHidden = 0, OverloadCalls = 0, WithArgumentDepth = 0;
        int GenericParamNamesPushed = 0;
        std::int32_t WithObjectNo = 0;
        std::uint32_t WithObjectPushes = 0;
        std::uint8_t MultiWithID = 0;
        std::uint16_t CurrLevelCP = 0;
        std::size_t PendingTry = 0;
        bool InAttribute = false;
    };
    TStatementStart MarkStatementStart() const;
    // After a fault: the parser back as at Start, the statement passed over
    // and the fault told; the result is ParseStatement's.
    bool RecoverFromStatementFault(const TStatementStart& Start, const std::string& Reason, TLoc& EndLoc);
    void WarnStatementFault(const std::string& Reason);
    // Hands the run's probe the name just bound, read at Where.
    void ProbeBinding(TBindingPlace Place, const TLoc& Where);
    // Places already told of (a module may be read in more than one pass).
    std::unordered_set<std::int64_t> FStatementFaultsTold;
    // One element of a with header (called by the designator parser).
    void PushWithItem(TAbsTypedElement* Item, TAbsTypedElement* Typ, bool Typecasted);
    // At the end of one object of a with header: its type, the one the
    // header's selectors steered to last, opens its members.
    void EndWithObject();
    // Around the arguments or an index of a name in a with header.
    // Enter gives what Leave undoes: 0 nothing (not in a header), 1 the
    // depth, 2 the depth and the object's entry set aside.
    int EnterWithArguments();
    void LeaveWithArguments(int Entered);
    struct TWithArguments {
        TCodeParser& Parser;
        const int Entered;
        explicit TWithArguments(TCodeParser& P) : Parser(P), Entered(P.EnterWithArguments()) {}
        ~TWithArguments() { Parser.LeaveWithArguments(Entered); }
        TWithArguments(const TWithArguments&) = delete;
        TWithArguments& operator=(const TWithArguments&) = delete;
    };
    // What follows a called routine's name (Routine may be nil): entered
    // with the token after the name current. An argument list's closing ")"
    // stays current with ReadNextToken set; a token that ends the call
    // otherwise stays current with ReadNextToken cleared. Returns the
    // routine called.
    TAbsSubprog* ParseCallTail(TAbsSubprog* Routine);
    // The number of arguments read.
    int ParseActualParameters(TAbsSubprog* Routine);
    // Argument data of the innermost pending overloaded call (the
    // expression and designator parsers describe each argument).
    void AddLiteralOverloadParam(TToken Token, int ParamIndex);
    // The type of what a routine of a run-time library unit not in the run
    // returns, by its name; nil where that is not known.
    TPascalType* OutsideResultType(const std::string& Name);
    // A dynamic array of Element that an outside routine gives (ToArray of a
    // TList<IExt>: a TArray<IExt>), one for each element type.
    TPascalType* OutsideArrayOf(TPascalType* Element);
    // Math's Min or Max called by that name with the arguments after the
    // current "(": the type of the overload its arguments choose, the
    // widest of theirs; nil where an argument is no literal or name of a
    // number type known here.
    TPascalType* MinMaxResultType(std::string_view Name);
    // Whether the unit being parsed names the unit (SysUtils, or a name
    // ending in ".SysUtils") in its uses lists.
    bool UsesUnitNamed(std::string_view Unit);
    // Whether the name is a pointer, array or class reference type that a
    // unit the module uses, or System, declares outside the run (PBCD,
    // PClass): a cast to it.
    bool OutsideDeclaredCast(std::string_view Name);
    // The basic type that a type of a unit used renames (Cardinal for
    // TAlphaColor); nil for any other name.
    TPascalType* OutsideRenamedBasicType(std::string_view Name);
    // Whether a name written alone in code (TFontDialog(C), TIniFile.Create)
    // is a class or record of the outside tables, or a class: of the other
    // units' table only one of a unit the module uses.
    bool OutsideStructureNamed(std::string_view Name);
    bool OutsideClassNamed(std::string_view Name);
    // The type of a name of a unit or class not in the run, by the table of
    // their types: a member of Before (a class or record of the table) where
    // it is given, else a constant, variable or function of a unit used.
    TPascalType* OutsideValueType(std::string_view Name, const TPascalType* Before);
    // The type the table gives the member of that name of the first ancestor
    // outside the run of the class of the routine being parsed (Canvas of a
    // TGraphicControl); nil where it gives none.
    TPascalType* OutsideAncestorsMemberType(std::string_view Name);
    // The run's type of a type name of that table: a basic type, the run's
    // type of the name, or one standing for a class or record not in the run.
    TPascalType* OutsideTypeNamed(std::string_view Name);
    // The basic type a type the run knows by name only renames (TFileName a
    // string), by that table; else the type itself.
    TPascalType* RenamedOutsideType(TPascalType* Type);
    void AddIdentifierOverloadParam(TAbsBaseElement* Element, int ParamIndex, TPascalType* ResultType);
    // An indexed argument (S[1], A[I]) of a pending overloaded call: its
    // type is the element's, not the indexed variable's.
    void IndexOverloadArgument(TAbsBaseElement* Element, int ParamIndex);
    // A dereferenced argument (P^, PVariant(P)^) of a pending overloaded
    // call: its type is the one its pointer type points to.
    void DereferenceOverloadArgument(int ParamIndex);
    // A comparison with True or False (the comparison operator current).
    void CheckBoolCompare();
    // A literal or comparison finding of reported code: into the run's
    // finding lists, and reported to the source module.
    void RecordFinding(TParserFinding Kind, const std::string& Text, const TLoc& Loc);
    // A call of TObject.Free: the object freed.
    void RegisterFreeCall(TAbsSubprog* Routine);
    // A routine whose result a dot, an index or a caret selects from at once.
    void RecordCallOfSelected(TAbsElement* Element);
    bool IsAssignedResult(const TAbsElement* Routine) const;
    static TAbsSubprog* CalledRoutine(TAbsSubprog* Routine);
    void PushCodePathLevel();
    void PopCodePathLevel(bool AfterElse);
    // The overload of Call's routine that its collected arguments call, or
    // nil; the choice is recorded (call links, reference, argument kinds).
    TAbsSubprog* ResolveOverloadCall(const TOverloadCall& Call);
    // The innermost pending call of FOverloadCalls, resolved and removed.
    TAbsSubprog* ResolveOverloadCall();
    // An overloaded Routine named as a procedural value, not called: the
    // overload of the signature the value is wanted as (the parameter at
    // ParamIndex of EnclosingCall, else the assignment's target), with its
    // pending call resolved and removed; nil when none is known.
    TAbsSubprog* ResolveProceduralValue(TAbsSubprog* Routine, TAbsSubprog* EnclosingCall, int ParamIndex);
    // KeepParams: the parameters read stay for a later look.
    TAbsSubprog* FindDeclaredOverload(const TAbsSubprog* Routine, bool KeepParams = false);
    // Another overload that an implementation heading declares (its
    // parameters those read): the routine the heading is about from here on.
    TAbsSubprog* AddOverloadOfHeading(TPascalIdKind Kind, const std::string& Name, const TLoc& NameLoc);
    TOverloadCallsStack& OverloadCalls() { return FOverloadCalls; }
    // How many calls the overload index decided, the rest being scored.
    std::size_t NumCallsByIndex() const { return FCallsByIndex; }
    // How many calls were weighed against the few overloads that may take
    // their arguments, not against all.
    std::size_t NumCallsNarrowed() const { return FCallsNarrowed; }
    // How many calls took the choice made for an earlier one of the same
    // routine and arguments instead of weighing every overload again.
    std::size_t NumCallsRecalled() const { return FCallsRecalled; }
    // Zero-initialisation findings, asked by the expression parser while the
    // right side of an assignment is read: at a literal (or operator token),
    // at False and at Unassigned as the whole right side.
    void CheckZeroFieldInit();
    void CheckFalseFieldInit();
    void CheckUnassignedFieldInit();

protected:
    void SetLastRaiseStop();
    bool AtCompoundAssignment() const;
    void ParseIfStatement();
    void ParseForStatement();
    void ParseWhileStatement();
    void ParseRepeatStatement();
    void ParseTryStatement();
    void ParseCaseStatement();
    bool ParseCaseItem(bool FirstItem, TCaseStructure* Structure);
    void SetMainBlockStart(TStructure* Structure, bool ForIf);
    // Routine implementations and local routines.
    void ParseRoutineDeclaration(TPascalIdKind Kind, bool IsLocal);
    // A routine heading's name: the forward local routine it implements,
    // or the routine a qualified name implements; nil where it declares one
    // of its own (AddRoutineOfHeading makes it).
    TAbsSubprog* ParseRoutineName(TPascalIdKind Kind, bool IsLocal, std::string& Name, TLoc& NameLoc);
    TAbsSubprog* AddRoutineOfHeading(TPascalIdKind Kind, const std::string& Name, const TLoc& NameLoc);
    // The type parameters a method's heading sees, which hide the types of
    // their names.
    void HideTypesByTypeParams(const TAbsSubprog* Routine);
    // The part of a routine's declaration that the reserved word at hand
    // begins (its block, a local section or routine, inline): true where it
    // ends the declaration.
    bool ParseRoutinePart(TAbsSubprog* Routine, const TLoc& HeadingLoc);
    TAbsSubprog* ParseImplementedRoutineName(TPascalIdKind Kind);
    void ParseSubprogBlock(TAbsSubprog* Routine, const TLoc& HeadingLoc);
    // More than one routine of FOverloaded has Routine's name and owner.
    bool HasOverloadSibling(const TAbsSubprog* Routine) const;
    // Reads statements of a branch while labelled statements follow.
    void ParseBranchStatements();
    void EndStructure();
    // Marks V with Probable, or Sure when no earlier use in this routine's
    // code could have changed it; nothing after an earlier assignment.
    void MarkZeroInit(TAbsBaseElement* V, TElementFlags Probable, TElementFlags Sure);
    bool ZeroInitContextOk() const;

    TCodeStructures FStructures;
    TOverloadCallsStack FOverloadCalls;
    // The types OutsideTypeNamed made, by lower-case name: one for each.
    std::unordered_map<std::string, TPascalType*> FOutsideTypes;
    // The dynamic arrays OutsideArrayOf made, by their element type.
    std::unordered_map<const TPascalType*, TPascalType*> FOutsideArrays;
    // The variables of exception handlers (on E: Exception) whose class is
    // not in the run but in that table, and the type standing for it.
    std::unordered_map<const TAbsBaseElement*, TPascalType*> FOutsideExceptVars;
    mutable TOverloadIndex FOverloadIndex;  // FOverloaded by name and owner
    // Overloads by their first parameter's type, for calls of many of them.
    TOverloadCallIndex FOverloadCallIndex;
    // The parameter lists and type declarations begun, ended and open: the
    // types that FOverloadCallIndex keys on may have moved since a count.
    TOverloadCallIndex::TDeclarations FDeclarations;
    std::size_t FCallsByIndex = 0;
    std::size_t FCallsNarrowed = 0;
    std::size_t FCallsRecalled = 0;
    // The choices of calls weighed against all their candidates.
    TOverloadChoiceMemo FOverloadChoices;
    using TDeclarationScope = TOverloadCallIndex::TDeclarationScope;
    // The overload that full scoring would choose for a call whose
    // arguments are all of known types, found by FOverloadCallIndex; nil
    // when the index cannot tell (the call is then scored in full).
    TAbsSubprog* ExactOverloadByIndex(const TOverloadCall& Call);
    // The overloads that may take Call's arguments, in the order of all the
    // candidates, into Out, where the index tells them; false where it
    // cannot (all are then weighed).
    bool NarrowOverloadCandidates(const TOverloadCall& Call, std::vector<TAbsSubprog*>& Out);
    // What a choice of Call among all its candidates is made from, into
    // Stamp; false where such a choice is not kept (a call of few
    // overloads, of a generic routine or qualified by its unit, or one made
    // while a declaration is read).
    bool OverloadChoiceStamp(const TOverloadCall& Call, TOverloadChoiceMemo::TStamp& Stamp);
    // The scoring of Call over Candidates (not recorded). Few: they are a
    // few of all the call's candidates, as NarrowOverloadCandidates gives
    // them; Unsure is then set where the choice might have been another
    // among all of them.
    TAbsSubprog* ChooseOverload(const TOverloadCall& Call, std::vector<TAbsSubprog*>& Candidates, bool Few,
                                bool& Unsure);
    class TOverloadChoice;
    friend class TOverloadChoice;
    void ApplyResolvedOverload(const TOverloadCall& Call, TAbsSubprog* Result);
    void SetArgumentRefKind(TAbsSubprog* Result, int Index, TAbsBaseElement* Element);
    // The routine's own name (after its qualifiers) that
    // ParseImplementedRoutineName read last.
    std::string FImplementedName;
    // The type parameter names of the implemented routine's qualified name
    // (TBox<T>.Put, TMaker.Make<T>), as written.
    std::vector<std::string> FImplementedParamNames;


    // ---- expressions, designators, type denoters, type/var/const sections (pexpr) ----
public:
    // The module a unit name used as qualifier stands for (this module, a
    // unit of the uses lists, 1 for System), or -1.
    TModIndex GetUnitModIndex(const std::string& Text);
    TModIndex FindUnitInUsesList(const IAutoStringList& List, const std::string& Text, const std::string& Rest);
    // One designator from the current name on; the element of the last name
    // resolved, or nil. The ending token stays current (ReadNextToken false,
    // except after an integer).
    TAbsElement* ParseDesignator(TIdKinds Kinds, TPascalType* SteerType, TAbsSubprog* CallTarget, int ParamIndex,
                                 TAbsTypedElement* TypecastType, bool FormatArgs);
    // A value read already, whose selectors follow: a name's or a call's
    // (Element, what it named or called), a parenthesis's, a literal's.
    // Callable: whether a "(" calls it; Steers: whether the steering at hand
    // is its type, which an index selects an element of. The overloaded
    // call (CallTarget, ParamIndex), the cast and the format arguments it is
    // read for, as a designator's.
    struct TValueSelectors {
        TAbsElement* Element = nullptr;
        bool Callable = false;
        bool Steers = false;
        TAbsSubprog* CallTarget = nullptr;
        int ParamIndex = -1;
        TAbsTypedElement* TypecastType = nullptr;
        bool FormatArgs = false;
        // The signature a "(" calls, where the context reads the call's
        // arguments as its (a statement's call of a procedural value).
        TAbsSubprog* Signature = nullptr;
    };
    // What the selectors after a value selected: whether it was called,
    // indexed or dereferenced (what that gives is no one name's), and
    // whether a member's name after a dot is at hand, for the reader of the
    // value to read as its names (the selectors after it are then a name's).
    struct TValueSelected {
        bool Called = false;
        bool Indexed = false;
        bool Dereferenced = false;
        bool Dotted = false;
        bool MemberDue = false;
        bool Selected() const { return Called || Indexed || Dereferenced; }
        bool Any() const { return Selected() || Dotted; }
    };
    // The selectors after Value from the token at hand up to a member's name
    // or what selects nothing, left current.
    TValueSelected ParseValueSelectors(const TValueSelectors& Value);
    // One expression, entered with the token before it current. EndMode 0:
    // plain (ends also at an unmatched ")" or "]"), 1: an argument (ends at
    // an unmatched ")" and at "," outside brackets), 2: an index or set
    // element (ends at an unmatched "]"). Returns with the ending token
    // current: ReadNextToken is false at ";", ":=" and else, end, except,
    // finally, finalization, until; it stays true at ")", "]", ",", do,
    // downto, of, then and to (the caller's loop reads past them).
    void ParseExpression(int EndMode, TAbsSubprog* CallTarget, int ParamIndex, TAbsTypedElement* TypecastType,
                         bool RecordSegments);
    // What the expression just read leaves to steer a selector after the
    // parenthesis that closes it ((Box).Run, (P^).X, (X as T)[0]): the type
    // of its value where it was one operand alone, else nothing.
    TSteerTypeItem FOperandValue;
    // Its one element where it was one operand alone (W in Low(W), the
    // variable, whose value steers as its array's element would), else nil.
    TAbsElement* FOperandSole = nullptr;
    // The expression just read is a comparison (X <> nil, C in Set): its
    // value is a Boolean, though no element gives it a type.
    bool FOperandRelation = false;
    // A statement opening with "(": the one argument its call tail reads is
    // a bracketed designator, whose value the selectors after it select from.
    bool FBracketedStatementTarget = false;
    // A type denoter after "=", ":" or "of"; the type read, the lower
    // bound constant of a subrange, or nil.
    TAbsElement* ParseTypeDenoter(TAbsElement* Declared, bool KeepPendingForString, bool InSetOf);
    TAbsElement* ParseStringType(bool KeepPending);
    // The signature a variable, field, parameter or property of a procedural
    // type calls; none for anything else.
    static TAbsSubprog* ProceduralSignatureOf(const TAbsElement* Element);
    // The signature a call of the value Element gives calls: a procedural
    // value's, or that of the procedural type a function returns
    // (MakeMaker(1)(2)).
    static TAbsSubprog* CalledSignatureOf(const TAbsElement* Element);
    // A statement of the value alone (FOnChange;) calls it; Assigns: the
    // statement is an assignment to the designator read.
    void AddBareProceduralCall(const TAbsElement* Element, bool Assigns);
    // The value assigned to Target; a lone name of a procedural function
    // type assigned to what is not procedural (X := FGetter) is called.
    void ParseAssignedValue(const TAbsElement* Target);
    void ParseSetType(TAbsElement* Declared);
    void ParseTypeOfClause();
    // The type named, when one is (an array of the declaration has none).
    TPascalType* ParseParameterType();
    void ParseResultType(TAbsSubprog* Routine);
    void SetPendingType(TPascalType* Typ);
    void MarkSubrangeType(TAbsElement* Declared, bool InSetOf, TPascalKindOfType Host);
    void SetPendingTypeKind(TPascalKindOfType Kind);
    void SetPendingVarsDirectType(TPascalType* Typ);
    // Sections; Owner is the structure of a nested section, else nil.
    void ParseTypeSection(TPascalType* Owner);
    // At a visibility word in a structure's body: sets the scope of the
    // members that follow and tells that the word was one (it also ends a
    // type or constant section nested in the structure).
    bool VisibilityEndsNestedSection();
    // The words that open a member section, as the kind of body allows them
    // (PMemberSections.h). A visibility sets the scope of the members after
    // it; Passes: a word that stands alone and opens nothing.
    enum class TSectionWord { None, Visibility, Passes };
    TSectionWord ParseVisibility(const TMemberSectionRules& Rules);
    // At "class" before a member: reads what the next word opens. ClassData
    // tells whether a class variable section starts.
    void ParseClassMemberPrefix(const TMemberSectionRules& Rules, TPascalType* Owner, bool& ClassData);
    void ParseTypeDeclaration(TPascalType* Owner);
    // The case-insensitive key of Word<NumGeneric>.
    std::int32_t GenericNameKey(const std::string& Word, int NumGeneric) const;
    // Removes and returns the postponed type of that name key; nullptr when none.
    TPascalType* TakePostponedType(std::int32_t Key);
    // True when a postponed type is a generic one named Word.
    bool HasPostponedGeneric(const std::string& Word) const;
    void ParseConstSection(TPascalType* Owner);
    TPascalConstant* ParseConstDeclaration(TPascalType* Owner, bool Inline);
    // A value up to its end, read as the policy of its place says
    // (parser/PValueReading.h); Declared is the typed constant or variable
    // it is given to, nil where it has no declared type.
    void ParseConstExpression(TPascalConstant* Constant, const TAbsTypedElement* Declared, const TValuePolicy& Policy);
    void ParseEnumeratedType(TAbsElement* Typ, bool InSet);
    TPascalVariable* ParseVarDeclaration();
    // Names used as types before anything declared them, with where.
    const IStringLocArray& UnknownTypeRefs() const { return FUnknownTypeRef; }

protected:
    // The context in which the one climb of expressions reads a constant's
    // value (PCodPars_ConstExpression.cpp).
    class TConstReading;
    friend class TConstReading;
    class TExpressionReading;
    friend class TExpressionReading;
    struct TDesignatorState;
    class TDesignatorReading;
    friend class TDesignatorReading;
    TAbsElement* ResolveIdentifier(TDesignatorState& State, bool IsAssignTarget, int GenericArity);
    // The steps of ResolveIdentifier, in the order it takes them.
    TAbsElement* FindIdentifier(const TDesignatorState& State, int GenericArity, bool& IsSelf);
    TAbsBaseElement* AncestorInstanceMember(TAbsElement* Found, bool IsSelf, bool FirstName, TPascalType* SelectedFrom);
    void NoteConstructed(TDesignatorState& State, TAbsBaseElement* Element, TPascalType* SelectedFrom);
    void RegisterIdentifierRef(TDesignatorState& State, TAbsBaseElement& Element, const std::string& Written,
                               bool IsSelf, bool IsAssignTarget);
    void RegisterArgumentRef(TDesignatorState& State, TAbsBaseElement& Element, const std::string& Written,
                             bool IsSelf, const TLoc& Loc);
    void NoteUnresolvedIdentifier(TDesignatorState& State, bool FirstName, TPascalType* SelectedFrom,
                                  const std::string& Written);
    TAbsElement* UnknownTypeNamed(const std::string& Written, int GenericArity);
    TAbsElement* AssignedRoutineCalled(TAbsPascalVariable& Var);
    TPascalType* ConstructedInWithHeader(TAbsBaseElement* Element);
    // A generic method named without type arguments and called, its arity
    // inferred from what the run declares; nil where no such method is seen.
    TAbsElement* FindInferredGenericMethod(bool& IsSelf, TModIndex UnitIndex);
    // A name nothing declares that a generic collection outside the run
    // has, giving its element (Items before an index, First before a dot):
    // that element's type; nil otherwise.
    TPascalType* OutsideMemberElement(const TDesignatorState& State, bool FirstName, TPascalType* SelectedFrom);
    // The type a member of the helper a unit outside the run declares for a
    // predefined type gives (S.Trim a string, S.Split an array of strings);
    // nil where the name is no such member.
    TPascalType* HelperMemberType(const TDesignatorState& State, bool FirstName, TPascalType* SelectedFrom);
    void ParseUnitQualifier(TDesignatorState& State);
    bool ParseTypeSpecStep(TAbsElement* Declared, bool KeepPendingForString, bool InSetOf, bool& PointerFlag,
                           TAbsElement*& Result);
    TPascalType* ParseTypeOfUnitWithoutSource();
    // A type named in a routine's heading, of a unit without source or as the
    // designator reads it: the token after the type is current.
    TAbsElement* ParseHeadingTypeName();
    void AddPendingDirective(TDirective Directive);

    TPascalVariable* FPendingInlineVar = nullptr;
    // The header of a for-in loop being read, and the last name of its
    // collection: the element found, else the type it was selected from
    // (Dict.Values: the dictionary's) and the name as written.
    struct TForInHeader {
        bool InHeader = false;
        TAbsElement* Found = nullptr;
        TPascalType* From = nullptr;
        std::string Name;
    };
    TForInHeader FForIn;
    // The type of an inline variable of a for-in loop that the header left
    // untyped: the element its collection gives.
    void TypeForInVariable(TPascalVariable* Variable, const TForInHeader& Header);
    TPascalType* EnumeratedCurrent(const TPascalType* Over);
    // The class the constructor last resolved makes (TCfg.Make with Make
    // inherited: a TCfg), for the member after its arguments.
    TPascalType* FConstructedClass = nullptr;
    // What the member of a predefined type's helper just named before its
    // arguments returns (S.Substring(1)), for the member after the call.
    TPascalType* FHelperCallResult = nullptr;
    // An argument that calls a member of a class of the table of outside
    // types whose overloads differ in their results
    // (TEncoding.UTF8.GetBytes(S)): typed once its own arguments are
    // counted. FLastCallArgs: the arguments the last call tail read.
    // An outside function whose result is of one of its arguments' types
    // (RoundTo(S, -2) a Single) has ResultArgument, that argument's place;
    // FLastCallArgTypes: the types of the last call tail's arguments, as
    // their values steer (nil where unknown).
    struct TOutsideCallPending {
        TOverloadCall* Call = nullptr;
        int Index = -1;
        std::string Type, Member;
        int ResultArgument = -1;
    };
    TOutsideCallPending FOutsideCallPending;
    int FLastCallArgs = -1;
    std::vector<TPascalType*> FLastCallArgTypes;
    // The element each of those arguments is where it is one alone (nil
    // where not): what Low and High are given.
    std::vector<TAbsElement*> FLastCallArgSoles;
    void TypeOutsideCallArgument(const TOutsideCallPending& Pending, int NumArgs);
    // Where the last comparison with True or False was recorded (once per line).
    TLoc FLastBoolCompare = UndefinedLoc;
    // Reads past a class, interface or object type of no declared type: to
    // its matching end, or to the ";" of a forward declaration or class
    // reference; the ending token stays current.
    void SkipStructuredType();

    // ---- declarations: routine and member headings, structured types (pdecl) ----
public:
    // Adds a directive to one element; pdOverload also links the routine with
    // the routine of the same name and owner it overloads.
    void AddDirective(TAbsElement* Element, TDirective Directive);
    // Reads the machine code in parentheses after inline on the oldest
    // targets (also an inline statement's).
    void SkipInlineMachineCode();
    // Steps over an asm block up to its end, registering reads of known names.
    void ParseAsmBlock();
    void ParseAsmSubprogBody(TAbsSubprog* Routine, const TLoc& HeadingLoc);
    // The label after goto.
    void ParseGotoLabel();
    // One exception handler "on [E:] T do" of a try..except statement.
    void ParseOnClause();
    TAbsSubprog* ParseAnonymousMethod(bool IsFunction);
    // A formal parameter list in parentheses or (array properties) brackets.
    void ParseParameterList(TAbsSubprog* Routine, bool InOverloadMode);
    bool ParseAttribute();
    void ParseExternalDirective(TAbsSubprog* Routine);
    void ParseInlineMacro(TAbsSubprog* Routine, const TLoc& HeadingLoc);
    // Structured types after their word in a type denoter.
    void ParseClassType(TPascalType* Typ);
    void ParseRecordBody(TPascalType* Rec);
    void ParseInterfaceType(TPascalType* Typ, bool IsDispInterface);
    void ParseObjectType(TPascalType* Typ);
    // The body of a class, object or record after its word (and what a
    // class has before it), up to its end: the loop of every kind, the row
    // of Typ's kind saying what each token and word may be. Members: the
    // body may have methods, properties and class members (not a plain
    // record).
    void ParseStructuredBody(const TMemberSectionRules& Rules, TPascalType* Typ, bool Members);
    void ParseFileType();
    void ParseProceduralType(bool IsFunction);
    void ParseArrayType(bool OpenArray);
    // An array's bounds, from the "[" at hand to its "]".
    void ParseArrayBounds();
    // A subrange type whose lower bound begins at the token at hand, to the
    // token after its upper bound, left current: the type a typecast bound
    // names, if any.
    TAbsElement* ParseSubrangeType(TAbsElement* Declared, bool InSetOf);
    // A variant's labels, from after the token at hand to their ":".
    void ParseVariantLabels();
    // The reader of bounds and of case labels (parser/PValueReading.h).
    class TValueReading;
    friend class TValueReading;
    void ParseAbsoluteClause();
    // With OwnTypes (a generic type's own list), a parameter named like a
    // declared type is a type of its own, which hides that one until
    // PopGenericParamNames.
    int ParseGenericParams(TAbsBaseElement* Element, bool OwnTypes = false);
    TPascalType* GenericParamOfItsOwn();
    void PopGenericParamNames();
    void ParseGenericArgs(TAbsBaseElement*& Element);
    // The last use of a generic procedural type whose arguments are open,
    // for the parameters it types (see OpenProcTypeArgs).
    struct TOpenProcTypeUse {
        const TAbsBaseElement* Type = nullptr;
        std::vector<TPascalType*> Args;
    };
    TOpenProcTypeUse FOpenProcTypeUse;
    // The outermost generic use of a declaration read last, as written, for
    // the parameters or the function result it types (see WrittenTypeUses).
    TAnalysisGlobals::TWrittenTypeUse FLastWrittenUse;
    void KeepWrittenTypeUse(const TAbsElement* Declared, const TAbsElement* Type);
    // The instance of a generic of the run for these arguments, made where
    // the run has none yet.
    TAbsBaseElement* MakeGenericInstance(TAbsBaseElement& Generic, const std::vector<TAbsBaseElement*>& Args);
    TAbsBaseElement* GenericInstanceOf(TAbsBaseElement& Generic, const std::vector<TPascalType*>& Args);
    // A member of a generic ancestor of the run whose type is one of its
    // parameters, reached through Through (a class that gives the ancestor
    // its arguments): the member of that ancestor's instance, of the
    // argument's type. Found itself otherwise.
    TAbsElement* MemberOfAncestorInstance(TAbsElement* Found, TPascalType* Through);
    // The type whose members a name standing alone that is a member of
    // Owner was found among: the innermost with object's of Owner's class or
    // a descendant, else the class of the routine being parsed or one it is
    // nested in; nil for none of those.
    TPascalType* UnqualifiedMemberScope(const TAbsTypedElement* Owner) const;
    static TPascalType* InstanceSteering(const TAbsSubprog* Called, const TAbsSubprog* Result);
    void ParseMethodHeading(TPascalIdKind Kind, TPascalType* Owner);
    void ParseProperty(TPascalKindOfType OwnerKind, TPascalType* Owner);
    // What follows a property's name up to its specifiers: its index
    // parameters, its type and an index after it. False where a semicolon
    // ends the declaration there (property Name; redeclares an inherited
    // one), read with its "default".
    bool ParsePropertyInterface(TPascalProperty* Prop, TPascalKindOfType OwnerKind, TPascalType* Owner,
                                bool& IsArray, bool& Typed);
    // One specifier word (Kind) of a property and what it takes.
    void ParsePropertySpecifier(TPascalProperty* Prop, TCodeKind Kind, TPascalKindOfType OwnerKind,
                                TPascalType* Owner);
    // The accessor named after the word at hand, read in Where (dtPropRead,
    // dtPropWrite).
    TAbsBaseElement* ParsePropertyAccessor(TMinorDeclType Where, TPascalType* Owner);
    // A helper's type helps the type named after "for" and, where that
    // is an alias, the type it renames (TValue = System.Rtti.TValue).
    // RegisterRead: the name's read is registered here (the designator that
    // read a qualified or generic name registered it).
    void NoteHelpedType(TPascalType* Helper, TPascalType* Helped, bool RegisterRead = true);
    void ParseAncestorList(bool AllowInterfaces, TPascalType* Typ);
    // A class or object body that a semicolon ends at once (a forward
    // declaration, or "class(TAncestor);").
    void EndBodyAtSemicolon(TPascalType* Typ, bool AncestorListRead);
    void ResolveMethodResolutions(TAbsBaseElement* Typ);
    TPascalType* ParseReferencedType(TPascalKindOfType Kind, bool IsClassRef);
    void ParseFieldDeclaration(bool NoVariantPart, TPascalType* Owner, bool IsClassData);
    // Nested: the part closes a variant's field list, so a ")" ends it.
    void ParseVariantPart(TPascalType* Rec, bool Nested = false);

protected:
    // The one table of directive words: of routine headings, implementations
    // and anonymous methods (Member nil; Routine may be nil, nothing is
    // recorded then), and of member headings (Member: what the owner and the
    // section allow). Plain: the directive's semicolon is still to come;
    // Unterminated (members): the directive read its own or takes none.
    struct TMemberDirectiveSite {
        TPascalKindOfType OwnerKind = ktUnknown;
        TPascalType* Owner = nullptr;
        // The owner is a class, object or record.
        bool Structured = false;
        // Not a constructor or destructor, nor in an automated section.
        bool NotCtorDtorOrAutomated = true;
        bool Automated = false;
    };
    enum class TDirectiveOutcome { NotADirective, Plain, Forward, External, Unterminated };
    TDirectiveOutcome ApplyRoutineDirective(TAbsSubprog* Routine, TCodeKind Kind,
                                            const TMemberDirectiveSite* Member = nullptr);
    // override, with its semicolon and an optional final after it.
    void ApplyOverride(TAbsSubprog* Routine, const TMemberDirectiveSite& Member);
    // "final" after a method's override or virtual and its semicolon.
    void ReadFinalAfterBinding(TAbsSubprog* Routine);
    void LinkOverload(TAbsSubprog* Routine);
    void ParseParameterGroup(bool CreateParams, bool InOverloadMode, TAbsSubprog* Routine, TElementFlags Kind,
                             int& Counter);
    void SetPendingParamKinds(TElementFlags Kind);
    bool ParseMethodResolution(TPascalIdKind Kind, TPascalType* Owner, const std::string& IntfName);
    void ParseMemberDirectives(TAbsSubprog* Routine, TPascalIdKind Kind, TPascalType* Owner);
    void ParsePropertyDefault(TPascalProperty* Prop, TPascalType* Owner);
    // The index parameters of an array property, from "[" to "]": their
    // kinds and types kept as its index signature; one of another array
    // property of its name in Owner makes both overloaded.
    void ParsePropertyIndex(TPascalProperty* Prop, TPascalType* Owner);
    // The element's declaration runs at least to the current token's line.
    void ExtendDeclarationToHere(TAbsElement* Element);
    void ParseInterfaceGuid();
    void ParseVariantFields(TPascalType* Owner, int BranchIndex);
    bool ParseVariantFieldTail();
    bool ParseVariantCases(TPascalType* Rec, bool Nested);
    void ParseBodyName(const TMemberSectionRules& Rules, TPascalType* Typ, bool& ClassData);
    bool ParseBodyKeyword(const TMemberSectionRules& Rules, TPascalType* Typ, bool Members, bool& ClassData);
    void ParseRecordEnd(TPascalType* Rec);
    void ParseHelperTarget(TPascalType* Typ, const TMemberSectionRules& Rules);
    TPascalType* HelpedTypeNamed();
    TPascalType* NewUnknownType(const std::string& Written, bool Found = true);
    // The type a generic class's name not found in code stands for (the
    // TObjectList of TObjectList<TFoo>(X)): the unit's placeholder of the
    // name, or a class of the outside tables, or a generic of that number
    // of arguments the table of outside collections lists (TComparer) where
    // the unit uses the units that declare them; nil for another name.
    TPascalType* OutsideGenericNamed(const std::string& Name, int NumArgs);
    // The instance of another such generic that a member nothing in the run
    // declares gives (Default of TComparer<TItem> an IComparer<TItem>); nil
    // where the table tells none.
    TPascalType* OutsideGenericMemberValue(TPascalType* From, std::string_view Member);
    void AddExceptionHandler(const std::string& Name, TPascalType* Typ);
    void ResolvePointersTo(TPascalType* Typ);
    void ClearPendingIds();
    bool PendingGenericsOpen(const std::vector<TAbsBaseElement*>& Args) const;

    // The exception handler of the on clause being read.
    TExceptionHandler* FCurrExceptionHandler = nullptr;
};

}  // namespace orl
