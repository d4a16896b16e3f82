#pragma once
// "inherited" with no name after it calls the method of the nearest
// ancestor that Method overrides or hides: of an ancestor's overloads, the
// one with Method's parameters. Where it stands does not matter: a
// statement of its own, an operand (Result := inherited), an argument
// (Exit(inherited)).

namespace orl {

class TAbsSubprog;

// Records the call on Method's call list; nothing where no such method is
// known, or where Method is no method of a type.
void AddBareInheritedCall(TAbsSubprog* Method);

}  // namespace orl
