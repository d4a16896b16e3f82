#pragma once
// Which elements get a link, and the tree-drawing texts in HTML form that the
// class, call and module trees share.

#include <string>
#include <vector>

#include "project/NOptions.h"

namespace orl {

class TAbsElement;
class TCodeHandler;
struct TQsProjectOptions;

// The project's hyperlink switch for the element's exact class; modules
// always, parameters, labels and anything else never.
bool HyperlinkOptionFor(const TAbsElement* Elem, const TQsProjectOptions& Options);
bool ElemIsReported(const TAbsElement* Elem, const TCodeHandler& CodeHandler);
// The switch is on and the element is reported.
bool IsHyperlinked(const TAbsElement* Elem, const TQsProjectOptions& Options, const TCodeHandler& CodeHandler);

// "ORL - Ortolane", the main window's title.
std::string GetProductTitle();

}  // namespace orl
