#pragma once
// Which elements get a link, and the tree-drawing texts in HTML form that the
// class, call and module trees share.

#include <string>
#include <vector>

#include "options/NOptions.h"

namespace orl {

class TAbsElement;
class TCodeHandler;
struct TQsProjectOptions;

// The project's hyperlink switch for the element's exact class; modules
// always, parameters, labels and anything else never.
// A type written where it is used, with no name of its own ("@T19").
bool IsAnonymousType(const TAbsElement* Elem);
bool HyperlinkOptionFor(const TAbsElement* Elem, const TQsProjectOptions& Options);
bool ElemIsReported(const TAbsElement* Elem, const TCodeHandler& CodeHandler);
// The switch is on and the element is reported.
bool IsHyperlinked(const TAbsElement* Elem, const TQsProjectOptions& Options, const TCodeHandler& CodeHandler);

// A generic instance (TBox<Integer>) and the members copied into it are no
// elements of their own on the site: they stand for the generic declaration
// they were made from. The declaration for a copy, else Elem itself (also
// for an instance of a generic type that no unit declares).
TAbsElement* DocumentedElement(TAbsElement* Elem);
const TAbsElement* DocumentedElement(const TAbsElement* Elem);
bool IsGenericCopy(const TAbsElement* Elem);
// A class, object or interface type declared as another name of one
// (TAlias = TDerived): documented as an alias, never as a class of its own.
bool IsStructureAlias(const TAbsElement* Elem);
// A class helper that names no helper as its ancestor: it descends from no
// class (the parser gives it the root class as every class).
bool IsHelperWithoutAncestor(const TAbsElement* Elem);
// The nameless routine that carries a procedural type's parameters and
// result; it is part of its type, not a routine of its own.
bool IsSignatureRoutine(const TAbsElement* Elem);

// The drawing texts of a tree's line, in HTML. Flags[i] (1 to Len) says
// whether a later sibling follows at depth i. The prefix draws a branch at
// depth Len and the ancestors' lines before it; with Straight, the columns
// up to Level are drawn as ended (a chain of ancestors without their other
// children). The suffix mirrors the prefix behind the name, for trees that
// grow to the left.
std::string HtmlTreePrefix(int Len, const std::vector<bool>& Flags, bool Straight, int Level);
std::string HtmlUpTreeSuffix(int Len, const std::vector<bool>& Flags);
// The same, appended to Out: a tree's lines are made so, without a string
// of their own for each piece.
void AppendHtmlTreePrefix(std::string& Out, int Len, const std::vector<bool>& Flags, bool Straight, int Level);
void AppendHtmlUpTreeSuffix(std::string& Out, int Len, const std::vector<bool>& Flags);

// "ORL - Ortolane", the main window's title.
std::string GetProductTitle();

}  // namespace orl
