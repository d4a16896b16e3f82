#pragma once
// Link tests shared by every writer of links: whether an element gets a
// hyperlink, by the project's hyperlink options for its class and by whether
// it is reported at all.

#include "project/NOptions.h"

namespace orl {

class TAbsElement;
class TCodeHandler;

// The project's hyperlink option for the element's exact class; always true
// for modules, false for parameters, labels and the like.
bool HyperlinkOptionFor(const TAbsElement* elem, const TQsProjectOptions& options);
bool ElemIsReported(const TAbsElement* elem, const TCodeHandler& codeHandler);
bool IsHyperlinked(const TAbsElement* elem, const TQsProjectOptions& options, const TCodeHandler& codeHandler);

}  // namespace orl
