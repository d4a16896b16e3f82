/*
 * Decides whether an element becomes a link: the project's switch for its kind must be on, and the
 * code handler must count the element as reported.
 */
#include "docwriter/NUtils.h"

#include "analysis/PManager.h"
#include "model/PCodElem.h"
#include "project/NOptions.h"

namespace orl {

bool HyperlinkOptionFor(const TAbsElement* Elem, const TQsProjectOptions& Options) {
    if (Elem == nullptr) return false;
    switch (Elem->ElemClass()) {
        case TElementClass::PascalConstant: return Options.HyperlinkConstants;
        case TElementClass::PascalProperty:
        case TElementClass::PascalPropertyInstance: return Options.HyperlinkProperties;
        case TElementClass::PascalField:
        case TElementClass::PascalFieldInstance:
        // DfmObject has no switch of its own and follows the one for fields.
        case TElementClass::DfmObject: return Options.HyperlinkFields;
        case TElementClass::PascalVariable: return Options.HyperlinkVariables;
        case TElementClass::PascalType: return Options.HyperlinkTypes;
        case TElementClass::PascalOperator: return Options.HyperlinkOperators;
        case TElementClass::Module: return true;
        // Subprograms come in several classes, so IsSubprog recognises them together instead of a
        // case for each.
        default: return Elem->IsSubprog() && Options.HyperlinkSubprogs;
    }
}

bool ElemIsReported(const TAbsElement* Elem, const TCodeHandler& CodeHandler) {
    return CodeHandler.ObjIsReported(Elem);
}

bool IsHyperlinked(const TAbsElement* Elem, const TQsProjectOptions& Options, const TCodeHandler& CodeHandler) {
    // The order matters for a null element: the first test is false for it, so the code handler is
    // not asked.
    return HyperlinkOptionFor(Elem, Options) && ElemIsReported(Elem, CodeHandler);
}

std::string GetProductTitle() { return "ORL - Ortolane"; }

}  // namespace orl
