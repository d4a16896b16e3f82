#pragma once
// The lines of one source module, include files expanded in place. After all
// lines are added, ConcludeAdding runs one pass over them that removes the
// comments (keeping their texts), hands every compiler directive to the
// directive handler and blanks the code that conditional compilation
// excludes, gives every line a status, reads report-suppression markers,
// replaces `string` by ShortString under {$H-} and cuts the text after the
// final `end.`. The processed text is what the parser tokenizes.
//
// Lines are held as views. A line taken from a loaded file's text (shared by
// every module that includes the file) points into that text, which the
// lines keep alive; a line gets a text of its own only where the pass must
// change it, and a line that conditional compilation wholly excludes points
// at a shared run of blanks.

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/StringList.h"
#include "source/PCodDir.h"
#include "source/PReportGlobals.h"
#include "source/Virelan.DelphiUtils.h"

namespace orl {

class TDirectiveHandler;
class TIncludeFileCache;
class TSharedCommentTexts;
class TSourceRun;
struct TLoadedText;
struct TIncludePass;
struct TTextLexis;

enum TCodeLineStatus : std::uint8_t {
    stBlank,               // only blanks (also a directive-only line)
    stPartInvalid,         // partly excluded by conditional compilation
    stInvalid,             // wholly excluded
    stCode,
    stCodeSuppressed,      // code with a marker that suppresses every report
    stPartCodeSuppressed,  // code with a marker that names reports
    stCommentAsterisk,     // wholly (part of) a (* *) comment
    stCommentCurly,        // wholly (part of) a { } comment
    stCommentSlash,        // wholly a // comment
    stPartCommentAsterisk, // code and a (* *) comment
    stPartCommentCurly,
    stPartCommentSlash,
};
using TCodeLineStatusArray = std::vector<TCodeLineStatus>;
using TScopedEnumsArray = std::vector<bool>;

// Report kind and section of a suppression marker; section 0 stands for
// every section of the report.
struct TSuppressedReportInfo {
    TZelReport Report = prNone;
    TZelReportSection Section = 0;
    bool operator==(const TSuppressedReportInfo&) const = default;
};
struct TSuppressedLineInfo {
    int LineIndex = 0;
    std::vector<TSuppressedReportInfo> ReportInfoArray;
};
using TSuppressedLineInfoArray = std::vector<TSuppressedLineInfo>;

// A comment's text (delimiters removed, the lines of a long comment joined
// with CR LF) and the line where it starts.
struct TCodeComment {
    int Line = 0;
    // Held by the lines, or by a recorded include pass they keep: modules
    // that take the same pass share its comments' texts.
    std::string_view Text;
};

// What the line pass needs of the module that owns the lines.
class ICodeLinesModule {
public:
    virtual ~ICodeLinesModule() = default;
    virtual std::string Name() const = 0;
    virtual int ModuleIndex() const = 0;
    // Path of the file that holds an expanded line, for messages.
    virtual std::string GetLoc2Path(int Line) const = 0;
    // Path of the module's main file.
    virtual std::string MainFilePath() const = 0;
    // A resource directive named the module's form file (Extension in lower case).
    virtual void SetFormFile(const std::string& Extension, const std::string& Path) = 0;
    // A resource or link directive named another file.
    virtual void AddExtraPath(const std::string& Path) = 0;
};

// The run's settings the pass reads: taken from the run the lines are made
// for (from the directive handler's target without one); the module may
// change them before ConcludeAdding.
struct TCodeLinesSettings {
    TCompilerVersion Compiler = kDefaultCompiler;
    bool BreakOnMissingInc = false;
    bool SuppressedLines = false;
    std::string SuppressedLineMarker;
    // Where the outcome of the pass over an include file's lines is kept for
    // later modules; nil: every module scans every line.
    TIncludeFileCache* Includes = nullptr;
};

// Strings that never move once added; nothing is allocated before the
// first (an empty deque holds a block of its own, and a program may name
// thousands of units whose files are missing, each with its lines).
class TStableStrings {
public:
    template <class... TArgs>
    std::string& emplace_back(TArgs&&... Args) {
        if (!FStore) FStore = std::make_unique<std::deque<std::string>>();
        return FStore->emplace_back(std::forward<TArgs>(Args)...);
    }
    void Release() { FStore.reset(); }

private:
    std::unique_ptr<std::deque<std::string>> FStore;
};

class TCodeLines {
public:
    // Module and handler are not owned; the handler may be nil for lines that
    // get no pass (form files).
    TCodeLines(ICodeLinesModule* ASrcModule, TDirectiveHandler* ADirHandler);
    // The same with the settings of the run the module belongs to.
    TCodeLines(ICodeLinesModule* ASrcModule, TDirectiveHandler* ADirHandler, const TSourceRun& Run);

    TCodeLinesSettings& Settings() { return Pass().FSettings; }

    ~TCodeLines();

    TCodeLines(const TCodeLines&) = delete;
    TCodeLines& operator=(const TCodeLines&) = delete;

    void AddLine(std::string S, int FileIndex, int LineIndex, int Indent);
    // Adds a line that points into a text the lines keep (see KeepText).
    // Chars is the line's count of characters when known (see Utf8CharCount).
    void AddSharedLine(std::string_view S, int FileIndex, int LineIndex, int Indent, int Chars = -1);
    // Adds the lines [First, First + N) of Text, whose facts are known, each
    // as a shared line of file FileIndex: the arrays grow once for all of them.
    void AddSharedLines(const TLoadedText& Text, int First, int N, int FileIndex);
    // Makes room for More lines beyond those the arrays have room for: a
    // file about to be added, whose lines come on top of the rest of the
    // file that includes it.
    void ReserveLines(int More);
    // The per-line arrays of the pass have this many entries beyond the lines.
    static constexpr std::size_t kSpareLines = 5;
    // Keeps Text alive as long as the lines: shared lines point into it.
    void KeepText(std::shared_ptr<const void> Text);
    // The same for a loaded file's text, whose line facts ReleaseParseData
    // drops.
    void KeepLoadedText(std::shared_ptr<const TLoadedText> Text);
    // The Count lines from First on are the lines of Text from its line
    // FileLine on, each added as one line (the first as a shared one): the
    // pass may take their outcome from an earlier module.
    void AddIncludeRun(int First, int Count, std::shared_ptr<const TLoadedText> Text, int FileLine);
    // The pass over all lines. Raises EOwnHandledError with a finished
    // message naming the file and its line.
    void ConcludeAdding();
    void FixLineInfo(int FileIndex);

    int Count() const { return static_cast<int>(Pass().FLines.size()) + FLinesElsewhere; }
    // How many of the lines are read from a line pass that other modules
    // share (see ReleaseParseData): none until the pass is over.
    int SharedLineCount() const { return FSharedLineCount; }
    TEncoding Encoding() const { return FEncoding; }
    void SetEncoding(TEncoding Value) { FEncoding = Value; }
    // The status of each line, and of a few spare entries after the last:
    // StatusCount of them; Index from 0 to StatusCount() - 1.
    int StatusCount() const { return static_cast<int>(FStatus.size()) + FSharedLineCount; }
    // The same as one array, a copy: for tests and dumps.
    TCodeLineStatusArray StatusArray() const {
        TCodeLineStatusArray all(static_cast<std::size_t>(StatusCount()));
        for (int i = 0; i < StatusCount(); ++i) all[static_cast<std::size_t>(i)] = Status(i);
        return all;
    }
    TCodeLineStatus Status(int Index) const;

    int GetFileIndex(int Index) const;
    int GetLineIndex(int Index) const;
    int GetIndent(int Index) const;
    // The first line that came from that file and line; -1 when none.
    int IndexOf(int FileIndex, int LineIndex) const;
    // From line From on, the first line of that file whose line index is
    // LineIndex or more: Stop is set to it (left as it is when there is
    // none), and it is returned when its line index is LineIndex, else -1.
    int FindFrom(int From, int FileIndex, int LineIndex, int& Stop) const;
    // The processed text of a line; empty out of range and once the parse
    // data is released (LineSize stays).
    std::string GetSourceLine(int Index) const { return std::string(LineView(Index)); }
    std::string_view LineView(int Index) const {
        return Index >= 0 && Index < Count() && !FTextsReleased ? Line(Index) : std::string_view();
    }
    // The length in bytes of a line's processed text; 0 out of range.
    int LineSize(int Index) const;
    // The text of the first comment that starts on the line.
    std::string GetComment(int Index) const { return std::string(CommentView(Index)); }
    // The same text, valid while the lines hold their comments.
    std::string_view CommentView(int Index) const;
    // All comments in the order of their lines.
    std::vector<TCodeComment> Comments() const;
    // Once the comments are written where they are read (the export): their
    // texts go, and the lines have no comments any more.
    void ReleaseComments();

    // Counts over lines Start..Stop inclusive; 0 when Stop < Start.
    // GetChars and GetNumCommentChars count nothing once the parse data is
    // released: TotalChars and TotalCommentChars stay.
    int GetNumCommentLines(int Start, int Stop) const;
    int GetLOC(int Start, int Stop) const;
    int GetChars(int Start, int Stop) const;
    int GetNumCommentChars(int Start, int Stop) const;
    // GetChars and GetNumCommentChars over all lines.
    int TotalChars() const;
    int TotalCommentChars() const;

    // Once the module is parsed: lets go of what only the line pass and the
    // parser read: indents, per-line character counts, scoped-enumeration
    // flags, the include runs, the line facts of every loaded text and the
    // processed texts themselves (the listings read the files' texts the run
    // keeps; their lengths stay). Statuses, file and line indexes (as runs), comments and
    // suppression markers stay; the comments of a stretch whose pass was
    // taken from an earlier module are read from that pass, which every
    // module that took it shares, instead of a copy each. Adding lines or a
    // pass afterwards is not allowed.
    void ReleaseParseData();
    // The same, but for the line facts of the loaded texts, which modules
    // still to be loaded read: for a module parsed while others are not yet.
    void ReleaseOwnParseData();

    // For a line that holds conditional directives: whether code is active
    // where the line starts and after each of its directives in turn (bit n
    // for the n-th, at most 32). False when the pass noted none there. Kept
    // only for the lines not wholly excluded that have an excluded part,
    // which a listing shades directive by directive.
    bool DirectiveActivity(int Index, bool& StartActive, std::uint32_t& After, int& Count) const;

    bool IsBlankLine(int Index) const;
    bool IsBlankOrCommentLine(int Index) const;
    bool IsCommentLine(int Index) const;
    bool IsCommentOrPartCommentLine(int Index) const;
    bool IsPartCommentLine(int Index) const;
    bool IsTotallySuppressedLine(int LineIndex) const;
    bool ReportSectionIsSuppressed(int LineIndex, TZelReport Report, TZelReportSection Section) const;
    bool ScopedEnums(int LineIndex) const;
    const TSuppressedLineInfoArray& SuppressedLineInfoArray() const { return FSuppressedLineInfoArray; }

    // Appends the lines of a text (file index 0, line index = position,
    // indent 0); no pass runs.
    void LoadFromStream(std::istream& St);
    void LoadFromText(std::string_view Text);
    // The processed lines in Encoding, each followed by CR LF, no byte-order mark.
    void SaveToStream(std::ostream& St) const;
    std::string SaveToString() const;
    // The processed lines as the tokenizer reads them: SaveToString, except
    // that a line conditional compilation wholly excludes is left empty
    // (it holds no token, and its blanks would only take memory).
    std::string ParserText() const;

private:
    struct ScanState;
    struct TIncludeRun {
        int First = 0;
        int Count = 0;
        std::shared_ptr<const TLoadedText> Text;
        int FileLine = 0;
    };
    struct TPassRecording;

    // A line's text: its own string, or a view into a kept text or the blanks.
    struct TLineRef {
        union {
            const char* Text;
            std::string* Own;
        };
        std::uint32_t Size = 0;
        bool Owned = false;
    };
    std::string_view Line(int i) const {
        if (FLinesElsewhere != 0) return SharedOrOwnLine(i);
        const TLineRef& r = Pass().FLines[static_cast<std::size_t>(i)];
        return r.Owned ? std::string_view(*r.Own) : std::string_view(r.Text, r.Size);
    }
    void SetView(int i, std::string_view S);
    // The line's own text, made from its view when it has none yet.
    std::string& Mut(int i);
    // The line keeps only its part [From, From + N).
    void KeepPart(int i, std::size_t From, std::size_t N);
    // Blanks the line's characters [From, To).
    void Blank(int i, std::size_t From, std::size_t To);
    // Lines left blank by the pass point at the shared blanks; their own texts go.
    void ReleaseBlankLines();

    // The pass over all lines, one lexical state at a time: excluded code
    // and active code in runs of their own, then the character that has a
    // rule of its own.
    void ScanLines();
    // Excluded code from Pos up to the next character that acts there too,
    // blanked; false when there is none at Pos.
    bool SkipExcludedRun(int i, int& pos);
    // Active code from Pos up to the next character with a rule of its own;
    // marks the line as code where a character makes it so.
    void SkipActiveRun(const ScanState& st, int i, int& pos, bool stringRule);
    // A comment or directive opened at Pos by "{" (Brace) or "(*".
    void ScanCommentOrDirective(ScanState& st, int i, int pos, bool brace, int& resumeLine, int& resumePos);
    // At the first line of an include run: takes a recorded pass that fits
    // the state, or starts recording one (Rec). True when taken.
    bool TakeIncludePass(ScanState& st, const TIncludeRun& Run, std::unique_ptr<TPassRecording>& Rec);
    void FinishIncludePass(const ScanState& st, TPassRecording& Rec);
    void ProcessString(ScanState& st, int i, int& pos);
    void ProcessLineComment(ScanState& st, int i, int pos);
    // Comments and directives return the line and position where the scan resumes.
    void ProcessComment(ScanState& st, int start, int pos, bool brace, int& resumeLine, int& resumePos);
    void ProcessDirective(ScanState& st, int start, int pos, bool brace, int& resumeLine, int& resumePos);
    // What a directive whose text is known does: the handler's answer sets
    // whether code is active, and a resource or link directive names a file.
    // Read is the text read already, when it was.
    void EvaluateDirective(ScanState& st, int start, int endLine, std::string_view text,
                           const TDirectiveHandler::TDirectiveText* Read = nullptr);
    // A line of a cached text met at its start (see TLineLexis): the pass over
    // it taken from the outcome found for the same answers of its directives
    // or a scan of its characters that finds its lexis or the outcome.
    struct TLexLine;
    // Returns the line the scan resumes at, -1 when the line is scanned.
    int ReplayLine(ScanState& st, int i, const TIncludeRun& Run, TTextLexis& Lexis);
    // The scan has left the line whose lexis or outcome it was finding.
    void FinishLexLine(const ScanState& st, int i, int pos);
    // Notes the activity before and after a directive that starts on Line.
    void NoteDirective(int Line, bool Before, bool After);
    // Drops the notes of lines the listing needs none for.
    void DropPlainDirectiveNotes();
    // FirstView is the text after the opener on the start line: a view into
    // the shared text where the line had no text of its own, else FirstPart.
    bool FindCommentEnd(int start, int pos, int openerLen, bool brace, std::string& firstPart, std::string_view& firstView,
                        std::vector<std::string>& middle, std::string& lastPart, int& endLine,
                        int& resumePos);
    TCodeLineStatus ParseSuppressionMarker(std::string_view Text, int LineIndex);
    void ResolvePendingString(ScanState& st, int i, int& pos);
    bool TryFinalEnd(int i, int pos);
    void MarkCode(int i);
    std::string PathOfLine(int Line) const;
    std::string RowText(int Line) const;
    [[noreturn]] void RaiseUnclosed(int Line) const;
    bool InRange(int Index) const { return Index >= 0 && Index < StatusCount(); }
    template <class Pred>
    int CountStatus(int Start, int Stop, Pred pred) const;

    // What only adding the lines, their pass and the parser read: made on
    // first use and dropped with the module's own parse data, so that a
    // parsed module keeps none of it (a run may hold thousands of modules).
    struct TPassState {
        TPassState();
        ~TPassState();
        TCodeLinesSettings FSettings;
        std::vector<int> FFileIndex;
        std::vector<int> FLineIndex;
        std::vector<int> FIndent;
        std::vector<int> FNumCommentChars;
        std::vector<int> FNumRawChars;
        TScopedEnumsArray FScopedEnums;
        std::vector<TLineRef> FLines;
        TStableStrings FOwnedStore;
        std::vector<std::shared_ptr<const void>> FTexts;
        std::vector<TIncludeRun> FIncludeRuns;
        std::vector<std::shared_ptr<const TLoadedText>> FSharedCommentSources;  // the cached texts the pass met
        std::unique_ptr<TLexLine> FLex;
        bool FScopedEnumsOn = false;
        // A directive of the scanned include run named a file for the module:
        // the run's outcome is not the same for every module.
        bool FPassSpoiled = false;
    };
    std::unique_ptr<TPassState> FPass;
    // Kept until ReleaseParseData: modules still to be loaded read their line facts.
    std::vector<std::shared_ptr<const TLoadedText>> FLoadedTexts;
    // Once dropped, the pass state reads as an empty one.
    static const TPassState& NoPassState();
    TPassState& Pass() {
        if (!FPass) FPass = std::make_unique<TPassState>();
        return *FPass;
    }
    const TPassState& Pass() const { return FPass ? *FPass : NoPassState(); }
    std::vector<TCodeComment> FComments;
    TStableStrings FCommentTexts;  // the texts of comments found by this pass
    void AddComment(int Line, std::string Text) { FComments.push_back({Line, FCommentTexts.emplace_back(std::move(Text))}); }
    // A comment whose text stands unchanged in an include file's cached
    // text, which every module that includes the file shares: the comment
    // points into it (and the lines keep it) instead of a copy per module.
    // False when Text is not in such a text.
    bool AddSharedComment(int Line, std::string_view Text);
    // The last N characters of the file's line that line i of an include run
    // was loaded from; empty for a line of no include run.
    std::string_view LoadedSuffix(int i, std::size_t N) const;
    // The include run that holds line i; nullptr for none.
    const TIncludeRun* IncludeRunAt(int i) const;
    // Whether line i is a line of a cached include file's text.
    bool InSharedText(int i) const;
    std::shared_ptr<TSharedCommentTexts> FSharedComments;  // the store comments of several lines point into
    std::vector<std::shared_ptr<const TLoadedText>> FCommentSources;        // the ones comments point into
    ICodeLinesModule* FSrcModule;
    TDirectiveHandler* FDirHandler;
    TEncoding FEncoding = TEncoding::Ansi;
    TCodeLineStatusArray FStatus;
    struct TDirectiveNote {
        int Line;
        bool StartActive;
        std::uint8_t Count;
        std::uint32_t After;
    };
    std::vector<TDirectiveNote> FDirectiveNotes;  // by line
    // Whether the listing needs no note of the line's directives: the line
    // is wholly active or wholly excluded.
    bool PlainDirectiveNote(const TDirectiveNote& N) const;
    TSuppressedLineInfoArray FSuppressedLineInfoArray;
    // Once the parse data is released, the file and line indexes are held as
    // runs of consecutive lines of one file (a module has a few per file it
    // includes) instead of two numbers per line.
    struct TLineRun {
        int First = 0;      // the run's first (expanded) line
        int FileIndex = 0;
        int LineIndex = 0;  // the file's line at First
    };
    std::vector<TLineRun> FLineRuns;
    const TLineRun* RunOf(int Index) const;
    // The stretches whose pass was taken from an earlier module, or recorded
    // by this one, in line order. Once the line pass is over, the per-line
    // arrays, FComments and FDirectiveNotes hold only the other lines' (the
    // arrays FSharedLineCount entries fewer) and a stretch's lines, facts
    // and comments are the pass's: a chain of units each waiting for the
    // interface of the next holds one copy of a shared include's lines, not
    // one each.
    struct TTakenPass {
        int First = 0;
        int Count = 0;
        int SharedUpTo = 0;  // lines of the stretches up to this one's end, once shared
        std::shared_ptr<const TIncludePass> Pass;
        int FileIndex = 0;  // the file the stretch's lines are of, in this module
    };
    std::vector<TTakenPass> FTakenPasses;
    int FSharedLineCount = 0;
    // Where line i is held: in a shared stretch (Taken, K its line there) or
    // among the module's own lines (K their index).
    struct TAt {
        const TTakenPass* Taken = nullptr;
        int K = 0;
    };
    TAt At(int i) const {
        if (FSharedLineCount == 0) return {nullptr, i};
        const TTakenPass* t = TakenPassBefore(i);
        if (t == nullptr) return {nullptr, i};
        if (i < t->First + t->Count) return {t, i - t->First};
        return {nullptr, i - t->SharedUpTo};
    }
    // Once the pass is over: the stretches whose every per-line fact is the
    // pass's leave the module's per-line arrays, and are read from the
    // pass, which every module that took it shares.
    void ShareTakenPasses();
    // Before that: an include run of a held text whose pass was neither
    // taken nor recorded (the module reached it in a state of its own) is
    // taken as a stretch of an outcome the same in every fact, kept by the
    // cache, when there is one.
    void ShareSameOutcomes();
    // Whether every fact the module holds of the stretch's lines is its pass's.
    bool SameAsStretch(const TTakenPass& Taken) const;
    // Lines not in FLines: those of the shared stretches, and all others
    // once their texts are released (then FOwnSizes holds their lengths).
    int FLinesElsewhere = 0;
    bool FTextsReleased = false;
    std::vector<std::uint32_t> FOwnSizes;
    bool FCommentsReleased = false;
    const TTakenPass* TakenPassBefore(int Index) const;
    std::string_view SharedOrOwnLine(int i) const;
    // Whether the stretch's lines and comments are still those of its pass.
    bool SameAsPass(const TTakenPass& Taken) const;
    // Set by ReleaseParseData: the counts the released arrays summed up.
    bool FParseDataReleased = false;
    int FTotalChars = 0;
    int FTotalCommentChars = 0;
};

}  // namespace orl
