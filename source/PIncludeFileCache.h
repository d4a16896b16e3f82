#pragma once
// Keeps the lines of the first ten include files a run loads, so that later
// modules take them from memory instead of reading the file again. Entries
// are only added, never replaced or refreshed during the run. A file's text
// is held once and shared: every module that includes it points into the
// same lines (see TCodeLines), so its cost follows the distinct text, not
// the number of modules that include it. The cache also remembers which
// source paths exist: every module asks the same questions (its include
// files, each search folder for each unit), and the sources do not change
// while a run reads them.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "foundation/FileLookup.h"
#include "foundation/StringList.h"
#include "source/PCodDir.h"
#include "source/PCodLine.h"

namespace orl {

// The lines of one loaded file, as UTF-8, and the file's encoding. Never
// changed once made (but for the release of its line index after the parse),
// so it may be shared by every module that reads it.
// The lines are views into the one text the file was read as.
struct TLoadedText {
    TLoadedText() = default;
    TLoadedText(const TLoadedText&) = delete;  // the views point into this text
    TLoadedText& operator=(const TLoadedText&) = delete;
    // Takes a file's whole text and splits it into lines.
    void SetText(std::string Text);
    // Takes the lines one by one (joined into one text).
    void SetLines(const std::vector<std::string>& Lines);
    // Drops Facts and puts Lines in a compact form, the text staying: once
    // every module that reads the text is parsed, only views into the text
    // itself are left, and the documents' listings read the lines of a text
    // the run keeps (see TSourceTexts) through LineCount and LineAt.
    void ReleaseLineIndex();
    // The lines, before and after ReleaseLineIndex.
    std::size_t LineCount() const { return Lines.empty() ? FLineStarts.size() : Lines.size(); }
    std::string_view LineAt(std::size_t Index) const;
    // Whether Other holds the same text in the same encoding.
    bool SameTextAs(const TLoadedText& Other) const { return Encoding == Other.Encoding && FText == Other.FText; }
    // Whether View is a part of the text, not empty.
    bool Holds(std::string_view View) const {
        const std::less<const char*> before;
        return !View.empty() && !FText.empty() && !before(View.data(), FText.data()) &&
               !before(FText.data() + FText.size(), View.data() + View.size());
    }

    // What the loader asks of every line, found once per file rather than
    // once per module that includes it.
    struct TLineFacts {
        std::int32_t Indent = 0;  // leading blanks; 0 for a blank line
        std::int32_t Chars = 0;   // characters (UTF-8 continuation bytes not counted)
        bool Plain = true;        // no tab and no "$I" in it: taken as it is
    };
    std::vector<std::string_view> Lines;
    std::vector<TLineFacts> Facts;  // empty: not yet found
    TEncoding Encoding = TEncoding::Ansi;

private:
    std::string FText;
    // After ReleaseLineIndex: where each line starts in FText (the line
    // break before the next start, or FLastLineEnd, ends it).
    std::vector<std::uint32_t> FLineStarts;
    std::size_t FLastLineEnd = 0;
};
using TSharedText = std::shared_ptr<const TLoadedText>;

class TSharedCommentTexts;

// The outcome of the line pass over a stretch of an include file's lines
// (between the lines that include other files), for one state the pass
// started from. The outcome depends on nothing else (the defined symbols,
// the switches and the open conditionals in Start, the scan's flags and the
// run's settings in Flags, and the answers to the Declared(Name) questions a
// $IF asked), so a module that reaches the same stretch in the same state
// takes it instead of scanning the lines again.
struct TIncludePass {
    std::string Flags;
    std::shared_ptr<const TDirectiveHandler::TState> Start;
    TDirectiveHandler::TDeclaredTrace Declared;
    TSharedText Text;  // the lines' views point into it
    int FileLine = 0;  // the stretch's first line in Text
    // Per line of the stretch: the processed text (a view into Text, into the
    // shared blanks or into Own), its status, its comment characters and
    // whether scoped enumerations are on.
    std::vector<std::string_view> Lines;
    std::deque<std::string> Own;
    std::vector<TCodeLineStatus> Status;
    std::vector<int> CommentChars;
    std::vector<bool> ScopedEnums;
    // The lines' indents and characters as loaded, which the parser reads.
    std::vector<int> Indent;
    std::vector<int> RawChars;
    // Whether ScopedEnums holds both values; most stretches have one only,
    // and a taken pass fills that one in rather than copying bit by bit.
    bool ScopedEnumsMixed = false;
    // Comments (their texts in Own) and suppression markers, lines counted
    // from the stretch's first.
    std::vector<TCodeComment> Comments;
    std::shared_ptr<const TSharedCommentTexts> SharedComments;  // where the comments not in Text or Own are
    TSuppressedLineInfoArray Suppressed;
    // Whether code is active where a line with directives starts and after
    // each of them (bit n for the n-th), for the lines a listing shades
    // directive by directive (lines counted from the stretch's first).
    struct TDirectiveActivity {
        int Line = 0;
        bool StartActive = true;
        std::uint8_t Count = 0;
        std::uint32_t After = 0;
    };
    std::vector<TDirectiveActivity> Activity;
    // What the directives added to the reports (lines counted from the stretch's
    // first).
    std::shared_ptr<TDirectiveReports> Reports = std::make_shared<TDirectiveReports>();
    // The state after the stretch's last line.
    std::shared_ptr<const TDirectiveHandler::TState> End;
    bool EndActive = true;
    bool EndScopedEnums = false;
};
using TSharedIncludePass = std::shared_ptr<const TIncludePass>;

// What the line pass finds on one line of a cached text that it passes on
// its own: the line as loaded, no comment or string open at its start, every
// comment and directive on it closed on it, and nothing on it whose lexing
// depends on the state (a multi-line string, `string` under {$H-}, a final
// `end.`). The directives are then the same texts whatever the state, and
// the pass over the line depends on nothing but whether code is active at
// its start and after each directive: a module that meets the line again
// evaluates its directives and takes the outcome found for those answers
// instead of scanning the characters.
struct TLineLexis {
    enum TKind : std::uint8_t { kUnknown, kReplayable, kNotReplayable };
    static constexpr std::uint32_t kNone = ~std::uint32_t{0};
    TKind Kind = kUnknown;
    // The parts of a line live in flat arrays of its text (TTextLexis), so
    // that a module taking the line's pass reads a few neighbouring entries
    // rather than a heap block per part.
    std::uint8_t DirectiveCount = 0;
    std::uint8_t OutcomeCount = 0;
    // A comment that closes a later line is the line's last; Span is that
    // line's distance (0: every comment closes on the line).
    std::uint32_t Span = 0;
    // The directives' texts in order, each read once (see ReadDirective).
    std::uint32_t FirstDirective = 0;
    std::uint32_t FirstOutcome = kNone;  // the outcomes are chained through Next
    struct TDirective {
        std::string_view Text;
        TDirectiveHandler::TDirectiveText Read;
    };
    struct TComment {
        std::string_view Text;
        enum TWhere : std::uint8_t { kCopy, kInText, kShared } Where = kCopy;  // kShared: in the run's store
    };
    // A line the comment runs over, and the one it closes on as the scan
    // resumes there: its text is a part of the loaded line.
    struct TSpanLine {
        std::string_view Text;
        TCodeLineStatus Status = stBlank;
        int CommentChars = 0;
    };
    struct TOutcome {
        // Bit 0: active at the line's start; bit n + 1: active after the n-th directive.
        std::uint32_t Key = 0;
        TCodeLineStatus Status = stBlank;
        bool Own = false;
        int CommentChars = 0;
        // The processed text: a part of the loaded line or blanks, which
        // the modules point at, or (Own) a text every module copies.
        std::string_view Text;
        std::uint32_t FirstComment = 0;
        std::uint32_t CommentCount = 0;
        std::uint32_t FirstSpanned = 0;  // the Span lines after this one
        std::uint32_t Next = kNone;      // the line's next outcome
    };
    static constexpr std::size_t kMaxOutcomes = 8;
    static constexpr std::size_t kMaxDirectives = 30;
};

// The lexis of the lines of one cached text, for the run's settings of the
// pass (Signature): a module with others scans as before. A line's parts are
// ranges of the flat arrays, appended in the order the lines are met.
struct TTextLexis {
    std::string Signature;
    std::vector<TLineLexis> Lines;
    std::vector<TLineLexis::TDirective> Directives;
    std::vector<TLineLexis::TOutcome> Outcomes;
    std::vector<TLineLexis::TComment> Comments;
    std::vector<TLineLexis::TSpanLine> Spanned;
    std::deque<std::string> Own;  // texts not found in the loaded text; a deque: they never move
};

// The texts of comments that span lines of cached include files, each held
// once: every module whose pass meets such a comment points at the one text.
// Modules keep the store as long as their comments.
class TSharedCommentTexts {
public:
    std::string_view Intern(std::string Text);
    // Whether View is a text of the store.
    bool Holds(std::string_view View) const {
        const auto it = FIndex.find(View);
        return it != FIndex.end() && it->data() == View.data();
    }

private:
    std::unordered_set<std::string_view> FIndex;
    std::deque<std::string> FTexts;  // a deque: its strings never move
};

class TIncludeFileCache {
public:
    static constexpr int kSlots = 10;

    // Whether a slot holds Path. Paths are those of the files found, their
    // names spelled as on disk, and compare exactly: a.inc and A.INC are two
    // files on a file system that tells letter case apart.
    bool IsCached(const std::string& Path) const;
    // The shared text of Path; empty when not cached.
    TSharedText GetText(const std::string& Path) const;
    // Stores Text in the first free slot, unless Path is cached already; with
    // all slots taken nothing is stored.
    void AddText(const std::string& Path, TSharedText Text);

    // A file past the slots is read again at each inclusion, but its text is
    // held once: HeldAlike gives the text held for Path when Fresh reads the
    // same (nil when none is held, or the file now reads otherwise), and
    // HoldReread holds Text as Path's from then on. Every module including
    // the file then points into one text, and its line passes, lexis and
    // comments are shared as those of a slot's text are.
    TSharedText HeldAlike(const std::string& Path, const TLoadedText& Fresh) const;
    void HoldReread(const std::string& Path, TSharedText Text);

    // The cached lines of Path and their encoding; nullptr when not cached.
    // The list stays the cache's.
    const TStringList* GetList(const std::string& Path, TEncoding& Encoding) const;
    // Stores a copy of SL's lines and its encoding (as AddText).
    void AddToCache(const std::string& Path, const TStringList& SL);

    // FileExists(Path), as the folder was when first asked about: each
    // folder is listed once and answers from its listing; a path the
    // listings cannot answer (a relative one, one with "..") goes to the
    // file system once and its answer is kept. A unit missing from every
    // folder (one of the compiler's own, mostly) then costs no call to the
    // file system, and nothing is kept for each path it was looked for at.
    bool SourceFileExists(const std::string& Path) { return !SourceFileSpelling(Path).empty(); }
    // The name of the file at Path as spelled on disk; empty when none.
    std::string SourceFileSpelling(const std::string& Path);
    // Whether SourceFileExists(CombinePath(Dir, Name)) is false for certain,
    // told without that path: Dir is a listed folder with no file of that
    // name in any letter case. False when unsure. Name is a plain file name
    // (no folder, drive, "." or ".."), FoldedName its key
    // (TListedFolders::FoldedName). A unit that no search folder holds is
    // then looked for in a hundred folders at the cost of a hundred hash
    // lookups, not of a path built and looked up in each. The empty Dir (of
    // a module with no path) is the current folder, which a run does not
    // change.
    bool FolderLacks(const std::string& Dir, const std::string& FoldedName);

    // Line passes recorded for the stretch of a cached text that starts at
    // FileLine, at most kPassesPerStretch of them. A stretch whose modules
    // each reach it in a state of their own records only its first
    // kTrialPasses: a pass nobody takes again costs time and memory only.
    // Every reuse makes room for kPassesPerReuse more.
    static constexpr int kPassesPerStretch = 16;
    static constexpr int kTrialPasses = 4;
    static constexpr int kPassesPerReuse = 4;
    const std::vector<TSharedIncludePass>* Passes(const TLoadedText* Text, int FileLine) const;
    // Whether a pass over that stretch is worth recording.
    bool WantsPass(const TLoadedText* Text, int FileLine) const;
    // Whether Text is a slot's or a held text: only those are met again.
    bool HoldsText(const TLoadedText* Text) const;
    void AddPass(TSharedIncludePass Pass);
    // An outcome of the line pass over a stretch of a held text (a pass
    // without its states: Start is nil), the same in every per-line fact as
    // Outcome: a pass recorded for the stretch or an outcome kept earlier.
    // Modules that reach a stretch each in a state of its own mostly leave
    // its lines alike, and then hold one copy of them between them. Outcome
    // is kept when none is the same, up to kPassesPerStretch a stretch; nil
    // when none is the same and it is not kept.
    TSharedIncludePass SameOutcome(TSharedIncludePass Outcome);
    int OutcomesShared() const { return FOutcomesShared; }
    // How many passes were recorded and how many times one was taken again.
    int PassesRecorded() const { return FPassesRecorded; }
    int PassesReused() const { return FPassesReused; }
    void CountReuse(const TLoadedText* Text, int FileLine);
    const std::shared_ptr<TSharedCommentTexts>& SharedComments() const { return FSharedComments; }
    // The lexis of a held text's lines for the pass's settings Signature;
    // nullptr for a text no slot holds or one found for other settings.
    TTextLexis* Lexis(const TLoadedText* Text, std::size_t Lines, const std::string& Signature);
    // How many times a line's pass was taken from its lexis.
    int LexisLinesTaken() const { return FLexisLinesTaken; }
    void CountLexisLine() { ++FLexisLinesTaken; }

private:
    int SlotOf(const std::string& Path) const;

    std::array<TSharedText, kSlots> FTexts;
    // A slot's lines as a list, made when first asked for.
    mutable std::array<std::unique_ptr<TStringList>, kSlots> FLists;
    std::array<std::string, kSlots> FPaths;  // empty = free slot
    // The texts of files past the slots, by path, and every text held (the
    // slots' too): one a file's distinct reading, kept for the run.
    std::unordered_map<std::string, TSharedText> FRereads;
    std::vector<TSharedText> FFormerRereads;
    std::unordered_set<const TLoadedText*> FHeld;
    std::unordered_map<std::string, std::string> FSpellings;
    TListedFolders FFolders;
    // A search folder as given -> its listing; nullptr: asked the long way.
    std::unordered_map<std::string, const TListedFolders::TFolder*> FSearchFolders;
    struct TStretchPasses {
        std::vector<TSharedIncludePass> Passes;
        int Reused = 0;
    };
    std::map<std::pair<const TLoadedText*, int>, TStretchPasses> FPasses;
    std::map<std::pair<const TLoadedText*, int>, std::vector<TSharedIncludePass>> FOutcomes;
    int FOutcomesShared = 0;
    std::shared_ptr<TSharedCommentTexts> FSharedComments = std::make_shared<TSharedCommentTexts>();
    std::map<const TLoadedText*, std::unique_ptr<TTextLexis>> FLexis;
    int FPassesRecorded = 0;
    int FPassesReused = 0;
    int FLexisLinesTaken = 0;
};

}  // namespace orl
