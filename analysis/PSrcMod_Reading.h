#pragma once
// What the reading of one module shares between its examination and the
// parse of its parts: who is noted when a failure unwinds, the failure of
// a module that would read a half-read unit, and the circle of interfaces.

#include <exception>
#include <vector>

#include "analysis/PSrcMod.h"
#include "foundation/Exceptions.h"
#include "model/PAnalysisGlobals.h"
#include "source/PCodDir.h"

namespace orl {

// Notes Module as the one whose reading failed when a failure leaves the
// scope it lives in: the innermost module's scope is left first, so the
// module named is the one that was being read, not a unit that used it.
class TFailureWitness {
public:
    TFailureWitness(TSourceModuleList& List, const TSourceModule& Module)
        : FList(List), FModule(Module), FUncaught(std::uncaught_exceptions()) {}
    ~TFailureWitness() {
        if (std::uncaught_exceptions() > FUncaught) FList.NoteFailedModule(&FModule);
    }
    TFailureWitness(const TFailureWitness&) = delete;
    TFailureWitness& operator=(const TFailureWitness&) = delete;

private:
    TSourceModuleList& FList;
    const TSourceModule& FModule;
    int FUncaught;
};

// A module that would read a unit left half-read by a failure the parse
// read past (TSourceRunSettings::ReadsPastUnreadUnits): what it would read
// is not what a parse without that unit gives it, so it waits for that
// parse. Always caught where the parse reads past failures.
class EReadsUnreadUnit : public Exception {
public:
    EReadsUnreadUnit() : Exception("A unit read a unit the run could not read") {}
};

// One entry of the module list's interface chain for as long as it lives.
class TChainEntry {
public:
    TChainEntry(std::vector<const TSourceModule*>& Chain, const TSourceModule* Module) : FChain(Chain) {
        FChain.push_back(Module);
    }
    ~TChainEntry() { FChain.pop_back(); }
    TChainEntry(const TChainEntry&) = delete;
    TChainEntry& operator=(const TChainEntry&) = delete;

private:
    std::vector<const TSourceModule*>& FChain;
};

// Ends the run naming both files and the row where User names Used.
[[noreturn]] void CircularReference(const TSourceModule& Used, const TSourceModule& User);

// The failure of two units that use each other's interfaces: which unit
// is left out for it depends on the other, read or left out.
class ECircularReference : public EOwnHandledError {
public:
    ECircularReference(const std::string& Message, const TSourceModule& AUsed, const TSourceModule& AUser)
        : EOwnHandledError(Message), Used(&AUsed), User(&AUser) {}
    const TSourceModule* Used;
    const TSourceModule* User;
};

template <class F>
void TSourceModule::OwnStep(F&& Step) {
    struct TDepth {
        int& N;
        explicit TDepth(int& Depth) : N(Depth) { ++N; }
        ~TDepth() { --N; }
        TDepth(const TDepth&) = delete;
        TDepth& operator=(const TDepth&) = delete;
    };
    if (FLevel == 0 || !FRun.ReadsPastUnreadUnits || FStepDepth > 0) {
        const TDepth depth(FStepDepth);
        Step();
        return;
    }
    const auto counts = [&] {
        return TSourceModuleList::TReadCounts{FDirHandler != nullptr ? FDirHandler->DeclaredAsked() : 0,
                                              FRun.UsesInUnitNames.Count()};
    };
    const TSourceModuleList::TReadCounts before = counts();
    // No failure is unwinding as a unit's reading begins: a note of one
    // left by a failure handled elsewhere names no unit of this one's.
    FModules.ForgetFailure();
    try {
        const TDepth depth(FStepDepth);
        Step();
    } catch (const Exception& e) {
        if (!IsFailureOfTheUnit(e) || dynamic_cast<const EReadsUnreadUnit*>(&e) != nullptr ||
            !FModules.LeaveOutFailed(*this, e, before, counts()))
            throw;
    }
}

// Whether User's interface uses clause names Used: the two units then name
// each other, and the one whose interface is parsed first reports them.
bool InterfaceNames(const TSourceModuleList& List, const TSourceModule& User, const TSourceModule& Used);

}  // namespace orl
