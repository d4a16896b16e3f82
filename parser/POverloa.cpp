#include "parser/POverloa.h"

#include <sstream>

#include "foundation/NumberLiteral.h"
#include "model/PExpressionToken.h"
#include "model/Virelan.NumEvaluator.h"

namespace orl {
namespace {

// A decimal floating-point literal with "." as separator, whatever the locale.
bool ParseFloat(const std::string& Text, long double& Value) {
    std::istringstream in(WithoutDigitSeparators(Text));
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
        if (TryPascalStrToInt64(Text, value)) {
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
