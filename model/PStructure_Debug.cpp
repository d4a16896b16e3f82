// Debug displays of blocks and structures.

#include "model/PStructure.h"

#include <cstdint>

#include "foundation/StringList.h"
#include "model/PCodElem.h"
#include "model/PDebug.h"
#include "model/PModelServices.h"

namespace orl {

namespace {

// A negative indent gives an empty string; cast to size_t unchecked, it would ask for a huge one.
std::string Pad(int Indent) { return std::string(static_cast<size_t>(Indent > 0 ? Indent : 0), ' '); }
const char* Bit(bool B) { return B ? "1" : "0"; }

const char* StructureClassName(TStructureClass Class) {
    // There is no default branch, so a compiler that checks enum switches can report a newly added
    // class. The return after the switch serves values outside the enumerators.
    switch (Class) {
    case TStructureClass::If: return "TIfStructure";
    case TStructureClass::For: return "TForStructure";
    case TStructureClass::Repeat: return "TRepeatStructure";
    case TStructureClass::While: return "TWhileStructure";
    case TStructureClass::ExceptionHandler: return "TExceptionHandler";
    case TStructureClass::Try: return "TTryStructure";
    case TStructureClass::CaseLabel: return "TCaseLabel";
    case TStructureClass::Case: return "TCaseStructure";
    }
    return "TStructure";
}

}  // namespace

void TBlock::DebugDisplay(const TAnalysisGlobals* Run, TStringList& SL, int Indent) const {
    const std::string I = Pad(Indent);
    SL.Add(I + "ID=" + std::to_string(FID));
    // Undefined locations are left out, so a missing Start or Stop line means that it was not set.
    if (!FStartLoc.IsUndefined()) SL.Add(I + "Start: " + Loc2Text(Run, FStartLoc));
    if (!FStopLoc.IsUndefined()) SL.Add(I + "Stop: " + Loc2Text(Run, FStopLoc));
    SL.Add(I + "NumStatements: " + std::to_string(NumStatements()));
}

void TStrucBlock::DebugDisplay(const TAnalysisGlobals* Run, TStringList& SL, int Indent) const {
    TBlock::DebugDisplay(Run, SL, Indent);
    // The recursion climbs from block to parent block and ends at a block without a parent or at
    // one belonging to a case label. Each step indents by 2 more: a block shown at 4 has its
    // parent at 6 and the grandparent at 8. Deeply nested blocks thus repeat their whole ancestry.
    if (FParentBlock == nullptr || (FStructure != nullptr && FStructure->IsCaseLabel())) return;
    SL.Add(Pad(Indent) + "ParentBlock:");
    FParentBlock->DebugDisplay(Run, SL, Indent + 2);
}

void TStructure::DebugDisplayOwnLines(const TAnalysisGlobals* Run, TStringList& SL, int Indent) const {
    const std::string I = Pad(Indent);
    // A label gets no heading or level of its own, as TCaseStructure has already printed a
    // CaseLabel line with its index.
    if (!IsCaseLabel()) {
        // The address tells apart structures that start on the same line. It can change from run
        // to run, so two dumps need not match as text. This heading is not indented, unlike the
        // lines below it.
        SL.Add(std::string(StructureClassName(FClass)) + " @" +
               std::to_string(reinterpret_cast<std::uintptr_t>(this)) + " " + Loc2Text(Run, FStartLoc));
        SL.Add(I + "Level: " + std::to_string(FLevel));
    }
    if (!FStartLoc.IsUndefined()) SL.Add(I + "Start: " + Loc2Text(Run, FStartLoc));
    if (!FStopLoc.IsUndefined()) SL.Add(I + "Stop: " + Loc2Text(Run, FStopLoc));
    if (FMainBlock) {
        SL.Add(I + "MainBlock:");
        FMainBlock->DebugDisplay(Run, SL, Indent + 2);
    }
}

void TStructure::DebugDisplay(const TAnalysisGlobals* Run, TStringList& SL, int Indent) const { DebugDisplayOwnLines(Run, SL, Indent); }

// Not virtual, so that the overrides in derived classes can print these common lines first and
// then add their own.
void TCondStructure::DebugDisplayCondLines(const TAnalysisGlobals* Run, TStringList& SL, int Indent) const {
    DebugDisplayOwnLines(Run, SL, Indent);
    // Tests the pointer and not HasElseBlock, which is true for a case whose else block belongs to
    // its last label. That block is printed with the label instead.
    if (FElseBlock) {
        SL.Add(Pad(Indent) + "ElseBlock:");
        FElseBlock->DebugDisplay(Run, SL, Indent + 2);
    }
    if (!IsCaseLabel()) SL.Add(Pad(Indent) + "CoversAllValues: " + Bit(CoversAllValues()));
}

void TCondStructure::DebugDisplay(const TAnalysisGlobals* Run, TStringList& SL, int Indent) const { DebugDisplayCondLines(Run, SL, Indent); }

void TForStructure::DebugDisplay(const TAnalysisGlobals* Run, TStringList& SL, int Indent) const {
    DebugDisplayCondLines(Run, SL, Indent);
    const std::string I = Pad(Indent);
    SL.Add(I + "LoopVariable=" + DebugName(FLoopVariable));
    // This answer and the next are worked out from the variable's references at the time of the
    // call. Both show 0 while no loop variable is set or it has no references.
    SL.Add(I + "LoopsAtLeastOnce=" + Bit(LoopsAtLeastOnce()));
    SL.Add(I + "LoopVariableUsed=" + Bit(LoopVariableUsed()));
}

void TTryStructure::DebugDisplay(const TAnalysisGlobals* Run, TStringList& SL, int Indent) const {
    DebugDisplayCondLines(Run, SL, Indent);
    const std::string I = Pad(Indent);
    // The line -1 marks a part the try does not have; building a location from it would print a
    // meaningless place.
    if (FExceptLine != -1) SL.Add(I + "ExceptLoc=" + Loc2Text(Run, ExceptLoc()));
    if (FFinallyLine != -1) SL.Add(I + "FinallyLoc=" + Loc2Text(Run, FinallyLoc()));
    // Handlers are summarised on one line each and not sent through their own DebugDisplay, so
    // their level and parent blocks do not appear.
    for (size_t K = 0; K < FExceptionHandlers.size(); ++K) {
        const TExceptionHandler& H = *FExceptionHandlers[K];
        SL.Add(I + "ExceptionHandlers[" + std::to_string(K) + "]=" + H.Name() + " " + Loc2Text(Run, H.StartLoc()) + " " +
               Loc2Text(Run, H.StopLoc()) + " MB.Start=" + Loc2Text(Run, H.MainBlock()->StartLoc()) +
               " MB.Stop=" + Loc2Text(Run, H.MainBlock()->StopLoc()) + " CatchesAll=" + Bit(H.CatchesAll()));
    }
}

void TCaseLabel::DebugDisplay(const TAnalysisGlobals* Run, TStringList& SL, int Indent) const {
    DebugDisplayCondLines(Run, SL, Indent);
    const std::string I = Pad(Indent);
    if (FEmpty) SL.Add(I + "Empty=1");
    // Lows and highs are printed as two separate runs; entries with the same index form one item,
    // and a single value shows the same element in both.
    for (size_t K = 0; K < FCaseListsLow.size(); ++K)
        SL.Add(I + "CaseListsLow[" + std::to_string(K) + "]=" + DebugName(FCaseListsLow[K]));
    for (size_t K = 0; K < FCaseListsHigh.size(); ++K)
        SL.Add(I + "CaseListsHigh[" + std::to_string(K) + "]=" + DebugName(FCaseListsHigh[K]));
}

void TCaseStructure::DebugDisplay(const TAnalysisGlobals* Run, TStringList& SL, int Indent) const {
    DebugDisplayCondLines(Run, SL, Indent);
    const std::string I = Pad(Indent);
    if (FSelectorType != nullptr) SL.Add(I + "SelectorType: " + DebugName(FSelectorType));
    for (size_t K = 0; K < FCaseLabels.size(); ++K) {
        SL.Add("");
        SL.Add(I + "CaseLabel[" + std::to_string(K) + "]:");
        // A case shown at indent 2 prints its labels' lines at 4 and the lines of their blocks at
        // 6. The case's else part appears as the ElseBlock of the last label.
        FCaseLabels[K]->DebugDisplay(Run, SL, Indent + 2);
    }
}

}  // namespace orl
