#pragma once
// Which of the elements of one name that the model finds on a line an
// identifier of a listing denotes. A location names a line only, so names
// alike on one line (A.Port := Port) are told apart by where each stands:
// after a dot a member of what stands before it, else first a local or
// parameter, then a member of the class whose method holds the line. And a
// call of a virtual or abstract method, which the model also notes on the
// methods that override it, denotes the method of the class it is called
// through.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "model/PSrcLoc.h"

namespace orl {

class TAbsElement;
class TAbsTypedElement;
class TCodeHandler;
struct TIdentifierSite;

// The class of the method whose code holds a line, per module; made on
// first use.
class TEnclosingClasses {
public:
    explicit TEnclosingClasses(TCodeHandler& Handler) : FHandler(Handler) {}
    // Nil outside the code of methods.
    const TAbsTypedElement* At(const TLoc& Loc);

private:
    struct TSpan {
        TExpandedLine Start, Stop;
        const TAbsTypedElement* Class;
    };
    TCodeHandler& FHandler;
    bool FMade = false;
    std::unordered_map<TModIndex, std::vector<TSpan>> FSpans;
};

// The result variable of the function whose code names Result on a line,
// per module line; made on first use. No list holds these variables, so a
// listing finds none by the name; the members reached through one are
// noted on its references (Result.Add, of a generic record's instance).
class TResultVariables {
public:
    explicit TResultVariables(TCodeHandler& Handler) : FHandler(Handler) {}
    // Nil where no function's result is named on the line.
    const TAbsElement* At(const TLoc& Loc);

private:
    TCodeHandler& FHandler;
    bool FMade = false;
    std::unordered_map<std::int64_t, const TAbsElement*> FByLine;
};

// The type whose members a name after Qualifier and a dot names: the
// qualifier itself when it is a type, else its type; nil when unknown.
const TAbsTypedElement* QualifierType(const TAbsElement* Qualifier);

// The member the model notes as reached through Qualifier's reference at
// Loc, when it has that name key; nil otherwise. With several such
// references on the line (P.Next(V) and P.Next(I, V)), the one of the
// name's Occurrence there, else the last.
TAbsElement* MemberReachedAt(const TAbsElement* Qualifier, const TLoc& Loc, std::int32_t NameKey, int Occurrence);

// The property Elem is, or is an instance of; nil for any other element.
const TAbsElement* PropertyOf(const TAbsElement* Elem);
// Whether Elem (or the member it is an instance of) is what Property reads
// or writes through: such an accessor has a reference where the property is
// named (Result.Kind with Kind read FCache.Kind).
bool IsAccessorOf(const TAbsElement* Elem, const TAbsElement* Property);

// Whether Elem is a local or parameter, not a member of a type: what no name
// after a dot denotes (Pos.X with a parameter X on the line).
bool IsLocalNotMember(const TAbsElement* Elem);

// How well Elem fits the name where Site says it stands (lower is better).
// StaticClass: the qualifier's type after a dot, else the class of the
// method whose code holds the line (nil when none).
int BindingRank(const TAbsElement* Elem, const TIdentifierSite& Site, const TLoc& Loc,
                const TAbsTypedElement* StaticClass);

// The method a call names when the model notes Method at the call: Method,
// unless it belongs to a class below StaticClass, then the method of that
// name among Named in StaticClass or its nearest ancestor (with as many
// parameters, when there is one such).
TAbsElement* CalledMethod(TAbsElement* Method, const TAbsTypedElement* StaticClass,
                          const std::vector<TAbsElement*>& Named);
// Whether Method belongs to a class below StaticClass (CalledMethod may
// then name another).
bool IsBelowStaticClass(const TAbsElement* Method, const TAbsTypedElement* StaticClass);
// The method a call names where an abstract Method of an ancestor of
// StaticClass was called: the override among Named with its parameters
// nearest to StaticClass (the compiler's binding), else Method.
TAbsElement* NearestOverride(TAbsElement* Method, const TAbsTypedElement* StaticClass,
                             const std::vector<TAbsElement*>& Named);
// Whether Method is an abstract method of a class above StaticClass
// (NearestOverride may then name another).
bool IsAbstractAboveStaticClass(const TAbsElement* Method, const TAbsTypedElement* StaticClass);
// Whether a call that the model notes on Method at Loc is Method's own, not
// one of Standing (the method of a class above it that CalledMethod gives)
// noted on its override: Method's class is named there (with TClipEl(El) do
// GetPaths, on one line) and Standing, not abstract, is not noted there.
bool CalledOnItsOwnClass(const TAbsElement* Method, const TAbsElement* Standing, const TLoc& Loc);
// Whether the member was found at Loc inside with, as a member of the
// object the statement opens: its class then has a reference there of its
// own that the code does not write.
bool ReachedThroughWith(const TAbsElement* Member, const TLoc& Loc);

}  // namespace orl
