#pragma once
// The canonical text dump of a run's model: every element of the twenty
// identifier lists with its references, in one of two styles.
//
// The exact style writes numbers (element classes, type kinds, flags,
// directives, reference kinds), name keys, calls and expression indexes,
// and every element of every list: two runs that must give the same result
// give the same dump, so a speed change can be checked on a whole real
// project and not only on the test fixtures.
//
// The readable style writes names, leaves out the predefined environment
// and System's elements, and titles only the lists that hold something: a
// dump small fixtures can keep as their expected output.

#include <functional>
#include <ostream>
#include <string>

#include "model/PSrcLoc.h"

namespace orl {

class TRunResult;
class TStringTable;
struct TIdentifierLists;

struct TModelDumpStyle {
    bool Readable = false;
    // How a location is written; "module:line" (zero-based line) when empty.
    std::function<std::string(const TLoc&)> LocText;
    // The case-sensitive string table that holds constants' values; a
    // readable dump shows them when it is given.
    const TStringTable* Values = nullptr;
};

void WriteElementLists(const TIdentifierLists& Ids, const TModelDumpStyle& Style, std::ostream& Out);

// A finished project run in the exact style: every module's processed lines
// (text, status, origin, comments), the element lists, the duplicate lines
// and the findings of the code structures.
void WriteProjectDump(const TRunResult& Run, std::ostream& Out);

}  // namespace orl
