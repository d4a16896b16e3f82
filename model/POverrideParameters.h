#pragma once
// Whether a method repeats the parameter list of a method it may override
// (or whose namesake a bare "inherited" calls): as many parameters, each
// passed alike and of a type alike. Types are alike when they are one
// element, or named alike (a generic's parameter T and its instance's stand
// for one another, as does a type nothing here declares), or instances of
// one generic of a unit the run does not parse with arguments alike
// (IEqualityComparer<TKey> of an override and IEqualityComparer<T> of its
// generic ancestor's method).

namespace orl {

class TAbsSubprog;

// How far M's list is from Base's where it is one an override repeats: the
// number of places where a type nothing here declares stands for one that
// is declared (0: none; TEnumerable<T> for TEnumerable<TPair<TKey, V>> is
// 1), -1 when it is none. Of a name's overloads the nearest is meant.
int OverrideParameterDistance(const TAbsSubprog* M, const TAbsSubprog* Base);

}  // namespace orl
