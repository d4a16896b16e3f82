#pragma once
// The part of the source parser that knows about modules rather than about
// declarations and statements: the uses lists (shared with the source
// module), the cheap first pass that reads only the heading and the uses and
// contains clauses, the section loop that hands every reserved word at
// section level to the grammar, the way to the implementation part, and the
// stack of routines being parsed.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/GDynArr.h"
#include "foundation/Virelan.AutoList.h"
#include "foundation/Virelan.AutoStringList.h"
#include "parser/PAbsPars.h"
#include "parser/PParserServices.h"

namespace orl {

class TAbsSubprog;

// The uses lists of one module and their status arrays; the source module
// owns them and the parser fills them.
struct TModuleUsesLists {
    IAutoStringList UsesIntf = TAutoStringList::Create();
    IAutoStringList UsesImpl = TAutoStringList::Create();
    IAutoStringList UsesIntfLines = TAutoStringList::Create();
    IAutoStringList UsesImplLines = TAutoStringList::Create();
    IAutoStringList UsesIntfNamespaces = TAutoStringList::Create();
    IAutoStringList UsesImplNamespaces = TAutoStringList::Create();
    IDynPointerArray StatusUsesIntf = TDynPointerArray::Create(8, 8);
    IDynPointerArray StatusUsesImpl = TDynPointerArray::Create(8, 8);
};

class TBaseCodeParser : public TAbstractParser {
public:
    TBaseCodeParser(TAnalysisGlobals& Run, std::string AModuleName, const TModuleUsesLists& Uses);

    // The uses pass over the interface (for a program, library or package
    // file the whole heading part) or over the implementation part.
    void ParseForUses(std::string_view Source, bool Intf, bool IsDPR, bool IsDPK);
    // The second step on a unit, after its interface was parsed.
    void ParseImplementation(std::string_view Source);
    // The section loop.
    virtual void SkipDeclarations(bool StopAtImplementation);
    // Called by the section loop with a reserved or directive word current.
    virtual void ParseCodeBlock() = 0;
    // Called by the section loop of a unit's implementation for every token
    // it meets at section level, before the token is dispatched; and once
    // when that loop is done.
    virtual void NoteImplementationToken() {}
    virtual void ImplementationDone() {}

    void PushSubProg(TAbsSubprog* Sub, bool PossiblyOverloaded);
    void PopSubProg(bool PopLocals);
    void ChangeSubProg(TAbsSubprog* Sub);

    // One entry of a uses or contains clause; true when a comma follows.
    bool ParseUsesName(bool IsContains);
    void ResolveIntfUsesModules();
    void ResolveImplUsesModules();

    const IAutoStringList& UsesIntf() const { return FUsesIntf; }
    const IAutoStringList& UsesImpl() const { return FUsesImpl; }
    const IAutoStringList& UsesIntfLines() const { return FUsesIntfLines; }
    const IAutoStringList& UsesImplLines() const { return FUsesImplLines; }
    const IAutoStringList& UsesIntfNamespaces() const { return FUsesIntfNamespaces; }
    const IAutoStringList& UsesImplNamespaces() const { return FUsesImplNamespaces; }
    const IDynPointerArray& StatusUsesIntf() const { return FStatusUsesIntf; }
    const IDynPointerArray& StatusUsesImpl() const { return FStatusUsesImpl; }
    TExpandedLine ImplementationLine() const { return FImplementationLine; }
    bool IsLibrary() const { return FIsLibrary; }
    bool IsPackage() const { return FIsPackage; }
    bool IsProgram() const { return FIsProgram; }
    bool IsClassMember() const { return FIsClassMember; }
    void SetIsClassMember(bool Value) { FIsClassMember = Value; }
    const IAutoList& Overloaded() const { return FOverloaded; }
    const IAutoStringList& UnknownPointerTypes() const { return FUnknownPointerTypes; }

protected:
    void SkipToImplementation();
    void ReportProgress();
    // The source module of this parser, when the run knows it.
    virtual IParserSourceModule* SourceModule() const { return nullptr; }

    std::int16_t FNumUsesNames = 0;
    IAutoStringList FUsesIntf;
    IAutoStringList FUsesImpl;
    IAutoStringList FUsesIntfLines;
    IAutoStringList FUsesImplLines;
    IAutoStringList FUsesIntfNamespaces;
    IAutoStringList FUsesImplNamespaces;
    IDynPointerArray FStatusUsesIntf;
    IDynPointerArray FStatusUsesImpl;
    TExpandedLine FImplementationLine = -1;
    bool FIsClassMember = false;
    bool FIsLibrary = false;
    bool FIsPackage = false;
    bool FIsProgram = false;
    bool FMainBlockSeen = false;  // a program's begin ... end was read
    // While the section loop reads a unit's implementation part.
    bool FInUnitImplementation = false;
    // The last routine whose code block closed at section level of the
    // implementation part: a stray end before its true end leaves its tail
    // at section level.
    TAbsSubprog* FLastClosedRoutine = nullptr;
    // The line of the end that closed it, while that end may still be the
    // section loop's next token.
    TExpandedLine FRoutineClosedLine = -1;
    IAutoList FOverloaded;
    IAutoStringList FUnknownPointerTypes;

private:
    void AppendUsesEntry(const std::string& Name, bool IsContains);
    void ResolveUsesModules(const IAutoStringList& Names, const IAutoStringList& Lines);
};

}  // namespace orl
