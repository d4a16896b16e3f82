#pragma once
// The run as the source layer sees it: the settings the line pass and the
// file lookups read, the run's string tables, and the few services the layers
// above supply (the run's analysis state is one). Reached through SourceRun,
// which is set together with the analysis state of the run.

#include <memory>
#include <string>

#include "foundation/RunParts.h"
#include "foundation/Virelan.AutoStringList.h"
#include "foundation/Virelan.StringTable.h"
#include "source/Virelan.DelphiUtils.h"

namespace orl {

class TIncludeFileCache;

// Settings of the run, written by the analysis driver before parsing.
struct TSourceRunSettings {
    TCompilerVersion Compiler = kDefaultCompiler;
    bool BreakOnMissingInc = false;
    bool SuppressedLines = false;
    std::string SuppressedLineMarker;
    // Each line a folder, object value 1 = with its subfolders.
    IAutoStringList ExcludedSearchDirs = TAutoStringList::Create();
};

class TSourceRun : public TSourceRunSettings {
public:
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

    // The run's cache of include files and source-path tests; nil when none.
    virtual TIncludeFileCache* IncludeFiles() const = 0;
    // Index of the run's module of that name (any case); -1 when none.
    virtual int ModuleIndexOf(const std::string& name) const = 0;
    // Two statements of a module repeat each other: the first lines of the
    // repeating and of the earlier statement.
    virtual void AddDuplicateLine(int moduleIndex, int line, int previousLine) = 0;

private:
    std::unique_ptr<TStringTable> FStringTable;
    std::unique_ptr<TStringTable> FStringTableCS;
    TRunParts FParts;
};

// The current run; nullptr outside a run.
extern TSourceRun* SourceRun;

// Parts used outside a run (a single layer driven on its own, as in its unit
// tests); no run reads them.
TRunParts& DetachedRunParts();

// The part of type T of the current run, made on first use.
template <class T>
T& RunPart() {
    return (SourceRun != nullptr ? SourceRun->Parts() : DetachedRunParts()).Get<T>();
}

}  // namespace orl
