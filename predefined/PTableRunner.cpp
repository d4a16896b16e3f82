#include "predefined/PTableRunner.h"

#include <array>
#include <utility>
#include <vector>

namespace orl {

TDirectiveSet DirectiveSetOf(TRowDirectives directives) {
    static constexpr std::array<std::pair<TRowDirective, TDirective>, 9> kMap = {{
        {rdAbsolute, pdAbsolute},
        {rdAsmMacro, pdAsmMacro},
        {rdCdecl, pdCdecl},
        {rdDeprecated, pdDeprecated},
        {rdOverload, pdOverload},
        {rdOverride, pdOverride},
        {rdPlatform, pdPlatform},
        {rdStdcall, pdStdcall},
        {rdVirtual, pdVirtual},
    }};
    TDirectiveSet set;
    for (const auto& [bit, directive] : kMap) {
        if (directives & bit) set.Include(directive);
    }
    return set;
}

TElementFlags MemberScopeOf(TRowScope scope) {
    switch (scope) {
        case TRowScope::Public: return efPublic_Member;
        case TRowScope::Private: return efPrivate_Member;
        case TRowScope::Protected: return efProtected_Member;
        case TRowScope::PubOrPub: return efPubOrPub_Member;
        case TRowScope::None: return efNone;
    }
    return efNone;
}

TElementFlags ParamModeOf(TRowParamMode mode) {
    // The row modes follow the order of the parameter-mode flags.
    return static_cast<TElementFlags>(efValue_Param + static_cast<int>(mode));
}

void RunTable(const TPredefinedTable& table, IPredefinedBuilders& builders) {
    const std::vector<TTableRow>& rows = table.Rows();
    // The element each row made, so that owner and outer references (always to
    // earlier rows) find theirs.
    std::vector<TAbsElement*> made(rows.size(), nullptr);
    auto earlier = [&made](std::int32_t row) { return row < 0 ? nullptr : made[static_cast<std::size_t>(row)]; };

    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TTableRow& r = rows[i];
        const TDirectiveSet directives = DirectiveSetOf(r.Directives);
        TAbsElement* element = nullptr;
        switch (r.Op) {
            case TRowOp::Var:
                element = builders.AddVar(r.Name, r.TypeName, directives, r.Intrinsic);
                break;
            case TRowOp::Const:
                element = builders.AddConst(r.Name, r.KindOfType, r.Intrinsic, earlier(r.OwnerRow), r.HasValue, r.Value);
                break;
            case TRowOp::Type:
                element = builders.AddType(r.Name, r.KindOfType, r.Intrinsic, r.GenericCount, earlier(r.OuterRow),
                                           r.BaseType, r.BaseKindOfType);
                break;
            case TRowOp::RootType:
                element = builders.AddRootType(r.Name, r.KindOfType);
                break;
            case TRowOp::Field:
                element = builders.AddField(r.Name, r.TypeName, earlier(r.OwnerRow), MemberScopeOf(r.Scope), directives);
                break;
            case TRowOp::Method:
                element = builders.AddMethod(r.IdKind, r.Name, earlier(r.OwnerRow), table.Params(r),
                                             MemberScopeOf(r.Scope), r.ClassMethod, directives, r.TypeName);
                break;
            case TRowOp::Function:
                element = builders.AddFunction(r.Name, table.Params(r), r.TypeName, directives, r.Intrinsic);
                break;
            case TRowOp::Procedure:
                element = builders.AddProcedure(r.Name, table.Params(r), directives, r.Intrinsic);
                break;
        }
        made[i] = element;
        if (r.Slot != kNoSlot) builders.StoreSlot(r.Slot, element);
    }
}

}  // namespace orl
