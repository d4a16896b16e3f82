#pragma once
// The clone-code token stream: every token of a routine body of a reported
// module, normalised (statement-shaping keywords and symbols as small codes,
// identifiers as the identity of the type or declaration they denote,
// literals as one code per family), in one run-wide stream cut into module
// runs, routines and statements. Equal runs of values are duplicated code.
// The parser feeds it; the run's analysis state owns it.

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "model/PSrcLoc.h"
#include "parser/PParserHooks.h"
#include "source/PGlobals.h"

namespace orl {

class TAbsBaseElement;
class TAbsSubprog;
class TAnalysisGlobals;

// The stream code of a token (1 to 56), 0 for tokens the stream leaves out.
std::uint8_t CloneTokenCode(TToken Token, TCodeKind Keyword);

inline constexpr std::uint8_t kCloneIdentifierCode = 22;
// Element identities start above every token code.
inline constexpr std::uint64_t kFirstCloneElementId = 57;

using TCloneTokenArray = std::vector<std::uint64_t>;

// A piece of the stream from Start to Stop (token indexes). A piece stays
// open until a later token or Finish closes it; an open piece counts no
// tokens yet.
class TClonePiece {
public:
    explicit TClonePiece(std::uint64_t Start) : FStart(Start) {}
    std::uint64_t Start() const { return FStart; }
    std::uint64_t Stop() const { return FStop; }
    bool Closed() const { return FClosed; }
    std::uint64_t NumTokens() const { return FClosed && FStop >= FStart ? FStop - FStart + 1 : 0; }

protected:
    void Close(std::uint64_t Stop) {
        FStop = Stop;
        FClosed = true;
    }

private:
    std::uint64_t FStart;
    std::uint64_t FStop = 0;
    bool FClosed = false;
};

class TCloneStatement : public TClonePiece {
public:
    TCloneStatement(std::uint64_t Start, TExpandedLine Line) : TClonePiece(Start), FLine(Line) {}
    TExpandedLine Line() const { return FLine; }
    bool Marked() const { return FMarked; }
    void SetMarked(bool Value) { FMarked = Value; }
    void SetStop(std::uint64_t Stop) { Close(Stop); }

private:
    TExpandedLine FLine;
    bool FMarked = false;
};

class TCloneSub : public TClonePiece {
public:
    TCloneSub(TAbsSubprog* Sub, std::uint64_t Start) : TClonePiece(Start), FSub(Sub) {}
    TAbsSubprog* Sub() const { return FSub; }
    const std::vector<std::unique_ptr<TCloneStatement>>& Stats() const { return FStats; }
    // Also closes the last statement.
    void SetStop(std::uint64_t Stop);
    void AddStatement(std::uint64_t Start, TExpandedLine Line);

private:
    TCloneStatement* FCurrStat = nullptr;
    TAbsSubprog* FSub;
    std::vector<std::unique_ptr<TCloneStatement>> FStats;
};

class TCloneModule : public TClonePiece {
public:
    TCloneModule(TModIndex ModIndex, std::uint64_t Start) : TClonePiece(Start), FModIndex(ModIndex) {}
    TModIndex ModIndex() const { return FModIndex; }
    const std::vector<std::unique_ptr<TCloneSub>>& Subs() const { return FSubs; }
    // Also closes the last routine and its last statement.
    void SetStop(std::uint64_t Stop);
    void AddToken(TAbsSubprog* Sub, TExpandedLine Line, std::uint64_t Index, bool NewStatement);

private:
    TCloneSub* FCurrCloneSub = nullptr;
    TModIndex FModIndex;
    std::vector<std::unique_ptr<TCloneSub>> FSubs;
};

class TCloneCodeManager : public ICloneCodeRecorder {
public:
    TCloneCodeManager() = default;
    // Leaves the run's recorder slot empty when it still names this manager.
    ~TCloneCodeManager() override;
    TCloneCodeManager(const TCloneCodeManager&) = delete;
    TCloneCodeManager& operator=(const TCloneCodeManager&) = delete;

    void AddToken(TModIndex ModIndex, TExpandedLine Line, TAbsSubprog* Sub, TToken Token,
                  TCodeKind Keyword) override;
    void SetNewStatement(bool Value) override { FNewStatement = Value; }
    // An identifier just added resolved to Obj.
    void SetLastObject(TAbsBaseElement* Obj) override;
    // A routine body begins: its first counted token starts a statement.
    void SetNewSub(TAbsSubprog* Sub);
    // Closes the last module, routine and statement at the last token.
    void Finish();

    const std::vector<std::unique_ptr<TCloneModule>>& Modules() const { return FModules; }
    std::uint64_t NumTokens() const { return FNumTokens; }
    // The stream; entries from NumTokens on are unused capacity.
    const TCloneTokenArray& Tokens() const { return FTokens; }
    std::uint64_t Token(std::uint64_t Index) const { return FTokens[Index]; }
    // The identity the stream uses for an element (0 for none); the same
    // element always gets the same number within a run, numbered in order of
    // first use, so equal sources give equal streams in every run.
    std::uint64_t ElementId(const void* Element);
    std::mutex& Lock() { return FLock; }

private:
    friend TCloneCodeManager* InstallCloneCodeManager(TAnalysisGlobals& Globals);
    detail::TCloneRecorderSlot* FRecorderSlot = nullptr;
    TCloneModule* FCurrModule = nullptr;
    bool FJustNewStatement = false;
    std::mutex FLock;
    std::vector<std::unique_ptr<TCloneModule>> FModules;
    bool FNewStatement = false;
    std::uint64_t FNumTokens = 0;
    TCloneTokenArray FTokens;
    std::unordered_map<const void*, std::uint64_t> FElementIds;
};

// Makes the run's clone-code manager: hands it to the analysis state, which
// frees it with the run, and installs it as the parser's recorder.
TCloneCodeManager* InstallCloneCodeManager(TAnalysisGlobals& Globals);
// The run's manager; nullptr when there is none.
TCloneCodeManager* RunCloneCodeManager(TAnalysisGlobals& Run);

}  // namespace orl
