#pragma once
// The predefined environment: the builders through which every predefined
// element (basic types, compiler-magic routines, the SysInit and System
// declarations of the target) enters the code model, and the loader that
// fills the environment of the run's target once per run.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/PCodElem.h"
#include "model/PIdentifiers.h"
#include "predefined/PTableRows.h"
#include "source/Virelan.DelphiUtils.h"

namespace orl {

class TAnalysisGlobals;

// ---------------------------------------------------------------- loading

// Fills the identifier lists of a run with the predefined environment of a
// compiler target: basic types, intrinsic
// routines, the placeholder type "T", the SysInit and System declarations,
// the base types of the predefined pointer types and the variable "Self".
// Runs after the object pools were reset and before the first module is
// parsed. Everything of an earlier load (slots, name-key table, the builder
// lists' entries) is replaced.
void LoadPredefinedEnvironment(TAnalysisGlobals& Run, TCompilerVersion target);
// The same for the run's own target.
void LoadPredefinedEnvironment(TAnalysisGlobals& Run);

// What the last load could not do because the engine holds no table data for
// the target yet, one sentence each ("No System table data for target D7
// yet."); empty when the target's tables were complete.
const std::vector<std::string>& PredefinedLoadNotes(TAnalysisGlobals& Run);

// The name-key table of the last load: entry k is the type, constant,
// function, procedure or variable built last whose name key is k (nullptr
// for none). Every module's symbol table starts as a copy of it.
std::span<TAbsElement* const> PredefinedByNameKey(TAnalysisGlobals& Run);
// Makes `element` the entry of its name key (the builders call it for every
// predefined element); clearing empties the table.
void EnterPredefinedNameKey(TAnalysisGlobals& Run, TAbsElement* element);
void ClearPredefinedNameKeys(TAnalysisGlobals& Run);
// The entry for a name, looked up through the run's string table (nullptr
// when the name has no key or no entry).
TAbsElement* PredefinedByName(TAnalysisGlobals& Run, std::string_view name);

// The placeholder type "T": every generic parameter of a predefined generic type.
TPascalType* GenericPlaceholderType(TAnalysisGlobals& Run);

// The parts of the load, for tests and for the loader itself.
void DeclareGenericPlaceholder(TAnalysisGlobals& Run);
void SetPointerBaseTypes(TAnalysisGlobals& Run);

// ---------------------------------------------------------------- builders

// Maps the internal type names of the tables ("_ShortStr", "_PAnsiChr" ...)
// to the real type names; any other name is returned unchanged.
std::string_view FixInternalTypeName(std::string_view typeName);

// The type that a type name stands for, among the types built so far, and
// its kind. The special words "string", "file", "array", "set", "pointer"
// and "object" give their kinds; any other name gives the oldest type of
// that name (a generic type answers to "Name<N>", and an instance text such
// as "TArray<Byte>" to its generic type). A name that no type bears yet gives
// nullptr and ktUnknown; the builders then resolve it again once the tables
// are loaded and leave it untyped if it still names no type.
TPascalType* ResolvePredefinedTypeName(TAnalysisGlobals& Run, std::string_view typeName, TPascalKindOfType& kind);

TPascalConstant* AddPredefinedConst(TAnalysisGlobals& Run, std::string_view name, TPascalKindOfType kind,
                                    bool intrinsic, TAbsTypedElement* owner, bool hasValue, std::string_view valueText);
TPascalConstant* AddIntrinsicConst(TAnalysisGlobals& Run, std::string_view name, TPascalKindOfType kind);

// Routine parameters come as row parameters (name, mode, type name, default flag).
TPascalFunction* AddPredefinedFunction(TAnalysisGlobals& Run, std::string_view name, std::span<const TRowParam> params,
                                       std::string_view resultTypeName, TDirectiveSet directives, bool intrinsic);
TPascalFunction* AddIntrinsicFunction(TAnalysisGlobals& Run, std::string_view name, std::span<const TRowParam> params,
                                      std::string_view resultTypeName, TDirectiveSet directives);
TPascalProcedure* AddPredefinedProcedure(TAnalysisGlobals& Run, std::string_view name,
                                         std::span<const TRowParam> params, TDirectiveSet directives, bool intrinsic);
TPascalProcedure* AddIntrinsicProcedure(TAnalysisGlobals& Run, std::string_view name, std::span<const TRowParam> params,
                                        TDirectiveSet directives);

TPascalType* AddPredefinedType(TAnalysisGlobals& Run, std::string_view name, TPascalKindOfType kind, bool intrinsic,
                               int numGenericParams, TPascalType* nestedOuter, TPascalType* baseType,
                               TPascalKindOfType baseTypeKind);
TPascalType* AddIntrinsicType(TAnalysisGlobals& Run, std::string_view name, TPascalKindOfType kind,
                              TPascalType* baseType, TPascalKindOfType baseTypeKind);
TPascalType* AddPredefinedRootType(TAnalysisGlobals& Run, std::string_view name, TPascalKindOfType kind);

TPascalField* AddPredefinedField(TAnalysisGlobals& Run, std::string_view name, std::string_view typeName,
                                 TAbsTypedElement* ownerType, TElementFlags memberScope, TDirectiveSet directives);
// nullptr for an identifier kind that makes no method.
TAbsSubprog* AddPredefinedMethod(TAnalysisGlobals& Run, TPascalIdKind idKind, std::string_view name,
                                 TAbsTypedElement* ownerType, std::span<const TRowParam> params,
                                 TElementFlags memberScope, bool classMethod, TDirectiveSet directives,
                                 std::string_view resultTypeName);

TPascalVariable* AddPredefinedVar(TAnalysisGlobals& Run, std::string_view name, std::string_view typeName,
                                  TDirectiveSet directives, bool intrinsic);
TPascalVariable* AddIntrinsicVar(TAnalysisGlobals& Run, std::string_view name, std::string_view typeName);

// Runs one table through the builders above, storing its slots.
void RunPredefinedTable(TAnalysisGlobals& Run, const TPredefinedTable& table);

}  // namespace orl
