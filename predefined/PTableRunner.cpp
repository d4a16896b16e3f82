#include "predefined/PTableRunner.h"

#include <vector>

namespace orl {

void RunTable(const TPredefinedTable& table, IPredefinedBuilders& builders) {
    const std::vector<TTableRow>& rows = table.Rows();
    // The element each row made, so that owner and outer references (always to
    // earlier rows) find theirs.
    std::vector<TAbsElement*> made(rows.size(), nullptr);
    auto earlier = [&made](std::int32_t row) { return row < 0 ? nullptr : made[static_cast<std::size_t>(row)]; };

    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TTableRow& r = rows[i];
        TAbsElement* element = nullptr;
        switch (r.Op) {
            case TRowOp::Var:
                element = builders.AddVar(r.Name, r.TypeName, r.Directives, r.Intrinsic);
                break;
            case TRowOp::Const:
                element = builders.AddConst(r.Name, r.Kind, r.Intrinsic, earlier(r.OwnerRow), r.HasValue, r.Value);
                break;
            case TRowOp::Type:
                element = builders.AddType(r.Name, r.Kind, r.Intrinsic, r.GenericCount, earlier(r.OuterRow),
                                           r.BaseType, r.BaseKind);
                break;
            case TRowOp::RootType:
                element = builders.AddRootType(r.Name, r.Kind);
                break;
            case TRowOp::Field:
                element = builders.AddField(r.Name, r.TypeName, earlier(r.OwnerRow), r.Scope, r.Directives);
                break;
            case TRowOp::Method:
                element = builders.AddMethod(r.Kind, r.Name, earlier(r.OwnerRow), table.Params(r), r.Scope,
                                             r.ClassMethod, r.Directives, r.TypeName);
                break;
            case TRowOp::Function:
                element = builders.AddFunction(r.Name, table.Params(r), r.TypeName, r.Directives, r.Intrinsic);
                break;
            case TRowOp::Procedure:
                element = builders.AddProcedure(r.Name, table.Params(r), r.Directives, r.Intrinsic);
                break;
        }
        made[i] = element;
        if (r.Slot != kNoSlot) builders.StoreSlot(r.Slot, element);
    }
}

}  // namespace orl
