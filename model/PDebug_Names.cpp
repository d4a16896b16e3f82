#include "model/PDebug_Names.h"

// One entry per enumeration value, in ordinal order.

namespace orl {

const std::array<const char*, KindOfTypeCount> KindOfTypeNames = {
    "ktUnknown",
    "ktAnsiChar",
    "ktAnsiString",
    "ktArrayDyn",
    "ktArrayStat",
    "ktBoolean",
    "ktByteBool",
    "ktClass",
    "ktClassRef",
    "ktClassUndefined",
    "ktComp",
    "ktCurrency",
    "ktDispInterface",
    "ktDispInterfaceUndefined",
    "ktDouble",
    "ktEnum",
    "ktExtended",
    "ktFileTyped",
    "ktFileUntyped",
    "ktFloat",
    "ktInt8",
    "ktInt16",
    "ktInt32",
    "ktInt64",
    "ktInterface",
    "ktInterfaceUndefined",
    "ktLongBool",
    "ktOldObject",
    "ktOleVariant",
    "ktPAnsiChar",
    "ktPointer",
    "ktProceduralType",
    "ktPWideChar",
    "ktReal",
    "ktReal48",
    "ktRecord",
    "ktSet",
    "ktShortString",
    "ktSimple",
    "ktSingle",
    "ktSubRange",
    "ktUInt8",
    "ktUInt16",
    "ktUInt32",
    "ktUInt64",
    "ktUnicodeString",
    "ktVariant",
    "ktWideChar",
    "ktWideString",
    "ktWordBool",
};

// nullptr: the flag has no name in the texts.
const std::array<const char*, ElementFlagsCount> ElementFlagNames = {
    nullptr,  // efNone
    "Flag1",  // efFlag1
    "Flag2",  // efFlag2
    "Flag3",  // efFlag3
    nullptr,  // efFlag4
    nullptr,  // efFlag5
    nullptr,  // efFlag6
    nullptr,  // efFlag7
    nullptr,  // efFlag8
    nullptr,  // efFlag9
    "Declared",  // efDeclared
    "Intrinsic",  // efIntrinsic
    "Predefined",  // efPredefined
    "MustKeep",  // efMustKeep
    "ZeroInitField",  // efZeroInitField
    "Probably_ZeroInitField",  // efProbably_ZeroInitField
    "ZeroInitString",  // efZeroInitString
    "Probably_ZeroInitString",  // efProbably_ZeroInitString
    "Program_Module",  // efProgram_Module
    "Package_Module",  // efPackage_Module
    "Library",  // efLibrary_Module
    "Unit",  // efUnit_Module
    "Main_Block",  // efMain_Block
    "Init_Block",  // efInit_Block
    "Final_Block",  // efFinal_Block
    "System_Scope",  // efSystem_Scope
    "Interfaced_Scope",  // efInterfaced_Scope
    "ModuleGlobal_Scope",  // efModuleGlobal_Scope
    "Local_Scope",  // efLocal_Scope
    "Private",  // efPrivate_Member
    "StrictPrivate",  // efStrictPrivate_Member
    "Protected",  // efProtected_Member
    "StrictProtected",  // efStrictProtected_Member
    "Public",  // efPublic_Member
    "Published",  // efPublished_Member
    "Automated",  // efAutomated_Member
    "Public/Published",  // efPubOrPub_Member
    "BadClassScopeOrder",  // efBadClassScopeOrder
    "AbstractClass",  // efAbstractClass
    "SealedClass",  // efSealedClass
    "ClassVar",  // efClassVar
    "ClassProperty",  // efClassProperty
    "HasNestedConstants",  // efHasNestedConstants
    "HasNestedTypes",  // efHasNestedTypes
    "NestedConstant",  // efNestedConstant
    "NestedType",  // efNestedType
    "ValParam",  // efValue_Param
    "ConstParam",  // efConst_Param
    "UntypedConstParam",  // efUntypedConst_Param
    "VarParam",  // efVar_Param
    "UntypedVarParam",  // efUntypedVar_Param
    "OutParam",  // efOut_Param
    "UntypedOutParam",  // efUntypedOut_Param
    "AbsoluteSource",  // efAbsoluteSource
    "ClassInstantiated",  // efClassInstantiated
    "DefaultParam",  // efDefault_Param
    nullptr,  // efExceptionVar
    "IsFormInherited",  // efIsFormInherited
    "DfmParent",  // efIsParent
    "ShowAccelChar",  // efShowAccelChar
    "TabStop",  // efTabStop
    "FormRef",  // efFormRef
    "Implemented",  // efImplemented
    "ClassMethod",  // efClassMethod
    "CalledAsFunc",  // efCalledAsFunc
    "InheritedCalled",  // efInheritedCalled
    "HasDotMember",  // efHasDotMember
    "HasField",  // efHasField
    "HasFocusControl",  // efHasFocusControl
    "HasGUID",  // efHasGuid
    "HasHint",  // efHasHint
    "HasOnClickEvent",  // efHasOnClickEvent
    nullptr,  // efHasUnprotectedCode
    "ForLoopVar",  // efIsForLoopVar
    "InlineConst",  // efIsInlineConst
    "InlineVar",  // efIsInlineVar
    "ThreadVar",  // efIsThreadVar
    "Enumerated",  // efIsEnumerated
    "ProcTypeSub",  // efIsProcTypeSub
    "ResourceString",  // efIsResourceString
    "ResultVar",  // efIsResultVar
    "TypedConstant",  // efTypedConstant
    "VariantField",  // efIsVariantField
    nullptr,  // efManagedRecord
    "RecordWithManagedField",  // efRecordWithManagedField
    "NameAsResult",  // efNameAsResult
    "ShowHint",  // efShowHint
    "ParentShowHint",  // efParentShowHint
    "PossiblyUsed",  // efPossiblyUsed
};

const std::array<const char*, ElementFlagsCount> ElementFlagIdentifiers = {
    "efNone",
    "efFlag1",
    "efFlag2",
    "efFlag3",
    "efFlag4",
    "efFlag5",
    "efFlag6",
    "efFlag7",
    "efFlag8",
    "efFlag9",
    "efDeclared",
    "efIntrinsic",
    "efPredefined",
    "efMustKeep",
    "efZeroInitField",
    "efProbably_ZeroInitField",
    "efZeroInitString",
    "efProbably_ZeroInitString",
    "efProgram_Module",
    "efPackage_Module",
    "efLibrary_Module",
    "efUnit_Module",
    "efMain_Block",
    "efInit_Block",
    "efFinal_Block",
    "efSystem_Scope",
    "efInterfaced_Scope",
    "efModuleGlobal_Scope",
    "efLocal_Scope",
    "efPrivate_Member",
    "efStrictPrivate_Member",
    "efProtected_Member",
    "efStrictProtected_Member",
    "efPublic_Member",
    "efPublished_Member",
    "efAutomated_Member",
    "efPubOrPub_Member",
    "efBadClassScopeOrder",
    "efAbstractClass",
    "efSealedClass",
    "efClassVar",
    "efClassProperty",
    "efHasNestedConstants",
    "efHasNestedTypes",
    "efNestedConstant",
    "efNestedType",
    "efValue_Param",
    "efConst_Param",
    "efUntypedConst_Param",
    "efVar_Param",
    "efUntypedVar_Param",
    "efOut_Param",
    "efUntypedOut_Param",
    "efAbsoluteSource",
    "efClassInstantiated",
    "efDefault_Param",
    "efExceptionVar",
    "efIsFormInherited",
    "efIsParent",
    "efShowAccelChar",
    "efTabStop",
    "efFormRef",
    "efImplemented",
    "efClassMethod",
    "efCalledAsFunc",
    "efInheritedCalled",
    "efHasDotMember",
    "efHasField",
    "efHasFocusControl",
    "efHasGuid",
    "efHasHint",
    "efHasOnClickEvent",
    "efHasUnprotectedCode",
    "efIsForLoopVar",
    "efIsInlineConst",
    "efIsInlineVar",
    "efIsThreadVar",
    "efIsEnumerated",
    "efIsProcTypeSub",
    "efIsResourceString",
    "efIsResultVar",
    "efTypedConstant",
    "efIsVariantField",
    "efManagedRecord",
    "efRecordWithManagedField",
    "efNameAsResult",
    "efShowHint",
    "efParentShowHint",
    "efPossiblyUsed",
};

// nullptr: the directive is not shown.
const std::array<const char*, DirectiveCount> DirectiveWords = {
    nullptr,  // pdNone
    "absolute",  // pdAbsolute
    "abstract",  // pdAbstractMethod
    nullptr,  // pdAdd
    "asm code",  // pdAsmCode
    "asm macro",  // pdAsmMacro
    "assembler",  // pdAssembler
    "automated",  // pdAutomated
    "cdecl",  // pdCdecl
    "default (prop)",  // pdDefaultProp
    "default (value)",  // pdDefaultValue
    nullptr,  // pdDelayed
    nullptr,  // pdDependency
    "deprecated",  // pdDeprecated
    "dispid",  // pdDispid
    "dynamic",  // pdDynamic
    nullptr,  // pdExperimental
    "export",  // pdExport
    "exports",  // pdExports
    "external",  // pdExternal
    "far",  // pdFar
    nullptr,  // pdFinal
    "forward",  // pdForward
    "implements",  // pdImplements
    "index",  // pdIndex
    "inline code",  // pdInlineCode
    "inline macro",  // pdInlineMacro
    "interrupt",  // pdInterrupt
    "library",  // pdLibrary
    "local",  // pdLocal
    "message",  // pdMessage
    "name",  // pdName
    "near",  // pdNear
    nullptr,  // pdNewInline
    "nodefault",  // pdNoDefault
    nullptr,  // pdNoReturn
    nullptr,  // pdOperator
    "overload",  // pdOverload
    "override",  // pdOverride
    "pascal",  // pdPascal
    "platform",  // pdPlatform
    "private",  // pdPrivate
    "protected",  // pdProtected
    "public",  // pdPublic
    "published",  // pdPublished
    "read",  // pdRead
    "readonly",  // pdReadonly
    "register",  // pdRegister
    "reintroduce",  // pdReintroduce
    nullptr,  // pdRemove
    "resident",  // pdResident
    "safecall",  // pdSafecall
    nullptr,  // pdSealed
    nullptr,  // pdStatic
    "stdcall",  // pdStdcall
    "stored",  // pdStored
    "unsafe",  // pdUnsafe
    "varargs",  // pdVarargs
    "virtual",  // pdVirtual
    "write",  // pdWrite
    "writeonly",  // pdWriteonly
};

}  // namespace orl
