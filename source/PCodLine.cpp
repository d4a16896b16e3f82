// The lines of a module: storage as they are added, shared lines of
// cached include texts, the per-line facts the pass leaves, counts and
// the text given to the parser.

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

#include "source/PCodLine_Lexis.h"

namespace orl {

using namespace codelines;

// Holds a module's lines with their file positions, indents, character counts and statuses, and
// answers queries about them. Loading fills parallel arrays in the pass state, where a line is
// either a string in FOwnedStore or a view into a text that KeepText keeps alive. Stretches taken
// from another pass are not copied: At and TakenPassBefore map a module line to a stretch or to
// the module's own arrays. ReleaseOwnParseData later packs positions into runs, saves totals and
// sizes, and drops the pass state; line texts then read as empty and indents as zero.
TCodeLines::~TCodeLines() = default;
TCodeLines::TPassState::TPassState() = default;
TCodeLines::TPassState::~TPassState() = default;

// The static is built on first use and is const, so one empty state can be shared without being
// filled by accident.
const TCodeLines::TPassState& TCodeLines::NoPassState() {
    static const TPassState none;
    return none;
}

TCodeLines::TCodeLines(ICodeLinesModule* ASrcModule, TDirectiveHandler* ADirHandler)
    : FSrcModule(ASrcModule), FDirHandler(ADirHandler) {
    if (FDirHandler != nullptr) Pass().FSettings.Compiler = FDirHandler->Compiler();
}

// The settings come from Run here; the handler is stored but not asked for its compiler.
TCodeLines::TCodeLines(ICodeLinesModule* ASrcModule, TDirectiveHandler* ADirHandler, const TSourceRun& Run)
    : FSrcModule(ASrcModule), FDirHandler(ADirHandler) {
    Pass().FSettings.Compiler = Run.Compiler;
    Pass().FSettings.BreakOnMissingInc = Run.BreakOnMissingInc;
    Pass().FSettings.SuppressedLines = Run.SuppressedLines;
    Pass().FSettings.SuppressedLineMarker = Run.SuppressedLineMarker;
    Pass().FSettings.Includes = Run.IncludeFiles();
}

// Adds one entry to each parallel array, so that an index means the same line in all of them.
// Characters are counted before S is moved away. The line keeps a pointer to the stored string, so
// FOwnedStore must not relocate its elements when it grows.
void TCodeLines::AddLine(std::string S, int FileIndex, int LineIndex, int Indent) {
    Pass().FNumRawChars.push_back(Utf8CharCount(S));
    TLineRef& r = Pass().FLines.emplace_back();
    r.Own = &Pass().FOwnedStore.emplace_back(std::move(S));
    r.Owned = true;
    Pass().FFileIndex.push_back(FileIndex);
    Pass().FLineIndex.push_back(LineIndex);
    Pass().FIndent.push_back(Indent);
}

// Only a pointer and a length are stored, so the text behind S must outlive the line. A negative
// Chars means the count is unknown and is worked out here.
void TCodeLines::AddSharedLine(std::string_view S, int FileIndex, int LineIndex, int Indent, int Chars) {
    Pass().FNumRawChars.push_back(Chars >= 0 ? Chars : Utf8CharCount(S));
    Pass().FLines.emplace_back();
    SetView(Count() - 1, S);
    Pass().FFileIndex.push_back(FileIndex);
    Pass().FLineIndex.push_back(LineIndex);
    Pass().FIndent.push_back(Indent);
}

// Appends views of a loaded text and takes indents and counts from its facts instead of measuring
// again. With First 10 and N 3 the line indexes become 10, 11 and 12. The range is not checked, so
// it must lie inside both Lines and Facts.
void TCodeLines::AddSharedLines(const TLoadedText& Text, int First, int N, int FileIndex) {
    if (N <= 0) return;
    const std::size_t at = Pass().FLines.size();
    const std::size_t n = static_cast<std::size_t>(N);
    // The widest array is appended to, written once rather than zeroed first.
    const std::string_view* lines = Text.Lines.data() + First;
    for (std::size_t k = 0; k < n; ++k) {
        TLineRef r;
        r.Text = lines[k].data();
        r.Size = static_cast<std::uint32_t>(lines[k].size());
        Pass().FLines.push_back(r);
    }
    Pass().FFileIndex.resize(at + n, FileIndex);
    Pass().FLineIndex.resize(at + n);
    Pass().FIndent.resize(at + n);
    Pass().FNumRawChars.resize(at + n);
    const TLoadedText::TLineFacts* facts = Text.Facts.data() + First;
    for (std::size_t k = 0; k < n; ++k) {
        Pass().FLineIndex[at + k] = First + static_cast<int>(k);
        Pass().FIndent[at + k] = facts[k].Indent;
        Pass().FNumRawChars[at + k] = facts[k].Chars;
    }
}

// A capacity of 100 holding 80 lines and asked for 50 more grows to max(150, 200) = 200. Growing
// by the bare need would move the arrays again at nearly every include.
void TCodeLines::ReserveLines(int More) {
    const std::size_t cap = Pass().FLines.capacity();
    if (More <= 0 || Pass().FLines.size() + static_cast<std::size_t>(More) <= cap) return;
    // Room for the whole of a first file; an included one grows the arrays
    // at least twofold, as appends would.
    const std::size_t n = std::max(cap + static_cast<std::size_t>(More), 2 * cap);
    Pass().FLines.reserve(n);
    Pass().FFileIndex.reserve(n);
    Pass().FLineIndex.reserve(n);
    Pass().FIndent.reserve(n);
    Pass().FNumRawChars.reserve(n + kSpareLines);  // the pass's spare entries fit without a move
}

void TCodeLines::KeepText(std::shared_ptr<const void> Text) {
    if (Text && (Pass().FTexts.empty() || Pass().FTexts.back() != Text)) Pass().FTexts.push_back(std::move(Text));
}

// Two lists hold the text: the one in the pass state keeps the lines' views valid, while
// FLoadedTexts tells ReleaseParseData whose line indexes to drop. The copy must be made before the
// move.
void TCodeLines::KeepLoadedText(std::shared_ptr<const TLoadedText> Text) {
    if (Text && (FLoadedTexts.empty() || FLoadedTexts.back() != Text)) FLoadedTexts.push_back(Text);
    KeepText(std::shared_ptr<const void>(std::move(Text)));
}

// A run is dropped without notice if it is empty, reaches outside the module or the text, or
// starts before the last run ends. This keeps FIncludeRuns sorted and free of overlap, as the
// binary search in IncludeRunAt requires.
void TCodeLines::AddIncludeRun(int First, int Count, std::shared_ptr<const TLoadedText> Text, int FileLine) {
    if (Text && Count > 0 && First >= 0 && First + Count <= this->Count() && FileLine >= 0 &&
        FileLine + Count <= static_cast<int>(Text->Lines.size()) &&
        (Pass().FIncludeRuns.empty() || Pass().FIncludeRuns.back().First + Pass().FIncludeRuns.back().Count <= First))
        Pass().FIncludeRuns.push_back({First, Count, std::move(Text), FileLine});
}

void TCodeLines::SetView(int i, std::string_view S) {
    TLineRef& r = Pass().FLines[static_cast<std::size_t>(i)];
    r.Text = S.data();
    r.Size = static_cast<std::uint32_t>(S.size());
    r.Owned = false;
}

// Copies a shared line on its first write, so that the cached text behind the view is not altered.
// Once SetView or ReleaseBlankLines turns the line back into a view, writes through an old
// reference no longer reach it.
std::string& TCodeLines::Mut(int i) {
    TLineRef& r = Pass().FLines[static_cast<std::size_t>(i)];
    if (!r.Owned) {
        r.Own = &Pass().FOwnedStore.emplace_back(r.Text, r.Size);
        r.Owned = true;
    }
    return *r.Own;
}

void TCodeLines::KeepPart(int i, std::size_t From, std::size_t N) {
    TLineRef& r = Pass().FLines[static_cast<std::size_t>(i)];
    if (r.Owned) {
        // The tail goes first because erasing the front shifts positions. With "abcdef", From 2
        // and N 3, the cut at 5 leaves "abcde", and dropping two leaves "cde".
        r.Own->erase(std::min(From + N, r.Own->size()));
        r.Own->erase(0, From);
    } else {
        SetView(i, Line(i).substr(From, N));
    }
}

// Overwrites the bytes from From up to, but not including, To with spaces, so the line keeps its
// length and later positions still match. A shared line blanked whole becomes a view of the common
// blank run if it fits, which avoids a copy. To must not exceed the line's size.
void TCodeLines::Blank(int i, std::size_t From, std::size_t To) {
    if (!Pass().FLines[static_cast<std::size_t>(i)].Owned) {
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

// Turns owned lines of nothing but spaces back into views of the common blank run, with their
// lengths kept. Empty lines qualify too.
void TCodeLines::ReleaseBlankLines() {
    // Over the array itself: most lines are views, passed in a tight loop.
    TLineRef* lines = Pass().FLines.data();
    const std::size_t n = Pass().FLines.size();
    for (std::size_t i = 0; i < n; ++i) {
        TLineRef& r = lines[i];
        if (!r.Owned || r.Own->size() > kBlankRun || r.Own->find_first_not_of(' ') != std::string::npos) continue;
        std::string* own = r.Own;
        const std::string_view blanks = std::string_view(BlankRun()).substr(0, own->size());
        r.Text = blanks.data();
        r.Size = static_cast<std::uint32_t>(blanks.size());
        r.Owned = false;
        // Swapping with a temporary frees the buffer, which clear could keep. The size must have
        // been read before this.
        std::string().swap(*own);
    }
}

void TCodeLines::FixLineInfo(int FileIndex) {
    for (int i = 0; i < Count(); ++i) {
        Pass().FFileIndex[i] = FileIndex;
        Pass().FLineIndex[i] = i;
    }
}

// Runs store no length: one lasts until the next begins. With runs starting at 0, 10 and 14, index
// 12 finds 14 as the first later start and steps back to 10.
const TCodeLines::TLineRun* TCodeLines::RunOf(int Index) const {
    if (Index < 0 || Index >= Count()) return nullptr;
    const auto it = std::upper_bound(FLineRuns.begin(), FLineRuns.end(), Index,
                                     [](int line, const TLineRun& r) { return line < r.First; });
    return it == FLineRuns.begin() ? nullptr : &*(it - 1);
}

// Positions come from the runs once parse data is released, and from a taken stretch or the own
// arrays before that. A line without a recorded file gives -1.
int TCodeLines::GetFileIndex(int Index) const {
    if (FParseDataReleased) {
        const TLineRun* r = RunOf(Index);
        return r != nullptr ? r->FileIndex : -1;
    }
    const TAt at = At(Index);
    if (at.Taken != nullptr) return at.Taken->FileIndex;
    return at.K >= 0 && at.K < static_cast<int>(Pass().FFileIndex.size()) ? Pass().FFileIndex[static_cast<std::size_t>(at.K)] : -1;
}

int TCodeLines::GetLineIndex(int Index) const {
    if (FParseDataReleased) {
        const TLineRun* r = RunOf(Index);
        return r != nullptr ? r->LineIndex + (Index - r->First) : -1;
    }
    const TAt at = At(Index);
    if (at.Taken != nullptr) return at.Taken->Pass->FileLine + at.K;
    return at.K >= 0 && at.K < static_cast<int>(Pass().FLineIndex.size()) ? Pass().FLineIndex[static_cast<std::size_t>(at.K)] : -1;
}

// Indents are not kept past the release, so a 0 then says nothing about the line.
int TCodeLines::GetIndent(int Index) const {
    if (FParseDataReleased) return 0;
    const TAt at = At(Index);
    if (at.Taken != nullptr) return at.Taken->Pass->Indent[static_cast<std::size_t>(at.K)];
    return at.K >= 0 && at.K < static_cast<int>(Pass().FIndent.size()) ? Pass().FIndent[static_cast<std::size_t>(at.K)] : 0;
}

// Stop receives the first line of the file, at or after From, whose index reaches LineIndex, even
// when the exact line is absent and the result is -1. If there is none, Stop is left as it was.
// Ending early assumes that the file's line indexes rise from From on.
int TCodeLines::FindFrom(int From, int FileIndex, int LineIndex, int& Stop) const {
    const int n = Count();
    if (From < 0) From = 0;
    if (!FParseDataReleased) {
        // The own arrays lack the shared lines, so their number is added to get the module lines
        // with a known position.
        const int held =
            std::min(n, static_cast<int>(std::min(Pass().FFileIndex.size(), Pass().FLineIndex.size())) + FSharedLineCount);
        for (int i = From; i < held; ++i) {
            if (GetFileIndex(i) != FileIndex) continue;
            const int line = GetLineIndex(i);
            if (line >= LineIndex) {
                Stop = i;
                return line == LineIndex ? i : -1;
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
    if (FSharedLineCount == 0) {
        for (int i = 0; i < Count(); ++i)
            if (Pass().FFileIndex[i] == FileIndex && Pass().FLineIndex[i] == LineIndex) return i;
        return -1;
    }
    // A shared stretch answers at once: its lines are one file's, one by one.
    int i = 0;
    for (const TTakenPass& t : FTakenPasses) {
        // Lines between stretches are the module's own and are tested one by one; i then jumps
        // past the stretch. FTakenPasses must therefore be in module order.
        for (; i < t.First; ++i)
            if (GetFileIndex(i) == FileIndex && GetLineIndex(i) == LineIndex) return i;
        if (t.FileIndex == FileIndex && LineIndex >= t.Pass->FileLine && LineIndex < t.Pass->FileLine + t.Count)
            return t.First + (LineIndex - t.Pass->FileLine);
        i = t.First + t.Count;
    }
    for (; i < Count(); ++i)
        if (GetFileIndex(i) == FileIndex && GetLineIndex(i) == LineIndex) return i;
    return -1;
}

// Own comments carry module line numbers, while those of a taken stretch count from its start,
// hence the subtraction of First before the search. If several comments share a line, the first
// recorded is returned.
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

// Swapping with empty vectors gives the memory back. The flag then makes CommentView and Comments
// answer empty, for taken stretches as well.
void TCodeLines::ReleaseComments() {
    std::vector<TCodeComment>().swap(FComments);
    FCommentTexts.Release();
    std::vector<std::shared_ptr<const TLoadedText>>().swap(FCommentSources);
    FSharedComments.reset();
    FCommentsReleased = true;
}

// Runs can have gaps between them, so the end is checked after the search: First 20 and Count 5
// cover 20 to 24, not 25.
const TCodeLines::TIncludeRun* TCodeLines::IncludeRunAt(int i) const {
    const auto run = std::upper_bound(Pass().FIncludeRuns.begin(), Pass().FIncludeRuns.end(), i,
                                      [](int line, const TIncludeRun& r) { return line < r.First; });
    if (run == Pass().FIncludeRuns.begin()) return nullptr;
    const TIncludeRun& r = *std::prev(run);
    return i < r.First + r.Count ? &r : nullptr;
}

bool TCodeLines::InSharedText(int i) const {
    const TIncludeRun* r = IncludeRunAt(i);
    return r != nullptr && std::find(Pass().FSharedCommentSources.begin(), Pass().FSharedCommentSources.end(), r->Text) !=
                               Pass().FSharedCommentSources.end();
}

std::string_view TCodeLines::LoadedSuffix(int i, std::size_t N) const {
    const TIncludeRun* r = IncludeRunAt(i);
    if (r == nullptr) return {};
    const std::size_t at = static_cast<std::size_t>(r->FileLine + (i - r->First));
    if (at >= r->Text->Lines.size()) return {};
    const std::string_view loaded = r->Text->Lines[at];
    return loaded.size() >= N ? loaded.substr(loaded.size() - N) : std::string_view();
}

// Records a comment whose text lies in a shared source, and keeps that source along with the
// comments. False means nothing was recorded. Calls must come in line order, because CommentView
// does a binary search on FComments.
bool TCodeLines::AddSharedComment(int Line, std::string_view Text) {
    if (Text.empty()) return false;
    for (const std::shared_ptr<const TLoadedText>& source : Pass().FSharedCommentSources) {
        if (!source->Holds(Text)) continue;
        if (std::find(FCommentSources.begin(), FCommentSources.end(), source) == FCommentSources.end())
            FCommentSources.push_back(source);
        FComments.push_back({Line, Text});
        return true;
    }
    return false;
}

// Still answers after the texts are gone: own sizes were saved in FOwnSizes, and a stretch keeps
// its lines.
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

// The index is not checked, so it must lie inside the module. After the release the result is
// empty even for a stretch that still holds its lines.
std::string_view TCodeLines::SharedOrOwnLine(int i) const {
    if (FTextsReleased) return {};
    int own = i;
    if (const TTakenPass* t = TakenPassBefore(i)) {
        if (i < t->First + t->Count) return t->Pass->Lines[static_cast<std::size_t>(i - t->First)];
        own = i - t->SharedUpTo;
    }
    const TLineRef& r = Pass().FLines[static_cast<std::size_t>(own)];
    return r.Owned ? std::string_view(*r.Own) : std::string_view(r.Text, r.Size);
}

// ---------------------------------------------------------------------------
// Counts and predicates

TCodeLineStatus TCodeLines::Status(int Index) const {
    if (FSharedLineCount == 0) return FStatus[static_cast<std::size_t>(Index)];
    const TAt at = At(Index);
    return at.Taken != nullptr ? at.Taken->Pass->Status[static_cast<std::size_t>(at.K)]
                               : FStatus[static_cast<std::size_t>(at.K)];
}

template <class Pred>
int TCodeLines::CountStatus(int Start, int Stop, Pred pred) const {
    // Both ends are inclusive; a Start past Stop after clamping counts nothing.
    Start = std::max(Start, 0);
    Stop = std::min(Stop, StatusCount() - 1);
    int n = 0;
    for (int i = Start; i <= Stop; ++i) n += pred(i) ? 1 : 0;
    return n;
}

int TCodeLines::GetNumCommentLines(int Start, int Stop) const {
    return CountStatus(Start, Stop, [&](int i) { return IsAnyComment(Status(i)); });
}

int TCodeLines::GetLOC(int Start, int Stop) const {
    return CountStatus(Start, Stop, [&](int i) { return IsLOC(Status(i)); });
}

int TCodeLines::GetChars(int Start, int Stop) const {
    // Counted while the lines' counts are held (none once released).
    const int counts = Pass().FNumRawChars.empty() ? 0 : static_cast<int>(Pass().FNumRawChars.size()) + FSharedLineCount;
    Start = std::max(Start, 0);
    // Statuses outlive the character counts, so the loop is bounded by both.
    Stop = std::min({Stop, StatusCount() - 1, counts - 1});
    int n = 0;
    for (int i = Start; i <= Stop; ++i) {
        const TAt at = At(i);
        const std::size_t k = static_cast<std::size_t>(at.K);
        if (at.Taken != nullptr) {
            if (IsLOC(at.Taken->Pass->Status[k])) n += at.Taken->Pass->RawChars[k];
        } else if (IsLOC(FStatus[k])) {
            n += Pass().FNumRawChars[k];
        }
    }
    return n;
}

// Unlike GetChars, this adds up the lines whatever their status, since a code line can carry a
// comment too.
int TCodeLines::GetNumCommentChars(int Start, int Stop) const {
    const int counts = Pass().FNumCommentChars.empty() ? 0 : static_cast<int>(Pass().FNumCommentChars.size()) + FSharedLineCount;
    Start = std::max(Start, 0);
    Stop = std::min(Stop, counts - 1);
    int n = 0;
    for (int i = Start; i <= Stop; ++i) {
        const TAt at = At(i);
        const std::size_t k = static_cast<std::size_t>(at.K);
        n += at.Taken != nullptr ? at.Taken->Pass->CommentChars[k] : Pass().FNumCommentChars[k];
    }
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
    // The totals are taken before the flag is set, because TotalChars and TotalCommentChars return
    // these very fields afterwards. GetFileIndex and GetLineIndex below also still need the
    // arrays.
    FTotalChars = TotalChars();
    FTotalCommentChars = TotalCommentChars();
    const int n = std::min({Count(), static_cast<int>(Pass().FFileIndex.size()) + FSharedLineCount,
                            static_cast<int>(Pass().FLineIndex.size()) + FSharedLineCount});
    for (int i = 0; i < n; ++i) {
        const int file = GetFileIndex(i), line = GetLineIndex(i);
        if (FLineRuns.empty() || file != FLineRuns.back().FileIndex ||
            line != FLineRuns.back().LineIndex + (i - FLineRuns.back().First))
            FLineRuns.push_back({i, file, line});
    }
    FLineRuns.shrink_to_fit();
    FParseDataReleased = true;
    DropPlainDirectiveNotes();
    FComments.shrink_to_fit();

    // The texts: only their lengths are read from now on. What stays of the
    // passes is kept by the stretches taken from them.
    FOwnSizes.reserve(Pass().FLines.size());
    // Sizes must be read before the pass state is dropped, as the lines and their own strings go
    // with it.
    for (const TLineRef& r : Pass().FLines) FOwnSizes.push_back(r.Owned ? static_cast<std::uint32_t>(r.Own->size()) : r.Size);
    FLinesElsewhere += static_cast<int>(Pass().FLines.size());
    FTextsReleased = true;
    // The lines' texts, indents, character counts, scoped-enumeration flags
    // and include runs go with the rest of the pass state.
    FPass.reset();
}

bool TCodeLines::IsBlankLine(int Index) const { return InRange(Index) && Status(Index) == stBlank; }

bool TCodeLines::IsBlankOrCommentLine(int Index) const {
    return InRange(Index) && (Status(Index) == stBlank || IsWholeComment(Status(Index)));
}

bool TCodeLines::IsCommentLine(int Index) const { return InRange(Index) && IsWholeComment(Status(Index)); }

bool TCodeLines::IsCommentOrPartCommentLine(int Index) const {
    return InRange(Index) && IsAnyComment(Status(Index));
}

bool TCodeLines::IsPartCommentLine(int Index) const { return InRange(Index) && IsPartComment(Status(Index)); }

// An index outside the module counts as suppressed, the opposite of the false that the predicates
// above give.
bool TCodeLines::IsTotallySuppressedLine(int LineIndex) const {
    return !InRange(LineIndex) || Status(LineIndex) == stCodeSuppressed;
}

// Looks up partly suppressed lines only: one suppressed as a whole gives false here and is left to
// IsTotallySuppressedLine. A recorded section 0 covers the whole report. The first entry for the
// line decides, and later ones are not read.
bool TCodeLines::ReportSectionIsSuppressed(int LineIndex, TZelReport Report, TZelReportSection Section) const {
    if (!InRange(LineIndex)) return true;
    if (Status(LineIndex) != stPartCodeSuppressed) return false;
    for (const TSuppressedLineInfo& info : FSuppressedLineInfoArray) {
        if (info.LineIndex != LineIndex) continue;
        for (const TSuppressedReportInfo& r : info.ReportInfoArray)
            if (r.Report == Report && (r.Section == 0 || r.Section == Section)) return true;
        return false;
    }
    return false;
}

bool TCodeLines::ScopedEnums(int LineIndex) const {
    if (Pass().FScopedEnums.empty()) return false;  // released
    const TAt at = At(LineIndex);
    if (at.Taken != nullptr) return at.Taken->Pass->ScopedEnums[static_cast<std::size_t>(at.K)];
    return at.K >= 0 && at.K < static_cast<int>(Pass().FScopedEnums.size()) && Pass().FScopedEnums[static_cast<std::size_t>(at.K)];
}

// ---------------------------------------------------------------------------
// Streams

void TCodeLines::LoadFromText(std::string_view Text) {
    // CR LF, LF and CR each end a line; a break at the very end adds no line.
    // The lines go straight into the store: loading is on the hot path.
    const char* p = Text.data();
    const char* const end = p + Text.size();
    int lineIndex = Count();
    Pass().FLines.reserve(Pass().FLines.size() + Text.size() / 32 + 1);
    while (p < end) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        const char* lineEnd = lf != nullptr ? lf : end;
        // A lone CR inside the stretch ends a line as well.
        const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(lineEnd - p)));
        // In "a\rb\n" the CR is not right before the LF, so the line ends at the CR and b becomes
        // the next line. In "a\r\n" it is, and only the end of the text moves back to drop it.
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

// Every line gets CR LF, the last one too, whatever break it was loaded with. The Ansi conversion
// runs last, over the joined text.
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

// Works like SaveToString, except that excluded lines holding only spaces shrink to their line
// break. The break must stay so that the parser's line numbers match the module's. An excluded
// line with other text left in it is written whole.
std::string TCodeLines::ParserText() const {
    auto excluded = [&](int i, std::string_view line) {
        return InRange(i) && Status(i) == stInvalid && line.find_first_not_of(' ') == std::string_view::npos;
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
        // An empty view may have a null pointer, which memcpy does not accept even for zero bytes.
        if (!line.empty() && !excluded(i, line)) {
            std::memcpy(w, line.data(), line.size());
            w += line.size();
        }
        *w++ = '\r';
        *w++ = '\n';
    }
    out.resize(static_cast<std::size_t>(w - out.data()));
    // With a total of 1000, an output of 700 leaves 300 unused, more than 175, and is copied; one
    // of 900 leaves 100, less than 225, and stays.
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
