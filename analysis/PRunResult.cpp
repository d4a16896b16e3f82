#include "analysis/PRunResult.h"

#include "analysis/PManager.h"

namespace orl {

int TRunResult::ModuleCount() const { return FHandler.SrcModules().Count(); }

const TSourceModule* TRunResult::Module(TModIndex Index) const { return FHandler.SrcModules().GetSrcModule(Index); }

std::string TRunResult::ModuleName(TModIndex Index) const { return FHandler.SrcModules().GetModuleNameByIndex(Index); }

bool TRunResult::ModuleIsReported(TModIndex Index) const { return FHandler.SrcModules().ModuleIsReported(Index); }

int TRunResult::LinesParsed() const { return FHandler.LinesParsed(); }

const TIdentifierLists& TRunResult::Ids() const { return FHandler.Globals().AllIds(); }

std::string TRunResult::LocPath(const TLoc& Loc) const { return FHandler.SrcModules().LocPath(Loc); }

int TRunResult::RealLine(const TLoc& Loc) const { return FHandler.SrcModules().RealLine(Loc); }

std::string TRunResult::LineText(const TLoc& Loc) const {
    std::string text;
    return FHandler.SrcModules().GetExpandedLine(Loc, text) ? text : std::string();
}

bool TRunResult::LocIsReported(const TLoc& Loc) const { return FHandler.SrcModules().LocIsReported(Loc); }

std::string TRunResult::CommentsBetween(const TLoc& Start, const TLoc& Stop, bool AlsoFromIncludeFiles,
                                        bool AlsoOver, bool AlsoUnder, const std::string& TrimChars,
                                        const std::string& SkipWords) const {
    return FHandler.SrcModules().CommentsBetween(Start, Stop, AlsoFromIncludeFiles, AlsoOver, AlsoUnder, TrimChars,
                                                 SkipWords);
}

const TCodeStructures& TRunResult::Structures() const { return FHandler.Structures(); }

const std::vector<TDuplicateLine>& TRunResult::DuplicateLines() const { return FHandler.Globals().DuplicateLines; }

const std::string& TRunResult::LastError() const { return FHandler.LastError(); }

const TDirectiveReports& TRunResult::DirectiveReports() const { return FHandler.DirectiveReports(); }

}  // namespace orl
