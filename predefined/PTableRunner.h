#pragma once
// The one loop that feeds the rows of a table to the builders of predefined
// elements, in row order, resolving owners and outer types to the elements
// that earlier rows of the same table made and storing the well-known slots.

#include <cstdint>
#include <span>
#include <string_view>

#include "model/PCodElem_Flags.h"
#include "model/PGlobals_Model.h"
#include "predefined/PTableRows.h"

namespace orl {

class TAbsElement;

// The builders as the loop sees them; each returns the element it made (or
// nullptr where it makes none). An empty type name means none.
class IPredefinedBuilders {
public:
    virtual ~IPredefinedBuilders() = default;

    virtual TAbsElement* AddVar(std::string_view name, std::string_view typeName, TDirectiveSet directives,
                                bool intrinsic) = 0;
    virtual TAbsElement* AddConst(std::string_view name, TPascalKindOfType kind, bool intrinsic, TAbsElement* owner,
                                  bool hasValue, std::string_view valueText) = 0;
    virtual TAbsElement* AddType(std::string_view name, TPascalKindOfType kind, bool intrinsic, int genericCount,
                                 TAbsElement* nestedOuter, std::string_view baseTypeName,
                                 TPascalKindOfType baseKind) = 0;
    virtual TAbsElement* AddRootType(std::string_view name, TPascalKindOfType kind) = 0;
    virtual TAbsElement* AddField(std::string_view name, std::string_view typeName, TAbsElement* owner,
                                  TElementFlags memberScope, TDirectiveSet directives) = 0;
    virtual TAbsElement* AddMethod(TPascalIdKind idKind, std::string_view name, TAbsElement* owner,
                                   std::span<const TRowParam> params, TElementFlags memberScope, bool classMethod,
                                   TDirectiveSet directives, std::string_view resultTypeName) = 0;
    virtual TAbsElement* AddFunction(std::string_view name, std::span<const TRowParam> params,
                                     std::string_view resultTypeName, TDirectiveSet directives, bool intrinsic) = 0;
    virtual TAbsElement* AddProcedure(std::string_view name, std::span<const TRowParam> params,
                                      TDirectiveSet directives, bool intrinsic) = 0;

    // Called right after the row that names a slot, before the next row.
    virtual void StoreSlot(std::int16_t slot, TAbsElement* element) = 0;
};

// Runs every row of the table through the builders, in order.
void RunTable(const TPredefinedTable& table, IPredefinedBuilders& builders);

// The directive set and member scope that a row's values stand for.
TDirectiveSet DirectiveSetOf(TRowDirectives directives);
TElementFlags MemberScopeOf(TRowScope scope);
// The parameter mode (efValue_Param .. efUntypedOut_Param) of a row parameter.
TElementFlags ParamModeOf(TRowParamMode mode);

}  // namespace orl
