#pragma once
// The element classes of the code model by name, their class tags and
// families: what a header needs that only points at elements.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Exceptions.h"
#include "foundation/Virelan.AutoStringList.h"
#include "model/PCodElem_Flags.h"
#include "model/PGlobals_Model.h"
#include "model/PLocList.h"
#include "model/PRefList.h"
#include "model/PSrcLoc.h"
#include "source/PReportGlobals.h"

namespace orl {

class TAnalysisGlobals;
class IParserContext;
class IObjectHandler;
class TBaseExpression;
class TIdList;
struct TIdentifierLists;

class TAbsElement;
class TDfmObject;
class TModule;
class TAbsBaseElement;
class TJumpLabel;
class TAbsTypedElement;
class TPascalType;
class TAbsPascalVariable;
class TPascalVariable;
class TPascalFieldInstance;
class TPascalPropertyInstance;
class TPascalField;
class TPascalProperty;
class TPascalParameter;
class TPascalConstant;
class TAbsSubprog;
class TModuleBlock;
class TPascalProcedure;
class TPascalStrucProcedure;
class TPascalFunction;
class TPascalStrucFunction;
class TPascalOperator;
class TPascalConstructor;
class TPascalDestructor;

// Exact class of an element, numbered in pre-order of the class tree so that a
// family (a class and its descendants) is one contiguous range.
enum class TElementClass : uint8_t {
    AbsElement,
    DfmObject,
    Module,
    AbsBaseElement,
    JumpLabel,
    AbsTypedElement,
    PascalType,
    AbsPascalVariable,
    PascalVariable,
    PascalFieldInstance,
    PascalPropertyInstance,
    PascalField,
    PascalProperty,
    PascalParameter,
    PascalConstant,
    AbsSubprog,
    ModuleBlock,
    PascalProcedure,
    PascalStrucProcedure,
    PascalFunction,
    PascalStrucFunction,
    PascalOperator,
    PascalConstructor,
    PascalDestructor,
};

// The last class of the family rooted at c (pre-order numbering). Inline:
// every ElemCast asks it, mostly for a constant class, which then folds.
inline constexpr std::array<TElementClass, 24> kFamilyEnds = {
    TElementClass::PascalDestructor,        // AbsElement
    TElementClass::DfmObject,               // DfmObject
    TElementClass::Module,                  // Module
    TElementClass::PascalDestructor,        // AbsBaseElement
    TElementClass::JumpLabel,               // JumpLabel
    TElementClass::PascalConstant,          // AbsTypedElement
    TElementClass::PascalType,              // PascalType
    TElementClass::PascalConstant,          // AbsPascalVariable
    TElementClass::PascalPropertyInstance,  // PascalVariable
    TElementClass::PascalFieldInstance,     // PascalFieldInstance
    TElementClass::PascalPropertyInstance,  // PascalPropertyInstance
    TElementClass::PascalProperty,          // PascalField
    TElementClass::PascalProperty,          // PascalProperty
    TElementClass::PascalParameter,         // PascalParameter
    TElementClass::PascalConstant,          // PascalConstant
    TElementClass::PascalDestructor,        // AbsSubprog
    TElementClass::ModuleBlock,             // ModuleBlock
    TElementClass::PascalStrucProcedure,    // PascalProcedure
    TElementClass::PascalStrucProcedure,    // PascalStrucProcedure
    TElementClass::PascalConstructor,       // PascalFunction
    TElementClass::PascalOperator,          // PascalStrucFunction
    TElementClass::PascalOperator,          // PascalOperator
    TElementClass::PascalConstructor,       // PascalConstructor
    TElementClass::PascalDestructor,        // PascalDestructor
};
constexpr TElementClass LastOfFamily(TElementClass c) { return kFamilyEnds[static_cast<std::size_t>(c)]; }
const char* ElementClassName(TElementClass c);

// Conversion of an element to a class it does not belong to.
class EInvalidCast : public Exception {
public:
    EInvalidCast() : Exception("Invalid class typecast") {}
};

}  // namespace orl
