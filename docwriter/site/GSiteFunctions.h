#pragma once
// The site functions of the default templates that make a page's parts and
// rows (GSiteRows.h, GSitePageParts.h), added to the XSLT engine's own: a
// site builder adds them before it compiles its first template, and so may
// anyone who transforms with a stylesheet calling them.

namespace orl {

// Once per process; any later call does nothing.
void AddSiteFunctions();

}  // namespace orl
