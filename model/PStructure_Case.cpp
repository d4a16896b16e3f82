// Case statements: a case structure and its chain of labels.

#include "model/PStructure.h"

#include "model/PCodElem.h"

namespace orl {

// ---------------------------------------------------------------------------
TCaseLabel* TCaseLabel::Create(const TLoc& Loc, TCaseStructure& ParentCase) {
    // Levels rise along the chain as if the labels were nested ifs: in a case of level 2 the
    // labels get 2, 3, 4. This replaces the level that the constructor derives from the case.
    int16_t Level = ParentCase.Level();
    if (TCaseLabel* Previous = ParentCase.LastLabel()) {
        Previous->CreateLabelElseBlock(PrevLineLoc(Loc), tsNone);
        Previous->SetStopLoc(PrevLineLoc(Loc));
        Level = static_cast<int16_t>(Previous->Level() + 1);
    }
    // The constructor is private, so std::make_unique cannot call it.
    std::unique_ptr<TCaseLabel> Label(new TCaseLabel(Loc, ParentCase));
    Label->SetLevel(Level);
    Label->MainBlock()->SetStartLoc(Loc);
    ParentCase.FCaseLabels.push_back(std::move(Label));
    return ParentCase.FCaseLabels.back().get();
}

TCaseLabel::TCaseLabel(const TLoc& Loc, TCaseStructure& ParentCase)
    : TIfStructure(TStructureClass::CaseLabel, Loc, &ParentCase), FParentCase(&ParentCase) {}

void TCaseLabel::CreateLabelElseBlock(const TLoc& Loc, TTokenLineStatus TokenStatus) {
    MakeElseBlock();
    TStrucBlock& Main = *MainBlock();
    switch (TokenStatus) {
    case tsAlone:
        ElseBlock()->SetStartLoc(NextLineLoc(Loc));
        Main.SetStopLoc(PrevLineLoc(Loc));
        break;
    case tsFirst:
        ElseBlock()->SetStartLoc(Loc);
        Main.SetStopLoc(PrevLineLoc(Loc));
        break;
    case tsMiddle:
        ElseBlock()->SetStartLoc(Loc);
        Main.SetStopLoc(Loc);
        break;
    // Covers tsLast and tsNone: the main block includes the line of Loc and the else block starts
    // on the next.
    default:
        ElseBlock()->SetStartLoc(NextLineLoc(Loc));
        Main.SetStopLoc(Loc);
        break;
    }
}

void TCaseLabel::AddCaseList(TAbsElement* Lower, TAbsElement* Higher) {
    // The two lists grow together, so equal indexes belong to the same item. The item is stored
    // before the early returns below, which concern the selector type alone.
    FCaseListsLow.push_back(Lower);
    FCaseListsHigh.push_back(Higher);
    if (FParentCase->SelectorType() != nullptr) return;
    const auto* Constant = ElemCast<TPascalConstant>(Lower);
    if (Constant == nullptr || Constant->Owner() == nullptr) return;
    if (auto* OwnerType = ElemCast<TPascalType>(Constant->Owner())) FParentCase->SetSelectorType(OwnerType);
}

void TCaseLabel::SetStopLoc(const TLoc& Value) {
    // The inherited version is not called, because it would keep an existing main stop. Here a
    // label without an else block has its main stop replaced, while one with an else block keeps
    // the stop set by CreateLabelElseBlock.
    StoreStopLoc(Value);
    if (ElseBlock() == nullptr) MainBlock()->SetStopLoc(Value);
}

// ---------------------------------------------------------------------------
TCaseStructure::TCaseStructure(const TLoc& Loc, TStructure* ParentStructure)
    : TCondStructure(TStructureClass::Case, Loc, ParentStructure) {
    MainBlock()->SetStartLoc(NextLineLoc(Loc));
}

// A label's main block points to the previous label's else block as its parent, so removing from
// the back keeps that parent alive until its child is gone.
TCaseStructure::~TCaseStructure() {
    while (!FCaseLabels.empty()) FCaseLabels.pop_back();  // last label first
}

TStrucBlock* TCaseStructure::CurrentBlock() const {
    // Once a label has its else block, what follows belongs there: later
    // labels and the structures of the case's else part find their parent
    // block in it instead of in the case's own, never created, else block.
    if (const TCaseLabel* Last = LastLabel(); Last != nullptr && Last->ElseBlock() != nullptr)
        return Last->ElseBlock();
    // Reached while there is no label, or while the last label is still open. The result is then
    // the case's main block, or its own else block in the label-free situation.
    return TCondStructure::CurrentBlock();
}

bool TCaseStructure::HasElseBlock() const {
    // Earlier labels have else blocks merely because another label followed; the last one alone
    // tells whether the case has an else part.
    if (const TCaseLabel* Last = LastLabel()) return Last->ElseBlock() != nullptr;
    return TCondStructure::HasElseBlock();
}

void TCaseStructure::CreateElseBlock(const TLoc& Loc, TTokenLineStatus TokenStatus) {
    TCaseLabel* Last = LastLabel();
    if (Last == nullptr) {
        // Broken source (an else without any label): the case keeps the else
        // part itself.
        TCondStructure::CreateElseBlock(Loc, TokenStatus);
        return;
    }
    const TLoc Stop = TokenStatus == tsFirst ? PrevLineLoc(Loc) : Loc;
    MainBlock()->SetStopLoc(Stop);
    Last->SetStopLoc(Stop);  // without an else block yet, this ends its main block too
    Last->MainBlock()->SetStopLoc(Stop);
    Last->CreateLabelElseBlock(Loc, TokenStatus);
}

void TCaseStructure::SetStopLoc(const TLoc& Value) {
    TCondStructure::SetStopLoc(Value);
    const TLoc LineBefore = PrevLineLoc(Value);
    for (const auto& Label : FCaseLabels) {
        if (Label->ElseBlock() != nullptr) Label->ElseBlock()->SetStopLoc(LineBefore);
        Label->SetStopLoc(LineBefore);
    }
    // Needed after the inherited call, which leaves an already set main stop alone.
    MainBlock()->SetStopLoc(LineBefore);
}

bool TCaseStructure::LocsInSameBlock(const TLoc& Loc1, const TLoc& Loc2) const {
    if (TCondStructure::LocsInSameBlock(Loc1, Loc2)) return true;
    const TCaseLabel* Label1 = nullptr;
    const TCaseLabel* Label2 = nullptr;
    for (const auto& Label : FCaseLabels) {
        if (Label1 == nullptr && Label->LocInStructure(Loc1)) Label1 = Label.get();
        if (Label2 == nullptr && Label->LocInStructure(Loc2)) Label2 = Label.get();
    }
    // False requires two different labels; a location that lies in no label does not separate the
    // pair.
    return Label1 == nullptr || Label2 == nullptr || Label1 == Label2;
}

bool TCaseStructure::ObjSetInEveryBranch(const TAbsBaseElement* Obj) const {
    if (Obj == nullptr) return false;
    for (const auto& Label : FCaseLabels)
        if (!Obj->IsSetBetween(Label->StartLoc(), Label->StopLoc())) return false;
    if (HasElseBlock()) {
        // Follows the same choice as HasElseBlock, so the pointer is not null here. The range runs
        // to the end of the case, not to the else block's own stop.
        const TStrucBlock* Else = LastLabel() != nullptr ? LastLabel()->ElseBlock() : ElseBlock();
        if (!Obj->IsSetBetween(Else->StartLoc(), StopLoc())) return false;
    }
    // Also reached by a case without labels and else part, and by one without an else part whose
    // labels all passed.
    return true;
}

}  // namespace orl
