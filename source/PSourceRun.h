#pragma once
// The run as the source layer sees it: the settings the line pass and the
// file lookups read, the run's string tables, and the few services the layers
// above supply (the run's analysis state is one). The objects of the layer
// are handed the run (or the settings they need) by whoever makes them.

#include <memory>
#include <string>

#include "foundation/RunParts.h"
#include "foundation/Virelan.AutoStringList.h"
#include "foundation/Virelan.StringTable.h"
#include "source/NotUnitFiles.h"
#include "source/UnitTwins.h"
#include "source/Virelan.DelphiUtils.h"

namespace orl {

class TIncludeFileCache;
class TKeywordSet;

// Settings of the run, written by the analysis driver before parsing.
struct TSourceRunSettings {
    TCompilerVersion Compiler = kDefaultCompiler;
    bool BreakOnMissingInc = false;
    bool SuppressedLines = false;
    std::string SuppressedLineMarker;
    // Each line a folder, object value 1 = with its subfolders.
    IAutoStringList ExcludedSearchDirs = TAutoStringList::Create();
    // Files never taken for a used unit's source (see FindUnitSourceFile):
    // in the run of a library folder, those its scan found to be no units.
    TNotUnitFiles NotUnitFiles;
    // Units a run of a library folder left out, each because the run could
    // not read it: no unit's source, and not looked for further. A unit that
    // names one sees a unit outside the run, which is not missed either.
    TNotUnitFiles LeftOutFiles;
    // In a library folder's run, the next file of each unit name met more
    // than once: read in the place of one that fails having left nothing.
    TUnitTwins UnitTwins;
    // Whether a parse goes on past a unit it cannot read, leaving it out
    // where it fails (a library folder's run; TSourceModuleList::PassedOver).
    bool ReadsPastUnreadUnits = false;
    // The parse is the run's last: a unit it cannot read is left out where
    // it fails, whatever it may have changed in the reading of others.
    bool LastParse = false;
};

class TSourceRun : public TSourceRunSettings {
public:
    // A run of the source layer alone (as in its tests): no include cache, no
    // modules, duplicates dropped; the layers above override the services.
    TSourceRun();
    virtual ~TSourceRun();
    TSourceRun(const TSourceRun&) = delete;
    TSourceRun& operator=(const TSourceRun&) = delete;

    // Name keys: case-insensitive and case-sensitive tables of the run.
    TStringTable& StringTable() { return *FStringTable; }
    const TStringTable& StringTable() const { return *FStringTable; }
    TStringTable& StringTableCS() { return *FStringTableCS; }
    // The per-run state of the layers (see RunPart).
    TRunParts& Parts() { return FParts; }

    // The keyword set the run chose (InitializeKeywords); the empty set, every
    // word a plain name, before it chose one.
    const TKeywordSet& Keywords() const { return *FKeywords; }
    void SetKeywords(const TKeywordSet& Set) { FKeywords = &Set; }

    // The run's cache of include files and source-path tests; nil when none.
    virtual TIncludeFileCache* IncludeFiles() const { return nullptr; }
    // Index of the run's module of that name (any case); -1 when none.
    virtual int ModuleIndexOf(const std::string& name) const;
    // Two statements of a module repeat each other: the first lines of the
    // repeating and of the earlier statement.
    virtual void AddDuplicateLine(int moduleIndex, int line, int previousLine);

private:
    std::unique_ptr<TStringTable> FStringTable;
    std::unique_ptr<TStringTable> FStringTableCS;
    TRunParts FParts;
    const TKeywordSet* FKeywords;
};

}  // namespace orl
