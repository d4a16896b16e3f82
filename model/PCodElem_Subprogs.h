#pragma once
// Routines: procedures, functions, methods, operators, constructors and
// destructors, and the main block of a module.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "foundation/Exceptions.h"
#include "foundation/Virelan.AutoStringList.h"
#include "model/PCodElem_Flags.h"
#include "model/PGlobals_Model.h"
#include "model/PLocList.h"
#include "model/PRefList.h"
#include "model/PSrcLoc.h"
#include "source/PReportGlobals.h"
#include "model/PCodElem_Types.h"

namespace orl {

// ---------------------------------------------------------------------------
class TAbsSubprog : public TAbsBaseElement {
public:
    TLoc GetSourceStart() const override { return FImplementationBeginsLoc; }
    TLoc GetSourceStop() const override { return FCodeEndsLoc; }
    bool IsAtLocation(const TLoc& loc) const override;
    void Clear() override;
    void Clone(TAbsElement& source, IObjectHandler* objHandler, const TLoc& loc, IParserContext* context) override;
    bool LocWithin(const TLoc& loc) const override;
    bool GetUsed() const override;
    void SetOwner(TAbsTypedElement* value) override;
    void AddRef(const TLoc& loc, TKindSet kind, IParserContext* context) override;
    virtual bool IsEqual(const TAbsSubprog* sub) const;

    uint16_t BranchCallTree() const { return FBranchCallTree; }
    void SetBranchCallTree(uint16_t v) { FBranchCallTree = v; }
    uint16_t BranchException() const { return FBranchException; }
    void SetBranchException(uint16_t v) { FBranchException = v; }
    uint16_t BranchReverseCallTree() const { return FBranchReverseCallTree; }
    void SetBranchReverseCallTree(uint16_t v) { FBranchReverseCallTree = v; }
    // The call lists are made on first read.
    std::vector<TAbsSubprog*>& CalledBy();
    std::vector<TAbsSubprog*>& Calls();
    bool HasCalledByList() const { return FCalledBy != nullptr || FCallersFrom != nullptr; }
    // The lists as they are, without making one: for readers, which must not
    // write (several threads may read at once). The callers are those read
    // from the routine this one was cloned from, then its own.
    const std::vector<TAbsSubprog*>* CallsOrNull() const { return FCalls.get(); }
    template <class F>
    bool AnyCaller(F&& Pred) const {
        if (FCallersFrom != nullptr)
            for (uint32_t i = 0; i < FCallersFromCount; ++i)
                if (Pred((*FCallersFrom->FCalledBy)[i])) return true;
        if (FCalledBy)
            for (TAbsSubprog* s : *FCalledBy)
                if (Pred(s)) return true;
        return false;
    }
    std::vector<TAbsSubprog*> CallersCopy() const {
        std::vector<TAbsSubprog*> out;
        out.reserve(static_cast<std::size_t>(NumCalledBy()));
        AnyCaller([&](TAbsSubprog* s) {
            out.push_back(s);
            return false;
        });
        return out;
    }
    int NumCalls() const { return FCalls ? static_cast<int>(FCalls->size()) : 0; }
    int NumCalledBy() const {
        return static_cast<int>(FCallersFromCount) + (FCalledBy ? static_cast<int>(FCalledBy->size()) : 0);
    }
    // Records a call edge from this routine to callee (each list keeps an entry once).
    void AddCall(TAbsSubprog* callee);

    const TLoc& CodeBeginsLoc() const { return FCodeBeginsLoc; }
    void SetCodeBeginsLoc(const TLoc& l) { FCodeBeginsLoc = l; }
    const TLoc& CodeEndsLoc() const { return FCodeEndsLoc; }
    // Its body read, a routine gains few calls more: the set of its calls goes.
    void SetCodeEndsLoc(const TLoc& l) {
        FCodeEndsLoc = l;
        FCallSet.reset();
    }
    const TLoc& ImplementationBeginsLoc() const { return FImplementationBeginsLoc; }
    void SetImplementationBeginsLoc(const TLoc& l) { FImplementationBeginsLoc = l; }
    uint64_t NumCodePaths() const { return FNumCodePaths; }
    void SetNumCodePaths(uint64_t n) { FNumCodePaths = n; }
    uint8_t NumLocalSubprogs() const { return FNumLocalSubprogs; }
    void SetNumLocalSubprogs(uint8_t n) { FNumLocalSubprogs = n; }
    TAbsSubprog* Overloads() const { return FOverloads; }
    void SetOverloads(TAbsSubprog* s) { FOverloads = s; }
    TAbsSubprog* OverloadedBy() const { return FOverloadedBy; }
    void SetOverloadedBy(TAbsSubprog* s) { FOverloadedBy = s; }
    uint16_t RawDecisionPoints() const { return FRawDecisionPoints; }
    void SetRawDecisionPoints(uint16_t v) { FRawDecisionPoints = v; }

    std::vector<TPascalParameter*>& Params();
    const std::vector<TPascalParameter*>* ParamsOrNull() const { return FParams.get(); }
    void AddParam(TPascalParameter* p) { Params().push_back(p); }
    TPascalParameter* GetParam(int index) const;
    int NumParameters() const { return FParams ? static_cast<int>(FParams->size()) : 0; }
    int NumRequiredParameters() const;
    int NumDefaultParameters() const;
    int NumNormalParameters() const;

    bool Implemented() const { return HasFlag(efImplemented); }
    void SetImplemented(bool v) { SetFlag(efImplemented, v); }
    bool GetIsProcTypeSub() const { return HasFlag(efIsProcTypeSub); }
    void SetIsProcTypeSub(bool v) { SetFlag(efIsProcTypeSub, v); }
    bool ClassMethod() const { return HasFlag(efClassMethod); }
    void SetClassMethod(bool v) { SetFlag(efClassMethod, v); }
    bool InheritedCalled() const { return HasFlag(efInheritedCalled); }
    void SetInheritedCalled(bool v) { SetFlag(efInheritedCalled, v); }
    // Of a procedural type's signature: what its values are. A method goes
    // to a method pointer ("of object"), a routine of its own to a plain
    // procedural type, either to a method reference ("reference to").
    enum class TProcValues : uint8_t { Routines, Methods, Either };
    TProcValues ProcValues() const { return FProcValues; }
    void SetProcValues(TProcValues v) { FProcValues = v; }

    int GetLOC() const;
    int DP() const;
    int LinesTotal() const;
    bool IsEmpty() const { return FCodeEndsLoc.Line - FCodeBeginsLoc.Line <= 1; }
    bool IsForward() const { return HasDirective(pdForward); }
    bool OnlyCalledByItself() const;
    bool IsMappedToInterfaceMethod() const;
    bool MaybeEventHandler() const;

protected:
    explicit TAbsSubprog(TElementClass c) : TAbsBaseElement(c) {}
    void SubprogAddRef(const TLoc& loc, TKindSet kind, IParserContext* context);

private:
    // A clone's callers start as the first FCallersFromCount callers of the
    // routine it was cloned from, read from there until this list is needed
    // for itself (a generic's routine gains a caller in every unit that uses
    // the generic; copying them into each instance grew with the square of
    // the project). The source only appends to its list while it lends it:
    // before handing its list out for change it gives its borrowers copies.
    void TakeOwnCallers();
    void EndCallerLoans();
    std::unique_ptr<std::vector<TAbsSubprog*>> FCalledBy;
    TAbsSubprog* FCallersFrom = nullptr;
    uint32_t FCallersFromCount = 0;
    std::unique_ptr<std::vector<TAbsSubprog*>> FCallersLentTo;
    std::unique_ptr<std::vector<TAbsSubprog*>> FCalls;
    // The routines of a long FCalls, for AddCall's test of whether a callee is
    // known (a routine of generated code may call thousands); only while its
    // body is read and the list has not been handed out for change.
    std::unique_ptr<std::unordered_set<const TAbsSubprog*>> FCallSet;
    // Set once either list was handed out for change (Calls, CalledBy):
    // until then each call of this routine is in both lists or in neither.
    bool FCallListsHandedOut = false;
    std::unique_ptr<std::vector<TPascalParameter*>> FParams;
    TLoc FCodeBeginsLoc = UndefinedLoc;
    TLoc FCodeEndsLoc = UndefinedLoc;
    TLoc FImplementationBeginsLoc = UndefinedLoc;
    uint64_t FNumCodePaths = 0;
    TAbsSubprog* FOverloads = nullptr;
    TAbsSubprog* FOverloadedBy = nullptr;
    uint16_t FBranchCallTree = 0;
    uint16_t FBranchException = 0;
    uint16_t FBranchReverseCallTree = 0;
    uint16_t FRawDecisionPoints = 0;
    uint8_t FNumLocalSubprogs = 0;
    TProcValues FProcValues = TProcValues::Routines;
};

class TModuleBlock : public TAbsSubprog {
public:
    TModuleBlock() : TAbsSubprog(TElementClass::ModuleBlock) {}
    TModIndex GetModuleIndex() const override { return DeclarationBeginsLoc().Module; }
    std::string GetQualifiedName() const override;
    TElementFlags BlockType() const { return Flags().GetGroup(BlockKindGroup); }
    void SetBlockType(TElementFlags f);
};

class TPascalProcedure : public TAbsSubprog {
public:
    TPascalProcedure() : TAbsSubprog(TElementClass::PascalProcedure) {}

protected:
    explicit TPascalProcedure(TElementClass c) : TAbsSubprog(c) {}
};

class TPascalStrucProcedure : public TPascalProcedure {
public:
    TPascalStrucProcedure() : TPascalProcedure(TElementClass::PascalStrucProcedure) {}
    void Clear() override;
    void Clone(TAbsElement& source, IObjectHandler* objHandler, const TLoc& loc, IParserContext* context) override;
    TPascalStrucProcedure* ImplInterfaceProcedure() const { return FImplInterfaceProcedure; }
    void SetImplInterfaceProcedure(TPascalStrucProcedure* p) { FImplInterfaceProcedure = p; }

private:
    TPascalStrucProcedure* FImplInterfaceProcedure = nullptr;
};

class TPascalFunction : public TAbsSubprog {
public:
    TPascalFunction();
    ~TPascalFunction() override;
    void SetRun(TAnalysisGlobals* run) override;
    void Clear() override;
    void Clone(TAbsElement& source, IObjectHandler* objHandler, const TLoc& loc, IParserContext* context) override;
    TPascalType* GetSteeringType() const override;
    void AddRef(const TLoc& loc, TKindSet kind, IParserContext* context) override;
    bool IsEqual(const TAbsSubprog* sub) const override;

    TRefList* CalledAsProc() const { return FCalledAsProc.get(); }
    const ILocList& ResultSetLocations() const { return FResultSetLocations; }
    TPascalVariable* ResultVar() const { return FResultVar; }
    void SetResultVar(TPascalVariable* v) { FResultVar = v; }
    TPascalType* ResultType() const;
    bool NameAsResult() const { return HasFlag(efNameAsResult); }
    void SetNameAsResult(bool v) { SetFlag(efNameAsResult, v); }
    bool CalledAsFunc() const;
    void SetCalledAsFunc(bool v) { SetFlag(efCalledAsFunc, v); }
    void AddCalledAsProc(const TLoc& loc, IParserContext* context);

protected:
    explicit TPascalFunction(TElementClass c);
    void FunctionAddRef(const TLoc& loc, TKindSet kind, IParserContext* context);

private:
    void InitResultVar();

    std::unique_ptr<TRefList> FCalledAsProc;
    ILocList FResultSetLocations;
    std::unique_ptr<TPascalVariable> FOwnResultVar;
    TPascalVariable* FResultVar = nullptr;
};

class TPascalStrucFunction : public TPascalFunction {
public:
    TPascalStrucFunction() : TPascalFunction(TElementClass::PascalStrucFunction) {}
    void Clear() override;
    void Clone(TAbsElement& source, IObjectHandler* objHandler, const TLoc& loc, IParserContext* context) override;
    void AddRef(const TLoc& loc, TKindSet kind, IParserContext* context) override;
    TPascalStrucFunction* ImplInterfaceFunction() const { return FImplInterfaceFunction; }
    void SetImplInterfaceFunction(TPascalStrucFunction* f) { FImplInterfaceFunction = f; }

protected:
    explicit TPascalStrucFunction(TElementClass c) : TPascalFunction(c) {}

private:
    TPascalStrucFunction* FImplInterfaceFunction = nullptr;
};

class TPascalOperator : public TPascalStrucFunction {
public:
    TPascalOperator() : TPascalStrucFunction(TElementClass::PascalOperator) {}
};

class TPascalConstructor : public TPascalFunction {
public:
    TPascalConstructor() : TPascalFunction(TElementClass::PascalConstructor) {}
    bool GetUsed() const override { return true; }
};

class TPascalDestructor : public TAbsSubprog {
public:
    TPascalDestructor() : TAbsSubprog(TElementClass::PascalDestructor) {}
    bool GetUsed() const override { return true; }
};

}  // namespace orl
