#pragma once
// A method of an interface that one class of the whole run implements stands
// for that class's method: its calls and references are that method's. Which
// classes implement an interface is known only once every unit is parsed, so
// the parser binds the interface's method and this pass, run after the last
// unit, moves what it bound, whatever order the units were read in.

namespace orl {

struct TIdentifierLists;

void MoveInterfaceCallsToImplementers(TIdentifierLists& Ids);

}  // namespace orl
