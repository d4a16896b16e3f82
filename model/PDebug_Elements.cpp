// Debug displays of elements: each class adds its lines after those of its
// ancestors.

#include "model/PDebug.h"

#include "foundation/StringList.h"
#include "model/PCodElem.h"
#include "model/PExpression.h"
#include "model/PModelServices.h"

namespace orl {

namespace {

// Negative indents count as 0; without the clamp the cast to size_t would turn -1 into an enormous
// length.
std::string Pad(int Indent) { return std::string(static_cast<size_t>(Indent > 0 ? Indent : 0), ' '); }

void ElementLines(const TAbsElement& E, TStringList& SL, const std::string& I) {
    SL.Add(I + "Name=" + DebugObjectName(&E) + " " + ElementClassName(E.ElemClass()));
    if (const std::string Flags = ElementFlagsText(&E); !Flags.empty()) SL.Add(I + "Flags: " + Flags);
    // No blank after the colon: DirectivesText puts one before each word, which gives "Directives:
    // overload virtual".
    if (const std::string Dirs = DirectivesText(&E); !Dirs.empty()) SL.Add(I + "Directives:" + Dirs);
    // A DfmObject gets no location lines. For the rest one of three cases applies, and Predefined
    // is tested first, so NOT DECLARED is left to elements that are neither predefined nor
    // located.
    if (E.ElemClass() != TElementClass::DfmObject) {
        const std::string ModIdx = " ModIdx=" + std::to_string(E.ModuleIndex());
        if (E.PreDefined()) {
            SL.Add(I + "Predefined");
        } else if (E.DeclarationBeginsLoc().IsUndefined()) {
            SL.Add(I + "NOT DECLARED");
        } else {
            SL.Add(I + "DeclBegins=" + Loc2Text(E.Run(), E.DeclarationBeginsLoc()) + ModIdx);
            if (E.DeclarationEndsLine() != E.DeclarationBeginsLine())
                SL.Add(I + "DeclEnds=" + Loc2Text(E.Run(), E.DeclarationEndsLoc()) + ModIdx);
        }
    }
    if (E.Tag() != 0) SL.Add(I + "Tag: " + std::to_string(E.Tag()));
}

// Linked elements are printed by name and not displayed in turn, so one element gives one block of
// lines however its owners and types refer to each other. A null link gives no line.
void BaseElementLines(const TAbsBaseElement& E, TStringList& SL, const std::string& I) {
    if (E.Owner() != nullptr) SL.Add(I + "Owner=" + DebugObjectName(E.Owner()));
    if (E.PasType() != nullptr) SL.Add(I + "PasType=" + DebugUnitQualifiedName(E.PasType()));
    // An element may be its own steering type; that self-reference is left out, so the line
    // appears only when another type is meant.
    if (const TPascalType* Steering = E.SteeringType(); Steering != nullptr && Steering != &E)
        SL.Add(I + "SteeringType=" + DebugUnitQualifiedName(Steering));
    if (E.SubProgOwner() != nullptr) SL.Add(I + "SubprogOwner=" + DebugObjectName(E.SubProgOwner()));

    // NumParams is 0 for a null vector, so its loop needs no further check. The argument loop
    // relies on NumGenericArgs instead: it must be 0 whenever GenericArgs is null, and never
    // exceed the vector's size.
    const int NumArgs = E.NumGenericArgs();
    const int NumParams = E.GenericParams() != nullptr ? static_cast<int>(E.GenericParams()->size()) : 0;
    if (E.HasGenericParams() || E.HasGenericArgs()) {
        SL.Add(I + "=========");
        if (E.HasGenericParams())
            SL.Add(I + "NumGenericParams=" + std::to_string(E.NumGenericParams()));
        else
            SL.Add(I + "IsGenericInstance=1");
        if (E.BaseGenericType() != nullptr) SL.Add(I + "BaseGenericType=" + DebugUnitQualifiedName(E.BaseGenericType()));
        for (int K = 0; K < NumArgs; ++K)
            SL.Add(I + "GenericArgs[" + std::to_string(K) + "]=" + DebugName((*E.GenericArgs())[static_cast<size_t>(K)]));
        for (int K = 0; K < NumParams; ++K)
            SL.Add(I + "GenericParams[" + std::to_string(K) + "]=" +
                   DebugName((*E.GenericParams())[static_cast<size_t>(K)]));
        if (E.NumGenericParams() != 0) SL.Add(I + "NumGenericParams=" + std::to_string(E.NumGenericParams()));
        SL.Add(I + "=========");
    }
    // No list, no lines. The numbers follow the list's order, so R[0] is the first reference in
    // it.
    if (const TRefList* Refs = E.RefsOrNull()) {
        int K = 0;
        for (const TRef& R : *Refs) SL.Add(I + "R[" + std::to_string(K++) + "]=" + R.DebugDisplayAsString(E.Run()));
    }
}

// A null slot still gets its line, with nothing after the index, so the printed index stays the
// slot's real position: a null in slot 1 gives "LowArray[1]" alone.
void ExpressionArrayLines(const std::vector<TBaseExpression*>& Array, const char* Label, TStringList& SL,
                          const std::string& I) {
    for (size_t K = 0; K < Array.size(); ++K) {
        std::string Line = I + Label + "[" + std::to_string(K) + "]";
        if (Array[K] != nullptr) Line += " " + Array[K]->DebugDisplayAsString();
        SL.Add(Line);
    }
}

void TypedElementLines(const TAbsTypedElement& E, TStringList& SL, const std::string& I) {
    SL.Add(I + "PasTypeKind=" + KindOfTypeDebugName(E.PasTypeKind()));
    // The kind of the base type appears only along with a base type, whereas PasTypeKind above is
    // printed for every typed element.
    if (E.BaseType() != nullptr)
        SL.Add(I + "BaseType=" + DebugName(E.BaseType()) + " BaseTypeKind=" + KindOfTypeDebugName(E.BaseTypeKind()));
    if (E.BottomType() != nullptr) SL.Add(I + "BottomType=" + DebugUnitQualifiedName(E.BottomType()));
    if (E.IsManaged()) SL.Add(I + "IsManaged=1");
    if (E.NestedOuter() != nullptr) SL.Add(I + "NestedOuter=" + DebugForElem(E.NestedOuter()));
    if (E.ProcTypeSub() != nullptr) SL.Add(I + "ProcTypeSub=" + DebugObjectName(E.ProcTypeSub()));
    ExpressionArrayLines(E.LowArray(), "LowArray", SL, I);
    ExpressionArrayLines(E.HighArray(), "HighArray", SL, I);
    const auto& Exprs = E.Expressions();
    // Null entries read "nil" here, unlike in the two bound arrays, and keep their index as well.
    for (size_t K = 0; K < Exprs.size(); ++K)
        SL.Add(I + "Expressions[" + std::to_string(K) + "]=" +
               (Exprs[K] != nullptr ? Exprs[K]->ShortDebugDisplayAsString() : std::string("nil")));
}

// Numbers are printed even when 0, links only when set. The lines run alphabetically by label, and
// moving one would change the dumps.
void DfmObjectLines(const TDfmObject& D, TStringList& SL, const std::string& I) {
    SL.Add(I + "ActionKey=" + std::to_string(D.ActionKey()));
    if (D.AncestorForm() != nullptr) SL.Add(I + "AncestorForm=" + DebugName(D.AncestorForm()));
    if (D.DfmType() != nullptr) SL.Add(I + "DfmType=" + DebugName(D.DfmType()));
    SL.Add(I + "Height=" + std::to_string(D.Height()));
    SL.Add(I + "HelpContext=" + std::to_string(D.HelpContext()));
    SL.Add(I + "Left=" + std::to_string(D.Left()));
    SL.Add(I + "Level=" + std::to_string(D.Level()));
    if (D.OwnerForm() != nullptr) SL.Add(I + "OwnerForm=" + DebugName(D.OwnerForm()));
    if (D.Parent() != nullptr) SL.Add(I + "Parent=" + DebugName(D.Parent()));
    const TStringList& Props = D.PropValues();
    for (int K = 0; K < Props.Count(); ++K) SL.Add(I + "PropValues[" + std::to_string(K) + "]=" + Props[K]);
    SL.Add(I + "TabOrder=" + std::to_string(D.TabOrder()));
    SL.Add(I + "Top=" + std::to_string(D.Top()));
    SL.Add(I + "Width=" + std::to_string(D.Width()));
}

// The used modules of each uses list, those bound to a module, with their
// position in the list.
void ModuleLines(const TModule& M, TStringList& SL, const std::string& I) {
    // -1 stands for no module, so there are no uses lists to ask for.
    if (M.ModuleIndex() == -1) return;
    for (const bool Intf : {true, false}) {
        const std::vector<TModIndex> Used = GetUsedModules(M.Run(), M.ModuleIndex(), Intf);
        for (size_t K = 0; K < Used.size(); ++K) {
            const TModIndex Idx = Used[K];
            // A skipped entry still uses up its position: for the indices 4, -1, 7 the lines are
            // UsedIntf[0] and UsedIntf[2].
            if (Idx == -1) continue;
            SL.Add(I + (Intf ? "UsedIntf[" : "UsedImpl[") + std::to_string(K) + "]=" +
                   GetModuleNameByIndex(M.Run(), Idx) + " ModIdx=" + std::to_string(Idx) +
                   " Loaded=" + (GetModuleLoaded(M.Run(), Idx) ? "1" : "0"));
        }
    }
}

}  // namespace

// Casts run from the general class to the special one, and each helper runs before the next cast,
// which yields the ancestors-first order. DfmObject, TModule and TJumpLabel elements return after
// their own lines; a failed cast to TAbsBaseElement or TAbsTypedElement ends the display with what
// was written so far.
void DebugDisplay(const TAbsElement& Elem, TStringList& SL, int Indent) {
    const std::string I = Pad(Indent);
    ElementLines(Elem, SL, I);
    if (const auto* Dfm = ElemCast<TDfmObject>(&Elem)) {
        DfmObjectLines(*Dfm, SL, I);
        return;
    }
    if (const auto* Module = ElemCast<TModule>(&Elem)) {
        ModuleLines(*Module, SL, I);
        return;
    }
    const auto* Base = ElemCast<TAbsBaseElement>(&Elem);
    if (Base == nullptr) return;
    BaseElementLines(*Base, SL, I);
    if (const auto* Label = ElemCast<TJumpLabel>(&Elem)) {
        // Line -1 means the label has no location, so there is nothing to convert to a real line.
        if (Label->LabelLocation().Line != -1) SL.Add(I + "LabelLine=" + std::to_string(Loc2RealLine(Label->Run(), Label->LabelLocation())));
        return;
    }
    const auto* Typed = ElemCast<TAbsTypedElement>(&Elem);
    if (Typed == nullptr) return;
    TypedElementLines(*Typed, SL, I);
    if (const auto* Var = ElemCast<TAbsPascalVariable>(&Elem)) {
        if (Var->LastSetAs() != nullptr) SL.Add(I + "LastSetAs=" + DebugName(Var->LastSetAs()));
        // This flag needs its own line because ElementFlagNames holds nullptr for efExceptionVar,
        // which keeps it out of the Flags line.
        if (Var->HasFlag(efExceptionVar)) SL.Add(I + "ExceptionVar=1");
    }
}

// An element that is not typed gives its name alone. A typed one reads like "Count PTK=ktInt32
// PT=Integer BT=Integer BTK=ktInt32"; a missing type needs no check, as DebugName turns null into
// "nil".
std::string MiniDebugDisplay(const TAbsElement& Elem) {
    const auto* Typed = ElemCast<TAbsTypedElement>(&Elem);
    if (Typed == nullptr) return DebugName(&Elem);
    return DebugName(&Elem) + " PTK=" + KindOfTypeDebugName(Typed->PasTypeKind()) + " PT=" +
           DebugName(Typed->PasType()) + " BT=" + DebugName(Typed->BaseType()) +
           " BTK=" + KindOfTypeDebugName(Typed->BaseTypeKind());
}

}  // namespace orl
