/*
 * Decides whether an element belongs in a section of a report. ElemPassesReportFilter first drops
 * elements whose section is suppressed, then gets the section's bit masks from ReportFilterOf and
 * hands them to ElemMatchesFilter. There an element must meet at least one kind bit, every
 * required bit and no excluded bit. The bit numbers are the case labels of ElemKindBit and
 * PropertyBit, so renumbering a case changes what the masks select.
 */
#include "model/PReportFilter.h"

#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PModelServices.h"

namespace orl {

namespace {

const TAbsBaseElement* Base(const TAbsElement* e) { return ElemCast<TAbsBaseElement>(e); }

// Gives nullptr both for an element that is no TAbsBaseElement and for one without an owning
// subprogram, so callers need a single check.
const TAbsSubprog* SubOwner(const TAbsElement* e) {
    const TAbsBaseElement* b = Base(e);
    return b != nullptr ? b->SubProgOwner() : nullptr;
}

// Conditions of the ElemKinds bits.
bool ElemKindBit(const TAbsElement* e, int bit) {
    // The conditions overlap: a class constructor meets bit 1 and also bit 9, so a mask that is to
    // leave it out needs both clear. Bit 0 and bits above 34 select nothing.
    switch (bit) {
        case 1: return e->IsExactlyConstructor() && e->IsMemberOfClass();
        case 2: return e->IsExactlyDestructor() && e->IsMemberOfClass();
        case 3: return e->IsClassField();
        case 4: return e->IsExactlyStrucFunction() && e->IsMemberOfClass();
        case 5: return e->IsExactlyOperator() && e->IsMemberOfClass();
        case 6: return e->IsExactlyStrucProcedure() && e->IsMemberOfClass();
        case 7: return e->IsExactlyProperty() && e->IsMemberOfClass();
        case 8: return e->IsExactlyConstant();
        case 9: return e->IsExactlyConstructor();
        case 10: return e->IsExactlyDestructor();
        case 11: return e->IsExactlyStrucFunction() && e->IsMemberOfDispInterface();
        case 12: return e->IsExactlyStrucProcedure() && e->IsMemberOfDispInterface();
        case 13: return e->IsExactlyProperty() && e->IsMemberOfDispInterface();
        case 14: return e->IsExactlyFieldInstance();
        case 15: return e->IsExactlyFunction();
        case 16: return e->IsExactlyStrucFunction() && e->IsMemberOfInterface();
        case 17: return e->IsExactlyStrucProcedure() && e->IsMemberOfInterface();
        case 18: return e->IsExactlyProperty() && e->IsMemberOfInterface();
        case 19: return e->IsExactlyLabel();
        case 20: return e->IsExactlyModule();
        case 21: return e->IsExactlyModuleBlock();
        case 22: return e->IsExactlyOperator();
        case 23: return e->IsExactlyParameter();
        case 24: return e->IsExactlyProcedure();
        case 25: return e->IsExactlyPropertyInstance();
        case 26: return e->IsExactlyConstructor() && e->IsMemberOfRecord();
        case 27: return e->IsExactlyDestructor() && e->IsMemberOfRecord();
        case 28: return e->IsExactlyFieldInstance();
        case 29: return e->IsExactlyStrucFunction() && e->IsMemberOfRecord();
        case 30: return e->IsExactlyOperator() && e->IsMemberOfRecord();
        case 31: return e->IsExactlyStrucProcedure() && e->IsMemberOfRecord();
        case 32: return e->IsExactlyProperty() && e->IsMemberOfRecord();
        case 33: return e->IsExactlyType();
        case 34: return e->IsExactlyVariable();
        default: return false;
    }
}

// Conditions shared by the Required and Excluded bits.
bool PropertyBit(const TAbsElement* e, int bit) {
    // A number without a case, such as 14 or 33, is false for every element: set in Required it
    // rejects everything, set in Excluded it has no effect.
    switch (bit) {
        case 0: {
            const auto* s = ElemCast<TAbsSubprog>(e);
            // An element that is no subprogram counts as true, so requiring this bit drops only
            // subprograms without counted calls.
            return s == nullptr || s->NumCalls() > 0;
        }
        case 1: return e->AnyRefs();
        case 2: return e->HasSubprogOwner();
        case 3: return e->IsAbsoluteSource() || e->IsAbsoluteTarget();
        case 4: return SubOwner(e) != nullptr && SubOwner(e)->IsAbstractMethod();
        case 5: return e->IsAsmCode();
        case 6: return e->IsAsmMacro();
        case 7: return e->IsAssembler();
        case 8: return e->IsAutoInitialized();
        case 9: return e->IsClassObjectVar() || e->IsPointerVar();
        case 10: return e->IsEmptySub();
        case 11: return e->IsExceptionVar();
        case 12: return e->IsExternal();
        case 13: return e->IsExactlyFieldInstance();
        case 15: return e->IsFieldInstanceNonLevel1();
        case 16: {
            const auto* v = ElemCast<TAbsPascalVariable>(e);
            return v != nullptr && v->IsForLoopVar();
        }
        case 17: return e->IsFormRef();
        case 18: return e->IsInitCustomManagedRecord();
        case 19: return e->IsInterfaced();
        case 20: return e->IsLocal();
        case 21: return e->IsManagedString() || e->IsManagedDynamicArray();
        case 22: return e->IsMember();
        case 23: return e->IsObjectOfTObject();
        case 24: return e->IsOldObject();
        case 25: {
            auto* b = const_cast<TAbsBaseElement*>(Base(e));
            return b != nullptr && b->Refs().IsOnlyReadInLoops();
        }
        case 26: {
            auto* b = const_cast<TAbsBaseElement*>(Base(e));
            return b != nullptr && b->Refs().IsOnlyRefImplicitly();
        }
        case 27: return e->IsOutParam();
        case 28: return e->IsOverloaded();
        case 29: return e->IsPointerVar();
        case 30: return e->IsProcTypeSub();
        case 31: return e->IsProceduralTypeVar();
        case 32: return e->IsRecord();
        case 34: return e->IsResultVarOrNonManaged();
        case 35: return e->IsStaticArray();
        case 36: {
            const TAbsBaseElement* b = Base(e);
            const TPascalType* bottom = b != nullptr ? b->BottomType() : nullptr;
            // The type is recognised by its name key alone, not by its type object; an element
            // without a bottom type fails.
            return bottom != nullptr && bottom->NameKey() == KnownNameKeysOf(e).TFormatSettings;
        }
        case 37: return e->IsVariantVar();
        case 38: return Base(e) != nullptr && Base(e)->OwnerIsParameter();
        case 39: return SubOwner(e) != nullptr && SubHasLabels(SubOwner(e));
        case 40: return SubOwner(e) != nullptr && SubOwner(e)->MaybeEventHandler();
        default: return false;
    }
}

}  // namespace

bool ReportFilterOf(TZelReport report, TZelReportSection section, TElemReportFilter& filter) {
    if (report == prWarnings && section == 1) {
        // Between 1 and 34 the first mask leaves bits 10, 14, 20, 23 and 25 clear. Class and
        // record destructors still come in through bits 2 and 27, and field instances through bit
        // 28.
        filter = {0x00000007FD6FBBFEull, 0x0000000000080000ull, 0x0000000040021000ull};
        return true;
    }
    if (report == prWarnings && section == 2) {
        // 0xF8 sets bits 3 to 7: fields, functions, operators, procedures and properties of
        // classes. 0x80000 is bit 19, IsInterfaced, and 0x20000 is bit 17, IsFormRef.
        filter = {0x00000000000000F8ull, 0x0000000000080000ull, 0x0000000000020000ull};
        return true;
    }
    return false;
}

bool ElemMatchesFilter(const TAbsElement* elem, const TElemReportFilter& filter) {
    if (elem == nullptr) return false;
    // Kinds are alternatives, so the loop ends at the first hit: with ElemKinds 0xF8 a class field
    // stops it at bit 3. ElemKinds of 0 matches no element, whereas a Required or Excluded of 0
    // sets no condition.
    bool anyKind = false;
    for (int bit = 0; bit < 64 && !anyKind; ++bit)
        if ((filter.ElemKinds >> bit) & 1u) anyKind = ElemKindBit(elem, bit);
    if (!anyKind) return false;
    for (int bit = 0; bit < 64; ++bit)
        if ((filter.Required >> bit) & 1u && !PropertyBit(elem, bit)) return false;
    for (int bit = 0; bit < 64; ++bit)
        if ((filter.Excluded >> bit) & 1u && PropertyBit(elem, bit)) return false;
    return true;
}

bool ElemPassesReportFilter(const TAbsElement* elem, TZelReport report, TZelReportSection section) {
    if (elem == nullptr) return false;
    // Run() is tested first because the later operands dereference it. The run's predefined Self
    // element skips the suppression test but still goes through the section filter below.
    if (elem->Run() != nullptr && elem != PredefinedSlots(*elem->Run()).Self && elem->Run()->SuppressedLines &&
        ElemSectionIsSuppressed(elem, report, section))
        return false;
    // ReportFilterOf leaves this untouched when it returns false, so it is read only after true; a
    // section without a filter lets the element pass.
    TElemReportFilter filter;
    if (ReportFilterOf(report, section, filter)) return ElemMatchesFilter(elem, filter);
    return true;
}

}  // namespace orl
