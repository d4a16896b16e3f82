#pragma once
// Element flags and the flag set every element carries. Several consecutive
// runs of flags form single-choice groups (scope, member scope, parameter
// kind ...) read and written as one value. The ordinals are a data format:
// the predefined tables pass scopes and parameter modes as one-byte ordinals.

#include <cstdint>
#include <initializer_list>

namespace orl {

enum TElementFlags : uint8_t {
    efNone, efFlag1, efFlag2, efFlag3, efFlag4, efFlag5, efFlag6, efFlag7, efFlag8, efFlag9,
    efDeclared, efIntrinsic, efPredefined, efMustKeep, efZeroInitField, efProbably_ZeroInitField,
    efZeroInitString, efProbably_ZeroInitString, efProgram_Module, efPackage_Module,
    efLibrary_Module, efUnit_Module, efMain_Block, efInit_Block, efFinal_Block, efSystem_Scope,
    efInterfaced_Scope, efModuleGlobal_Scope, efLocal_Scope, efPrivate_Member,
    efStrictPrivate_Member, efProtected_Member, efStrictProtected_Member, efPublic_Member,
    efPublished_Member, efAutomated_Member, efPubOrPub_Member, efBadClassScopeOrder,
    efAbstractClass, efSealedClass, efClassVar, efClassProperty, efHasNestedConstants,
    efHasNestedTypes, efNestedConstant, efNestedType, efValue_Param, efConst_Param,
    efUntypedConst_Param, efVar_Param, efUntypedVar_Param, efOut_Param, efUntypedOut_Param,
    efAbsoluteSource, efClassInstantiated, efDefault_Param, efExceptionVar, efIsFormInherited,
    efIsParent, efShowAccelChar, efTabStop, efFormRef, efImplemented, efClassMethod,
    efCalledAsFunc, efInheritedCalled, efHasDotMember, efHasField, efHasFocusControl,
    efHasGuid, efHasHint, efHasOnClickEvent, efHasUnprotectedCode, efIsForLoopVar,
    efIsInlineConst, efIsInlineVar, efIsThreadVar, efIsEnumerated, efIsProcTypeSub,
    efIsResourceString, efIsResultVar, efTypedConstant, efIsVariantField, efManagedRecord,
    efRecordWithManagedField, efNameAsResult, efShowHint, efParentShowHint, efPossiblyUsed
};
inline constexpr int ElementFlagsCount = 89;

// A single-choice group: the consecutive ordinals First..Last.
struct TFlagGroup {
    TElementFlags First;
    TElementFlags Last;
};
inline constexpr TFlagGroup ZeroInitGroup{efZeroInitField, efProbably_ZeroInitString};
inline constexpr TFlagGroup ModuleKindGroup{efProgram_Module, efUnit_Module};
inline constexpr TFlagGroup BlockKindGroup{efMain_Block, efFinal_Block};
inline constexpr TFlagGroup ScopeGroup{efSystem_Scope, efLocal_Scope};
inline constexpr TFlagGroup MemberScopeGroup{efPrivate_Member, efPubOrPub_Member};
inline constexpr TFlagGroup ParamKindGroup{efValue_Param, efUntypedOut_Param};

// Set of TElementFlags (bit n = ordinal n).
class TElementFlagsSet {
public:
    constexpr TElementFlagsSet() = default;
    constexpr TElementFlagsSet(std::initializer_list<TElementFlags> fs) { for (auto f : fs) Include(f); }

    constexpr bool Has(TElementFlags f) const { return (FBits[f >> 6] >> (f & 63)) & 1u; }
    constexpr bool Empty() const { return FBits[0] == 0 && FBits[1] == 0; }
    constexpr TElementFlagsSet& Include(TElementFlags f) {
        FBits[f >> 6] |= uint64_t{1} << (f & 63);
        return *this;
    }
    constexpr TElementFlagsSet& Exclude(TElementFlags f) {
        FBits[f >> 6] &= ~(uint64_t{1} << (f & 63));
        return *this;
    }
    constexpr void Set(TElementFlags f, bool on) { on ? (void)Include(f) : (void)Exclude(f); }

    // The first member of the group present, in ordinal order; efNone when none.
    constexpr TElementFlags GetGroup(TFlagGroup g) const {
        for (int f = g.First; f <= g.Last; ++f)
            if (Has(static_cast<TElementFlags>(f))) return static_cast<TElementFlags>(f);
        return efNone;
    }
    // Clears the whole group, then includes Value (efNone only clears).
    constexpr void SetGroup(TFlagGroup g, TElementFlags value) {
        for (int f = g.First; f <= g.Last; ++f) Exclude(static_cast<TElementFlags>(f));
        if (value != efNone) Include(value);
    }
    friend constexpr bool operator==(const TElementFlagsSet&, const TElementFlagsSet&) = default;

private:
    uint64_t FBits[2] = {0, 0};
};

}  // namespace orl
