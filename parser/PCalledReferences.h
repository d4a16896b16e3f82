#pragma once
// A value of a procedural type without parameters is called where what
// follows wants its result: a member after a dot (P.Width of a P:
// IPtr<TFill>, IPtr<T> = reference to function: T), or an argument that
// no overload takes as the reference itself.

namespace orl {

class TAbsBaseElement;
class TAbsSubprog;
class TPascalType;

// The signature of Value's procedural type (through aliases), nil for a
// value of any other type, and for a routine or a type.
const TAbsSubprog* ValueSignature(const TAbsBaseElement* Value);

// The type Value gives when called without arguments: the result of its
// function type, a generic instance's argument where the result is the
// generic's parameter. Nil when Value is no such value, needs arguments,
// or the result's type is not known.
TPascalType* CalledReferenceResult(const TAbsBaseElement* Value);

}  // namespace orl
