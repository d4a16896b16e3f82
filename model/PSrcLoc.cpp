/*
 * Provides the arithmetic and comparisons on source locations, the edits of kind sets, and the tag
 * storage and debug text of TRef. SetTag and the expression setters read the current values,
 * change one and pass the whole set to SetTags, which chooses how to store it. The range tests
 * compare module indexes, whereas TLocComparer orders by unit name.
 */
#include "model/PSrcLoc.h"

#include "foundation/AsciiCase.h"
#include "model/PCodElem.h"
#include "model/PModelServices.h"

namespace orl {

TLoc MakeLoc(TModIndex module, TExpandedLine line) {
    // One missing half makes the whole location undefined: module 3 with line -1 gives
    // UndefinedLoc, not a location in module 3.
    if (module == -1 || line == -1) return UndefinedLoc;
    return TLoc{module, line};
}

// Plain arithmetic on the line: neither the module's length nor MakeLoc's check for -1 is applied.
TLoc NextLineLoc(const TLoc& loc) { return TLoc{loc.Module, loc.Line + 1}; }
TLoc IncLine(const TLoc& loc) { return NextLineLoc(loc); }
TLoc PrevLineLoc(const TLoc& loc) { return TLoc{loc.Module, loc.Line - 1}; }

bool LocNotBefore(const TLoc& loc, const TLoc& other) {
    // Locations in different modules have no order here, so a false result does not mean that loc
    // comes before other.
    return loc.Module == other.Module && loc.Line >= other.Line;
}

bool LocInRange(const TLoc& loc, const TLoc& start, const TLoc& stop) {
    return loc.Module == start.Module && loc.Module == stop.Module && start.Line <= loc.Line &&
           loc.Line <= stop.Line;
}

bool LocInSubprogCode(const TLoc& loc, const TAbsSubprog* sub) {
    // Tests the lower bound only; a later line of the same module passes even behind the
    // subprogram's end.
    return sub != nullptr && LocNotBefore(loc, sub->CodeBeginsLoc());
}

void IncludeKind(TKindSet& kinds, TKindType kind) { kinds.Include(kind); }

TKindSet ReplaceKind(TKindSet kinds, TKindType remove, TKindType add) {
    // The new kind is added even when the one to remove was not in the set.
    return kinds.Exclude(remove).Include(add);
}

TKindType ParamModeCharToKind(char c) {
    switch (c) {
        case '.': return kfValParam;
        case '/':
        case '0': return kfConstParam;
        case '1':
        case '2': return kfVarParam;
        case '3':
        case '4': return kfOutParam;
        default: return kfUnkParam;
    }
}

void TRef::SetTags(const std::array<TAbsBaseElement*, 4>& tags, uint32_t expression2, uint32_t expression3) {
    // FTags is one word with three forms: 0 for nothing, a lone tag's address with its slot number
    // (1 to 4) in the low bits, or the address of a TMore with kMoreMark. With only tags[2] set,
    // slot is 3 and the word is that address | 3. Slot 4 needs the third bit, so element addresses
    // must have their three lowest bits clear.
    unsigned slot = 0;
    int count = 0;
    for (unsigned i = 0; i < tags.size(); ++i)
        if (tags[i] != nullptr) {
            slot = i + 1;
            ++count;
        }
    uintptr_t word = 0;
    if (count > 1 || expression2 != 0 || expression3 != 0) {
        auto* more = new TMore;
        more->Tags = tags;
        more->Expression2 = expression2;
        more->Expression3 = expression3;
        word = reinterpret_cast<uintptr_t>(more) | kMoreMark;
    } else if (count == 1) {
        word = reinterpret_cast<uintptr_t>(tags[slot - 1]) | slot;
    }
    // The new word is finished before the old one is released, so a failed allocation leaves the
    // reference as it was.
    ReleaseTags();
    FTags = word;
}

void TRef::SetTag(unsigned slot, TAbsBaseElement* e) {
    // Slots count from 1, hence the slot - 1 below; other values than 1 to 4 would index outside
    // the array. An unchanged tag returns early and spares a new TMore.
    if (Tag(slot) == e) return;
    std::array<TAbsBaseElement*, 4> tags{Tag1(), Tag2(), Tag3(), Tag4()};
    tags[slot - 1] = e;
    SetTags(tags, Expression2(), Expression3());
}

void TRef::SetExpression2(uint32_t n) {
    // The word is rebuilt because a first nonzero number moves a lone tag into a TMore, and
    // clearing the last one lets it return to the short form.
    if (Expression2() != n) SetTags({Tag1(), Tag2(), Tag3(), Tag4()}, n, Expression3());
}

void TRef::SetExpression3(uint32_t n) {
    if (Expression3() != n) SetTags({Tag1(), Tag2(), Tag3(), Tag4()}, Expression2(), n);
}

bool TRef::Compatible(const TRef& other) const {
    if (other.Equal(EmptyRef)) return true;
    if (Kind.Has(kfForInit1) && other.Kind.Has(kfForInit2)) return false;
    if (Kind.Has(kfForInit2) && other.Kind.Has(kfForInit1)) return false;
    return true;
}

namespace {

struct TKindShortName {
    TKindType Kind;
    const char* Name;
};

// Display order of the kinds in debug texts.
constexpr TKindShortName KindShortNames[] = {
    {kfImplicit, "Implicit"}, {kfRead, "Read"}, {kfSet, "Set"}, {kfConstParam, "ConstP"},
    {kfValParam, "ValP"}, {kfOutParam, "OutP"}, {kfVarParam, "VarP"}, {kfUnkParam, "UnkP"},
    {kfParamHandled, "Handled"}, {kfParamWinApiInfo, "ParamWinApiInfo"}, {kfAfterAt, "AfterAt"},
    {kfAfterAtBeforeBrackets, "AfterAtBeforeBrackets"}, {kfSafeRead, "SafeRead"}, {kfInIfElse, "InIfElse"},
    {kfInIfMain, "InIfMain"}, {kfBool, "Bool"}, {kfClassRef, "CRef"}, {kfCalledLocal, "CalledLocal"},
    {kfCallsLocal, "CallsLocal"}, {kfNotSelf, "NotSelf"}, {kfCreated, "Created"}, {kfFreed, "Freed"},
    {kfElementFollows, "ElementFollows"}, {kfForInit1, "ForInit1"}, {kfForInit2, "ForInit2"},
    {kfInIfCondition, "InIfCond"}, {kfInitialized, "Initialized"}, {kfInLoop, "InLoop"},
    {kfInRepeatCondition, "RepeatCond"}, {kfInWhileCondition, "WhileCond"}, {kfIs, "Is"},
    {kfAlsoMemberAccess, "AlsoMemberAccess"}, {kfAsmCode, "AsmCode"}, {kfInTypecast, "InTypecast"},
    {kfTypecasted, "Typecasted"}, {kfDereferenced, "Dereferenced"}, {kfAssignSource, "AssignSource"},
    {kfAssignTarget, "AssignTarget"}, {kfInAssignLeftSide, "InAssignLeftSide"}, {kfInBrackets, "InBrackets"},
    {kfInExcept, "InExcept"}, {kfInConditionalCode, "InCondCode"}, {kfPropDeclaration, "PropDeclaration"},
    {kfFinalization, "Finalization"}, {kfInitialization, "Initialization"}, {kfSelected, "Selected"},
};

std::string ElemText(const TAbsBaseElement* e) {
    if (e == nullptr) return "nil";
    std::string name = e->Name();
    if (name.empty()) name = "<empty_name>";
    if (e->Owner() != nullptr) return e->Owner()->Name() + "." + name;
    return name;
}

}  // namespace

std::string TRef::DebugDisplayAsString(const TAnalysisGlobals* Run) const {
    std::string result = "{" + std::to_string(IndexInList) + "} " + Loc2Text(Run, Loc) + " ";
    std::string kinds;
    // Names come in table order, whatever order the kinds were set in: a read in a loop shows as
    // "Read+InLoop". A kind without a table entry is not shown.
    for (const auto& k : KindShortNames) {
        if (!Kind.Has(k.Kind)) continue;
        if (!kinds.empty()) kinds += "+";
        kinds += k.Name;
    }
    result += kinds.empty() ? "<empty>" : kinds;
    int tags = 0;
    if (Tag1() != nullptr) { ++tags; result += " Tag1=" + ElemText(Tag1()) + " "; }
    if (Tag2() != nullptr) { ++tags; result += " Tag2=" + ElemText(Tag2()) + " "; }
    if (Tag3() != nullptr) {
        ++tags;
        const TAbsSubprog* owner = Tag3()->SubProgOwner();
        result += " Tag3=" + ElemText(Tag3()) + " (" + (owner != nullptr ? owner->Name() : std::string("nil")) + ")";
    }
    if (Tag4() != nullptr) { ++tags; result += " Tag4=" + ElemText(Tag4()) + " "; }
    if (tags > 1) result += " (!!more than 1 tag!!)";
    return result;
}

int TLocComparer::Compare(const TLoc& left, const TLoc& right) const {
    // Unit names are compared without regard to ASCII case, so modules whose names differ only in
    // case are ordered by line as if they were one.
    int c = CompareTextAscii(Loc2UnitName(Run, left), Loc2UnitName(Run, right));
    if (c < 0) return -1;
    if (c > 0) return 1;
    if (left.Line < right.Line) return -1;
    if (left.Line > right.Line) return 1;
    return 0;
}

}  // namespace orl
