#pragma once
// Recording of the calls of the run-time library's Format function: the
// format text and, for each element of the argument array, the kind of value
// passed. The parser builds the records while it reads reported code; they
// live in the run's analysis state (FormatCalls) and are freed with it.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/PSrcLoc.h"
#include "source/PGlobals.h"

namespace orl {

class TAbsElement;
class TAnalysisGlobals;
class TAbsSubprog;

enum TFormatArgType : std::uint8_t {
    atNone, atSymbol, atString, atInteger, atFloat, atPointer, atPointerToString
};

struct TFormatArg {
    TFormatArgType Typ = atNone;
};

struct TRawFormatCall {
    TAbsSubprog* CalledSub = nullptr;
    // "?" while nothing is known; empty when the format is no literal or constant.
    std::string Format = "?";
    TLoc Loc;
    std::vector<TFormatArg> Args;
};

// One argument of the argument array as the parser saw it: its tokens and,
// parallel to them, the element each names (nullptr where none).
struct TSegment {
    std::vector<TToken> Tokens;
    std::vector<TAbsElement*> Objs;

    void Clear() {
        Tokens.clear();
        Objs.clear();
    }
    // Types argument ArgIndex of the last recorded call from this segment.
    void SetFormatArgType(TAnalysisGlobals& Run, int ArgIndex) const;
};

// The run's records.
const std::vector<TRawFormatCall>& FormatCalls(TAnalysisGlobals& Run);

// The two Format functions of SysUtils (two overloads), kept when the parser
// declares them; a new predefined environment clears them.
void RememberIfFormatFunction(TAnalysisGlobals& Run, TAbsSubprog* Function);
void ClearFormatFunctions(TAnalysisGlobals& Run);
const std::array<TAbsSubprog*, 2>& FormatFunctions(TAnalysisGlobals& Run);

// Whether a call of Sub at Loc is recorded: one of the two Format functions,
// called in reported code not suppressed for the warning on Format calls.
bool IsFormatFunctionCall(TAnalysisGlobals& Run, const TAbsSubprog* Sub, const TLoc& Loc);
void BeginFormatCall(TAnalysisGlobals& Run, TAbsSubprog* Sub, const TLoc& Loc);
// A literal's text, or a constant's value, joins the format text of the last
// call; any other element makes a format still unknown empty.
void AddFormatString(TAnalysisGlobals& Run, TToken TokenKind, const TAbsElement* Obj, const std::string& Text);

TFormatArgType GetFormatArgTypeOfElement(const TAbsElement* Element);
TFormatArgType GetFormatArgTypeOfToken(TToken Token);

}  // namespace orl
