#pragma once
// Turns each use of an element into model data: a reference with its kinds
// (read, set, passed to a parameter of some mode, typecast, reached as a
// member ...), the places where declarations and implementations begin, the
// per-line element index of the source listings, names written in another
// letter case than declared, and which units of the uses lists are really
// used and in which part of the module.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "foundation/GDynArr.h"
#include "foundation/Virelan.AutoStringList.h"
#include "model/PSrcLoc.h"

namespace orl {

class TAbsBaseElement;
class TAbsElement;
class TAbsSubprog;
class TAnalysisGlobals;
class TParserContext;
class TPascalParameter;

// Use status of a uses-list entry: not used (yet), used in the interface
// part (or the main module of a program or library), used only in the
// implementation, initialization or finalization part.
enum TUsesStatus : std::intptr_t { usNotUsed = 0, usInterface = 1, usImplementation = 2 };

// The index of elements per physical source line of a module.
class ISourceCodeRefs {
public:
    virtual ~ISourceCodeRefs() = default;
    virtual void AddObjRef(TAbsElement* Element, int PhysLine) = 0;
};

// The calls of overloaded routines still waiting for their arguments.
class IOverloadCalls {
public:
    virtual ~IOverloadCalls() = default;
    virtual bool ExistsCall(const TAbsSubprog* Sub, const TAbsSubprog* Caller) const = 0;
    // A call of Sub by Caller opened for the name at that place; another
    // call of the same routine (F(A[F(B)])) stands elsewhere.
    virtual bool ExistsCallAt(const TAbsSubprog* Sub, const TAbsSubprog* Caller, const TLoc& Loc,
                              std::uint16_t Column) const {
        (void)Loc;
        (void)Column;
        return ExistsCall(Sub, Caller);
    }
    // Loc and Column: where the routine's name is, the place its reference
    // belongs to once the call's arguments have chosen the overload.
    virtual void PushCall(TAbsSubprog* Sub, TAbsSubprog* Caller, const TLoc& Loc, std::uint16_t Column) = 0;
    // The element the innermost call was selected from (X in X.F(...)) and
    // the index of its reference there.
    virtual void NoteQualifier(TAbsBaseElement* Qualifier, int RefIndex) = 0;
    // The innermost call names its routine's unit before it (Unit.F(...)).
    virtual void NoteUnitQualified() {}
};

// The access word of an intrinsic routine's argument (0x40 written, 0x400
// read, 0x800 read before written), as the run's intrinsic tables give it.
bool IntrinsicTableArgumentAccess(TAnalysisGlobals& Run, const TAbsSubprog* Sub, int Index, std::uint32_t& Access);

// What is known of how routines use their arguments. Every run asks the
// intrinsic tables; a test may put another source in their place. Without
// one every var argument is an ordinary var pass.
struct TArgumentKnowledge {
    bool (*GetIntrinsicArgumentAccess)(TAnalysisGlobals& Run, const TAbsSubprog* Sub, int Index,
                                       std::uint32_t& Access) = IntrinsicTableArgumentAccess;
};
TArgumentKnowledge& ArgumentKnowledge(TAnalysisGlobals& Run);

class TRefRegistrator {
public:
    TRefRegistrator(TParserContext& Context, ISourceCodeRefs* ModuleSourceRefs, IOverloadCalls* OverloadCalls,
                    TModIndex ModIndex, bool Reported, IAutoStringList UsesImpl, IAutoStringList UsesIntf,
                    IDynPointerArray StatusUsesImpl, IDynPointerArray StatusUsesIntf);

    void SetModIndex(TModIndex Value) { FModIndex = Value; }
    // Reported-only findings (letter-case warnings) follow the module's
    // reported flag, which is known only after the parser is created.
    void SetReported(bool Value) { FReported = Value; }
    bool Reported() const { return FReported; }
    void SetOverloadCalls(IOverloadCalls* Value) { FOverloadCalls = Value; }

    void AddDeclarationBegins(const TLoc& Loc, TAbsBaseElement* Element);
    void AddImplementationBegins(const TLoc& Loc, TAbsSubprog* Sub);
    void RegDeclarationBegins(TAbsElement* Element, const TLoc& Loc);

    void AddPlainRead(const TLoc& Loc, TAbsBaseElement* Element, bool IsAsmCode, bool IsSafeRead);
    void AddReadRef(const TLoc& Loc, TAbsBaseElement* Element, const std::string& Name, TAbsBaseElement* LatestFound,
                    TKindSet ParamKind);
    void AddSetRef(const TLoc& Loc, TAbsBaseElement* Element, const std::string& Name, TKindSet ParamKind);
    void AddParamRef(const TLoc& Loc, TAbsBaseElement* Arg, TPascalParameter* Param, const std::string& Name,
                     int ParamNum);
    void AddReference(const TLoc& Loc, TAbsBaseElement* Element, TKindSet Kinds, const std::string& Name);
    void SetUsedUnit(TModIndex ModIndex);

private:
    void LineStep(TAbsElement* Element, const TLoc& Loc);
    void RecordReference(const TLoc& Loc, TAbsBaseElement* Element, TKindSet Kinds, const std::string& Name);
    void FlagMemberAccess(TAbsBaseElement* Element);
    void FlagTypecast(TAbsBaseElement*& Element, TKindSet& Kinds);
    void ClassRefStep(TAbsBaseElement* LatestFound);
    const std::string& RoutineUnitName(const TAbsSubprog* Routine);
    static void SetStatus(const IDynPointerArray& Status, int Index, std::intptr_t Value);
    static std::intptr_t GetStatus(const IDynPointerArray& Status, int Index);

    TParserContext& FContext;
    TModIndex FModIndex;
    ISourceCodeRefs* FModuleSourceRefs;
    IOverloadCalls* FOverloadCalls;
    bool FReported;
    IDynPointerArray FStatusUsesImpl;
    IDynPointerArray FStatusUsesIntf;
    IAutoStringList FUsesImpl;
    IAutoStringList FUsesIntf;
    // Where each used module first stands in a long uses list: a program
    // that uses thousands of units refers to all of them, and a walk of the
    // list per reference grew with their square. Made again whenever the
    // list's length changed or an answer no longer holds.
    struct TUsesIndex {
        int Count = -1;
        std::unordered_map<TModIndex, int> Lines;
    };
    TUsesIndex FUsesImplIndex;
    TUsesIndex FUsesIntfIndex;
    static int FirstLineOfModule(const IAutoStringList& Uses, TUsesIndex& Index, TModIndex ModIndex);
    // The same for a list long enough to be indexed.
    static int IndexedLineOfModule(const IAutoStringList& Uses, TUsesIndex& Index, TModIndex ModIndex);
    // The last answer of RoutineUnitName and the declaration place it was
    // made for: a call's arguments ask for the same routine one after another.
    bool FRoutineUnitKnown = false;
    TLoc FRoutineUnitLoc{};
    std::string FRoutineUnitName;
};

}  // namespace orl
