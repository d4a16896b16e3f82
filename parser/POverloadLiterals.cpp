// Overload resolution, literal arguments: which overloads an integer, real,
// text or set literal fits, and of those the nearest to the literal's type.

#include <algorithm>
#include <cstdint>

#include "foundation/AsciiCase.h"
#include "model/PCodElem.h"
#include "model/PElemUtil.h"
#include "model/PUtilTyp.h"
#include "parser/POverloadRules.h"

namespace orl::overload {

// How near a literal argument is to a parameter's type, the smaller the
// nearer, as the compiler prefers: an integer goes to the integer type of
// the smallest range that holds it (signed before unsigned of one size),
// then to a real type, then to a Variant; a real literal is an Extended; a
// text literal is the target's own Char (of one character) or string first.
// kLiteralFar: any other type the literal was not ruled out for.
constexpr int kLiteralFar = 100;

bool IsVariantKind(TPascalKindOfType Kind) { return Kind == ktVariant || Kind == ktOleVariant; }

// The real types share one kind; their names tell them apart.
int RealDistance(const TPascalParameter* Param) {
    if (!IsRealKind(KindOf(Param))) return -1;
    const TPascalType* type = Unaliased(Param->PasType());
    if (type == nullptr) return 3;
    const std::string& name = type->Name();
    if (SameTextAscii(name, "Extended")) return 0;
    if (SameTextAscii(name, "Double") || SameTextAscii(name, "Real")) return 1;
    if (SameTextAscii(name, "Single")) return 2;
    return 3;
}

int TextDistance(TPascalKindOfType Kind, bool SingleChar, bool Unicode) {
    const int chars = SingleChar ? 2 : 0;
    switch (Kind) {
    case ktWideChar: return SingleChar ? (Unicode ? 0 : 1) : kLiteralFar;
    case ktAnsiChar: return SingleChar ? (Unicode ? 1 : 0) : kLiteralFar;
    case ktUnicodeString: return chars + (Unicode ? 0 : 1);
    case ktAnsiString: return chars + (Unicode ? 1 : 0);
    case ktWideString: return chars + 1;
    case ktShortString: return chars + 2;
    case ktPWideChar: return chars + (Unicode ? 3 : 4);
    case ktPAnsiChar: return chars + (Unicode ? 4 : 3);
    default: return -1;
    }
}

int LiteralDistance(const TOverloadCallParam& Arg, const TPascalParameter* Param, bool Unicode) {
    const TPascalKindOfType kind = KindOf(Param);
    int distance = -1;
    switch (Arg.DataType()) {
    case tpInteger:
        distance = IntegerDistance(kind);
        if (distance < 0 && RealDistance(Param) >= 0) distance = 10 + RealDistance(Param);
        break;
    case tpFloat: distance = RealDistance(Param); break;
    case tpAnsiString:
    case tpUnicodeString: distance = TextDistance(kind, Arg.SingleChar(), Unicode); break;
    default: return kLiteralFar;
    }
    if (distance >= 0) return distance;
    return IsVariantKind(kind) ? 20 : kLiteralFar;
}

namespace {

// nil is a pointer, an object, a class reference, an interface, a dynamic
// array or a procedural value, never an ordinal, real, set, record or
// static array (Take(nil, nil) of Take(TBytes; Integer) and Take(TBytes;
// IPrf) takes the second). A record's Implicit operator may take it.
bool NilMisfits(const TPascalParameter* Param) {
    if (Param->IsUntyped() || ConvertsImplicitly(Param)) return false;
    const TPascalKindOfType kind = KindOf(Param);
    return IsIntegerKind(kind) || IsRealKind(kind) || IsCharKind(kind) || kind == ktBoolean || kind == ktByteBool ||
           kind == ktWordBool || kind == ktLongBool || kind == ktEnum || kind == ktSubRange || kind == ktSet ||
           kind == ktRecord || kind == ktArrayStat || kind == ktShortString;
}

}  // namespace

bool LiteralMisfits(const TOverloadCallParam& arg, const TPascalParameter* param) {
    if (LiteralFormMismatch(arg.DataType(), param)) return true;
    switch (arg.DataType()) {
    case tpInteger:
        // A real or Variant parameter takes an integer too.
        if (IsFloatType(param) || RealDistance(param) >= 0 || IsVariantKind(KindOf(param))) return false;
        if (arg.UnsignedValue()) return !UnsignedValueFitsIntegerType(param, static_cast<std::uint64_t>(arg.IntValue()));
        return !ValueFitsIntegerType(param, arg.IntValue()) ||
               (KindOf(param) != ktUnknown && OrdinalOutOfRange(arg.IntValue(), KindOf(param)));
    case tpFloat:
        return !IsFloatType(param) && !IsVariantKind(KindOf(param));
    case tpAnsiString:
    case tpUnicodeString:
        return !IsTextKind(KindOf(param)) || (IsCharKind(KindOf(param)) && !arg.SingleChar());
    case tpNil:
        return NilMisfits(param);
    default:
        return false;
    }
}

void DropByLiteralArguments(std::vector<TAbsSubprog*>& candidates, TLeft& left, const TOverloadArgs& params,
                            bool unicode, bool few) {
    if ((candidates.size() <= 1 && !few) || std::none_of(params.begin(), params.end(), [](const auto& P) {
            return P->DataType() == tpSet || P->DataType() >= tpInteger;
        }))
        return;
    const int numArgs = static_cast<int>(params.size());
    const auto givenArgs = [numArgs](const TAbsSubprog* Sub) { return std::min(Sub->NumParameters(), numArgs); };
    {
        const auto literalMisfits = [&](const TAbsSubprog* Sub, int I) {
            return LiteralMisfits(*params[static_cast<std::size_t>(I)], Sub->GetParam(I));
        };
        // Each candidate a literal misfits is dropped in turn while another
        // is left: of Q(Byte) and Q(ShortInt), Q(300) keeps the last one.
        DropMisfits(candidates, left, givenArgs, literalMisfits);
        // Of the overloads a literal fits, the nearest, among those the
        // other arguments fit too: the declaration order plays no part.
        std::vector<int> fit;
        int bestFit = 0;
        // Beside an argument of a type not known here the literal alone
        // cannot tell (Max(Unknown.Count, 0)).
        const bool unknownBeside = std::any_of(params.begin(), params.end(), [](const auto& P) {
            return P->DataType() == tpIdentifier && ArgumentKind(*P) == ktUnknown;
        });
        for (int i = 0; i < numArgs && candidates.size() > 1 && !unknownBeside; ++i) {
            const TOverloadCallParam& arg = *params[static_cast<std::size_t>(i)];
            if (arg.DataType() < tpInteger || !arg.Objs().empty()) continue;
            if (fit.size() != candidates.size()) {
                fit.clear();
                for (const TAbsSubprog* sub : candidates) fit.push_back(IdentifierFit(sub, params));
                bestFit = *std::max_element(fit.begin(), fit.end());
            }
            // The other arguments fit none: what is known of them is wrong
            // or partial (a member of a type not known here), the literal
            // alone cannot tell.
            if (bestFit == 0) break;
            int best = kLiteralFar;
            for (std::size_t c = 0; c < candidates.size(); ++c)
                if (fit[c] == bestFit && i < candidates[c]->NumParameters())
                    best = std::min(best, LiteralDistance(arg, candidates[c]->GetParam(i), unicode));
            if (best == kLiteralFar) continue;
            for (std::size_t c = 0; c < candidates.size(); ++c)
                if (i < candidates[c]->NumParameters() &&
                    LiteralDistance(arg, candidates[c]->GetParam(i), unicode) > best)
                    Drop(candidates, left, c);
            Pack(candidates, left);
        }
    }
}

}  // namespace orl::overload
