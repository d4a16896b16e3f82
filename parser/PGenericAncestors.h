#pragma once
// The arguments a generic type of the run takes where its members are
// reached through a class that descends from it with arguments given
// (TRecBox = class(TBox<TRec>)), through a chain of generic classes between
// (TB<T> = class(TA<T>), TC = class(TB<TRec>)) or through an instance of
// such a class (TB<TRec> itself).

#include <string>
#include <string_view>
#include <vector>

namespace orl {

class TAbsBaseElement;
class TPascalType;

// The arguments of Generic's parameters, in their order, where a member of
// Generic is reached through Through: empty when Through does not descend
// from Generic, is Generic, or leaves a parameter open (a method of a
// generic descendant, TB<T>, naming a member of TA<T>).
std::vector<TPascalType*> AncestorInstanceArgs(const TPascalType* Through, const TPascalType* Generic);

// The names Generic declares its parameters by, in their order (a
// constraint takes a parameter's place in its list of parameters).
std::vector<std::string> DeclaredGenericParamNames(const TAbsBaseElement& Generic);

// The names of a written parameter list ("<K,V>"), blanks passed over.
std::vector<std::string> GenericParamListNames(std::string_view List);

// The place among Generic's parameters of the one Type stands for: the
// parameter itself, or the type of no known kind of its name its members
// are typed by; -1 for none.
int GenericParamIndex(const TPascalType* Type, const TAbsBaseElement& Generic);

// The type a generic parameter is constrained to (TItem for T of
// TList<T: TItem>) where Type is that parameter as the code of Context
// sees it: Context a generic routine, a method of a generic type or of a
// type nested in one. Nil unless the constraint is a type of the run.
TPascalType* ParamConstraint(const TPascalType* Type, const TAbsBaseElement* Context);

// The place among Generic's parameters of the one a pointer or array type
// nested in Generic is built of (type PItemPtr = ^T); -1 for none.
int NestedElementParamIndex(const TPascalType* Type, const TAbsBaseElement& Generic);

// Whether Member, a member of Generic, is of one of Generic's parameters
// (FItem: T, property Item: T, function Get: T, function ItemPtr: PItemPtr): the member of an instance
// is of the argument there.
bool TypedByGenericParam(const TAbsBaseElement* Member, const TPascalType* Generic);

}  // namespace orl
