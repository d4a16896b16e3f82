#include "docwriter/NUtils.h"

#include "analysis/PManager.h"
#include "model/PCodElem.h"

namespace orl {

bool HyperlinkOptionFor(const TAbsElement* elem, const TQsProjectOptions& options) {
    if (elem == nullptr) return false;
    using C = TElementClass;
    switch (elem->ElemClass()) {
    case C::PascalConstant: return options.HyperlinkConstants;
    case C::PascalProperty:
    case C::PascalPropertyInstance: return options.HyperlinkProperties;
    case C::PascalField:
    case C::PascalFieldInstance:
    case C::DfmObject: return options.HyperlinkFields;
    case C::PascalVariable: return options.HyperlinkVariables;
    case C::PascalType: return options.HyperlinkTypes;
    case C::PascalOperator: return options.HyperlinkOperators;
    case C::Module: return true;
    default: return elem->IsSubprog() && options.HyperlinkSubprogs;
    }
}

bool ElemIsReported(const TAbsElement* elem, const TCodeHandler& codeHandler) {
    return codeHandler.ObjIsReported(elem);
}

bool IsHyperlinked(const TAbsElement* elem, const TQsProjectOptions& options, const TCodeHandler& codeHandler) {
    return HyperlinkOptionFor(elem, options) && ElemIsReported(elem, codeHandler);
}

}  // namespace orl
