/*
 * Collects the raw material for checking Format calls: which functions count as Format, the format
 * text of each call and a rough type for each argument. RememberIfFormatFunction fills two slots
 * per run, and IsFormatFunctionCall tests a call against them. BeginFormatCall then appends a
 * record, and AddFormatString and SetFormatArgType work on the newest record, so their calls for
 * one Format call must come before the next is begun. All state hangs on the run, and FormatCalls
 * hands out the finished list.
 */
#include "parser/PFormatAnalyzer.h"

#include <algorithm>

#include "foundation/AsciiCase.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PKnownNameKeys.h"
#include "model/PModelServices.h"
#include "model/PUtilTyp.h"
#include "parser/PParserServices.h"
#include "parser/PValueText.h"

namespace orl {
namespace {

// Section of the warnings report that flags Format calls.
constexpr TZelReportSection kFormatWarningSection = 64;

// The run's two Format functions of SysUtils, as their declarations are met.
struct TFormatFunctions {
    std::array<TAbsSubprog*, 2> Slots{};
};
std::array<TAbsSubprog*, 2>& Functions(TAnalysisGlobals& Run) { return Run.Parts().Get<TFormatFunctions>().Slots; }

// Handed to Run.FormatCalls together with the vector, as the function that deletes it.
void DeleteFormatCalls(std::vector<TRawFormatCall>* Calls) { delete Calls; }

// T must not be null. PChar is tested before the general pointer test, so a type that passes both
// is classed as pointer to string; for typed elements the bottom type is looked at as well.
TFormatArgType TypeOfTypeElement(const TAbsElement* T) {
    if (IsIntegerType(T)) return atInteger;
    if (IsFloatType(T)) return atFloat;
    if (IsStringType(T) || IsCharType(T)) return atString;
    if (T->IsTyped() && IsPCharType(static_cast<const TAbsTypedElement*>(T)->BottomType())) return atPointerToString;
    if (IsPCharType(T)) return atPointerToString;
    if (IsPointerType(T)) return atPointer;
    return atNone;
}

// Same order of tests as for types, with the variable's own checks for integers and pointers. V
// must not be null.
TFormatArgType TypeOfVariable(const TAbsElement* V) {
    if (V->IsIntegerVariable()) return atInteger;
    if (IsFloatType(V)) return atFloat;
    if (IsStringType(V) || IsCharType(V)) return atString;
    if (V->IsTyped() && IsPCharType(static_cast<const TAbsTypedElement*>(V)->BottomType())) return atPointerToString;
    if (V->IsPointerVar()) return atPointer;
    return atNone;
}

TFormatArgType TypeOfArrayElement(const TPascalType* Base) {
    if (Base == nullptr) return atNone;
    if (IsIntegerType(Base)) return atInteger;
    if (IsStringType(Base) || IsCharType(Base)) return atString;
    if (IsPCharType(Base)) return atPointerToString;
    if (IsFloatType(Base)) return atFloat;
    if (IsPointerType(Base)) return atPointer;
    return atNone;
}

// A format of "?" has no text yet and is replaced; later pieces are appended, so 'Total ' followed
// by '%d' gives "Total %d".
void JoinFormatText(TRawFormatCall& Call, const std::string& Text) {
    if (Call.Format == "?")
        Call.Format = Text;
    else
        Call.Format += Text;
}

}  // namespace

namespace {

// The run's list, made on first use.
std::vector<TRawFormatCall>* RunFormatCalls(TAnalysisGlobals& Run) {
    if (Run.FormatCalls.Get() == nullptr) Run.FormatCalls.Reset(new std::vector<TRawFormatCall>(), &DeleteFormatCalls);
    return Run.FormatCalls.Get();
}

// The last record, nullptr when there is none.
TRawFormatCall* LastCall(TAnalysisGlobals& Run) {
    std::vector<TRawFormatCall>* calls = RunFormatCalls(Run);
    return calls != nullptr && !calls->empty() ? &calls->back() : nullptr;
}

}  // namespace

const std::vector<TRawFormatCall>& FormatCalls(TAnalysisGlobals& Run) {
    static const std::vector<TRawFormatCall> none;
    const std::vector<TRawFormatCall>* calls = RunFormatCalls(Run);
    return calls != nullptr ? *calls : none;
}

// The name must match Format and the module name must contain "sysutils" in any case, so
// System.SysUtils matches too. A function already stored is not entered twice, and once both slots
// are taken further ones are ignored.
void RememberIfFormatFunction(TAnalysisGlobals& Run, TAbsSubprog* Function) {
    if (Function == nullptr || Function->NameKey() == -1 || Function->NameKey() != KnownKey(Run, TKnownName::Format))
        return;
    if (AsciiLowerCase(Function->ModuleName()).find("sysutils") == std::string::npos) return;
    for (TAbsSubprog*& slot : Functions(Run)) {
        if (slot == Function) return;
        if (slot == nullptr) {
            slot = Function;
            return;
        }
    }
}

void ClearFormatFunctions(TAnalysisGlobals& Run) { Functions(Run).fill(nullptr); }

const std::array<TAbsSubprog*, 2>& FormatFunctions(TAnalysisGlobals& Run) { return Functions(Run); }

bool IsFormatFunctionCall(TAnalysisGlobals& Run, const TAbsSubprog* Sub, const TLoc& Loc) {
    const std::array<TAbsSubprog*, 2>& functions = Functions(Run);
    // Null has to be refused before the search, since an empty slot holds nullptr and would match
    // it.
    if (Sub == nullptr || std::find(functions.begin(), functions.end(), Sub) == functions.end())
        return false;
    const IParserServices* services = ParserServices(Run);
    if (services == nullptr || !services->LocIsReported(Loc)) return false;
    // A call whose line is suppressed for this warnings section is left out here, so callers that
    // ask first record nothing for it.
    if (Run.SuppressedLines && LocIsSuppressed(&Run, Loc, prWarnings, kFormatWarningSection)) return false;
    return true;
}

void BeginFormatCall(TAnalysisGlobals& Run, TAbsSubprog* Sub, const TLoc& Loc) {
    std::vector<TRawFormatCall>* calls = RunFormatCalls(Run);
    if (calls == nullptr) return;
    TRawFormatCall call;
    call.CalledSub = Sub;
    call.Loc = Loc;
    calls->push_back(std::move(call));
}

// Called for each token of the format argument. Literals and constants with a known value add
// text; other kinds of token, such as a plus sign, are passed over.
void AddFormatString(TAnalysisGlobals& Run, TToken TokenKind, const TAbsElement* Obj, const std::string& Text) {
    TRawFormatCall* last = LastCall(Run);
    if (last == nullptr) return;
    TRawFormatCall& call = *last;
    if (TokenKind == toAnsiString || TokenKind == toUnicodeString) {
        JoinFormatText(call, Text);
        return;
    }
    if (TokenKind != toSymbol) return;
    if (Obj != nullptr && Obj->IsExactlyConstant() && static_cast<const TPascalConstant*>(Obj)->ValueKey() != -1) {
        // Value texts keep their quotes; the format is the string they stand for.
        const std::string& value = Run.StringTableCS().GetString(static_cast<const TPascalConstant*>(Obj)->ValueKey());
        std::string decoded;
        JoinFormatText(call, DecodeStringValueText(value, decoded) ? decoded : value);
        return;
    }
    // An identifier without a known value contributes nothing, but text gathered so far stays:
    // '%d' + S keeps "%d". If nothing was gathered, the format becomes empty instead of "?".
    if (call.Format == "?") call.Format.clear();
}

TFormatArgType GetFormatArgTypeOfToken(TToken Token) {
    switch (Token) {
    case toAnsiString:
    case toUnicodeString:
        return atString;
    case toInteger:
        return atInteger;
    case toFloat:
    // Division counts as a float whatever its operands are.
    case toDiv:
        return atFloat;
    default:
        return atNone;
    }
}

// A function is classed by its result variable and an array by its element type. Both are tested
// before the general variable and type checks, and anything else gives atNone.
TFormatArgType GetFormatArgTypeOfElement(const TAbsElement* Element) {
    if (Element == nullptr) return atNone;
    if (Element->IsAnyFunction()) {
        const TPascalVariable* result = static_cast<const TPascalFunction*>(Element)->ResultVar();
        return result != nullptr ? TypeOfVariable(result) : atNone;
    }
    if (Element->IsArray())
        return TypeOfArrayElement(static_cast<const TAbsTypedElement*>(Element)->BaseType());
    if (Element->IsAnyVariableKind()) return TypeOfVariable(Element);
    if (Element->IsExactlyType()) return TypeOfTypeElement(Element);
    return atNone;
}

// Works out one argument's type from its tokens and the objects resolved for them. A segment
// without tokens stores nothing, not even an entry for the argument.
void TSegment::SetFormatArgType(TAnalysisGlobals& Run, int ArgIndex) const {
    TRawFormatCall* last = LastCall(Run);
    if (last == nullptr) return;
    std::vector<TFormatArg>& args = last->Args;
    const bool exists = ArgIndex >= 0 && static_cast<std::size_t>(ArgIndex) < args.size();
    TFormatArgType a = exists ? args[static_cast<std::size_t>(ArgIndex)].Typ : atNone;
    if (Tokens.empty()) return;

    // Objs may be shorter than Tokens or hold nulls; the token kind decides in those places.
    auto typeAt = [&](std::size_t i) {
        const TAbsElement* obj = i < Objs.size() ? Objs[i] : nullptr;
        return obj != nullptr ? GetFormatArgTypeOfElement(obj) : GetFormatArgTypeOfToken(Tokens[i]);
    };
    const TAbsElement* first = Objs.empty() ? nullptr : Objs[0];
    // A leading function decides by its result, whatever tokens follow. Without a result variable
    // the type stored before is kept.
    if (first != nullptr && first->IsOfFamily(TElementClass::PascalFunction)) {
        const TPascalVariable* result = static_cast<const TPascalFunction*>(first)->ResultVar();
        if (result != nullptr) a = GetFormatArgTypeOfElement(result);
    } else if (Tokens.size() == 1) {
        a = typeAt(0);
    } else {
        // P^ takes the type P points to. If this gives nothing and no type was stored earlier, the
        // whole segment is weighed below.
        if (first != nullptr && IsPointerType(first) && Tokens[1] == toCaret && first->IsTyped())
            a = GetFormatArgTypeOfElement(static_cast<const TAbsTypedElement*>(first)->BaseType());
        if (a == atNone) {
            bool anyFloat = false;
            // One float anywhere makes the result float, so integer, toDiv, integer gives atFloat.
            // Otherwise the last token decides, as in N + 'x', which gives atString.
            for (std::size_t i = 0; i < Tokens.size(); ++i) anyFloat = anyFloat || typeAt(i) == atFloat;
            a = anyFloat ? atFloat : typeAt(Tokens.size() - 1);
            const bool arithmetic = std::any_of(Tokens.begin(), Tokens.end(), [](TToken t) {
                return t == toMultiply || t == toPlus || t == toMinus;
            });
            // Arithmetic ending in a pointer, such as P - Q, is taken as a number.
            if ((a == atPointer || a == atPointerToString) && arithmetic) a = atInteger;
        }
    }
    if (exists)
        args[static_cast<std::size_t>(ArgIndex)].Typ = a;
    else
        args.push_back(TFormatArg{a});
}

}  // namespace orl
