// The line pass: the lexical state of every line (code, comment, string,
// excluded), the directives evaluated where they stand, comments and
// suppression markers noted.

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

// ---------------------------------------------------------------------------
// The pass

void TCodeLines::ConcludeAdding() {
    const std::size_t size = Pass().FLines.size() + kSpareLines;
    FStatus.assign(size, stBlank);
    Pass().FNumRawChars.resize(size, 0);  // each line's count was taken as it was added
    Pass().FNumCommentChars.assign(size, 0);
    Pass().FScopedEnums.assign(size, false);
    ScanLines();
    // Every module is examined before the first is parsed: what only the
    // listing reads goes now, not at the release of the parse data.
    DropPlainDirectiveNotes();
    ShareTakenPasses();
    // The lines stay as long as their module, which adds no more of them:
    // the room the per-line arrays grew into while lines were added goes.
    Pass().FLines.shrink_to_fit();
    Pass().FFileIndex.shrink_to_fit();
    Pass().FLineIndex.shrink_to_fit();
    Pass().FIndent.shrink_to_fit();
    Pass().FNumRawChars.shrink_to_fit();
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
    if (Pass().FLex && Pass().FLex->Dry && Pass().FLex->Line == Line) return;  // noted by the walk over the line's directives
    if (FDirectiveNotes.empty() || FDirectiveNotes.back().Line != Line)
        FDirectiveNotes.push_back({Line, Before, 0, 0});
    TDirectiveNote& note = FDirectiveNotes.back();
    if (note.Count >= 32) return;
    if (After) note.After |= std::uint32_t{1} << note.Count;
    ++note.Count;
}

void TCodeLines::DropPlainDirectiveNotes() {
    // Kept only where a part of a line that is not wholly excluded is: a
    // line without a note is listed as wholly active or wholly excluded.
    std::erase_if(FDirectiveNotes, [this](const TDirectiveNote& N) { return PlainDirectiveNote(N); });
    FDirectiveNotes.shrink_to_fit();
}

bool TCodeLines::DirectiveActivity(int Index, bool& StartActive, std::uint32_t& After, int& Count) const {
    if (const TAt at = At(Index); at.Taken != nullptr) {
        const std::vector<TIncludePass::TDirectiveActivity>& notes = at.Taken->Pass->Activity;
        const auto found = std::lower_bound(notes.begin(), notes.end(), at.K,
                                            [](const TIncludePass::TDirectiveActivity& A, int Line) { return A.Line < Line; });
        if (found == notes.end() || found->Line != at.K) return false;
        StartActive = found->StartActive;
        After = found->After;
        Count = found->Count;
        return true;
    }
    const auto found = std::lower_bound(FDirectiveNotes.begin(), FDirectiveNotes.end(), Index,
                                        [](const TDirectiveNote& N, int Line) { return N.Line < Line; });
    if (found == FDirectiveNotes.end() || found->Line != Index) return false;
    StartActive = found->StartActive;
    After = found->After;
    Count = found->Count;
    return true;
}

bool TCodeLines::SkipExcludedRun(int i, int& pos) {
    const std::string_view line = Line(i);
    const int len = static_cast<int>(line.size());
    int end = pos;
    while (end < len && !(ScanClass(line[end]) & kInactive)) ++end;
    if (end == pos) return false;
    Blank(i, static_cast<std::size_t>(pos), static_cast<std::size_t>(end));
    FStatus[i] = (FStatus[i] == stBlank || FStatus[i] == stInvalid) ? stInvalid : stPartInvalid;
    pos = end;
    return true;
}

void TCodeLines::SkipActiveRun(const ScanState& st, int i, int& pos, bool stringRule) {
    // Ordinary characters mark the line as code; blanks, letters s and S
    // other than the start of the word "string", and ) ; = [ ] while no
    // string type waits for its length, do nothing.
    const std::string_view line = Line(i);
    const int len = static_cast<int>(line.size());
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
            if (stringRule && (pos == 0 || !IsIdentChar(line[pos - 1])) && IsStringWordAt(line, pos)) break;
        } else {
            break;
        }
        ++pos;
    }
    if (seen & kOrdinary) MarkCode(i);
}

void TCodeLines::ScanCommentOrDirective(ScanState& st, int i, int pos, bool brace, int& resumeLine, int& resumePos) {
    const std::string_view line = Line(i);
    const std::size_t dollar = static_cast<std::size_t>(pos) + (brace ? 1 : 2);
    if (dollar < line.size() && line[dollar] == '$') {
        const bool before = st.Active;
        ProcessDirective(st, i, pos, brace, resumeLine, resumePos);
        NoteDirective(i, before, st.Active);
        return;
    }
    // A suppression marker stands in a brace comment of its own.
    bool marked = false;
    TCodeLineStatus markerStatus = stBlank;
    if (brace && Pass().FSettings.SuppressedLines && !Pass().FSettings.SuppressedLineMarker.empty()) {
        const std::string_view after = line.substr(static_cast<std::size_t>(pos) + 1);
        if (after.find(Pass().FSettings.SuppressedLineMarker) != std::string_view::npos) {
            std::string_view text = TrimView(after);
            if (!text.empty()) text.remove_suffix(1);
            markerStatus = ParseSuppressionMarker(TrimView(text), i);
            marked = true;
        }
    }
    ProcessComment(st, i, pos, brace, resumeLine, resumePos);
    if (marked) FStatus[resumeLine] = markerStatus;
}

void TCodeLines::ScanLines() {
    ScanState st;
    FDirectiveNotes.clear();
    Pass().FScopedEnumsOn = false;
    if (FDirHandler != nullptr) FDirHandler->Initialize(false);

    const bool slashComments = Pass().FSettings.Compiler > TCompilerVersion::D1;
    const bool stringRule = Pass().FSettings.Compiler >= TCompilerVersion::D2;

    // Include runs: the pass over one may be taken from an earlier module.
    const bool reuse = Pass().FSettings.Includes != nullptr && FDirHandler != nullptr && !Pass().FIncludeRuns.empty();
    Pass().FSharedCommentSources.clear();
    if (Pass().FSettings.Includes != nullptr)
        for (const TIncludeRun& run : Pass().FIncludeRuns)
            if (std::find(Pass().FSharedCommentSources.begin(), Pass().FSharedCommentSources.end(), run.Text) ==
                    Pass().FSharedCommentSources.end() &&
                Pass().FSettings.Includes->HoldsText(run.Text.get()))
                Pass().FSharedCommentSources.push_back(run.Text);
    std::size_t nextRun = 0;
    std::unique_ptr<TPassRecording> rec;
    // Lines of cached texts whose pass may be taken from their lexis.
    Pass().FLex.reset();
    std::vector<TTextLexis*> runLexis;
    if (Pass().FSettings.Includes != nullptr && FDirHandler != nullptr) {
        std::string signature(1, static_cast<char>('0' + static_cast<int>(Pass().FSettings.Compiler)));
        signature += Pass().FSettings.SuppressedLines ? 'M' : 'm';
        signature += Pass().FSettings.SuppressedLineMarker;
        for (const TIncludeRun& run : Pass().FIncludeRuns)
            runLexis.push_back(Pass().FSettings.Includes->Lexis(run.Text.get(), run.Text->Lines.size(), signature));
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

    // The recording of an include pass ends where the scan leaves its run.
    const auto endRecording = [&] {
        rec.reset();
        FDirHandler->SetDeclaredTrace(nullptr);
        FDirHandler->SetReportTrace(nullptr);
    };

    int i = 0, pos = 0;
    while (i < Count()) {
        // The scan leaves a line at the start of another.
        if (pos == 0 && Pass().FLex && Pass().FLex->Line >= 0 && i != Pass().FLex->Line) FinishLexLine(st, i, pos);
        if (reuse && pos == 0) {
            if (rec && i >= rec->End) {
                // Left through the end of its last line: the outcome is complete.
                FinishIncludePass(st, *rec);
                endRecording();
            }
            while (nextRun < Pass().FIncludeRuns.size() && Pass().FIncludeRuns[nextRun].First < i) ++nextRun;
            if (!rec && nextRun < Pass().FIncludeRuns.size() && Pass().FIncludeRuns[nextRun].First == i) {
                const TIncludeRun& run = Pass().FIncludeRuns[nextRun++];
                if (TakeIncludePass(st, run, rec)) {
                    i = run.First + run.Count;
                    continue;
                }
            }
        }
        if (pos == 0 && !runLexis.empty() && !st.MultiLineString && st.PendingLine < 0 && (!Pass().FLex || Pass().FLex->Line < 0)) {
            while (lexRun < Pass().FIncludeRuns.size() && Pass().FIncludeRuns[lexRun].First + Pass().FIncludeRuns[lexRun].Count <= i) ++lexRun;
            if (lexRun < Pass().FIncludeRuns.size() && Pass().FIncludeRuns[lexRun].First <= i && runLexis[lexRun] != nullptr) {
                // The run's lines one after the other while their passes are taken.
                const TIncludeRun& run = Pass().FIncludeRuns[lexRun];
                const int runEnd = run.First + run.Count;
                bool taken = false;
                for (int next; i < runEnd && (next = ReplayLine(st, i, run, *runLexis[lexRun])) > i; taken = true) {
                    // The flags start off: only lines that turn them on are set.
                    if (Pass().FScopedEnumsOn)
                        for (int k = i; k < next; ++k) Pass().FScopedEnums[k] = true;
                    i = next;
                }
                if (taken) continue;
            }
        }
        const std::string_view line = Line(i);
        const int len = static_cast<int>(line.size());
        if (pos >= len) {
            Pass().FScopedEnums[i] = Pass().FScopedEnumsOn;
            ++i;
            pos = 0;
            continue;
        }
        if (!st.MultiLineString) {
            if (!st.Active) {
                if (SkipExcludedRun(i, pos)) continue;
            } else {
                SkipActiveRun(st, i, pos, stringRule);
                if (pos >= len) continue;
            }
        }
        const char c = line[pos];
        const char next = pos + 1 < len ? line[pos + 1] : '\0';
        const bool mls = st.MultiLineString;
        if (c == '\'') {
            ProcessString(st, i, pos);
        } else if (IsBlank(c)) {
            // nothing
        } else if (((c == '(' && next == '*') || c == '{') && !mls) {
            int ri, rp;
            ScanCommentOrDirective(st, i, pos, c == '{', ri, rp);
            for (int k = i; k < ri; ++k) Pass().FScopedEnums[k] = Pass().FScopedEnumsOn;
            if (rec && ri >= rec->End) endRecording();  // a comment runs on past the include file
            i = ri;
            pos = rp;
            continue;
        } else if (c == '/' && next == '/' && !mls && slashComments) {
            ProcessLineComment(st, i, pos);
            Pass().FScopedEnums[i] = Pass().FScopedEnumsOn;
            ++i;
            pos = 0;
            continue;
        } else if ((c == ')' || c == ';' || c == '=' || c == ']') && st.Active && !mls) {
            ResolvePendingString(st, i, pos);
        } else if (c == '[' && st.Active && !mls) {
            st.PendingLine = -1;
        } else if ((c == 's' || c == 'S') && st.Active && !mls && stringRule) {
            if ((pos == 0 || !IsIdentChar(line[pos - 1])) && IsStringWordAt(line, pos)) {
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
    if (Pass().FLex && Pass().FLex->Line >= 0) FinishLexLine(st, i, pos);

    // Excluded code and comments leave many lines blank: those need no text of their own.
    ReleaseBlankLines();
    // A "string" whose length or end never came: named where it stands,
    // as an unclosed comment is named where it opens.
    if (st.PendingLine >= 0) RaiseUnclosed(st.PendingLine);
    if (FDirHandler == nullptr) return;
    try {
        FDirHandler->Finalize();
    } catch (const EEndifDirectiveMissing& e) {
        // The conditional left open, where its line is known; else the end
        // of the text, where the $ENDIF was looked for last.
        const int line = e.Line() >= 0 && e.Line() < Count() ? e.Line() : Count() - 1;
        if (line < 0)
            throw EOwnHandledError(e.Message() + " in " +
                                   (FSrcModule != nullptr ? FSrcModule->MainFilePath() : std::string("???")));
        throw EOwnHandledError(e.Message() + " for the conditional at row " + RowText(line) + " in " +
                               PathOfLine(line));
    }
}

void TCodeLines::ProcessString(ScanState& st, int i, int& pos) {
    const std::string_view line = Line(i);
    const int len = static_cast<int>(line.size());
    const int start = pos;
    const bool candidate = start + 2 < len && line[start + 1] == '\'' && line[start + 2] == '\'' &&
                           Pass().FSettings.Compiler >= TCompilerVersion::D12Win32;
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
        if (Pass().FSettings.SuppressedLines && !Pass().FSettings.SuppressedLineMarker.empty() && s == stPartCommentSlash &&
            text.find(Pass().FSettings.SuppressedLineMarker) != std::string_view::npos)
            s = ParseSuppressionMarker(TrimView(text), i);
    } else {
        s = (s == stBlank || s == stInvalid) ? stInvalid : stPartInvalid;
    }
    Pass().FNumCommentChars[i] += Utf8CharCount(text) + 2;
    // A line the pass changed before its comment still ends as its file's
    // line does: the comment is the same text there.
    const std::string_view shared = Pass().FLines[static_cast<std::size_t>(i)].Owned ? LoadedSuffix(i, text.size()) : text;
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
        if (Pass().FLines[static_cast<std::size_t>(start)].Owned) {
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
            !Pass().FLines[static_cast<std::size_t>(start)].Owned) {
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
    if (endLine != start && Pass().FLex && Pass().FLex->Line == start) Pass().FLex->Span = endLine;

    if (endLine == start && firstView.data() != firstPart.data()) {
        // A view into the line's shared text, which the comment leaves as it is.
        Pass().FNumCommentChars[start] += Utf8CharCount(firstView) + (brace ? 2 : 4);
        if (st.Active && FStatus[endLine] != stPartCommentCurly && FStatus[endLine] != stPartCommentAsterisk)
            FStatus[endLine] = whole;
        if (!firstView.empty() && !AddSharedComment(start, firstView)) AddComment(start, std::string(firstView));
        resumeLine = endLine;
        return;
    }
    std::string text = firstView.data() == firstPart.data() ? std::move(firstPart) : std::string(firstView);
    if (endLine == start) {
        Pass().FNumCommentChars[start] += Utf8CharCount(text) + (brace ? 2 : 4);
    } else {
        Pass().FNumCommentChars[start] += Utf8CharCount(text) + openerLen;
        for (std::size_t k = 0; k < middle.size(); ++k) {
            const int j = start + 1 + static_cast<int>(k);
            text += "\r\n";
            text += middle[k];
            Pass().FNumCommentChars[j] += Utf8CharCount(TrimView(middle[k]));
            if (st.Active && FStatus[j] != stPartCommentCurly && FStatus[j] != stPartCommentAsterisk)
                FStatus[j] = whole;
        }
        text += "\r\n";
        text += lastPart;
        Pass().FNumCommentChars[endLine] += Utf8CharCount(lastPart) + (brace ? 1 : 2);
    }
    if (st.Active && FStatus[endLine] != stPartCommentCurly && FStatus[endLine] != stPartCommentAsterisk)
        FStatus[endLine] = whole;
    resumeLine = endLine;
    if (text.empty()) return;
    // A comment of several lines of a cached include file is met alike by
    // every module that includes the file: one text serves them all.
    if (endLine != start && Pass().FSettings.Includes != nullptr && InSharedText(start)) {
        if (!FSharedComments) FSharedComments = Pass().FSettings.Includes->SharedComments();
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

    if (Pass().FLex && Pass().FLex->Line == start) {
        TLexLine& lex = *Pass().FLex;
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
    const std::string_view whole = Read != nullptr ? Read->Trimmed : TrimView(text);
    if (st.Active && Pass().FSettings.BreakOnMissingInc && IsIncludeDirectiveAt(whole, 0, namePos)) {
        const std::string name(TrimView(whole.substr(static_cast<std::size_t>(namePos))));
        throw EOwnHandledError("Cannot find " + name + " referenced at row " + RowText(start) + " in " +
                               PathOfLine(start));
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
            Pass().FScopedEnumsOn = true;
        else if (TDirectiveHandler::ScopedEnumsOff(whole))
            Pass().FScopedEnumsOn = false;
    }
    if (result == TCheckResult::rValid)
        st.Active = true;
    else if (result == TCheckResult::rInvalid || result == TCheckResult::rInvalidHasBeenValid)
        st.Active = false;

    if (st.Active && !extraPath.empty()) Pass().FPassSpoiled = true;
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
    const std::size_t at = Text.find(Pass().FSettings.SuppressedLineMarker);
    if (at == std::string_view::npos) return stCodeSuppressed;
    const std::string rest = ascii::Upper(TrimView(Text.substr(at + Pass().FSettings.SuppressedLineMarker.size())));
    TSuppressedLineInfo info{LineIndex, {}};
    std::size_t from = 0;
    while (from <= rest.size()) {
        std::size_t semi = rest.find(';', from);
        if (semi == std::string::npos) semi = rest.size();
        const std::string_view item = TrimView(std::string_view(rest).substr(from, semi - from));
        from = semi + 1;
        if (item.size() <= 3) continue;
        const TZelReport kind = ReportCodeToReportKind(item.substr(0, 4));
        if (kind == prNone) continue;
        const std::string_view sectionText = TrimView(item.substr(4));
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
    Pass().FLines.resize(static_cast<std::size_t>(i) + 1);
    Pass().FIndent.resize(Pass().FLines.size());
    FStatus.resize(static_cast<std::size_t>(i) + 2);
    Pass().FNumRawChars.resize(static_cast<std::size_t>(i) + 2);
    return true;
}

}  // namespace orl
