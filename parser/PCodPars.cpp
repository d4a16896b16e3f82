/*
 * Drives the parse of a module from its first token and hands each section to its own reader.
 * ParseInterface prepares context, registrator and symbol finder, decides from the first word what
 * kind of module it is, and has the sections read; ParseCodeBlock then acts on the reserved word
 * at hand. The flags set for a program or library heading, with the current section, decide what a
 * later begin opens. Module blocks go on the same stack as routines, so each one opened needs its
 * pop.
 */
#include "parser/PCodPars.h"

#include "foundation/AsciiCase.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PObjPool.h"
#include "parser/PExprRecorder.h"
#include "parser/PParserServices.h"
#include "source/PKeyword.h"

namespace orl {
namespace {

// Class operators exist from Delphi 8 on, except for the Win32 compiler of 2005.
const TCompilerVersionSet kClassOperatorTargets = [] {
    TCompilerVersionSet targets;
    // Relies on the enumeration running in release order: any value placed after D8NET counts as a
    // target with class operators.
    for (int i = Ordinal(TCompilerVersion::D8NET); i < CompilerVersionCount; ++i)
        if (i != Ordinal(TCompilerVersion::D2005Win)) targets.Include(static_cast<TCompilerVersion>(i));
    return targets;
}();

}  // namespace

// The parts are built in the order they need each other: the symbol finder is given the
// registrator, and the object handler is given both.
TCodeParser::TCodeParser(TAnalysisGlobals& Run, IParserSourceModule* SrcMod, std::string AModuleName,
                         ISourceCodeRefs* ModuleSourceRefs, const TModuleUsesLists& Uses,
                         IDynPointerArray InterfacedIds)
    : TBaseCodeParser(Run, std::move(AModuleName), Uses),
      FNumCP(64, 0),
      FCurrGenericTypeParams(TAutoStringList::Create()),
      FSrcMod(SrcMod),
      FUnknownTypeRef(TStringLocArray::Create(true)),
      FUnresolvedOverloadParams(TDynPointerArray::Create(8, 8)) {
    // The uses passes run before ParseInterface hands over the index; their
    // syntax errors must already name this module's file, not the main one's.
    if (FSrcMod != nullptr) FModIndex = FSrcMod->ModuleIndex();
    FRefRegistrator = std::make_unique<TRefRegistrator>(*FContext, ModuleSourceRefs, nullptr, FModIndex, FReported,
                                                        FUsesImpl, FUsesIntf, FStatusUsesImpl, FStatusUsesIntf);
    FSymbolFinderOwned = std::make_unique<TSymbolFinder>(*FContext, FRefRegistrator.get());
    FSymbolFinder = FSymbolFinderOwned.get();
    FContext->SetInterfacedIds(std::move(InterfacedIds));
    FContext->SetSymbolFinder(FSymbolFinder);
    FContext->SetExprRecorder(std::make_unique<TExprRecorder>(*FContext));
    // The registrator receives the address of a member of this parser, one more reason why the
    // destructor frees it by hand while all members still exist.
    FRefRegistrator->SetOverloadCalls(&FOverloadCalls);
    FObjectHandler = std::make_unique<TObjectHandler>(*FContext, *FRefRegistrator, *FSymbolFinder, FSrcMod);
}

// Teardown runs against the order of construction: the object handler goes first because it was
// built on the other two, the context lets go of the finder before the finder is freed, and the
// registrator goes last because the finder was given a pointer to it.
TCodeParser::~TCodeParser() {
    FObjectHandler.reset();
    FContext->SetSymbolFinder(nullptr);
    FSymbolFinder = nullptr;
    FSymbolFinderOwned.reset();
    FRefRegistrator.reset();
}

// A negative level counts as 0. Growth leaves 64 levels of headroom: level 64 on the initial 64
// entries resizes to 128, the new ones 0. Growing may move the entries, so a reference returned
// earlier must not be kept across a call with a deeper level.
std::uint64_t& TCodeParser::NumCodePathsAt(int Level) {
    const auto index = static_cast<std::size_t>(Level < 0 ? 0 : Level);
    if (index >= FNumCP.size()) FNumCP.resize(index + 64, 0);
    return FNumCP[index];
}

void TCodeParser::SetReported(bool Value) {
    FReported = Value;
    // The buffer is told only of true, and only if it exists by now; the context and the
    // registrator get either value.
    if (Value && FStatementBuf) {
        FStatementBuf->SetReported(true);
        if (FSrcMod != nullptr) FStatementBuf->SetSrcMod(FSrcMod->DuplicateSink());
    }
    FContext->SetReported(Value);
    // The registrator is made before the flag is known; its reported-only
    // findings must follow the module's flag.
    FRefRegistrator->SetReported(Value);
}

void TCodeParser::ParseInterface(std::string_view Source, TModIndex ModIndex, bool IsDPR, bool IsDPK) {
    TParserContext& ctx = *FContext;
    ctx.Initiate();
    ctx.SetCurrSection(psInterface);
    ResolveIntfUsesModules();
    // Replaces the index the constructor may have taken from FSrcMod. Registrator, finder and
    // context are all told before the first token is read, so that what they record from then on
    // names this module.
    FModIndex = ModIndex;
    FRefRegistrator->SetModIndex(ModIndex);
    FSymbolFinder->SetModIndex(ModIndex);
    FSymbolFinder->AddSymbolsFromUsesList(FUsesIntf->SL());
    ctx.SetMyModIndex(ModIndex);
    StartSource(Source);
    GetNextToken();

    const TCodeKind first = ctx.CurrKeyword();
    // "package" is compared as a word, while the other headings are recognised by their keyword.
    const bool packageHeading = ctx.CurrIsWord("package");
    // A project file may open without a heading, with uses or begin for instance; it is then a
    // program named after the module. With a program or library heading, ParseCodeBlock sets the
    // flag when it meets that word.
    if (IsDPR && first != sProgram && first != sLibrary) {
        FIsProgram = true;
        ctx.SetCurrScope(efModuleGlobal_Scope);
        ctx.SetCurrSection(psMainModule);
        FObjectHandler->AddModule(FModuleName, Location(), efProgram_Module);
    } else if (IsDPK && packageHeading) {
        FIsPackage = true;
        ctx.SetCurrScope(efModuleGlobal_Scope);
        ctx.SetCurrSection(psMainModule);
        FObjectHandler->AddModule(FModuleName, Location(), efPackage_Module);
    } else if (first != sLibrary && first != sProgram && first != sUnit && !packageHeading) {
        SyntaxError(syntax_error::BadModuleHeading);
    }

    // Cleared before the sections are read, as ParseBeginBlock sets it on the way.
    FMainBlockSeen = false;
    SkipDeclarations(true);
    // Text that merely fills a project file (prose, stray words) has no
    // main block: it is no program.
    if (IsDPR && FIsProgram && !FMainBlockSeen) SyntaxError(syntax_error::KeywordExpected);
    // ParseBeginBlock has already popped the block it opened, so this pop is a separate one, which
    // a unit does not get.
    if (FIsProgram || FIsLibrary || FIsPackage) PopSubProg(true);
}

void TCodeParser::ParseCodeBlock() {
    TParserContext& ctx = *FContext;
    switch (ctx.CurrKeyword()) {
    case sBegin:
        ParseBeginBlock();
        break;
    case sConst:
    case sResourceString:
        ParseConstSection();
        break;
    case sType:
        ParseTypeSection();
        break;
    case sVar:
        // Inside a routine the variables are local; at module level the scope already in force
        // stays.
        if (ctx.CurrSubProg() != nullptr) ctx.SetCurrScope(efLocal_Scope);
        ParseVarSection();
        break;
    case sThreadVar:
        if (ctx.CurrSubProg() != nullptr) SyntaxError(syntax_error::ThreadVarInRoutine);
        // Marks the declarations as thread variables while the shared var reader runs; the pop
        // must name the same type.
        ctx.PushMinorDeclType(dtThreadVarDeclaration);
        ParseVarSection();
        ctx.PopMinorDeclType(dtThreadVarDeclaration);
        break;
    case sExports:
        ParseExportsClause();
        break;
    case sLibrary:
        FIsLibrary = true;
        ctx.SetCurrScope(efModuleGlobal_Scope);
        ctx.SetCurrSection(psMainModule);
        ParseLibraryHeading();
        break;
    case sProgram:
        FIsProgram = true;
        ctx.SetCurrScope(efModuleGlobal_Scope);
        ctx.SetCurrSection(psMainModule);
        ParseProgramHeading();
        break;
    case sUnit:
        ParseUnitHeading();
        break;
    case sConstructor:
        ParseSubprogDeclaration(ikConstructor);
        break;
    case sDestructor:
        ParseSubprogDeclaration(ikDestructor);
        break;
    case sFunction:
        // In the interface section a routine is a heading alone; anywhere else it may bring its
        // body.
        if (ctx.CurrSection() == psInterface)
            ParseSubprogHeading(ikFunc);
        else
            ParseSubprogDeclaration(ikFunc);
        break;
    case sProcedure:
        if (ctx.CurrSection() == psInterface)
            ParseSubprogHeading(ikProc);
        else
            ParseSubprogDeclaration(ikProc);
        break;
    case sClass: {
        TToken next = toNone;
        // The next word is only peeked at, so for "class function" or "class procedure" nothing is
        // consumed and the word after class comes to its own case.
        if (SameTextAscii(FStatementBuf->PeekNext(next), "operator")) {
            RequireCompilerVersionIn(kClassOperatorTargets);
            GetNextToken();
            ParseSubprogDeclaration(ikOperator);
        }
        break;
    }
    case sInterface: {
        ctx.SetCurrScope(efInterfaced_Scope);
        TToken next = toNone;
        // The interface is empty only if implementation follows directly; a uses clause between
        // them is enough to make it count as filled.
        if (SameTextAscii(FStatementBuf->PeekNext(next), "implementation") && FSrcMod != nullptr)
            FSrcMod->SetEmptyInterface(true);
        break;
    }
    case sImplementation:
        ctx.SetCurrScope(efModuleGlobal_Scope);
        ctx.SetCurrSection(psImplementation);
        break;
    case sLabel:
        ParseLabelSection();
        break;
    case sInitialization:
        ctx.SetCurrSection(psInitialization);
        // The block stays open after its statements, since this case has no pop; the finalization
        // case closes it.
        OpenModuleBlock(efInit_Block, mtInitialization, true);
        ParseBlockStatements();
        break;
    case sFinalization:
        // Closes the initialization block first, or the finalization block would be pushed on top
        // of it.
        PopSubProg(true);
        ctx.SetCurrSection(psFinalization);
        OpenModuleBlock(efFinal_Block, mtFinalization, true);
        ParseBlockStatements();
        break;
    default:
        break;
    }
}

// MinorKind is used only with WithMinorKind; the main block passes false and leaves the stack of
// minor code types as it is.
void TCodeParser::OpenModuleBlock(TElementFlags Kind, TMinorCodeType MinorKind, bool WithMinorKind) {
    TParserContext& ctx = *FContext;
    if (WithMinorKind) {
        ctx.ClearMinorCodeTypeStack();
        ctx.PushMinorCodeType(MinorKind);
    }
    const TLoc loc = Location();
    TModuleBlock* block = NewPooledModuleBlock(FRun, loc, Kind);
    FRun.AllIds().ModuleBlocksList->AddId(block);
    block->SetCodeBeginsLoc(loc);
    // Its code is here: what lies between this line and its end belongs to
    // the block, as the lines of a routine's code belong to the routine.
    block->SetImplemented(true);
    // The three lists run in parallel, so one index must mean the same block in each of them. The
    // end is entered as the begin line, which makes a range of one line at first.
    if (FSrcMod != nullptr) {
        FSrcMod->SubCodeBegins().push_back(ctx.CurrLine());
        FSrcMod->SubCodeEnds().push_back(ctx.CurrLine());
        FSrcMod->SubWithCode().push_back(block);
    }
    PushSubProg(block, false);
}

// Steps past the section word, then clears ReadNextToken so that the first statement starts at the
// token just read instead of skipping it. The token that ends the statements stays current.
void TCodeParser::ParseBlockStatements() {
    GetNextToken();
    FContext->SetReadNextToken(false);
    while (ParseStatement()) {
    }
}

void TCodeParser::ParseBeginBlock() {
    TParserContext& ctx = *FContext;
    if (FIsProgram) {
        FMainBlockSeen = true;
        // Only a begin met in the main module section is the program's main block; in another
        // section it is read as initialization.
        if (ctx.CurrSection() == psMainModule)
            OpenModuleBlock(efMain_Block, mtUnknown, false);
        else
            OpenModuleBlock(efInit_Block, mtInitialization, true);
    } else {
        // When this returns true the block has been read as the tail of a routine, so nothing is
        // opened here and nothing may be popped.
        if (FInUnitImplementation && ParseStrayBlock()) return;
        // A library's begin comes here too, as its heading sets FIsLibrary and not FIsProgram.
        ctx.SetCurrSection(psInitialization);
        OpenModuleBlock(efInit_Block, mtInitialization, true);
    }
    // Taken while begin is still the current token, so that an empty block is recorded at its
    // begin and not at its end.
    const TLoc blockLoc = Location();
    GetNextToken();
    ctx.SetReadNextToken(false);
    // A library's "begin end" goes through the statement loop as well and is therefore not
    // recorded as an empty block.
    if (ctx.CurrKeyword() != sEnd || FIsLibrary) {
        while (ParseStatement()) {
        }
    } else if (FReported && FSrcMod != nullptr) {
        FSrcMod->AddEmptyBlock(blockLoc);
    }
    // Matches the push in OpenModuleBlock, which every path that gets this far has made.
    PopSubProg(true);
    if (FInUnitImplementation) NoteUnitBlockClosed();
}

}  // namespace orl
