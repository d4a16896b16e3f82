#pragma once
// Model-side enumerations and small records shared by the code model, the
// parser and the predefined tables. The ordinals of every enumeration here are
// a data format (the tables pass several of them as one-byte codes): never
// reorder or insert values.

#include <array>
#include <cstdint>
#include <initializer_list>

#include "model/PSrcLoc.h"

namespace orl {

// Parser state stacks (the parser context answers questions about them).
enum TMinorCodeType : uint8_t {
    mtUnknown, mtAfterAt, mtAfterAtBeforeBrackets, mtAs, mtDec, mtFinalization, mtForInit1,
    mtForInit2, mtForInlineVar, mtGenericsDefinition, mtIfCondition, mtInAnonymous,
    mtInBrackets, mtInc, mtInExcept, mtInExpression, mtInFinally, mtInFreeAndNil,
    mtInGenericsUse, mtInInherited, mtInitialization, mtInlineConst, mtInlineVar, mtInMethod,
    mtInOn, mtInSafeRef, mtInUnitRef, mtRaise, mtRepeatCondition, mtWhileCondition,
    mtWithHeader, mtWithBlock
};

enum TMinorDeclType : uint8_t {
    dtUnknown, dtAncestorList, dtClassMemberDeclaration, dtConstDeclaration, dtForLoopHeader,
    dtParameterBlock, dtPropImplements, dtPropDeclaration, dtPropRead, dtPropStored,
    dtPropWrite, dtResourceString, dtThreadVarDeclaration, dtTypedConstDeclaration,
    dtTypeDeclaration, dtTypeSpecification
};
// What the grammar routines push while they read a type denoter: the kind
// after dtTypeDeclaration, the last of the list.
inline constexpr TMinorDeclType dtTypeDenoter = static_cast<TMinorDeclType>(dtTypeDeclaration + 1);

enum TMajorCodeType : uint8_t { ctUnknown, ctDeclaration, ctSubProgHeader, ctCode };

// Where the token that opens an else part stands on its line.
enum TTokenLineStatus : uint8_t { tsNone, tsAlone, tsFirst, tsLast, tsMiddle };

enum TPascalKindOfType : uint8_t {
    ktUnknown, ktAnsiChar, ktAnsiString, ktArrayDyn, ktArrayStat, ktBoolean, ktByteBool,
    ktClass, ktClassRef, ktClassUndefined, ktComp, ktCurrency, ktDispInterface,
    ktDispInterfaceUndefined, ktDouble, ktEnum, ktExtended, ktFileTyped, ktFileUntyped,
    ktFloat, ktInt8, ktInt16, ktInt32, ktInt64, ktInterface, ktInterfaceUndefined,
    ktLongBool, ktOldObject, ktOleVariant, ktPAnsiChar, ktPointer, ktProceduralType,
    ktPWideChar, ktReal, ktReal48, ktRecord, ktSet, ktShortString, ktSimple, ktSingle,
    ktSubRange, ktUInt8, ktUInt16, ktUInt32, ktUInt64, ktUnicodeString, ktVariant,
    ktWideChar, ktWideString, ktWordBool
};
inline constexpr int KindOfTypeCount = 50;

// Small kind sets that several parts of the model test.
constexpr bool IsStructureKind(TPascalKindOfType k) {
    return k == ktClass || k == ktClassRef || k == ktRecord || k == ktOldObject || k == ktInterface ||
           k == ktDispInterface;
}
constexpr bool IsMemberOwningKind(TPascalKindOfType k) {
    return k == ktClass || k == ktClassRef || k == ktClassUndefined || k == ktDispInterface ||
           k == ktDispInterfaceUndefined || k == ktEnum || k == ktInterface || k == ktInterfaceUndefined ||
           k == ktOldObject || k == ktRecord || k == ktSet;
}
constexpr bool IsIntegerKind(TPascalKindOfType k) {
    return (k >= ktInt8 && k <= ktInt64) || (k >= ktUInt8 && k <= ktUInt64);
}
constexpr bool IsPointerKind(TPascalKindOfType k) { return k == ktPAnsiChar || k == ktPointer || k == ktPWideChar; }
constexpr bool IsManagedStringKind(TPascalKindOfType k) { return k == ktAnsiString || k == ktUnicodeString; }

enum TPascalIdKind : uint8_t {
    ikUnknown, ikClassConstructor, ikClassDestructor, ikClassField, ikClassFunc, ikClassOperator,
    ikClassProc, ikClassProp, ikConst, ikConstructor, ikDestructor, ikDispInterfaceFunc,
    ikDispInterfaceProc, ikDispInterfaceProp, ikFieldInstance, ikFunc, ikInterfaceFunc,
    ikInterfaceProc, ikInterfaceProp, ikLabel, ikModule, ikModuleBlock, ikOperator, ikParam,
    ikProc, ikPropInstance, ikRecordConstructor, ikRecordDestructor, ikRecordField,
    ikRecordFunc, ikRecordOperator, ikRecordProc, ikRecordProp, ikType, ikVar
};

enum TProjectSection : uint8_t {
    psUnknown, psMainModule, psInterface, psImplementation, psInitialization, psFinalization
};

enum TDirective : uint8_t {
    pdNone, pdAbsolute, pdAbstractMethod, pdAdd, pdAsmCode, pdAsmMacro, pdAssembler,
    pdAutomated, pdCdecl, pdDefaultProp, pdDefaultValue, pdDelayed, pdDependency,
    pdDeprecated, pdDispid, pdDynamic, pdExperimental, pdExport, pdExports, pdExternal, pdFar,
    pdFinal, pdForward, pdImplements, pdIndex, pdInlineCode, pdInlineMacro, pdInterrupt,
    pdLibrary, pdLocal, pdMessage, pdName, pdNear, pdNewInline, pdNoDefault, pdNoReturn,
    pdOperator, pdOverload, pdOverride, pdPascal, pdPlatform, pdPrivate, pdProtected,
    pdPublic, pdPublished, pdRead, pdReadonly, pdRegister, pdReintroduce, pdRemove,
    pdResident, pdSafecall, pdSealed, pdStatic, pdStdcall, pdStored, pdUnsafe, pdVarargs,
    pdVirtual, pdWrite, pdWriteonly
};
inline constexpr int DirectiveCount = 61;

// Set of TDirective in 8 bytes (bit n = ordinal n).
class TDirectiveSet {
public:
    constexpr TDirectiveSet() = default;
    constexpr TDirectiveSet(std::initializer_list<TDirective> ds) { for (TDirective d : ds) Include(d); }
    static constexpr TDirectiveSet FromBits(uint64_t bits) { TDirectiveSet s; s.FBits = bits; return s; }
    constexpr uint64_t Bits() const { return FBits; }
    constexpr bool Has(TDirective d) const { return (FBits >> d) & 1u; }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr TDirectiveSet& Include(TDirective d) { FBits |= uint64_t{1} << d; return *this; }
    constexpr TDirectiveSet& Exclude(TDirective d) { FBits &= ~(uint64_t{1} << d); return *this; }
    friend constexpr bool operator==(TDirectiveSet a, TDirectiveSet b) { return a.FBits == b.FBits; }

private:
    uint64_t FBits = 0;
};

// Form-file enumerations; the first value of each means "not set by the form file".
enum TDelphiBorderIcon : uint8_t { bi_NotSet, biSystemMenu, biMinimize, biMaximize, biHelp };
using TDelphiBorderIcons = uint8_t;  // set of TDelphiBorderIcon, bit n = ordinal n
constexpr TDelphiBorderIcons BorderIconsOf(std::initializer_list<TDelphiBorderIcon> icons) {
    TDelphiBorderIcons s = 0;
    for (TDelphiBorderIcon i : icons) s = static_cast<TDelphiBorderIcons>(s | (1u << i));
    return s;
}
enum TDelphiFormBorderStyle : uint8_t {
    _bs_NotSet, _bsNone, _bsSingle, _bsSizeable, _bsDialog, _bsToolWindow, _bsSizeToolWin
};
enum TDelphiFormStyle : uint8_t { fs_NotSet, fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TDelphiFormPosition : uint8_t {
    po_NotSet, poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter,
    poDesktopCenter, poMainFormCenter, poOwnerFormCenter
};
using TDelphiModalResult = int32_t;
using TShortCut = uint16_t;

// A 128-bit GUID as written in an interface declaration.
struct TGUID {
    uint32_t D1 = 0;
    uint16_t D2 = 0;
    uint16_t D3 = 0;
    std::array<uint8_t, 8> D4{};
    friend bool operator==(const TGUID&, const TGUID&) = default;
};

// One GUID of an interface declaration with the place where it is written.
class TGuidObject {
public:
    TGuidObject(const TGUID& guid, const TLoc& loc) : FGuid(guid), FLoc(loc) {}
    const TGUID& Guid() const { return FGuid; }
    const TLoc& Loc() const { return FLoc; }

private:
    TGUID FGuid;
    TLoc FLoc;
};

// A statement that repeats the statement just before it.
struct TDuplicateLine {
    TLoc Loc;
    TLoc PrevLoc;
};

}  // namespace orl
