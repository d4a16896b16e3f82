#pragma once
// A method of an interface that one class of the whole run implements stands
// for that class's method: its calls and references are that method's. Which
// classes implement an interface is known only once every unit is parsed:
// the parser gives a call to the class that implements the interface as far
// as it has read (its overloads then choose among the class's routines), and
// notes it; this pass, run after the last unit, gives the calls of an
// interface that more classes implement back to the interface and those of
// one that a class parsed later implements to that class, so that the
// result is the same whatever order the units were read in. The accessors a
// property of an interface reads and writes through are settled alike.

#include <cstdint>
#include <functional>
#include <vector>

#include "model/PSrcLoc.h"

namespace orl {

class TAbsBaseElement;
class TAbsSubprog;
class TSourceRun;
struct TIdentifierLists;

// The calls the parser gave to an implementing class's method.
struct TInterfaceCallsGiven {
    struct TGiven {
        TAbsSubprog* Method;  // the interface's
        TAbsSubprog* Given;   // the class's, as the parser found it
        TLoc Loc;
        // What the method was selected from (Param in Param.Clear): its
        // reference there names the member it reaches; nil for none.
        TAbsBaseElement* Qualifier = nullptr;
    };
    std::vector<TGiven> Calls;
    // What a property of an interface read or wrote through an accessor of
    // the interface: the reference given to the class's accessor found so
    // far, or held by the interface's own.
    struct TServed {
        TAbsSubprog* Accessor;  // the interface's
        TAbsSubprog* Holder;    // what holds the reference
        TAbsSubprog* Caller;    // the routine it stands in, nil outside one
        TLoc Loc;
    };
    std::vector<TServed> Accessors;
    // Where a method resolution clause names a method of the interface: no
    // call, the interface's own reference wherever its calls go.
    struct TClause {
        TAbsSubprog* Method;  // the interface's
        TLoc Loc;
    };
    std::vector<TClause> Clauses;
};

void NoteInterfaceCallGiven(TSourceRun& Run, TAbsSubprog* Method, TAbsSubprog* Given, const TLoc& Loc,
                            TAbsBaseElement* Qualifier = nullptr);
void NoteInterfaceAccessorServed(TSourceRun& Run, TAbsSubprog* Accessor, TAbsSubprog* Holder, TAbsSubprog* Caller,
                                 const TLoc& Loc);
void NoteResolutionClause(TSourceRun& Run, TAbsSubprog* Method, const TLoc& Loc);
// StopPoint, when given, is called at each call and method walked (a stop
// of the run raises there).
void MoveInterfaceCallsToImplementers(TSourceRun& Run, TIdentifierLists& Ids,
                                      const std::function<void()>& StopPoint = {});

}  // namespace orl
