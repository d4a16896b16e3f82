/*
 * Turns the parts the parser collected into expression objects and renders them as text.
 * TryCreateSimpleExpression yields a constant for one or two parts, or nullptr; CreateRoot makes a
 * compound expression from a list of parts. The compound constructor fills parallel lists of text
 * keys, elements and token kinds, and ClassifyRawTokens then settles the kinds, joins split
 * operators and copies keys and kinds to the processed lists. LateSetObject can bind a further
 * element afterwards. Texts live in the run's string table and objects hold keys to them, so the
 * run must be present whenever a text is stored or read.
 */
#include "model/PExpression.h"

#include <mutex>
#include <shared_mutex>

#include "foundation/AsciiCase.h"
#include "foundation/GString.h"
#include "foundation/StringList.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PDebug.h"
#include "model/PModelServices.h"
#include "model/PStructure.h"

namespace orl {

namespace {

// The run's case-sensitive table, which holds every text of an expression.
TStringTable& ExprTable(TAnalysisGlobals* Run) {
    // A numeric constant can be built and its value read without a run; the first access to its
    // text then raises here instead of dereferencing a null pointer.
    if (Run == nullptr) throw Exception("A recorded expression was used outside an analysis run");
    return Run->StringTableCS();
}

const std::string& KeyText(TAnalysisGlobals* Run, int32_t Key) { return ExprTable(Run).GetString(Key); }

// The size test keeps a single quote character from counting as both opening and closing quote; ''
// passes and stands for an empty literal.
bool IsQuoted(const std::string& S) { return S.size() > 1 && S.front() == '\'' && S.back() == '\''; }

// Relies on the token enum listing the handled functions in one unbroken stretch from et_Assigned
// to et_SizeOf; a new one must be placed between these two to be recognised.
bool IsHandledFunc(TExprToken T) { return T >= et_Assigned && T <= et_SizeOf; }

// Size of the bracket stack in ClassifyRawTokens. The stack is a fixed local array, and the push
// checks this bound so that deep nesting cannot write past its end.
constexpr int kMaxBracketDepth = 256;

}  // namespace

// The table is indexed by the enum's ordinal, so its order must follow TExprType: exIndex, ordinal
// 8, gives Idx. A value past the end reads as None.
std::string ExprTypeToStr(TExprType Typ) {
    static constexpr const char* kNames[] = {"None",      "ArrHiDec", "ArrLoDec", "Ass",   "AssFor",
                                             "ConDec",    "DefParam", "IfCond",   "Idx",   "Param",
                                             "ToCond",    "UntilCond", "WhileCond"};
    return static_cast<size_t>(Typ) < std::size(kNames) ? kNames[Typ] : "None";
}

// ---------------------------------------------------------------------------
TBaseExpression::TBaseExpression(TAnalysisGlobals* ARun, const TLoc& ALoc, bool AnIsReported, TExprType ATyp, int16_t AFirstParentIndex,
                                 int16_t ALastParentIndex)
    : FRun(ARun), FLoc(ALoc), FTyp(ATyp), FFirstParentIndex(AFirstParentIndex), FLastParentIndex(ALastParentIndex) {
    SetFlag(eIsReported, AnIsReported);
}

// FTyp is read here, so the constructors call this from their bodies, once the base part is
// initialised. With SetFinished false the finished flag keeps its state, which is off in a new
// object.
void TBaseExpression::MarkConstant(bool SetFinished) {
    SetHasResult(true);
    if (SetFinished) SetFlag(eIsFinished, FTyp != exParam);
}

int64_t TBaseExpression::ValueAsInt64() const { throw Exception("Error not TBaseExpression"); }
int32_t TBaseExpression::ValueAsStringKey() const { throw Exception("Error not TBaseExpression"); }

// Goes through the virtual ValueType, so each class reports its own kind. The names must stay in
// the order of TExprValueType.
std::string TBaseExpression::VTypeToString() const {
    static constexpr const char* kNames[] = {"Unknown", "Boolean", "EmptySet", "Float", "Int64", "Nil", "String"};
    const TExprValueType T = ValueType();
    return static_cast<size_t>(T) < std::size(kNames) ? kNames[T] : "Unknown";
}

std::string TBaseExpression::ShortDebugDisplayAsString() const {
    std::string S = ExprTypeToStr(FTyp) + " ID=" + std::to_string(FID);
    if (!FLoc.IsUndefined()) S += " " + Loc2Text(FRun, FLoc);
    if (FParent != nullptr) S += " (child)";
    return S;
}

std::string TBaseExpression::DebugDisplayAsString() const {
    std::string S = std::string(DebugTag()) + " ID=" + std::to_string(FID);
    if (FParent != nullptr) S += "c";
    S += " " + Loc2Text(FRun, FLoc) + " Typ=" + ExprTypeToStr(FTyp);
    if (FIsExpression) {
        // The downcast holds because the TExpression constructor sets FIsExpression and no other
        // class here does. Constants skip this block and print no Val.
        const auto* Self = static_cast<const TExpression*>(this);
        if (Self->FinalValue().VType != vtUnknown) S += " Val=" + Self->FinalValueText();
    }
    // Printed just for the two parameter kinds; PI shows -1 until SetParamIndex has been called.
    if (FTyp == exDefaultParam || FTyp == exParam)
        S += " PI=" + std::to_string(FParamIndex) + " HiP=" + (HighestParam() ? "1" : "0");
    if (FStructure != nullptr) S += " Struc=" + std::to_string(FStructure->ID());
    return S;
}

// ---------------------------------------------------------------------------
TBooleanExpression::TBooleanExpression(TAnalysisGlobals* ARun, bool ARawValue, const TLoc& ALoc, bool AnIsReported, TExprType ATyp,
                                       int16_t AFirstParentIndex, int16_t ALastParentIndex)
    : TBaseExpression(ARun, ALoc, AnIsReported, ATyp, AFirstParentIndex, ALastParentIndex), FValue(ARawValue) {
    // Passing false leaves a Boolean constant with a result but not finished, while the other
    // constant classes pass true.
    MarkConstant(false);
}
std::string TBooleanExpression::ShortDebugDisplayAsString() const {
    return TBaseExpression::ShortDebugDisplayAsString() + (FValue ? " True" : " False");
}
int64_t TBooleanExpression::ValueAsInt64() const { throw Exception("Error not TBooleanExpression"); }
// The key stands for this fixed spelling, whatever case the source text used.
int32_t TBooleanExpression::ValueAsStringKey() const { return ExprTable(FRun).AddStringLock(FValue ? "True" : "False"); }

TInt64Expression::TInt64Expression(TAnalysisGlobals* ARun, int64_t ARawValue, const TLoc& ALoc, bool AnIsReported, TExprType ATyp,
                                   int16_t AFirstParentIndex, int16_t ALastParentIndex)
    : TBaseExpression(ARun, ALoc, AnIsReported, ATyp, AFirstParentIndex, ALastParentIndex), FValue(ARawValue) {
    MarkConstant(true);
}
std::string TInt64Expression::ShortDebugDisplayAsString() const {
    return TBaseExpression::ShortDebugDisplayAsString() + " " + std::to_string(FValue);
}
// The text is made on demand: the digits enter the run's table when a key is asked for, not at
// construction.
int32_t TInt64Expression::ValueAsStringKey() const { return ExprTable(FRun).AddStringLock(std::to_string(FValue)); }

TFloatExpression::TFloatExpression(TAnalysisGlobals* ARun, double ARawValue, const TLoc& ALoc, bool AnIsReported, TExprType ATyp,
                                   int16_t AFirstParentIndex, int16_t ALastParentIndex)
    : TBaseExpression(ARun, ALoc, AnIsReported, ATyp, AFirstParentIndex, ALastParentIndex), FValue(ARawValue) {
    MarkConstant(true);
}
std::string TFloatExpression::ShortDebugDisplayAsString() const {
    return TBaseExpression::ShortDebugDisplayAsString() + " " + FloatToStrDot(FValue);
}
// A float is not rounded to an integer for the caller, so ValueType has to be checked before an
// integer is requested.
int64_t TFloatExpression::ValueAsInt64() const { throw Exception("Error not TFloatExpression"); }
int32_t TFloatExpression::ValueAsStringKey() const { return ExprTable(FRun).AddStringLock(FloatToStrDot(FValue)); }

TNilExpression::TNilExpression(TAnalysisGlobals* ARun, const TLoc& ALoc, bool AnIsReported, TExprType ATyp, int16_t AFirstParentIndex,
                               int16_t ALastParentIndex)
    : TBaseExpression(ARun, ALoc, AnIsReported, ATyp, AFirstParentIndex, ALastParentIndex) {
    MarkConstant(true);
}
std::string TNilExpression::ShortDebugDisplayAsString() const {
    return TBaseExpression::ShortDebugDisplayAsString() + " nil";
}
int64_t TNilExpression::ValueAsInt64() const { throw Exception("Error not TNilExpression"); }
int32_t TNilExpression::ValueAsStringKey() const { return ExprTable(FRun).AddString("nil"); }

TEmptySetExpression::TEmptySetExpression(TAnalysisGlobals* ARun, const TLoc& ALoc, bool AnIsReported, TExprType ATyp,
                                         int16_t AFirstParentIndex, int16_t ALastParentIndex)
    : TBaseExpression(ARun, ALoc, AnIsReported, ATyp, AFirstParentIndex, ALastParentIndex) {
    MarkConstant(true);
}
std::string TEmptySetExpression::ShortDebugDisplayAsString() const {
    return TBaseExpression::ShortDebugDisplayAsString() + " []";
}
int64_t TEmptySetExpression::ValueAsInt64() const { throw Exception("Error not TEmptySetExpression"); }
int32_t TEmptySetExpression::ValueAsStringKey() const { return ExprTable(FRun).AddString("[]"); }

// The base class is initialised before FValue, so FRun is already set when the initialiser list
// stores the text. A null run therefore raises during construction, unlike in the other constant
// classes.
TLiteralStringExpression::TLiteralStringExpression(TAnalysisGlobals* ARun, const std::string& ARawValue, const TLoc& ALoc,
                                                   bool AnIsReported, TExprType ATyp, int16_t AFirstParentIndex,
                                                   int16_t ALastParentIndex)
    : TBaseExpression(ARun, ALoc, AnIsReported, ATyp, AFirstParentIndex, ALastParentIndex),
      FValue(ExprTable(FRun).AddString(ARawValue)) {
    MarkConstant(true);
}
std::string TLiteralStringExpression::ShortDebugDisplayAsString() const {
    // Puts back the quotes, which are not part of the stored text.
    return TBaseExpression::ShortDebugDisplayAsString() + " '" + ExprTable(FRun).GetStringLock(FValue) + "'";
}
int64_t TLiteralStringExpression::ValueAsInt64() const { throw Exception("Error not TLiteralStringExpression"); }

// ---------------------------------------------------------------------------
TExpression::TExpression(TAnalysisGlobals* ARun, TExpression* Parent, bool AnIsElement, bool AnIsParam, const TLoc& ALoc, bool AnIsReported,
                         TExprType ATyp, int16_t AFirstParentIndex, int16_t ALastParentIndex, const TStringList* SL)
    : TBaseExpression(ARun, ALoc, AnIsReported, ATyp, AFirstParentIndex, ALastParentIndex) {
    FIsExpression = true;
    SetFlag(eIsElement, AnIsElement);
    SetFlag(eIsParam, AnIsParam);
    SetParent(Parent);
    // Without a list the string table is not touched, so this path also works with a null run.
    if (SL == nullptr) return;
    TStringTable& Table = ExprTable(FRun);
    const int N = SL->Count();
    FRawStringsKey.reserve(static_cast<size_t>(N));
    for (int I = 0; I < N; ++I) {
        std::string Text = SL->Get(I);
        TAbsElement* Obj = static_cast<TAbsElement*>(SL->GetObject(I));
        TExprToken Token = etNone;
        // A literal is marked before its quotes go, because its bare text could pass for syntax:
        // '(' is stored as ( with kind etConstString, and ClassifyRawTokens keeps that kind
        // instead of opening a parenthesis. Its object is cleared, since a literal names no
        // element.
        if (IsQuoted(Text)) {
            Text = Text.substr(1, Text.size() - 2);
            Obj = nullptr;
            Token = etConstString;
        }
        FRawStringsKey.push_back(Table.AddString(Text));
        FRawObjects.push_back(Obj);
        FRawTokens.push_back(Token);
    }
    // Must come after the loop, as it looks ahead to following parts and may shorten the lists.
    ClassifyRawTokens();
}

std::unique_ptr<TExpression> TExpression::CreateRoot(TAnalysisGlobals* Run, const TStringList* SL, const TLoc& ALoc, bool AnIsReported,
                                                     TExprType ATyp) {
    return std::make_unique<TExpression>(Run, nullptr, false, false, ALoc, AnIsReported, ATyp, 0, 0, SL);
}

// at() raises std::out_of_range for an index past the end; a negative index converts to a huge
// size_t and raises too.
std::string TExpression::RawString(int Index) const { return KeyText(FRun, FRawStringsKey.at(static_cast<size_t>(Index))); }

// Works in three passes: a walk that settles the kinds and joins split comparison operators, a
// search for [ followed by ], and the removal of absorbed parts. The first two merely mark parts
// as dropped, so indices stay stable until the last.
void TExpression::ClassifyRawTokens() {
    TStringTable& Table = ExprTable(FRun);
    const size_t N = FRawStringsKey.size();
    // Parts merged into the part before them (the "=" of "<=" ...). A marker of
    // their own, not the empty text: an empty string literal is a real part.
    std::vector<bool> Dropped(N, false);
    TExprToken Brackets[kMaxBracketDepth];
    int Depth = 0;
    TExprToken Previous = etNone;

    size_t P = 0;
    while (P < N) {
        const std::string& Text = Table.GetString(FRawStringsKey[P]);
        // The constructor's mark wins for literals. Other parts are judged by their text, and a
        // symbol is refined below by the element it resolved to.
        TExprToken Token = FRawTokens[P] == etConstString ? etConstString : StrToExprToken(FRun, Text);
        bool Merged = false;
        switch (Token) {
        case etUnkLeftParen:
            // Previous holds a settled kind, so a parenthesis directly after a call or handled
            // function opens an argument list, whereas the first one in (A + B) * C is plain
            // grouping.
            if (IsHandledFunc(Previous) || Previous == etSubCall) {
                Token = etLeftSubParen;
                SetFlag(eHasRawSubParens, true);
            } else {
                Token = etLeftParen;
                SetFlag(eHasRawParens, true);
            }
            if (Depth < kMaxBracketDepth) Brackets[Depth++] = Token;
            break;
        case etUnkRightParen:
            // A closing parenthesis takes its kind from the opening one on top of the stack. For F
            // ( ( A ) ) with F a call, the stack holds etLeftSubParen, then etLeftParen; the first
            // ) becomes etRightParen and the second etRightSubParen. With nothing open, ) counts
            // as plain.
            Token = (Depth == 0 || Brackets[Depth - 1] == etLeftParen) ? etRightParen : etRightSubParen;
            if (Depth > 0) --Depth;
            break;
        case etUnkLeftChevron:
        case etUnkRightChevron: {
            SetFlag(eHasRawComparison, true);
            const bool Left = Token == etUnkLeftChevron;
            Token = Left ? etLess : etGreater;
            if (P + 1 < N) {
                const std::string& Next = Table.GetString(FRawStringsKey[P + 1]);
                // The two characters arrive as separate parts. For A < = B, the key at index 1
                // becomes <=, index 2 is marked dropped, and the final lists read A, <=, B. The
                // reversed pair > < is not joined, because just < looks for a following >.
                if (Next == "=") {
                    Token = Left ? etLessOrEqual : etGreaterOrEqual;
                    FRawStringsKey[P] = Table.AddString(Left ? "<=" : ">=");
                    Merged = true;
                } else if (Left && Next == ">") {
                    Token = etNotEqual;
                    FRawStringsKey[P] = Table.AddString("<>");
                    Merged = true;
                }
            }
            if (Merged) Dropped[P + 1] = true;
            break;
        }
        case etSymbol:
            Token = ObjToExprToken(FRawObjects[P]);
            if (IsHandledFunc(Token)) {
                SetFlag(eHasRawHandledFunc, true);
                // A handled function counts as a call as well, so HasRawAnySubCall covers both
                // kinds.
                SetFlag(eHasRawAnySubCall, true);
            } else if (Token == etConstSymbol) {
                SetFlag(eHasRawConst, true);
            } else if (Token == etVar) {
                SetFlag(eHasRawVariable, true);
            } else if (Token == etSubCall) {
                SetFlag(eHasRawAnySubCall, true);
            }
            break;
        case etComma: SetFlag(eHasRawComma, true); break;
        case etDot: SetFlag(eHasRawDot, true); break;
        // The flag stays set even if this bracket is later joined with ] into an empty set.
        case etLeftBracket: SetFlag(eHasRawBrackets, true); break;
        case etConstHexInteger: {
            Token = etConstInteger;
            int64_t Value = 0;
            // Hexadecimal constants are rewritten in decimal, so $1F is stored as 31. If the
            // conversion fails, the text stays as it was, but the kind is still etConstInteger.
            if (TryPascalStrToInt64(Text, Value)) FRawStringsKey[P] = Table.AddString(std::to_string(Value));
            break;
        }
        case etKeyword:
            // The word string is reserved in Pascal yet names a type, so it is moved from the
            // keywords to the types.
            if (SameTextAscii(Text, "string")) Token = etType;
            break;
        default:
            break;
        }
        FRawTokens[P] = Token;
        if (Merged) {
            // Steps over the absorbed part, so that = or > is not classified a second time on its
            // own.
            P += 2;
        } else {
            Previous = Token;
            ++P;
        }
    }

    // Compares settled kinds rather than texts, so literals that read [ or ] are not joined. The
    // result carries the text [], as TEmptySetExpression does.
    for (size_t I = 0; I + 1 < N; ++I) {
        if (Dropped[I] || FRawTokens[I] != etLeftBracket || FRawTokens[I + 1] != etRightBracket) continue;
        FRawTokens[I] = etEmptySet;
        FRawStringsKey[I] = Table.AddString("[]");
        Dropped[I + 1] = true;
    }

    // Going from the back, an erase does not shift the indices still to be visited. All three
    // lists lose the same entry and stay parallel.
    for (size_t I = N; I-- > 0;) {
        if (!Dropped[I]) continue;
        FRawStringsKey.erase(FRawStringsKey.begin() + static_cast<std::ptrdiff_t>(I));
        FRawTokens.erase(FRawTokens.begin() + static_cast<std::ptrdiff_t>(I));
        FRawObjects.erase(FRawObjects.begin() + static_cast<std::ptrdiff_t>(I));
    }
    // Copied after the removal, so equal indices in the raw and processed lists refer to the same
    // part.
    FProcessedStringsKey = FRawStringsKey;
    FProcessedTokens = FRawTokens;
}

std::unique_ptr<TBaseExpression> TExpression::TryCreateSimpleExpression(TAnalysisGlobals* Run, const std::string& S1,
                                                                        const std::string& S2, const TLoc& Loc,
                                                                        bool IsReported, TExprType Typ) {
    int64_t IntValue = 0;
    double FloatValue = 0;
    if (!S2.empty()) {
        if (SameTextAscii(S1, "[") && SameTextAscii(S2, "]"))
            return std::make_unique<TEmptySetExpression>(Run, Loc, IsReported, Typ);
        // The sign is joined to the digits before conversion: 9223372036854775808 exceeds Int64 by
        // itself, but with the minus it is the lowest value. For - and 1.5 the integer attempt
        // fails and the float -1.5 results. A leading + is not handled and ends in nullptr.
        if (S1 == "-") {
            const std::string Joined = S1 + S2;
            if (TryPascalStrToInt64(Joined, IntValue))
                return std::make_unique<TInt64Expression>(Run, IntValue, Loc, IsReported, Typ);
            if (TryStrToFloatDot(Joined, FloatValue))
                return std::make_unique<TFloatExpression>(Run, FloatValue, Loc, IsReported, Typ);
        }
        return nullptr;
    }
    // Words are matched without regard to case, as in Pascal. A quoted 'True' still has its quotes
    // here, so it falls through to the literal test.
    if (SameTextAscii(S1, "True") || SameTextAscii(S1, "False"))
        return std::make_unique<TBooleanExpression>(Run, SameTextAscii(S1, "True"), Loc, IsReported, Typ);
    // Integer comes before float, because a text such as 5 would also be accepted as a float.
    if (TryPascalStrToInt64(S1, IntValue)) return std::make_unique<TInt64Expression>(Run, IntValue, Loc, IsReported, Typ);
    if (TryStrToFloatDot(S1, FloatValue))
        return std::make_unique<TFloatExpression>(Run, FloatValue, Loc, IsReported, Typ);
    if (SameTextAscii(S1, "nil")) return std::make_unique<TNilExpression>(Run, Loc, IsReported, Typ);
    if (IsQuoted(S1))
        return std::make_unique<TLiteralStringExpression>(Run, S1.substr(1, S1.size() - 2), Loc, IsReported, Typ);
    if (S1 == "[]") return std::make_unique<TEmptySetExpression>(Run, Loc, IsReported, Typ);
    return nullptr;
}

void TExpression::LateSetObject(TAbsElement* Obj) {
    if (Obj == nullptr) return;
    const std::string Name = Obj->Name();
    // Searches from the back and binds one part per call. With X + X and both unbound, the first
    // call binds index 2; a second call finds that taken and binds index 0.
    for (size_t I = FRawStringsKey.size(); I-- > 0;) {
        if (FRawObjects[I] != nullptr || !SameTextAscii(KeyText(FRun, FRawStringsKey[I]), Name)) continue;
        FRawObjects[I] = Obj;
        FRawTokens[I] = ObjToExprToken(Obj);
        // The processed copy must follow, or it would keep the kind from before the binding.
        if (I < FProcessedTokens.size()) FProcessedTokens[I] = FRawTokens[I];
        return;
    }
}

// Scans the kinds on each call instead of reading a flag, because LateSetObject can change a kind
// after construction.
bool TExpression::HasRawSymbol() const {
    for (TExprToken T : FRawTokens)
        if (T == etSymbol) return true;
    return false;
}

// While the value is unknown this answers etSymbol, whereas the base class answers etNone.
TExprToken TExpression::ValueAsToken() const {
    switch (ValueType()) {
    case vtBoolean: return etConstBoolean;
    case vtEmptySet: return etEmptySet;
    case vtFloat: return etConstFloat;
    case vtInt64: return etConstInteger;
    case vtNil: return etNil;
    case vtString: return etConstString;
    default: return etSymbol;
    }
}

std::string TExpression::RawStringsToString() const {
    const size_t N = FRawStringsKey.size();
    if (N == 1) return Trim(KeyText(FRun, FRawStringsKey[0]));
    std::string S;
    for (size_t I = 0; I < N; ++I) {
        S += KeyText(FRun, FRawStringsKey[I]);
        // The last part is paired with etNone, and Trim removes any blank that this leaves at the
        // end. Literals appear without quotes, since the constructor stripped them.
        if (NeedsBlankBetween(FRawTokens[I], I + 1 < N ? FRawTokens[I + 1] : etNone)) S += ' ';
    }
    return Trim(S);
}

std::string TExpression::RawTokensToString() const {
    std::string S;
    for (size_t I = 0; I < FRawTokens.size(); ++I) S += (I ? " " : "") + ExprTokenToStr(FRawTokens[I]);
    return S;
}

std::string TExpression::ProcessedTokensToString() const {
    if (FProcessedTokens.empty()) return {};
    std::string S;
    for (size_t I = 0; I < FProcessedTokens.size(); ++I) S += (I ? " " : "") + ExprTokenToStr(FProcessedTokens[I]);
    return "{" + S + "}";
}

std::string TExpression::ProcessedStringsToString() const {
    std::string S;
    for (int32_t Key : FProcessedStringsKey) S += KeyText(FRun, Key) + " ";
    return S;
}

std::string TExpression::RawObjectsToString() const {
    std::string S;
    for (const TAbsElement* Obj : FRawObjects) S += (Obj != nullptr ? Obj->Name() : std::string("nil")) + ",";
    // Removes the comma after the last name; the test is needed because pop_back on an empty
    // string is undefined.
    if (!S.empty()) S.pop_back();
    return "[" + S + "]";
}

std::string TExpression::FinalValueText() const {
    const TExprValue& V = FFinalValue;
    // VType tells which union member is valid, so it has to be examined before any of them is
    // read. The string key lies outside the union.
    switch (V.VType) {
    case vtBoolean: return V.VBoolean ? "True" : "False";
    case vtEmptySet: return "[]";
    case vtFloat: return FloatToStrDot(V.VFloat);
    case vtInt64: return std::to_string(V.VInt64);
    case vtNil: return "nil";
    case vtString: return KeyText(FRun, V.VStringKey);
    default: return "??";
    }
}

std::string TExpression::ShortDebugDisplayAsString() const {
    return TBaseExpression::ShortDebugDisplayAsString() + " \"" + RawStringsToString() + "\" => " + FinalValueText();
}

std::string TExpression::DebugDisplayAsString() const {
    std::string S = TBaseExpression::DebugDisplayAsString();
    S += " VTyp=" + VTypeToString();
    S += " PStrs=" + ProcessedStringsToString();
    S += "RStrs=\"" + RawStringsToString() + "\"\n";
    S += "RToks=[" + RawTokensToString();
    S += "] RObjs={" + RawObjectsToString();
    S += "} ";
    if (ObjBefore() != nullptr) S += "ObjBef=" + DebugName(ObjBefore());
    S += " PToks=" + ProcessedTokensToString();
    if (Structure() != nullptr) S += " Struc=1";
    // The parent indices are printed only for a child, where they have a parent to refer to.
    if (Parent() != nullptr)
        S += " FIP=" + std::to_string(FirstParentIndex()) + " LIP=" + std::to_string(LastParentIndex());
    return S;
}

}  // namespace orl
