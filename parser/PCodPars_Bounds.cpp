// The bounds of what takes ranges in a declaration: an array's bounds
// (array[0..N - 1, TKind] of), a subrange type (TPart = K1..K2 + 1) and the
// labels of a variant record's case part (kA, kB..kC:), each read by the
// reader of bounds and labels with the policy of its place.

#include "model/PCodElem.h"
#include "parser/PCodPars.h"
#include "parser/PValueReading.h"

namespace orl {

// From the "[" at hand to its "]", which is left current and to be read
// past; a ";" where the "]" belongs is left to the type.
void TCodeParser::ParseArrayBounds() {
    TValueReading reading(*this, kArrayBounds);
    GetNextToken();
    reading.ReadList();
    FContext->SetReadNextToken(FContext->CurrToken() != toSemicolon);
}

// From the token after the one at hand up to their ":", a ";", a reserved
// word or the end, left current.
void TCodeParser::ParseVariantLabels() {
    TValueReading reading(*this, kVariantLabels);
    GetNextToken();
    reading.ReadList();
}

// The range whose lower bound begins at the token at hand, up to what
// follows the upper one, left current and read.
TAbsElement* TCodeParser::ParseSubrangeType(TAbsElement* Declared, bool InSetOf) {
    const TValueNamed value = TValueReading(*this, kSubrangeBounds).ReadValue();
    FContext->SetReadNextToken(false);
    // The subrange's host is its lower bound's: a literal's kind, a
    // constant's type; unknown after a call, a typecast or a parenthesis.
    TAbsElement* named = value.Lower.Element;
    MarkSubrangeType(Declared, InSetOf, value.Lower.Kind);
    // A typecast's type (TEnum(0)..TEnum(3)) is what the subrange's values
    // are: the element type of a set of it, the type of a variable of it.
    if (named == nullptr || !named->IsExactlyType()) return nullptr;
    SetPendingType(static_cast<TPascalType*>(named));
    return named;
}

}  // namespace orl
