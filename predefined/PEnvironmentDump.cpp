/*
 * Turns the identifier lists of a loaded environment into sorted lines of text.
 * DumpPredefinedEnvironment walks five lists and, below a type, its members, and hands each
 * element to Line, which picks the format by the element's class. Params, Directives, Slots and
 * Tail return pieces that start with their own blank or are empty, so Line joins them without
 * looking at them. The code keeps no state between calls and reads the well-known routines from
 * the run.
 */
#include "predefined/PEnvironmentDump.h"

#include <algorithm>
#include <array>
#include <utility>

#include "model/PCodElem.h"
#include "predefined/PKindNames.h"
#include "predefined/PTableRunner.h"
#include "predefined/intrinsics/PFuncs.h"

namespace orl {
namespace {

// Empty only when there is neither a type element nor a known kind; callers test for that to leave
// out the colon. An element whose kind is unknown still shows it, as Name[ktUnknown].
std::string TypeText(TPascalType* type, TPascalKindOfType kind) {
    std::string text = type != nullptr ? type->Name() : std::string();
    if (kind != ktUnknown || type != nullptr) text += "[" + std::string(KindOfTypeName(kind)) + "]";
    return text;
}

std::string TypedText(const TAbsTypedElement* e) { return TypeText(e->PasType(), e->PasTypeKind()); }

// The words carry their trailing blank so that Params can put them straight before the name. Any
// other mode, such as that of a plain value parameter, adds nothing.
std::string_view ModeWord(TElementFlags mode) {
    switch (mode) {
        case efConst_Param: return "const ";
        case efVar_Param: return "var ";
        case efOut_Param: return "out ";
        case efUntypedConst_Param: return "uconst ";
        case efUntypedVar_Param: return "uvar ";
        case efUntypedOut_Param: return "uout ";
        default: return "";
    }
}

// Writes the directives in the order of kNames, whatever order they were declared in, so equal
// sets give equal text. Bits without a name here are passed over.
std::string Directives(TDirectiveSet set) {
    static constexpr std::array<std::pair<std::string_view, TRowDirective>, 9> kNames = {{
        {"absolute", rdAbsolute}, {"asmMacro", rdAsmMacro}, {"cdecl", rdCdecl},
        {"deprecated", rdDeprecated}, {"overload", rdOverload}, {"override", rdOverride},
        {"platform", rdPlatform}, {"stdcall", rdStdcall}, {"virtual", rdVirtual},
    }};
    std::string text;
    for (const auto& [name, bit] : kNames) {
        if (!(DirectiveSetOf(bit).Bits() & set.Bits())) continue;
        // The first name found opens the list and later ones follow a comma: cdecl and overload
        // together give " dir=cdecl,overload".
        text += text.empty() ? " dir=" : ",";
        text += name;
    }
    return text;
}

std::string Slots(TAnalysisGlobals& Run, const TAbsElement* e) {
    std::string text;
    const TWellKnownRoutines& slots = WellKnownRoutines(Run);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // Slots are matched by identity of the element, not by name, so an overload of the same
        // name shows no slot unless it is the one stored. An element that fills two slots gets two
        // words. The index doubles as the ordinal of the routine.
        if (slots[i] == e) text += " slot=" + std::string(WellKnownRoutineName(static_cast<TWellKnownRoutine>(i)));
    }
    return text;
}

std::string Params(TAbsSubprog* s) {
    std::string text = " (";
    bool first = true;
    for (TPascalParameter* p : s->Params()) {
        if (!first) text += "; ";
        first = false;
        text += std::string(ModeWord(p->ParamType())) + p->Name();
        const std::string type = TypedText(p);
        if (!type.empty()) text += ": " + type;
        // Only the presence of a default is shown, not its value.
        if (p->IsDefaultParam()) text += " = default";
    }
    return text + ")";
}

std::string Tail(TAnalysisGlobals& Run, const TAbsBaseElement* e) {
    std::string text;
    if (e->Owner() != nullptr) text += " owner=" + e->Owner()->Name();
    if (e->Intrinsic()) text += " intr";
    return text + Slots(Run, e);
}

std::string Line(TAnalysisGlobals& Run, std::string_view op, TAbsElement* element) {
    // Null for an element that is no TAbsBaseElement; such a line then ends without owner,
    // intrinsic mark and slots.
    auto* e = ElemCast<TAbsBaseElement>(element);
    std::string line = std::string(op) + " " + element->Name();
    // The first class that matches decides the format. The constant is tested before the general
    // typed element so that it gets its kind= and value words.
    if (auto* s = ElemCast<TAbsSubprog>(element)) {
        line += Params(s);
        auto* function = ElemCast<TPascalFunction>(element);
        // A procedure fails the cast and so has no result variable; it gets no result type, like a
        // function whose result has none.
        if (TPascalVariable* result = function != nullptr ? function->ResultVar() : nullptr) {
            const std::string type = TypedText(result);
            if (!type.empty()) line += " :" + type;
        }
        line += Directives(s->Directives());
    } else if (auto* t = ElemCast<TPascalType>(element)) {
        line += " kind=" + std::string(KindOfTypeName(t->PasTypeKind()));
        if (t->NumGenericParams() > 0) line += " gen=" + std::to_string(t->NumGenericParams());
        if (t->NestedOuter() != nullptr) line += " outer=" + t->NestedOuter()->Name();
        if (t->BaseType() != nullptr) line += " base=" + t->BaseType()->Name();
    } else if (auto* c = ElemCast<TPascalConstant>(element)) {
        line += " kind=" + std::string(KindOfTypeName(c->PasTypeKind()));
        if (c->PasType() != nullptr) line += " :" + c->PasType()->Name();
        // A key of 0 or more counts as a value; the key itself is not written.
        if (c->ValueKey() >= 0) line += " value";
    } else if (auto* v = ElemCast<TAbsTypedElement>(element)) {
        const std::string type = TypedText(v);
        if (!type.empty()) line += " :" + type;
        line += Directives(v->Directives());
    }
    return e != nullptr ? line + Tail(Run, e) : line;
}

}  // namespace

std::vector<std::string> DumpPredefinedEnvironment(TAnalysisGlobals& Run, const TIdentifierLists& ids) {
    std::vector<std::string> lines;
    // The five lists must exist before the call, for their pointers are used unchecked.
    const std::array<std::pair<std::string_view, TIdList*>, 5> lists = {{
        {"type", ids.TypesList.get()}, {"var", ids.VarsList.get()}, {"const", ids.ConstsList.get()},
        {"func", ids.FuncsList.get()}, {"proc", ids.ProcsList.get()},
    }};
    for (const auto& [op, list] : lists) {
        for (int i = 0; i < list->NumItems(); ++i) {
            TAbsElement* element = list->Item(i);
            if (element == nullptr) continue;
            lines.push_back(Line(Run, op, element));
            auto* type = ElemCast<TPascalType>(element);
            if (type == nullptr) continue;
            // Goes one level down only: a member that is itself a type gets a line, but its own
            // members are not visited from here.
            for (const TMembers* members : {&type->Members(), &type->ClassMembers()}) {
                for (TAbsBaseElement* m : members->Items()) {
                    if (m == nullptr) continue;
                    const std::string_view memberOp = ElemCast<TAbsSubprog>(m) != nullptr ? "method"
                                                      : ElemCast<TPascalConstant>(m) != nullptr ? "const"
                                                                                                : "field";
                    lines.push_back(Line(Run, memberOp, m));
                }
            }
        }
    }
    // Sorting makes the result independent of the order of the lists and groups lines by their
    // first word. It also parts members from their type, which the owner= word then names.
    std::sort(lines.begin(), lines.end());
    return lines;
}

}  // namespace orl
