#include "source/PCodLine.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <istream>
#include <ostream>
#include <sstream>

#include "foundation/Exceptions.h"
#include "foundation/TextEncoding.h"
#include "foundation/WindowsPath.h"
#include "source/AsciiText.h"
#include "source/PCodDir.h"
#include "source/PFile.h"
#include "source/PIncludeFileCache.h"
#include "source/PReportUtils.h"
#include "source/PSourceRun.h"

namespace orl {
namespace {

// Blanks of the scan: the blank itself and the other control characters
// (a tab-indented empty line is no line of code).
inline bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

inline bool IsIdentChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

std::string_view Trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Character classes of the fast paths of the scan.
constexpr std::uint8_t kIdent = 1;     // letters, digits, '_'
constexpr std::uint8_t kSpecial = 2;   // characters with rules of their own
constexpr std::uint8_t kInactive = 4;  // characters that act in excluded code too
constexpr std::uint8_t kBlankClass = 8;  // IsBlank
constexpr std::uint8_t kEndsWait = 16;   // ) ; = [ ]: end a string type's wait for a length
constexpr std::uint8_t kOrdinary = 32;   // characters with no rule of their own

constexpr std::array<std::uint8_t, 256> MakeScanClasses() {
    std::array<std::uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') t[c] |= kIdent;
        if (c <= ' ') t[c] |= kSpecial | kBlankClass;
    }
    for (char c : {'\'', '(', ')', ';', '=', '[', ']', '{', '/', '.', 's', 'S'})
        t[static_cast<unsigned char>(c)] |= kSpecial;
    for (char c : {'\'', '(', '{', '/'}) t[static_cast<unsigned char>(c)] |= kInactive;
    for (char c : {')', ';', '=', '[', ']'}) t[static_cast<unsigned char>(c)] |= kEndsWait;
    for (int c = 0; c < 256; ++c)
        if (!(t[c] & kSpecial)) t[c] |= kOrdinary;
    return t;
}
constexpr auto kScanClass = MakeScanClasses();

inline std::uint8_t ScanClass(char c) { return kScanClass[static_cast<unsigned char>(c)]; }

// The word "string" (any letter case) at Pos, ending there or before a
// character that is no part of an identifier.
bool IsStringWordAt(std::string_view line, int pos) {
    const auto at = static_cast<std::size_t>(pos);
    return at + 6 <= line.size() && ascii::SameText(line.substr(at, 6), "string") &&
           (at + 6 == line.size() || !IsIdentChar(line[at + 6]));
}

// A cheap first test before the exact ones: SCOPEDENUMS is rare.
bool IsScopedEnumsDirective(std::string_view trimmed) {
    return trimmed.size() >= 11 && (trimmed[0] == 'S' || trimmed[0] == 's') &&
           ascii::SameText(trimmed.substr(0, 11), "SCOPEDENUMS");
}

bool IsPartComment(TCodeLineStatus s) {
    return s == stPartCommentAsterisk || s == stPartCommentCurly || s == stPartCommentSlash;
}

bool IsAnyComment(TCodeLineStatus s) { return s >= stCommentAsterisk && s <= stPartCommentSlash; }

bool IsWholeComment(TCodeLineStatus s) {
    return s == stCommentAsterisk || s == stCommentCurly || s == stCommentSlash;
}

bool IsLOC(TCodeLineStatus s) {
    return s == stCode || s == stCodeSuppressed || s == stPartCodeSuppressed || IsPartComment(s);
}

}  // namespace

struct TCodeLines::ScanState {
    bool Active = true;
    bool MultiLineString = false;
    int PendingLine = -1;  // a `string` word waiting for its fate under {$H-}
    int PendingPos = -1;   // position of its last letter
};

// The pass over an include run being recorded.
struct TCodeLines::TPassRecording {
    std::shared_ptr<TIncludePass> Pass;
    int First = 0;
    int End = 0;  // the line after the run
    std::size_t Comments = 0;    // comments before the run
    std::size_t Suppressed = 0;  // suppression markers before the run
    std::size_t Notes = 0;       // directive notes before the run
};

// The line of a cached text whose scan finds its lexis (First: the
// directives are evaluated as they come) or the outcome for answers known
// already (Dry: the directives are not evaluated again).
struct TCodeLines::TLexLine {
    int Line = -1;  // -1: none
    bool Dry = false;
    bool Spoiled = false;  // the line is not passed on its own after all
    bool Record = true;    // Dry: whether the outcome is kept
    TLineLexis* Lexis = nullptr;
    TTextLexis* Text = nullptr;
    std::string_view Loaded;  // the line as loaded
    const TIncludeRun* Run = nullptr;
    int Span = 0;  // the line a comment that opens on the line closes on; 0: none
    const TLoadedText* Source = nullptr;
    std::uint32_t Key = 0;
    std::size_t Directives = 0;  // met so far
    std::size_t Comments = 0;    // comments before the line
    std::size_t Suppressed = 0;  // suppression markers before the line
    std::vector<std::string> Texts;  // First: the directives' texts
};

TCodeLines::~TCodeLines() = default;

TCodeLines::TCodeLines(ICodeLinesModule* ASrcModule, TDirectiveHandler* ADirHandler)
    : FSrcModule(ASrcModule), FDirHandler(ADirHandler) {
    if (FDirHandler != nullptr) FSettings.Compiler = FDirHandler->Compiler();
}

TCodeLines::TCodeLines(ICodeLinesModule* ASrcModule, TDirectiveHandler* ADirHandler, const TSourceRun& Run)
    : FSrcModule(ASrcModule), FDirHandler(ADirHandler) {
    FSettings.Compiler = Run.Compiler;
    FSettings.BreakOnMissingInc = Run.BreakOnMissingInc;
    FSettings.SuppressedLines = Run.SuppressedLines;
    FSettings.SuppressedLineMarker = Run.SuppressedLineMarker;
    FSettings.Includes = Run.IncludeFiles();
}

void TCodeLines::AddLine(std::string S, int FileIndex, int LineIndex, int Indent) {
    FNumRawChars.push_back(Utf8CharCount(S));
    TLineRef& r = FLines.emplace_back();
    r.Own = &FOwnedStore.emplace_back(std::move(S));
    r.Owned = true;
    FFileIndex.push_back(FileIndex);
    FLineIndex.push_back(LineIndex);
    FIndent.push_back(Indent);
}

void TCodeLines::AddSharedLine(std::string_view S, int FileIndex, int LineIndex, int Indent, int Chars) {
    FNumRawChars.push_back(Chars >= 0 ? Chars : Utf8CharCount(S));
    FLines.emplace_back();
    SetView(Count() - 1, S);
    FFileIndex.push_back(FileIndex);
    FLineIndex.push_back(LineIndex);
    FIndent.push_back(Indent);
}

void TCodeLines::AddSharedLines(const TLoadedText& Text, int First, int N, int FileIndex) {
    if (N <= 0) return;
    const std::size_t at = FLines.size();
    const std::size_t n = static_cast<std::size_t>(N);
    // The widest array is appended to, written once rather than zeroed first.
    const std::string_view* lines = Text.Lines.data() + First;
    for (std::size_t k = 0; k < n; ++k) {
        TLineRef r;
        r.Text = lines[k].data();
        r.Size = static_cast<std::uint32_t>(lines[k].size());
        FLines.push_back(r);
    }
    FFileIndex.resize(at + n, FileIndex);
    FLineIndex.resize(at + n);
    FIndent.resize(at + n);
    FNumRawChars.resize(at + n);
    const TLoadedText::TLineFacts* facts = Text.Facts.data() + First;
    for (std::size_t k = 0; k < n; ++k) {
        FLineIndex[at + k] = First + static_cast<int>(k);
        FIndent[at + k] = facts[k].Indent;
        FNumRawChars[at + k] = facts[k].Chars;
    }
}

void TCodeLines::ReserveLines(int More) {
    const std::size_t cap = FLines.capacity();
    if (More <= 0 || FLines.size() + static_cast<std::size_t>(More) <= cap) return;
    // Room for the whole of a first file; an included one grows the arrays
    // at least twofold, as appends would.
    const std::size_t n = std::max(cap + static_cast<std::size_t>(More), 2 * cap);
    FLines.reserve(n);
    FFileIndex.reserve(n);
    FLineIndex.reserve(n);
    FIndent.reserve(n);
    FNumRawChars.reserve(n + kSpareLines);  // the pass's spare entries fit without a move
}

void TCodeLines::KeepText(std::shared_ptr<const void> Text) {
    if (Text && (FTexts.empty() || FTexts.back() != Text)) FTexts.push_back(std::move(Text));
}

void TCodeLines::KeepLoadedText(std::shared_ptr<const TLoadedText> Text) {
    if (Text && (FLoadedTexts.empty() || FLoadedTexts.back() != Text)) FLoadedTexts.push_back(Text);
    KeepText(std::shared_ptr<const void>(std::move(Text)));
}

void TCodeLines::AddIncludeRun(int First, int Count, std::shared_ptr<const TLoadedText> Text, int FileLine) {
    if (Text && Count > 0 && First >= 0 && First + Count <= this->Count() && FileLine >= 0 &&
        FileLine + Count <= static_cast<int>(Text->Lines.size()) &&
        (FIncludeRuns.empty() || FIncludeRuns.back().First + FIncludeRuns.back().Count <= First))
        FIncludeRuns.push_back({First, Count, std::move(Text), FileLine});
}

namespace {

// Wholly excluded lines point here instead of getting blanks of their own.
constexpr std::size_t kBlankRun = 512;
const std::string& BlankRun() {
    static const std::string blanks(kBlankRun, ' ');
    return blanks;
}

}  // namespace

void TCodeLines::SetView(int i, std::string_view S) {
    TLineRef& r = FLines[static_cast<std::size_t>(i)];
    r.Text = S.data();
    r.Size = static_cast<std::uint32_t>(S.size());
    r.Owned = false;
}

std::string& TCodeLines::Mut(int i) {
    TLineRef& r = FLines[static_cast<std::size_t>(i)];
    if (!r.Owned) {
        r.Own = &FOwnedStore.emplace_back(r.Text, r.Size);
        r.Owned = true;
    }
    return *r.Own;
}

void TCodeLines::KeepPart(int i, std::size_t From, std::size_t N) {
    TLineRef& r = FLines[static_cast<std::size_t>(i)];
    if (r.Owned) {
        r.Own->erase(std::min(From + N, r.Own->size()));
        r.Own->erase(0, From);
    } else {
        SetView(i, Line(i).substr(From, N));
    }
}

void TCodeLines::Blank(int i, std::size_t From, std::size_t To) {
    if (!FLines[static_cast<std::size_t>(i)].Owned) {
        const std::string_view line = Line(i);
        if (From == 0 && To == line.size() && To <= kBlankRun) {
            SetView(i, std::string_view(BlankRun()).substr(0, To));
            return;
        }
        // Indentation before a directive in excluded code is blank already.
        if (line.substr(From, To - From).find_first_not_of(' ') == std::string_view::npos) return;
    }
    std::string& own = Mut(i);
    std::fill(own.begin() + static_cast<std::ptrdiff_t>(From), own.begin() + static_cast<std::ptrdiff_t>(To), ' ');
}

void TCodeLines::ReleaseBlankLines() {
    // Over the array itself: most lines are views, passed in a tight loop.
    TLineRef* lines = FLines.data();
    const std::size_t n = FLines.size();
    for (std::size_t i = 0; i < n; ++i) {
        TLineRef& r = lines[i];
        if (!r.Owned || r.Own->size() > kBlankRun || r.Own->find_first_not_of(' ') != std::string::npos) continue;
        std::string* own = r.Own;
        const std::string_view blanks = std::string_view(BlankRun()).substr(0, own->size());
        r.Text = blanks.data();
        r.Size = static_cast<std::uint32_t>(blanks.size());
        r.Owned = false;
        std::string().swap(*own);
    }
}

void TCodeLines::FixLineInfo(int FileIndex) {
    for (int i = 0; i < Count(); ++i) {
        FFileIndex[i] = FileIndex;
        FLineIndex[i] = i;
    }
}

const TCodeLines::TLineRun* TCodeLines::RunOf(int Index) const {
    if (Index < 0 || Index >= Count()) return nullptr;
    const auto it = std::upper_bound(FLineRuns.begin(), FLineRuns.end(), Index,
                                     [](int line, const TLineRun& r) { return line < r.First; });
    return it == FLineRuns.begin() ? nullptr : &*(it - 1);
}

int TCodeLines::GetFileIndex(int Index) const {
    if (FParseDataReleased) {
        const TLineRun* r = RunOf(Index);
        return r != nullptr ? r->FileIndex : -1;
    }
    return Index >= 0 && Index < static_cast<int>(FFileIndex.size()) ? FFileIndex[Index] : -1;
}

int TCodeLines::GetLineIndex(int Index) const {
    if (FParseDataReleased) {
        const TLineRun* r = RunOf(Index);
        return r != nullptr ? r->LineIndex + (Index - r->First) : -1;
    }
    return Index >= 0 && Index < static_cast<int>(FLineIndex.size()) ? FLineIndex[Index] : -1;
}

int TCodeLines::GetIndent(int Index) const {
    return Index >= 0 && Index < static_cast<int>(FIndent.size()) ? FIndent[Index] : 0;
}

int TCodeLines::FindFrom(int From, int FileIndex, int LineIndex, int& Stop) const {
    const int n = Count();
    if (From < 0) From = 0;
    if (!FParseDataReleased) {
        const int held = std::min(n, static_cast<int>(std::min(FFileIndex.size(), FLineIndex.size())));
        for (int i = From; i < held; ++i) {
            if (FFileIndex[i] != FileIndex) continue;
            if (FLineIndex[i] >= LineIndex) {
                Stop = i;
                return FLineIndex[i] == LineIndex ? i : -1;
            }
        }
        return -1;
    }
    // Within a run the line indexes go up one by one: a run answers at once.
    const TLineRun* r = RunOf(From);
    if (r == nullptr) return -1;
    for (std::size_t k = static_cast<std::size_t>(r - FLineRuns.data()); k < FLineRuns.size(); ++k) {
        const TLineRun& run = FLineRuns[k];
        if (run.FileIndex != FileIndex) continue;
        const int begin = std::max(From, run.First);
        const int end = k + 1 < FLineRuns.size() ? FLineRuns[k + 1].First : n;
        const int first = run.LineIndex + (begin - run.First);
        if (first >= LineIndex) {
            Stop = begin;
            return first == LineIndex ? begin : -1;
        }
        if (LineIndex - first < end - begin) {
            Stop = begin + (LineIndex - first);
            return Stop;
        }
    }
    return -1;
}

int TCodeLines::IndexOf(int FileIndex, int LineIndex) const {
    if (FParseDataReleased) {
        for (std::size_t k = 0; k < FLineRuns.size(); ++k) {
            const TLineRun& r = FLineRuns[k];
            const int n = (k + 1 < FLineRuns.size() ? FLineRuns[k + 1].First : Count()) - r.First;
            if (r.FileIndex == FileIndex && LineIndex >= r.LineIndex && LineIndex - r.LineIndex < n)
                return r.First + (LineIndex - r.LineIndex);
        }
        return -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (FFileIndex[i] == FileIndex && FLineIndex[i] == LineIndex) return i;
    return -1;
}

std::string_view TCodeLines::CommentView(int Index) const {
    if (FCommentsReleased) return {};
    // Comments are recorded in the order of their first lines.
    const std::vector<TCodeComment>* comments = &FComments;
    if (FSharedLineCount != 0)
        if (const TTakenPass* t = TakenPassBefore(Index); t != nullptr && Index < t->First + t->Count) {
            comments = &t->Pass->Comments;
            Index -= t->First;
        }
    auto it = std::lower_bound(comments->begin(), comments->end(), Index,
                               [](const TCodeComment& c, int line) { return c.Line < line; });
    return it != comments->end() && it->Line == Index ? it->Text : std::string_view();
}

std::vector<TCodeComment> TCodeLines::Comments() const {
    if (FCommentsReleased) return {};
    if (FSharedLineCount == 0) return FComments;
    std::vector<TCodeComment> all;
    auto own = FComments.begin();
    for (const TTakenPass& t : FTakenPasses) {
        if (t.Pass == nullptr) continue;
        for (; own != FComments.end() && own->Line < t.First; ++own) all.push_back(*own);
        for (const TCodeComment& c : t.Pass->Comments) all.push_back({c.Line + t.First, c.Text});
    }
    all.insert(all.end(), own, FComments.end());
    return all;
}

void TCodeLines::ReleaseComments() {
    std::vector<TCodeComment>().swap(FComments);
    FCommentTexts.Release();
    std::vector<std::shared_ptr<const TLoadedText>>().swap(FCommentSources);
    FSharedComments.reset();
    FCommentsReleased = true;
}

const TCodeLines::TIncludeRun* TCodeLines::IncludeRunAt(int i) const {
    const auto run = std::upper_bound(FIncludeRuns.begin(), FIncludeRuns.end(), i,
                                      [](int line, const TIncludeRun& r) { return line < r.First; });
    if (run == FIncludeRuns.begin()) return nullptr;
    const TIncludeRun& r = *std::prev(run);
    return i < r.First + r.Count ? &r : nullptr;
}

bool TCodeLines::InSharedText(int i) const {
    const TIncludeRun* r = IncludeRunAt(i);
    return r != nullptr && std::find(FSharedCommentSources.begin(), FSharedCommentSources.end(), r->Text) !=
                               FSharedCommentSources.end();
}

std::string_view TCodeLines::LoadedSuffix(int i, std::size_t N) const {
    const TIncludeRun* r = IncludeRunAt(i);
    if (r == nullptr) return {};
    const std::size_t at = static_cast<std::size_t>(r->FileLine + (i - r->First));
    if (at >= r->Text->Lines.size()) return {};
    const std::string_view loaded = r->Text->Lines[at];
    return loaded.size() >= N ? loaded.substr(loaded.size() - N) : std::string_view();
}

bool TCodeLines::AddSharedComment(int Line, std::string_view Text) {
    if (Text.empty()) return false;
    for (const std::shared_ptr<const TLoadedText>& source : FSharedCommentSources) {
        if (!source->Holds(Text)) continue;
        if (std::find(FCommentSources.begin(), FCommentSources.end(), source) == FCommentSources.end())
            FCommentSources.push_back(source);
        FComments.push_back({Line, Text});
        return true;
    }
    return false;
}

const TCodeLines::TTakenPass* TCodeLines::TakenPassBefore(int Index) const {
    const auto it = std::upper_bound(FTakenPasses.begin(), FTakenPasses.end(), Index,
                                     [](int line, const TTakenPass& t) { return line < t.First; });
    return it == FTakenPasses.begin() ? nullptr : &*(it - 1);
}

int TCodeLines::LineSize(int Index) const {
    if (Index < 0 || Index >= Count()) return 0;
    if (!FTextsReleased) return static_cast<int>(Line(Index).size());
    int own = Index;
    if (const TTakenPass* t = TakenPassBefore(Index)) {
        if (Index < t->First + t->Count) return static_cast<int>(t->Pass->Lines[static_cast<std::size_t>(Index - t->First)].size());
        own = Index - t->SharedUpTo;
    }
    return static_cast<int>(FOwnSizes[static_cast<std::size_t>(own)]);
}

std::string_view TCodeLines::SharedOrOwnLine(int i) const {
    if (FTextsReleased) return {};
    int own = i;
    if (const TTakenPass* t = TakenPassBefore(i)) {
        if (i < t->First + t->Count) return t->Pass->Lines[static_cast<std::size_t>(i - t->First)];
        own = i - t->SharedUpTo;
    }
    const TLineRef& r = FLines[static_cast<std::size_t>(own)];
    return r.Owned ? std::string_view(*r.Own) : std::string_view(r.Text, r.Size);
}

bool TCodeLines::SameAsPass(const TTakenPass& Taken) const {
    const TIncludePass& pass = *Taken.Pass;
    if (Taken.First < 0 || Taken.Count != static_cast<int>(pass.Lines.size()) ||
        Taken.First + Taken.Count > static_cast<int>(FLines.size()))
        return false;
    for (int k = 0; k < Taken.Count; ++k) {
        const TLineRef& r = FLines[static_cast<std::size_t>(Taken.First + k)];
        const std::string_view p = pass.Lines[static_cast<std::size_t>(k)];
        if (r.Owned || r.Text != p.data() || r.Size != p.size()) return false;
    }
    auto it = std::lower_bound(FComments.begin(), FComments.end(), Taken.First,
                               [](const TCodeComment& c, int line) { return c.Line < line; });
    for (const TCodeComment& c : pass.Comments) {
        if (it == FComments.end() || it->Line != c.Line + Taken.First || it->Text != c.Text) return false;
        ++it;
    }
    return it == FComments.end() || it->Line >= Taken.First + Taken.Count;
}

// ---------------------------------------------------------------------------
// The pass

void TCodeLines::ConcludeAdding() {
    const std::size_t size = FLines.size() + kSpareLines;
    FStatus.assign(size, stBlank);
    FNumRawChars.resize(size, 0);  // each line's count was taken as it was added
    FNumCommentChars.assign(size, 0);
    FScopedEnums.assign(size, false);
    ScanLines();
    // Every module is examined before the first is parsed: what only the
    // listing reads goes now, not at the release of the parse data.
    DropPlainDirectiveNotes();
    // The lines stay as long as their module, which adds no more of them:
    // the room the per-line arrays grew into while lines were added goes.
    FLines.shrink_to_fit();
    FFileIndex.shrink_to_fit();
    FLineIndex.shrink_to_fit();
    FIndent.shrink_to_fit();
    FNumRawChars.shrink_to_fit();
    FComments.shrink_to_fit();
}

std::string TCodeLines::PathOfLine(int Line) const {
    return FSrcModule != nullptr ? FSrcModule->GetLoc2Path(Line) : std::string("???");
}

// The row of a line in its own file, 1-based: for a line of an include file
// that is its line in the include file, which the path names.
std::string TCodeLines::RowText(int Line) const {
    const int physical = GetLineIndex(Line);
    return std::to_string((physical >= 0 ? physical : Line) + 1);
}

void TCodeLines::RaiseUnclosed(int Line) const {
    throw EOwnHandledError("Syntax error at row " + RowText(Line) + " in " + PathOfLine(Line));
}

void TCodeLines::MarkCode(int i) {
    TCodeLineStatus& s = FStatus[i];
    switch (s) {
        case stCommentAsterisk: s = stPartCommentAsterisk; break;
        case stCommentCurly: s = stPartCommentCurly; break;
        case stCommentSlash: s = stPartCommentSlash; break;
        case stPartCommentAsterisk: case stPartCommentCurly: case stPartCommentSlash: break;
        default: s = stCode; break;
    }
}

void TCodeLines::NoteDirective(int Line, bool Before, bool After) {
    if (FLex && FLex->Dry && FLex->Line == Line) return;  // noted by the walk over the line's directives
    if (FDirectiveNotes.empty() || FDirectiveNotes.back().Line != Line)
        FDirectiveNotes.push_back({Line, Before, 0, 0});
    TDirectiveNote& note = FDirectiveNotes.back();
    if (note.Count >= 32) return;
    if (After) note.After |= std::uint32_t{1} << note.Count;
    ++note.Count;
}

inline bool TCodeLines::PlainDirectiveNote(const TDirectiveNote& N) const {
    const std::uint32_t all = N.Count >= 32 ? ~std::uint32_t{0} : (std::uint32_t{1} << N.Count) - 1;
    const bool partExcluded = !N.StartActive || (N.After & all) != all;
    return !partExcluded || N.Line < 0 || N.Line >= static_cast<int>(FStatus.size()) || FStatus[N.Line] == stInvalid;
}

void TCodeLines::DropPlainDirectiveNotes() {
    // Kept only where a part of a line that is not wholly excluded is: a
    // line without a note is listed as wholly active or wholly excluded.
    std::erase_if(FDirectiveNotes, [this](const TDirectiveNote& N) { return PlainDirectiveNote(N); });
    FDirectiveNotes.shrink_to_fit();
}

bool TCodeLines::DirectiveActivity(int Index, bool& StartActive, std::uint32_t& After, int& Count) const {
    const auto found = std::lower_bound(FDirectiveNotes.begin(), FDirectiveNotes.end(), Index,
                                        [](const TDirectiveNote& N, int Line) { return N.Line < Line; });
    if (found == FDirectiveNotes.end() || found->Line != Index) return false;
    StartActive = found->StartActive;
    After = found->After;
    Count = found->Count;
    return true;
}

void TCodeLines::ScanLines() {
    ScanState st;
    FDirectiveNotes.clear();
    FScopedEnumsOn = false;
    if (FDirHandler != nullptr) FDirHandler->Initialize(false);

    const bool slashComments = FSettings.Compiler > TCompilerVersion::D1;
    const bool stringRule = FSettings.Compiler >= TCompilerVersion::D2;

    // Include runs: the pass over one may be taken from an earlier module.
    const bool reuse = FSettings.Includes != nullptr && FDirHandler != nullptr && !FIncludeRuns.empty();
    FSharedCommentSources.clear();
    if (FSettings.Includes != nullptr)
        for (const TIncludeRun& run : FIncludeRuns)
            if (std::find(FSharedCommentSources.begin(), FSharedCommentSources.end(), run.Text) ==
                    FSharedCommentSources.end() &&
                FSettings.Includes->HoldsText(run.Text.get()))
                FSharedCommentSources.push_back(run.Text);
    std::size_t nextRun = 0;
    std::unique_ptr<TPassRecording> rec;
    // Lines of cached texts whose pass may be taken from their lexis.
    FLex.reset();
    std::vector<TTextLexis*> runLexis;
    if (FSettings.Includes != nullptr && FDirHandler != nullptr) {
        std::string signature(1, static_cast<char>('0' + static_cast<int>(FSettings.Compiler)));
        signature += FSettings.SuppressedLines ? 'M' : 'm';
        signature += FSettings.SuppressedLineMarker;
        for (const TIncludeRun& run : FIncludeRuns)
            runLexis.push_back(FSettings.Includes->Lexis(run.Text.get(), run.Text->Lines.size(), signature));
    }
    std::size_t lexRun = 0;
    struct TraceGuard {
        TDirectiveHandler* Handler;
        ~TraceGuard() {
            if (Handler == nullptr) return;
            Handler->SetDeclaredTrace(nullptr);
            Handler->SetReportTrace(nullptr);
        }
    } traceGuard{reuse ? FDirHandler : nullptr};

    int i = 0, pos = 0;
    while (i < Count()) {
        // The scan leaves a line at the start of another.
        if (pos == 0 && FLex && FLex->Line >= 0 && i != FLex->Line) FinishLexLine(st, i, pos);
        if (reuse && pos == 0) {
            if (rec && i >= rec->End) {
                // Left through the end of its last line: the outcome is complete.
                FinishIncludePass(st, *rec);
                rec.reset();
                FDirHandler->SetDeclaredTrace(nullptr);
                FDirHandler->SetReportTrace(nullptr);
            }
            while (nextRun < FIncludeRuns.size() && FIncludeRuns[nextRun].First < i) ++nextRun;
            if (!rec && nextRun < FIncludeRuns.size() && FIncludeRuns[nextRun].First == i) {
                const TIncludeRun& run = FIncludeRuns[nextRun++];
                if (TakeIncludePass(st, run, rec)) {
                    i = run.First + run.Count;
                    continue;
                }
            }
        }
        if (pos == 0 && !runLexis.empty() && !st.MultiLineString && st.PendingLine < 0 && (!FLex || FLex->Line < 0)) {
            while (lexRun < FIncludeRuns.size() && FIncludeRuns[lexRun].First + FIncludeRuns[lexRun].Count <= i) ++lexRun;
            if (lexRun < FIncludeRuns.size() && FIncludeRuns[lexRun].First <= i && runLexis[lexRun] != nullptr) {
                // The run's lines one after the other while their passes are taken.
                const TIncludeRun& run = FIncludeRuns[lexRun];
                const int runEnd = run.First + run.Count;
                bool taken = false;
                for (int next; i < runEnd && (next = ReplayLine(st, i, run, *runLexis[lexRun])) > i; taken = true) {
                    // The flags start off: only lines that turn them on are set.
                    if (FScopedEnumsOn)
                        for (int k = i; k < next; ++k) FScopedEnums[k] = true;
                    i = next;
                }
                if (taken) continue;
            }
        }
        const std::string_view line = Line(i);
        if (pos >= static_cast<int>(line.size())) {
            FScopedEnums[i] = FScopedEnumsOn;
            ++i;
            pos = 0;
            continue;
        }
        const int len = static_cast<int>(line.size());
        if (!st.MultiLineString) {
            // Fast paths: runs of characters without rules of their own.
            if (!st.Active) {
                int end = pos;
                while (end < len && !(ScanClass(line[end]) & kInactive)) ++end;
                if (end > pos) {
                    Blank(i, static_cast<std::size_t>(pos), static_cast<std::size_t>(end));
                    FStatus[i] = (FStatus[i] == stBlank || FStatus[i] == stInvalid) ? stInvalid : stPartInvalid;
                    pos = end;
                    continue;
                }
            } else {
                // Active code: ordinary characters mark the line as code;
                // blanks, letters s and S other than the start of the word
                // "string", and ) ; = [ ] while no string type waits for its
                // length, do nothing.
                std::uint8_t seen = 0;  // the classes of the characters passed
                while (pos < len) {
                    // A run of ordinary characters and blanks in a loop of its own.
                    // Over a pointer, which is all the loop keeps in step.
                    std::uint8_t cls = 0;
                    const char* const from = line.data();
                    const char* const end = from + len;
                    const char* q = from + pos;
                    for (; q != end; ++q) {
                        cls = ScanClass(*q);
                        if (!(cls & (kOrdinary | kBlankClass))) break;
                        seen |= cls;
                    }
                    pos = static_cast<int>(q - from);
                    if (pos >= len) break;
                    const char ch = line[pos];
                    if (cls & kEndsWait) {
                        if (st.PendingLine >= 0) break;
                    } else if (ch == 's' || ch == 'S') {
                        if (stringRule && (pos == 0 || !IsIdentChar(line[pos - 1])) && IsStringWordAt(line, pos))
                            break;
                    } else {
                        break;
                    }
                    ++pos;
                }
                if (seen & kOrdinary) MarkCode(i);
                if (pos >= len) continue;
            }
        }
        const char c = line[pos];
        const char next = pos + 1 < static_cast<int>(line.size()) ? line[pos + 1] : '\0';
        const bool mls = st.MultiLineString;
        if (c == '\'') {
            ProcessString(st, i, pos);
        } else if (IsBlank(c)) {
            // nothing
        } else if (c == '(' && next == '*' && !mls) {
            const bool directive = pos + 2 < static_cast<int>(line.size()) && line[pos + 2] == '$';
            int ri, rp;
            if (directive) {
                const bool before = st.Active;
                ProcessDirective(st, i, pos, false, ri, rp);
                NoteDirective(i, before, st.Active);
            } else
                ProcessComment(st, i, pos, false, ri, rp);
            for (int k = i; k < ri; ++k) FScopedEnums[k] = FScopedEnumsOn;
            if (rec && ri >= rec->End) {  // a comment runs on past the include file
                rec.reset();
                FDirHandler->SetDeclaredTrace(nullptr);
                FDirHandler->SetReportTrace(nullptr);
            }
            i = ri;
            pos = rp;
            continue;
        } else if (c == '{' && !mls) {
            int ri, rp;
            if (next == '$') {
                const bool before = st.Active;
                ProcessDirective(st, i, pos, true, ri, rp);
                NoteDirective(i, before, st.Active);
            } else {
                bool marked = false;
                TCodeLineStatus markerStatus = stBlank;
                if (FSettings.SuppressedLines && !FSettings.SuppressedLineMarker.empty()) {
                    const std::string_view after = std::string_view(line).substr(pos + 1);
                    if (after.find(FSettings.SuppressedLineMarker) != std::string_view::npos) {
                        std::string_view text = Trim(after);
                        if (!text.empty()) text.remove_suffix(1);
                        markerStatus = ParseSuppressionMarker(Trim(text), i);
                        marked = true;
                    }
                }
                ProcessComment(st, i, pos, true, ri, rp);
                if (marked) FStatus[ri] = markerStatus;
            }
            for (int k = i; k < ri; ++k) FScopedEnums[k] = FScopedEnumsOn;
            if (rec && ri >= rec->End) {  // a comment runs on past the include file
                rec.reset();
                FDirHandler->SetDeclaredTrace(nullptr);
                FDirHandler->SetReportTrace(nullptr);
            }
            i = ri;
            pos = rp;
            continue;
        } else if (c == '/' && next == '/' && !mls && slashComments) {
            ProcessLineComment(st, i, pos);
            FScopedEnums[i] = FScopedEnumsOn;
            ++i;
            pos = 0;
            continue;
        } else if ((c == ')' || c == ';' || c == '=' || c == ']') && st.Active && !mls) {
            ResolvePendingString(st, i, pos);
        } else if (c == '[' && st.Active && !mls) {
            st.PendingLine = -1;
        } else if ((c == 's' || c == 'S') && st.Active && !mls && stringRule) {
            if (pos + 6 <= static_cast<int>(line.size()) && ascii::SameText(std::string_view(line).substr(pos, 6), "string") &&
                (pos == 0 || !IsIdentChar(line[pos - 1])) &&
                (pos + 6 == static_cast<int>(line.size()) || !IsIdentChar(line[pos + 6]))) {
                st.PendingLine = i;
                st.PendingPos = pos + 5;
                pos += 5;
            }
        } else if (c == '.' && !mls) {
            if (TryFinalEnd(i, pos)) {
                ReleaseBlankLines();
                return;
            }
        } else if (c == '(' || c == ')' || c == ';' || c == '=' || c == '[' || c == ']' || c == '/' ||
                   c == 's' || c == 'S' || c == '.' || c == '{') {
            // listed characters whose condition failed: no effect of their own
        } else if (st.Active) {
            MarkCode(i);
        }
        if (!st.Active && pos < static_cast<int>(Line(i).size())) {
            Mut(i)[static_cast<std::size_t>(pos)] = ' ';
            FStatus[i] = (FStatus[i] == stBlank || FStatus[i] == stInvalid) ? stInvalid : stPartInvalid;
        }
        ++pos;
    }
    if (FLex && FLex->Line >= 0) FinishLexLine(st, i, pos);

    // Excluded code and comments leave many lines blank: those need no text of their own.
    ReleaseBlankLines();
    if (st.PendingLine >= 0)
        throw EOwnHandledError("Syntax error at row " + std::to_string(Count() + 1) + " in " +
                               (FSrcModule != nullptr ? FSrcModule->Name() : std::string("???")));
    if (FDirHandler == nullptr) return;
    try {
        FDirHandler->Finalize();
    } catch (const EEndifDirectiveMissing& e) {
        throw EOwnHandledError(e.Message() + " in " + (FSrcModule != nullptr ? FSrcModule->MainFilePath() : std::string("???")));
    }
}

namespace {

// Whether Text holds Word (in lower case) in any letter case.
bool HoldsWord(std::string_view Text, std::string_view Word) {
    for (std::size_t at = 0; at + Word.size() <= Text.size(); ++at)
        if (ascii::SameText(Text.substr(at, Word.size()), Word)) return true;
    return false;
}

}  // namespace

int TCodeLines::ReplayLine(ScanState& st, int i, const TIncludeRun& Run, TTextLexis& Lexis) {
    const std::size_t fileLine = static_cast<std::size_t>(Run.FileLine + (i - Run.First));
    TLineLexis& lx = Lexis.Lines[fileLine];
    if (lx.Kind == TLineLexis::kNotReplayable) return -1;
    // The line, and the lines a comment that opens on it runs over, as loaded and not met yet.
    const auto asLoaded = [&](int k) {
        const TLineRef& r = FLines[static_cast<std::size_t>(k)];
        const std::string_view loaded = Run.Text->Lines[static_cast<std::size_t>(Run.FileLine + (k - Run.First))];
        return !r.Owned && r.Text == loaded.data() && r.Size == loaded.size() && FStatus[k] == stBlank &&
               FNumCommentChars[k] == 0;
    };
    const std::string_view loaded = Run.Text->Lines[fileLine];
    if (!asLoaded(i)) return -1;
    const int span = static_cast<int>(lx.Span);
    if (span > 0) {
        if (i + span >= Run.First + Run.Count) return -1;
        for (int k = i + 1; k <= i + span; ++k)
            if (!asLoaded(k)) return -1;
    }
    if (lx.Kind == TLineLexis::kUnknown) {
        // Words whose part in active code the scan of one state may not
        // show: `string` (under {$H-} it waits for its length past the line's
        // end) and a final `end.` (which ends the scan before the directives
        // after it). A multi-line string can only open at the line's end and
        // the scan of the line finds it.
        const bool alone = !HoldsWord(loaded, "string") &&
                           (loaded.find('.') == std::string_view::npos || !HoldsWord(loaded, "end"));
        if (!alone) {
            lx.Kind = TLineLexis::kNotReplayable;
            return -1;
        }
    }
    // The scan of the line's characters finds its lexis (Dry: the outcome for Key).
    const auto scan = [&](bool Dry, std::uint32_t Key) {
        if (!FLex) FLex = std::make_unique<TLexLine>();
        TLexLine& lex = *FLex;
        lex.Line = i;
        lex.Dry = Dry;
        lex.Record = !Dry || lx.OutcomeCount < TLineLexis::kMaxOutcomes;
        lex.Spoiled = false;
        lex.Lexis = &lx;
        lex.Text = &Lexis;
        lex.Loaded = loaded;
        lex.Run = &Run;
        lex.Span = 0;
        lex.Source = Run.Text.get();
        lex.Directives = 0;
        lex.Comments = FComments.size();
        lex.Suppressed = FSuppressedLineInfoArray.size();
        lex.Texts.clear();
        lex.Key = Key;
        return -1;
    };
    std::uint32_t key = st.Active ? 1 : 0;
    if (lx.Kind == TLineLexis::kUnknown) return scan(false, key);
    // The directives as the scan would meet them, evaluated in this module's state.
    const std::size_t directives = lx.DirectiveCount;
    const TLineLexis::TDirective* const lineDirectives = Lexis.Directives.data() + lx.FirstDirective;
    for (std::size_t n = 0; n < directives; ++n) {
        const TLineLexis::TDirective& d = lineDirectives[n];
        EvaluateDirective(st, i, i, d.Text, d.Read.Plain ? &d.Read : nullptr);
        if (st.Active) key |= std::uint32_t{2} << n;
    }
    // The activity the directives leave, noted where the listing needs it:
    // where the line is neither wholly excluded nor wholly active.
    const auto note = [&] {
        for (std::size_t n = 0; n < directives; ++n)
            NoteDirective(i, ((key >> n) & 1) != 0, ((key >> (n + 1)) & 1) != 0);
    };
    const std::uint32_t allActive = (std::uint32_t{2} << directives) - 1;
    for (std::uint32_t at = lx.FirstOutcome; at != TLineLexis::kNone;) {
        const TLineLexis::TOutcome& o = Lexis.Outcomes[at];
        at = o.Next;
        if (o.Key != key) continue;
        if (directives > 0 && key != allActive && o.Status != stInvalid) note();
        if (o.Own) {
            TLineRef& own = FLines[static_cast<std::size_t>(i)];
            own.Own = &FOwnedStore.emplace_back(o.Text);
            own.Owned = true;
        } else {
            SetView(i, o.Text);
        }
        FStatus[i] = o.Status;
        FNumCommentChars[i] = o.CommentChars;
        for (int k = 1; k <= span; ++k) {
            const TLineLexis::TSpanLine& l = Lexis.Spanned[o.FirstSpanned + static_cast<std::size_t>(k - 1)];
            SetView(i + k, l.Text);
            FStatus[i + k] = l.Status;
            FNumCommentChars[i + k] = l.CommentChars;
        }
        for (std::uint32_t n = 0; n < o.CommentCount; ++n) {
            const TLineLexis::TComment& c = Lexis.Comments[o.FirstComment + n];
            if (c.Where == TLineLexis::TComment::kShared) {
                if (!FSharedComments) FSharedComments = FSettings.Includes->SharedComments();
                FComments.push_back({i, c.Text});
            } else if (c.Where != TLineLexis::TComment::kInText || !AddSharedComment(i, c.Text)) {
                AddComment(i, std::string(c.Text));
            }
        }
        FSettings.Includes->CountLexisLine();
        // A comment that runs on: the scan resumes on the line it closes on.
        return i + (span > 0 ? span : 1);
    }
    // Answers met for the first time: the characters are scanned with them.
    note();
    st.Active = (key & 1) != 0;
    return scan(true, key);
}

void TCodeLines::FinishLexLine(const ScanState& st, int i, int pos) {
    TLexLine& lex = *FLex;
    const int line = lex.Line;
    lex.Line = -1;
    TLineLexis& lx = *lex.Lexis;
    // A comment that runs on ends the line's part in the scan, within the same include run.
    const int span = lex.Span > 0 ? lex.Span - line : 0;
    const bool alone = !lex.Spoiled && i == line + (span > 0 ? span : 1) && pos == 0 && !st.MultiLineString &&
                       st.PendingLine < 0 && FSuppressedLineInfoArray.size() == lex.Suppressed &&
                       (span == 0 || i < lex.Run->First + lex.Run->Count) &&
                       (!lex.Dry || (lex.Directives == lx.DirectiveCount && static_cast<int>(lx.Span) == span));
    if (!alone) {
        lx.Kind = TLineLexis::kNotReplayable;
        return;
    }
    if (lex.Dry && !lex.Record) return;
    TTextLexis& texts = *lex.Text;
    if (!lex.Dry) {
        lx.FirstDirective = static_cast<std::uint32_t>(texts.Directives.size());
        lx.DirectiveCount = static_cast<std::uint8_t>(lex.Texts.size());
        for (const std::string& text : lex.Texts) {
            const std::size_t at = lex.Loaded.find(text);
            const std::string_view held = at != std::string_view::npos ? lex.Loaded.substr(at, text.size())
                                                                     : std::string_view(lex.Text->Own.emplace_back(text));
            texts.Directives.push_back({held, TDirectiveHandler::ReadDirective(held)});
        }
        lx.Kind = TLineLexis::kReplayable;
        lx.Span = static_cast<std::uint32_t>(span);
    }
    // Linked into the line's chain once complete.
    const std::size_t spannedBefore = texts.Spanned.size();
    TLineLexis::TOutcome o;
    o.Key = lex.Key;
    o.Status = FStatus[line];
    o.CommentChars = FNumCommentChars[line];
    const std::less<const char*> before;
    const std::string_view text = Line(line);
    if (!FLines[static_cast<std::size_t>(line)].Owned && !before(text.data(), lex.Loaded.data()) &&
        !before(lex.Loaded.data() + lex.Loaded.size(), text.data() + text.size())) {
        o.Text = text;
    } else if (text.size() <= kBlankRun && text.find_first_not_of(' ') == std::string_view::npos) {
        o.Text = std::string_view(BlankRun()).substr(0, text.size());
    } else {
        o.Text = lex.Text->Own.emplace_back(text);
        o.Own = true;
    }
    for (int k = 1; k <= span; ++k) {
        // The lines a comment runs over keep parts of their loaded texts.
        const std::string_view part = Line(line + k);
        const std::string_view whole = lex.Run->Text->Lines[static_cast<std::size_t>(lex.Run->FileLine + (line + k - lex.Run->First))];
        if (FLines[static_cast<std::size_t>(line + k)].Owned || before(part.data(), whole.data()) ||
            before(whole.data() + whole.size(), part.data() + part.size())) {
            texts.Spanned.resize(spannedBefore);
            lx.Kind = TLineLexis::kNotReplayable;
            return;
        }
        texts.Spanned.push_back({part, FStatus[line + k], FNumCommentChars[line + k]});
    }
    o.FirstSpanned = static_cast<std::uint32_t>(spannedBefore);
    o.FirstComment = static_cast<std::uint32_t>(texts.Comments.size());
    for (std::size_t k = lex.Comments; k < FComments.size(); ++k) {
        const std::string_view c = FComments[k].Text;
        if (lex.Source->Holds(c))
            texts.Comments.push_back({c, TLineLexis::TComment::kInText});
        else if (FSharedComments && FSharedComments->Holds(c))
            texts.Comments.push_back({c, TLineLexis::TComment::kShared});
        else
            texts.Comments.push_back({texts.Own.emplace_back(c), TLineLexis::TComment::kCopy});
    }
    o.CommentCount = static_cast<std::uint32_t>(texts.Comments.size() - o.FirstComment);
    const std::uint32_t at = static_cast<std::uint32_t>(texts.Outcomes.size());
    texts.Outcomes.push_back(o);
    std::uint32_t* link = &lx.FirstOutcome;
    while (*link != TLineLexis::kNone) link = &texts.Outcomes[*link].Next;
    *link = at;
    ++lx.OutcomeCount;
}

bool TCodeLines::TakeIncludePass(ScanState& st, const TIncludeRun& Run, std::unique_ptr<TPassRecording>& Rec) {
    const int first = Run.First;
    const int n = Run.Count;
    // Only a run reached as it was loaded, with no string or comment open, starts from a state alone.
    const TLineRef& r = FLines[static_cast<std::size_t>(first)];
    const std::string_view loaded = Run.Text->Lines[static_cast<std::size_t>(Run.FileLine)];
    if (st.MultiLineString || st.PendingLine >= 0 || r.Owned || r.Text != loaded.data() || FStatus[first] != stBlank ||
        FNumCommentChars[first] != 0)
        return false;

    std::string flags;
    flags += static_cast<char>('0' + static_cast<int>(FSettings.Compiler));
    flags += st.Active ? 'A' : 'a';
    flags += FScopedEnumsOn ? 'S' : 's';
    flags += FSettings.BreakOnMissingInc ? 'B' : 'b';
    flags += FDirHandler->Reported() ? 'R' : 'r';
    flags += FSettings.SuppressedLines ? 'M' : 'm';
    flags += FSettings.SuppressedLineMarker;

    TIncludeFileCache& cache = *FSettings.Includes;
    if (const std::vector<TSharedIncludePass>* passes = cache.Passes(Run.Text.get(), Run.FileLine)) {
        for (const TSharedIncludePass& pass : *passes) {
            if (pass->Flags != flags || static_cast<int>(pass->Lines.size()) != n ||
                !FDirHandler->InState(*pass->Start))
                continue;
            // The same questions get the same answers, so the pass runs the same way.
            const bool same = std::all_of(pass->Declared.begin(), pass->Declared.end(), [&](const auto& q) {
                return FDirHandler->IsDeclared(q.first) == q.second;
            });
            if (!same) continue;
            for (int k = 0; k < n; ++k) SetView(first + k, pass->Lines[static_cast<std::size_t>(k)]);
            std::copy(pass->Status.begin(), pass->Status.end(), FStatus.begin() + first);
            std::copy(pass->CommentChars.begin(), pass->CommentChars.end(), FNumCommentChars.begin() + first);
            if (pass->ScopedEnumsMixed)
                std::copy(pass->ScopedEnums.begin(), pass->ScopedEnums.end(), FScopedEnums.begin() + first);
            else if (n > 0)
                std::fill(FScopedEnums.begin() + first, FScopedEnums.begin() + first + n, pass->ScopedEnums.front());
            for (const TCodeComment& c : pass->Comments) FComments.push_back({c.Line + first, c.Text});
            for (const TSuppressedLineInfo& info : pass->Suppressed)
                FSuppressedLineInfoArray.push_back({info.LineIndex + first, info.ReportInfoArray});
            for (const TIncludePass::TDirectiveActivity& a : pass->Activity)
                FDirectiveNotes.push_back({a.Line + first, a.StartActive, a.Count, a.After});
            if (FDirHandler->Reported())
                FDirHandler->AddReports(*pass->Reports, FSrcModule != nullptr ? FSrcModule->ModuleIndex() : 0, first,
                                        pass->Reports);
            FDirHandler->RestoreState(*pass->End);
            st.Active = pass->EndActive;
            FScopedEnumsOn = pass->EndScopedEnums;
            KeepText(pass);
            FTakenPasses.push_back({first, n, 0, pass});
            cache.CountReuse(Run.Text.get(), Run.FileLine);
            return true;
        }
    }
    if (!cache.HoldsText(Run.Text.get())) return false;  // no other module meets this text
    if (!cache.WantsPass(Run.Text.get(), Run.FileLine)) return false;
    Rec = std::make_unique<TPassRecording>();
    Rec->Pass = std::make_shared<TIncludePass>();
    Rec->Pass->Flags = std::move(flags);
    Rec->Pass->Start = FDirHandler->SaveState();
    Rec->Pass->Text = Run.Text;
    Rec->Pass->FileLine = Run.FileLine;
    Rec->First = first;
    Rec->End = first + n;
    Rec->Comments = FComments.size();
    Rec->Suppressed = FSuppressedLineInfoArray.size();
    Rec->Notes = FDirectiveNotes.size();
    FPassSpoiled = false;
    FDirHandler->SetDeclaredTrace(&Rec->Pass->Declared);
    if (FDirHandler->Reported()) FDirHandler->SetReportTrace(Rec->Pass->Reports.get());
    return false;
}

void TCodeLines::FinishIncludePass(const ScanState& st, TPassRecording& Rec) {
    if (FPassSpoiled || st.MultiLineString || st.PendingLine >= 0) return;
    TIncludePass& pass = *Rec.Pass;
    const std::size_t n = static_cast<std::size_t>(Rec.End - Rec.First);
    pass.Lines.reserve(n);
    pass.Status.reserve(n);
    pass.CommentChars.reserve(n);
    pass.ScopedEnums.reserve(n);
    // The module's changed lines move into the pass, which it keeps.
    KeepText(Rec.Pass);
    for (int line = Rec.First; line < Rec.End; ++line) {
        TLineRef& r = FLines[static_cast<std::size_t>(line)];
        std::string_view text = Line(line);
        if (r.Owned) {
            std::string* own = r.Own;
            if (text.size() <= kBlankRun && text.find_first_not_of(' ') == std::string_view::npos)
                text = std::string_view(BlankRun()).substr(0, text.size());
            else
                text = pass.Own.emplace_back(std::move(*own));
            std::string().swap(*own);
            SetView(line, text);
        }
        pass.Lines.push_back(text);
        pass.Status.push_back(FStatus[line]);
        pass.CommentChars.push_back(FNumCommentChars[line]);
        pass.ScopedEnums.push_back(FScopedEnums[line]);
        if (FScopedEnums[line] != FScopedEnums[Rec.First]) pass.ScopedEnumsMixed = true;
    }
    // A comment that points into the file's text (which the pass keeps) is
    // taken as it is; the others' texts are copied.
    for (std::size_t k = Rec.Comments; k < FComments.size(); ++k) {
        const std::string_view text = FComments[k].Text;
        pass.Comments.push_back(
            {FComments[k].Line - Rec.First, pass.Text->Holds(text) ? text : std::string_view(pass.Own.emplace_back(text))});
    }
    // The notes the listing reads: those the module keeps once its pass is over.
    for (std::size_t k = Rec.Notes; k < FDirectiveNotes.size(); ++k)
        if (const TDirectiveNote& n = FDirectiveNotes[k]; !PlainDirectiveNote(n))
            pass.Activity.push_back({n.Line - Rec.First, n.StartActive, n.Count, n.After});
    for (std::size_t k = Rec.Suppressed; k < FSuppressedLineInfoArray.size(); ++k)
        pass.Suppressed.push_back(
            {FSuppressedLineInfoArray[k].LineIndex - Rec.First, FSuppressedLineInfoArray[k].ReportInfoArray});
    for (auto* list : {&pass.Reports->AlreadyDEFINE, &pass.Reports->AlreadyIFDEF})
        for (TDirectiveLocation& l : *list) l.LineIndex -= Rec.First;
    pass.End = FDirHandler->SaveState();
    pass.EndActive = st.Active;
    pass.EndScopedEnums = FScopedEnumsOn;
    FSettings.Includes->AddPass(std::move(Rec.Pass));
}

void TCodeLines::ProcessString(ScanState& st, int i, int& pos) {
    const std::string_view line = Line(i);
    const int len = static_cast<int>(line.size());
    const int start = pos;
    const bool candidate = start + 2 < len && line[start + 1] == '\'' && line[start + 2] == '\'' &&
                           FSettings.Compiler >= TCompilerVersion::D12Win32;
    int p = start + 1;
    while (p < len && line[p] != '\'') ++p;
    if (candidate && st.Active && p == start + 1) {
        int run = 0;
        while (p + 1 + run < len && line[p + 1 + run] == '\'') ++run;
        if (run % 2 == 1) {
            if (st.MultiLineString) {
                st.MultiLineString = false;  // the closing run; its third quote opens a literal
            } else if (p + 1 + run == len) {
                st.MultiLineString = true;
                p = len - 1;
            }
        }
    }
    pos = p;
    if (st.MultiLineString) return;
    if (!st.Active) {
        if (start < len) Blank(i, static_cast<std::size_t>(start), static_cast<std::size_t>(std::min(p + 1, len)));
        return;
    }
    TCodeLineStatus& s = FStatus[i];
    switch (s) {
        case stBlank: s = stCode; break;
        case stCommentAsterisk: s = stPartCommentAsterisk; break;
        case stCommentCurly: s = stPartCommentCurly; break;
        case stCommentSlash: s = stPartCommentSlash; break;
        default: break;
    }
}

void TCodeLines::ProcessLineComment(ScanState& st, int i, int pos) {
    const std::string_view line = Line(i);
    const std::string_view text = line.substr(static_cast<std::size_t>(pos) + 2);
    TCodeLineStatus& s = FStatus[i];
    if (st.Active) {
        if (s == stCode)
            s = stPartCommentSlash;
        else if (!IsPartComment(s))
            s = stCommentSlash;
        if (FSettings.SuppressedLines && !FSettings.SuppressedLineMarker.empty() && s == stPartCommentSlash &&
            text.find(FSettings.SuppressedLineMarker) != std::string_view::npos)
            s = ParseSuppressionMarker(Trim(text), i);
    } else {
        s = (s == stBlank || s == stInvalid) ? stInvalid : stPartInvalid;
    }
    FNumCommentChars[i] += Utf8CharCount(text) + 2;
    // A line the pass changed before its comment still ends as its file's
    // line does: the comment is the same text there.
    const std::string_view shared = FLines[static_cast<std::size_t>(i)].Owned ? LoadedSuffix(i, text.size()) : text;
    if (shared != text || !AddSharedComment(i, shared)) AddComment(i, std::string(text));
    // The line keeps the text before the comment, trimmed at both ends.
    std::size_t e = static_cast<std::size_t>(pos);
    while (e > 0 && IsBlank(line[e - 1])) --e;
    std::size_t b = 0;
    while (b < e && IsBlank(line[b])) ++b;
    KeepPart(i, b, e - b);
}

// Finds the closer of a comment or directive that opens at (start, pos). On
// success the lines are rewritten: the start line keeps the text before the
// opener; a comment closed on the start line leaves one blank (none before a
// '.') and the text after it; a later closing line keeps the text after the
// closer, and the lines in between become empty.
bool TCodeLines::FindCommentEnd(int start, int pos, int openerLen, bool brace, std::string& firstPart, std::string_view& firstView,
                                std::vector<std::string>& middle, std::string& lastPart, int& endLine,
                                int& resumePos) {
    const std::string_view closer = brace ? "}" : "*)";
    const std::string_view first = Line(start);
    const std::size_t bodyStart = static_cast<std::size_t>(pos + openerLen);
    std::size_t close = first.find(closer, bodyStart);
    if (close != std::string::npos) {
        // The line keeps what is around the comment.
        if (FLines[static_cast<std::size_t>(start)].Owned) {
            firstPart.assign(first.substr(bodyStart, close - bodyStart));
            firstView = firstPart;
        } else {
            firstView = first.substr(bodyStart, close - bodyStart);  // the shared text does not change
        }
        const std::size_t afterStart = close + closer.size();
        const bool dotFollows = afterStart < first.size() && first[afterStart] == '.';
        std::size_t lead = 0;
        while (lead < static_cast<std::size_t>(pos) && first[lead] == ' ') ++lead;
        if (lead == static_cast<std::size_t>(pos) && afterStart == first.size() && lead < kBlankRun &&
            !FLines[static_cast<std::size_t>(start)].Owned) {
            // A comment or directive that fills the line: it leaves blanks only.
            SetView(start, std::string_view(BlankRun()).substr(0, lead + 1));
        } else {
            Mut(start).replace(static_cast<std::size_t>(pos), afterStart - static_cast<std::size_t>(pos),
                               dotFollows ? "" : " ");
        }
        endLine = start;
        resumePos = pos;
        return true;
    }
    firstPart.assign(first.substr(std::min(bodyStart, first.size())));
    firstView = firstPart;
    for (int j = start + 1; j < Count(); ++j) {
        const std::string_view line = Line(j);
        close = line.find(closer);
        if (close == std::string::npos) {
            // The line becomes empty anyway (an unclosed comment fails the module).
            middle.emplace_back(line);
            KeepPart(j, 0, 0);
            continue;
        }
        lastPart.assign(line.substr(0, close));
        KeepPart(j, close + closer.size(), line.size());
        for (int k = start + 1; k < j; ++k) KeepPart(k, 0, 0);
        KeepPart(start, 0, static_cast<std::size_t>(pos));
        endLine = j;
        resumePos = 0;
        return true;
    }
    return false;
}

void TCodeLines::ProcessComment(ScanState& st, int start, int pos, bool brace, int& resumeLine, int& resumePos) {
    const TCodeLineStatus whole = brace ? stCommentCurly : stCommentAsterisk;
    const TCodeLineStatus part = brace ? stPartCommentCurly : stPartCommentAsterisk;
    if (st.Active) {
        if (FStatus[start] == stCode)
            FStatus[start] = part;
        else if (FStatus[start] == stBlank)
            FStatus[start] = whole;
    }
    const int openerLen = brace ? 1 : 2;
    std::string firstPart, lastPart;
    std::vector<std::string> middle;
    int endLine = start;
    std::string_view firstView;
    if (!FindCommentEnd(start, pos, openerLen, brace, firstPart, firstView, middle, lastPart, endLine, resumePos))
        RaiseUnclosed(start);
    if (endLine != start && FLex && FLex->Line == start) FLex->Span = endLine;

    if (endLine == start && firstView.data() != firstPart.data()) {
        // A view into the line's shared text, which the comment leaves as it is.
        FNumCommentChars[start] += Utf8CharCount(firstView) + (brace ? 2 : 4);
        if (st.Active && FStatus[endLine] != stPartCommentCurly && FStatus[endLine] != stPartCommentAsterisk)
            FStatus[endLine] = whole;
        if (!firstView.empty() && !AddSharedComment(start, firstView)) AddComment(start, std::string(firstView));
        resumeLine = endLine;
        return;
    }
    std::string text = firstView.data() == firstPart.data() ? std::move(firstPart) : std::string(firstView);
    if (endLine == start) {
        FNumCommentChars[start] += Utf8CharCount(text) + (brace ? 2 : 4);
    } else {
        FNumCommentChars[start] += Utf8CharCount(text) + openerLen;
        for (std::size_t k = 0; k < middle.size(); ++k) {
            const int j = start + 1 + static_cast<int>(k);
            text += "\r\n";
            text += middle[k];
            FNumCommentChars[j] += Utf8CharCount(Trim(middle[k]));
            if (st.Active && FStatus[j] != stPartCommentCurly && FStatus[j] != stPartCommentAsterisk)
                FStatus[j] = whole;
        }
        text += "\r\n";
        text += lastPart;
        FNumCommentChars[endLine] += Utf8CharCount(lastPart) + (brace ? 1 : 2);
    }
    if (st.Active && FStatus[endLine] != stPartCommentCurly && FStatus[endLine] != stPartCommentAsterisk)
        FStatus[endLine] = whole;
    resumeLine = endLine;
    if (text.empty()) return;
    // A comment of several lines of a cached include file is met alike by
    // every module that includes the file: one text serves them all.
    if (endLine != start && FSettings.Includes != nullptr && InSharedText(start)) {
        if (!FSharedComments) FSharedComments = FSettings.Includes->SharedComments();
        FComments.push_back({start, FSharedComments->Intern(std::move(text))});
        return;
    }
    AddComment(start, std::move(text));
}

void TCodeLines::ProcessDirective(ScanState& st, int start, int pos, bool brace, int& resumeLine, int& resumePos) {
    const int openerLen = brace ? 2 : 3;  // the opener with its '$'
    std::string firstPart, lastPart;
    std::vector<std::string> middle;
    int endLine = start;
    std::string_view firstView;
    if (!FindCommentEnd(start, pos, openerLen, brace, firstPart, firstView, middle, lastPart, endLine, resumePos))
        RaiseUnclosed(start);
    resumeLine = endLine;

    // The directive's whole text, its lines joined by blanks; a one-line
    // directive (nearly all of them) is taken as it is. Every reader trims it.
    std::string joined;
    std::string_view text = firstView;
    if (endLine != start) {
        joined += ' ';
        joined += firstPart;
        for (const std::string& m : middle) {
            joined += ' ';
            joined += m;
        }
        joined += ' ';
        joined += lastPart;
        text = joined;
    }

    if (FLex && FLex->Line == start) {
        TLexLine& lex = *FLex;
        if (lex.Dry) {
            // The answer is known: the walk over the line's directives evaluated them.
            st.Active = lex.Directives < TLineLexis::kMaxDirectives && ((lex.Key >> (lex.Directives + 1)) & 1) != 0;
            ++lex.Directives;
            return;
        }
        EvaluateDirective(st, start, endLine, text);
        if (endLine != start || lex.Directives >= TLineLexis::kMaxDirectives) lex.Spoiled = true;
        if (!lex.Spoiled) {
            lex.Texts.emplace_back(text);
            if (st.Active) lex.Key |= std::uint32_t{2} << lex.Directives;
        }
        ++lex.Directives;
        return;
    }
    EvaluateDirective(st, start, endLine, text);
}

void TCodeLines::EvaluateDirective(ScanState& st, int start, int endLine, std::string_view text,
                                   const TDirectiveHandler::TDirectiveText* Read) {
    int namePos = 0;
    const std::string_view whole = Read != nullptr ? Read->Trimmed : Trim(text);
    if (st.Active && FSettings.BreakOnMissingInc && IsIncludeDirectiveAt(whole, 0, namePos)) {
        const std::string name(Trim(whole.substr(static_cast<std::size_t>(namePos))));
        throw EOwnHandledError("Cannot find " + name + " referenced in " + PathOfLine(start));
    }
    if (FDirHandler == nullptr) return;

    std::string extraPath;
    TCheckResult result;
    try {
        const int moduleIndex = FSrcModule != nullptr ? FSrcModule->ModuleIndex() : 0;
        result = Read != nullptr ? FDirHandler->CheckRead(*Read, extraPath, moduleIndex, endLine)
                                 : FDirHandler->CheckExpression(text, extraPath, moduleIndex, endLine);
    } catch (const EDirectiveError& e) {
        throw EOwnHandledError(e.Message() + " at row " + RowText(start) + " in " + PathOfLine(start));
    }
    if (IsScopedEnumsDirective(whole)) {
        if (TDirectiveHandler::ScopedEnumsOn(whole))
            FScopedEnumsOn = true;
        else if (TDirectiveHandler::ScopedEnumsOff(whole))
            FScopedEnumsOn = false;
    }
    if (result == TCheckResult::rValid)
        st.Active = true;
    else if (result == TCheckResult::rInvalid || result == TCheckResult::rInvalidHasBeenValid)
        st.Active = false;

    if (st.Active && !extraPath.empty()) FPassSpoiled = true;
    if (!st.Active || extraPath.empty() || FSrcModule == nullptr) return;
    const std::string name =
        extraPath[0] == '*' ? FSrcModule->Name() + extraPath.substr(1) : extraPath;
    std::string ext = ExtractFileExt(extraPath);
    for (char& ch : ext)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
    if (ext == ".dfm" || ext == ".fmx" || ext == ".xfm" || ext == ".nfm")
        FSrcModule->SetFormFile(ext, name);
    else
        FSrcModule->AddExtraPath(name);
}

TCodeLineStatus TCodeLines::ParseSuppressionMarker(std::string_view Text, int LineIndex) {
    const std::size_t at = Text.find(FSettings.SuppressedLineMarker);
    if (at == std::string_view::npos) return stCodeSuppressed;
    const std::string rest = ascii::Upper(Trim(Text.substr(at + FSettings.SuppressedLineMarker.size())));
    TSuppressedLineInfo info{LineIndex, {}};
    std::size_t from = 0;
    while (from <= rest.size()) {
        std::size_t semi = rest.find(';', from);
        if (semi == std::string::npos) semi = rest.size();
        const std::string_view item = Trim(std::string_view(rest).substr(from, semi - from));
        from = semi + 1;
        if (item.size() <= 3) continue;
        const TZelReport kind = ReportCodeToReportKind(item.substr(0, 4));
        if (kind == prNone) continue;
        const std::string_view sectionText = Trim(item.substr(4));
        int section = 0;
        bool valid = true;
        for (char ch : sectionText) {
            if (ch < '0' || ch > '9' || section > 255) {
                valid = false;
                break;
            }
            section = section * 10 + (ch - '0');
        }
        // A section must fit its byte; a wrapped number would name another one.
        if (!valid || section > 255) continue;
        info.ReportInfoArray.push_back({kind, static_cast<TZelReportSection>(section)});
    }
    if (info.ReportInfoArray.empty()) return stCodeSuppressed;
    FSuppressedLineInfoArray.push_back(std::move(info));
    return stPartCodeSuppressed;
}

void TCodeLines::ResolvePendingString(ScanState& st, int i, int& pos) {
    if (st.PendingLine < 0) return;
    const bool longStrings = FDirHandler == nullptr || FDirHandler->IsSwitched("H+");
    if (!longStrings) {
        const int wordStart = st.PendingPos - 5;
        if (wordStart >= 0 && wordStart + 6 <= static_cast<int>(Line(st.PendingLine).size())) {
            Mut(st.PendingLine).replace(static_cast<std::size_t>(wordStart), 6, "ShortString");
            if (st.PendingLine == i && wordStart < pos) pos += 5;
        }
    }
    st.PendingLine = -1;
}

bool TCodeLines::TryFinalEnd(int i, int pos) {
    const std::string_view line = Line(i);
    if (pos < 3 || !ascii::SameText(std::string_view(line).substr(pos - 3, 3), "end")) return false;
    if (pos > 3) {
        const char before = line[pos - 4];
        if (before == '&' || IsIdentChar(before)) return false;
    }
    KeepPart(i, 0, static_cast<std::size_t>(pos) + 1);
    FLines.resize(static_cast<std::size_t>(i) + 1);
    FIndent.resize(FLines.size());
    FStatus.resize(static_cast<std::size_t>(i) + 2);
    FNumRawChars.resize(static_cast<std::size_t>(i) + 2);
    return true;
}

// ---------------------------------------------------------------------------
// Counts and predicates

template <class Pred>
int TCodeLines::CountStatus(int Start, int Stop, Pred pred) const {
    Start = std::max(Start, 0);
    Stop = std::min(Stop, static_cast<int>(FStatus.size()) - 1);
    int n = 0;
    for (int i = Start; i <= Stop; ++i) n += pred(i) ? 1 : 0;
    return n;
}

int TCodeLines::GetNumCommentLines(int Start, int Stop) const {
    return CountStatus(Start, Stop, [&](int i) { return IsAnyComment(FStatus[i]); });
}

int TCodeLines::GetLOC(int Start, int Stop) const {
    return CountStatus(Start, Stop, [&](int i) { return IsLOC(FStatus[i]); });
}

int TCodeLines::GetChars(int Start, int Stop) const {
    Start = std::max(Start, 0);
    Stop = std::min({Stop, static_cast<int>(FStatus.size()) - 1, static_cast<int>(FNumRawChars.size()) - 1});
    int n = 0;
    for (int i = Start; i <= Stop; ++i)
        if (IsLOC(FStatus[i])) n += FNumRawChars[i];
    return n;
}

int TCodeLines::GetNumCommentChars(int Start, int Stop) const {
    Start = std::max(Start, 0);
    Stop = std::min(Stop, static_cast<int>(FNumCommentChars.size()) - 1);
    int n = 0;
    for (int i = Start; i <= Stop; ++i) n += FNumCommentChars[i];
    return n;
}

int TCodeLines::TotalChars() const {
    return FParseDataReleased ? FTotalChars : GetChars(0, Count() - 1);
}

int TCodeLines::TotalCommentChars() const {
    return FParseDataReleased ? FTotalCommentChars : GetNumCommentChars(0, Count() - 1);
}

void TCodeLines::ReleaseParseData() {
    ReleaseOwnParseData();
    // The lines point into the texts themselves, not into their line index,
    // which every module that read a text has done with once it is parsed.
    for (const std::shared_ptr<const TLoadedText>& text : FLoadedTexts)
        const_cast<TLoadedText&>(*text).ReleaseLineIndex();
    std::vector<std::shared_ptr<const TLoadedText>>().swap(FLoadedTexts);
}

void TCodeLines::ReleaseOwnParseData() {
    if (FParseDataReleased) return;
    FTotalChars = TotalChars();
    FTotalCommentChars = TotalCommentChars();
    const int n = std::min({Count(), static_cast<int>(FFileIndex.size()), static_cast<int>(FLineIndex.size())});
    for (int i = 0; i < n; ++i)
        if (FLineRuns.empty() || FFileIndex[i] != FLineRuns.back().FileIndex ||
            FLineIndex[i] != FLineRuns.back().LineIndex + (i - FLineRuns.back().First))
            FLineRuns.push_back({i, FFileIndex[i], FLineIndex[i]});
    FLineRuns.shrink_to_fit();
    std::vector<int>().swap(FFileIndex);
    std::vector<int>().swap(FLineIndex);
    FParseDataReleased = true;
    DropPlainDirectiveNotes();

    // Stretches taken from a pass: their lines and comments are the pass's.
    std::erase_if(FTakenPasses, [this](const TTakenPass& t) { return !SameAsPass(t); });
    if (!FTakenPasses.empty()) {
        std::vector<TLineRef> lines;
        std::vector<TCodeComment> comments;
        lines.reserve(FLines.size());
        int next = 0, shared = 0;
        auto comment = FComments.begin();
        const auto keepUpTo = [&](int end) {
            for (; next < end; ++next) lines.push_back(FLines[static_cast<std::size_t>(next)]);
            for (; comment != FComments.end() && comment->Line < end; ++comment) comments.push_back(std::move(*comment));
        };
        for (TTakenPass& t : FTakenPasses) {
            keepUpTo(t.First);
            next = t.First + t.Count;
            while (comment != FComments.end() && comment->Line < next) ++comment;
            shared += t.Count;
            t.SharedUpTo = shared;
        }
        keepUpTo(static_cast<int>(FLines.size()));
        lines.shrink_to_fit();
        comments.shrink_to_fit();
        FLines.swap(lines);
        FComments.swap(comments);
        FSharedLineCount = FLinesElsewhere = shared;
    }
    FTakenPasses.shrink_to_fit();

    // The texts: only their lengths are read from now on. What stays of the
    // passes is kept by the stretches taken from them.
    FOwnSizes.reserve(FLines.size());
    for (const TLineRef& r : FLines) FOwnSizes.push_back(r.Owned ? static_cast<std::uint32_t>(r.Own->size()) : r.Size);
    FLinesElsewhere += static_cast<int>(FLines.size());
    FTextsReleased = true;
    std::vector<TLineRef>().swap(FLines);
    FOwnedStore.Release();
    std::vector<std::shared_ptr<const void>>().swap(FTexts);
    std::vector<int>().swap(FIndent);
    std::vector<int>().swap(FNumRawChars);
    std::vector<int>().swap(FNumCommentChars);
    TScopedEnumsArray().swap(FScopedEnums);
    std::vector<TIncludeRun>().swap(FIncludeRuns);
}

bool TCodeLines::IsBlankLine(int Index) const { return InRange(Index) && FStatus[Index] == stBlank; }

bool TCodeLines::IsBlankOrCommentLine(int Index) const {
    return InRange(Index) && (FStatus[Index] == stBlank || IsWholeComment(FStatus[Index]));
}

bool TCodeLines::IsCommentLine(int Index) const { return InRange(Index) && IsWholeComment(FStatus[Index]); }

bool TCodeLines::IsCommentOrPartCommentLine(int Index) const {
    return InRange(Index) && IsAnyComment(FStatus[Index]);
}

bool TCodeLines::IsPartCommentLine(int Index) const { return InRange(Index) && IsPartComment(FStatus[Index]); }

bool TCodeLines::IsTotallySuppressedLine(int LineIndex) const {
    return !InRange(LineIndex) || FStatus[LineIndex] == stCodeSuppressed;
}

bool TCodeLines::ReportSectionIsSuppressed(int LineIndex, TZelReport Report, TZelReportSection Section) const {
    if (!InRange(LineIndex)) return true;
    if (FStatus[LineIndex] != stPartCodeSuppressed) return false;
    for (const TSuppressedLineInfo& info : FSuppressedLineInfoArray) {
        if (info.LineIndex != LineIndex) continue;
        for (const TSuppressedReportInfo& r : info.ReportInfoArray)
            if (r.Report == Report && (r.Section == 0 || r.Section == Section)) return true;
        return false;
    }
    return false;
}

bool TCodeLines::ScopedEnums(int LineIndex) const {
    return LineIndex >= 0 && LineIndex < static_cast<int>(FScopedEnums.size()) && FScopedEnums[LineIndex];
}

// ---------------------------------------------------------------------------
// Streams

void TCodeLines::LoadFromText(std::string_view Text) {
    // CR LF, LF and CR each end a line; a break at the very end adds no line.
    // The lines go straight into the store: loading is on the hot path.
    const char* p = Text.data();
    const char* const end = p + Text.size();
    int lineIndex = Count();
    FLines.reserve(FLines.size() + Text.size() / 32 + 1);
    while (p < end) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        const char* lineEnd = lf != nullptr ? lf : end;
        // A lone CR inside the stretch ends a line as well.
        const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(lineEnd - p)));
        if (cr != nullptr && cr + 1 != lineEnd) lineEnd = cr;
        const char* textEnd = lineEnd;
        const char* next = lineEnd + 1;
        if (cr != nullptr && cr + 1 == lineEnd) textEnd = cr;  // CR LF, or a CR ending the text
        AddLine(std::string(p, textEnd), 0, lineIndex++, 0);
        p = next;
    }
}

void TCodeLines::LoadFromStream(std::istream& St) {
    std::ostringstream all;
    all << St.rdbuf();
    LoadFromText(all.str());
}

std::string TCodeLines::SaveToString() const {
    std::string out;
    std::size_t total = 0;
    for (int i = 0; i < Count(); ++i) total += Line(i).size() + 2;
    out.reserve(total + 1);  // room for the zero byte a tokenizer puts behind the text
    for (int i = 0; i < Count(); ++i) {
        out += Line(i);
        out += "\r\n";
    }
    if (FEncoding == TEncoding::Ansi) return Utf8ToAnsi(out);
    return out;
}

std::string TCodeLines::ParserText() const {
    auto excluded = [&](int i, std::string_view line) {
        return InRange(i) && FStatus[i] == stInvalid && line.find_first_not_of(' ') == std::string_view::npos;
    };
    const int n = Count();
    // Room for every line; excluded lines leave part of it unused.
    std::size_t total = 0;
    for (int i = 0; i < n; ++i) total += Line(i).size() + 2;
    std::string out;
    out.reserve(total + 1);  // room for the zero byte a tokenizer puts behind the text
    out.resize(total);
    char* w = out.data();
    for (int i = 0; i < n; ++i) {
        const std::string_view line = Line(i);
        if (!line.empty() && !excluded(i, line)) {
            std::memcpy(w, line.data(), line.size());
            w += line.size();
        }
        *w++ = '\r';
        *w++ = '\n';
    }
    out.resize(static_cast<std::size_t>(w - out.data()));
    if (total - out.size() > out.size() / 4) {
        // Much excluded text: the text gets a buffer of its own size.
        std::string exact;
        exact.reserve(out.size() + 1);
        exact.assign(out);
        out.swap(exact);
    }
    if (FEncoding == TEncoding::Ansi) return Utf8ToAnsi(out);
    return out;
}

void TCodeLines::SaveToStream(std::ostream& St) const {
    const std::string text = SaveToString();
    St.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace orl
