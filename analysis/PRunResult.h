#pragma once
// A finished run as the layers above the driver see it (the documentation
// writer, the project handler, the programs): its modules with their code
// lines and comments, the element lists, locations, findings and
// diagnostics, all read-only. Valid while the driver that made the run lives.

#include <string>
#include <vector>

#include "analysis/PSrcMod.h"
#include "model/PGlobals_Model.h"
#include "model/PIdentifiers.h"
#include "model/PSrcLoc.h"

namespace orl {

class TCodeHandler;
struct TDirectiveReports;
struct TCodeStructures;

class TRunResult {
public:
    explicit TRunResult(const TCodeHandler& Handler) : FHandler(Handler) {}

    // --- Modules (position = module index; 0 the main module, 1 System) ---
    int ModuleCount() const;
    // nullptr for an index without a module.
    const TSourceModule* Module(TModIndex Index) const;
    std::string ModuleName(TModIndex Index) const;
    bool ModuleIsReported(TModIndex Index) const;
    // Lines read for all loaded modules (include files where they are included).
    int LinesParsed() const;

    // --- Element lists ---
    const TIdentifierLists& Ids() const;

    // --- Locations ---
    // Path of the file that holds the location.
    std::string LocPath(const TLoc& Loc) const;
    // One-based line of the location in that file.
    int RealLine(const TLoc& Loc) const;
    // Processed text of the location's line; empty when it cannot be read.
    std::string LineText(const TLoc& Loc) const;
    bool LocIsReported(const TLoc& Loc) const;

    // --- Comments ---
    std::string CommentsBetween(const TLoc& Start, const TLoc& Stop, bool AlsoFromIncludeFiles, bool AlsoOver,
                                bool AlsoUnder, const std::string& TrimChars, const std::string& SkipWords) const;

    // --- Findings ---
    const TCodeStructures& Structures() const;
    const std::vector<TDuplicateLine>& DuplicateLines() const;

    // --- Diagnostics ---
    // The failure that ended the run; empty when it ran through.
    const std::string& LastError() const;
    const TDirectiveReports& DirectiveReports() const;

private:
    const TCodeHandler& FHandler;
};

}  // namespace orl
