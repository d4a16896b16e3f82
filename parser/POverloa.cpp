#include "parser/POverloa.h"

#include <charconv>
#include <sstream>

#include "model/Virelan.NumEvaluator.h"

namespace orl {
namespace {

bool ParseInt64(const std::string& Text, std::int64_t& Value) {
    std::string_view s = Text;
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (!s.empty() && s[0] == '$') {
        base = 16;
        s.remove_prefix(1);
    }
    if (s.empty()) return false;
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
    if (error != std::errc() || end != s.data() + s.size()) return false;
    // Hexadecimal literals wrap into the signed range as the compiler reads them.
    if (base == 10 && magnitude > static_cast<std::uint64_t>(INT64_MAX) + (negative ? 1u : 0u)) return false;
    const auto value = static_cast<std::int64_t>(magnitude);
    Value = negative ? static_cast<std::int64_t>(0 - magnitude) : value;
    return true;
}

// A decimal floating-point literal with "." as separator, whatever the locale.
bool ParseFloat(const std::string& Text, long double& Value) {
    std::istringstream in(Text);
    in.imbue(std::locale::classic());
    long double v = 0;
    in >> v;
    if (in.fail() || !in.eof()) return false;
    Value = v;
    return true;
}

}  // namespace

void TOverloadCallParam::AddObj(TAbsBaseElement* Obj, int RefIndex) {
    FSingleChar = false;
    FObjs.push_back(Obj);
    FObjsRefIndex.push_back(RefIndex);
}

void TOverloadCallParam::SetValue(const std::string& Text) {
    if (FDataType == tpInteger) {
        std::int64_t value = 0;
        if (ParseInt64(Text, value)) {
            FIntValue = value;
            return;
        }
        bool error = false;
        const std::int64_t evaluated = EvalIntExpression(Text, error);
        if (!error) FIntValue = evaluated;
    } else if (FDataType == tpFloat) {
        long double value = 0;
        if (ParseFloat(Text, value)) {
            FFloatValue = value;
            return;
        }
        bool error = false;
        const double evaluated = EvalFloatExpression(Text, error);
        if (!error) FFloatValue = evaluated;
    }
}

TOverloadCallParam* TOverloadCall::AddParam(const TLoc& Location) {
    FParams.push_back(std::make_unique<TOverloadCallParam>(Location));
    return FParams.back().get();
}

std::unique_ptr<TOverloadCall> TOverloadCallsStack::Pop() {
    if (FCalls.empty()) return nullptr;
    std::unique_ptr<TOverloadCall> call = std::move(FCalls.back());
    FCalls.pop_back();
    return call;
}

bool TOverloadCallsStack::ExistsCall(const TAbsSubprog* Sub, const TAbsSubprog* Caller) const {
    for (auto it = FCalls.rbegin(); it != FCalls.rend(); ++it)
        if ((*it)->CalledSub() == Sub && (*it)->CalledBySub() == Caller) return true;
    return false;
}

bool TOverloadCallsStack::ExistsCallAt(const TAbsSubprog* Sub, const TAbsSubprog* Caller, const TLoc& Loc,
                                       std::uint16_t Column) const {
    for (auto it = FCalls.rbegin(); it != FCalls.rend(); ++it)
        if ((*it)->CalledSub() == Sub && (*it)->CalledBySub() == Caller && (*it)->Location() == Loc &&
            (*it)->Column() == Column)
            return true;
    return false;
}

void TOverloadCallsStack::PushCall(TAbsSubprog* Sub, TAbsSubprog* Caller, const TLoc& Loc, std::uint16_t Column) {
    Push(std::make_unique<TOverloadCall>(Sub, Caller, Loc, Column));
}

void TOverloadCallsStack::NoteQualifier(TAbsBaseElement* Qualifier, int RefIndex) {
    if (!FCalls.empty()) FCalls.back()->SetQualifier(Qualifier, RefIndex);
}

void TOverloadCallsStack::NoteUnitQualified() {
    if (!FCalls.empty()) FCalls.back()->SetUnitQualified();
}

}  // namespace orl
