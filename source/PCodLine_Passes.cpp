// Include runs scanned once: the pass over a cached include text recorded
// with the directive state it started in and taken by a later module that
// starts in the same state, and the per-line lexis of cached texts replayed.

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

const TCodeLines::TTakenPass* TCodeLines::TakenPassBefore(int Index) const {
    const auto it = std::upper_bound(FTakenPasses.begin(), FTakenPasses.end(), Index,
                                     [](int line, const TTakenPass& t) { return line < t.First; });
    return it == FTakenPasses.begin() ? nullptr : &*(it - 1);
}

// Checks the lines by the address and size of their views, not by their characters: a line with
// equal text held elsewhere counts as different. Comments are compared by line and by content.
bool TCodeLines::SameAsPass(const TTakenPass& Taken) const {
    const TIncludePass& pass = *Taken.Pass;
    // Rules out a stretch that does not lie wholly within FLines before the loop indexes it.
    if (Taken.First < 0 || Taken.Count != static_cast<int>(pass.Lines.size()) ||
        Taken.First + Taken.Count > static_cast<int>(Pass().FLines.size()))
        return false;
    for (int k = 0; k < Taken.Count; ++k) {
        const TLineRef& r = Pass().FLines[static_cast<std::size_t>(Taken.First + k)];
        const std::string_view p = pass.Lines[static_cast<std::size_t>(k)];
        // Owned is tested first because Text and Own share one union; reading Text of an owned
        // line would take the string's address for its characters.
        if (r.Owned || r.Text != p.data() || r.Size != p.size()) return false;
    }
    // Comments of the pass count lines from the start of the run, those of the module from its
    // first expanded line, hence the added Taken.First. The search relies on FComments being in
    // line order.
    auto it = std::lower_bound(FComments.begin(), FComments.end(), Taken.First,
                               [](const TCodeComment& c, int line) { return c.Line < line; });
    for (const TCodeComment& c : pass.Comments) {
        if (it == FComments.end() || it->Line != c.Line + Taken.First || it->Text != c.Text) return false;
        ++it;
    }
    // One more comment of the module inside the stretch makes it differ, as that comment would be
    // lost once the pass is read instead.
    return it == FComments.end() || it->Line >= Taken.First + Taken.Count;
}

// Extends SameAsPass to the per-line arrays and the directive notes. ShareTakenPasses drops the
// module's own entries on the strength of this answer, so a fact left out here would silently
// change to the pass's value.
bool TCodeLines::SameAsStretch(const TTakenPass& Taken) const {
    if (!SameAsPass(Taken)) return false;
    const TIncludePass& pass = *Taken.Pass;
    const std::size_t first = static_cast<std::size_t>(Taken.First), n = static_cast<std::size_t>(Taken.Count);
    if (pass.Status.size() != n || pass.CommentChars.size() != n || pass.ScopedEnums.size() != n ||
        pass.Indent.size() != n || pass.RawChars.size() != n)
        return false;
    // The arrays may be longer than the lines because of their spare entries, so the test is for
    // too few entries, not for an exact size.
    for (const std::size_t size : {FStatus.size(), Pass().FNumCommentChars.size(), Pass().FScopedEnums.size(), Pass().FFileIndex.size(),
                                   Pass().FLineIndex.size(), Pass().FIndent.size(), Pass().FNumRawChars.size()})
        if (size < first + n) return false;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = first + k;
        // A file index belongs to the module and is not compared with the pass. It must be the
        // same on every line of the stretch, because a stretch keeps one FileIndex. Line indexes
        // must run on without a gap from FileLine.
        if (FStatus[i] != pass.Status[k] || Pass().FNumCommentChars[i] != pass.CommentChars[k] ||
            Pass().FScopedEnums[i] != pass.ScopedEnums[k] || Pass().FFileIndex[i] != Pass().FFileIndex[first] ||
            Pass().FLineIndex[i] != pass.FileLine + static_cast<int>(k) || Pass().FIndent[i] != pass.Indent[k] ||
            Pass().FNumRawChars[i] != pass.RawChars[k])
            return false;
    }
    // The listing's notes of the stretch's directives.
    auto note = std::lower_bound(FDirectiveNotes.begin(), FDirectiveNotes.end(), Taken.First,
                                 [](const TDirectiveNote& N, int Line) { return N.Line < Line; });
    for (const TIncludePass::TDirectiveActivity& a : pass.Activity) {
        if (note == FDirectiveNotes.end() || note->Line != a.Line + Taken.First || note->StartActive != a.StartActive ||
            note->Count != a.Count || note->After != a.After)
            return false;
        ++note;
    }
    // The next note must lie beyond the stretch; otherwise the module noted a directive that the
    // pass does not have.
    return note == FDirectiveNotes.end() || note->Line >= Taken.First + Taken.Count;
}

namespace {

// V without the entries of the stretches (in order, each within V).
template <class V, class S>
void KeepOutside(V& Values, const std::vector<S>& Stretches) {
    // Copies the gaps between the stretches and then the tail, which includes the spare entries.
    // For ten values 0 to 9 and stretches {First 2, Count 3} and {First 6, Count 2}, 0, 1, 5, 8
    // and 9 remain. Building a new container and swapping also lets the larger old storage go on
    // return.
    V kept;
    std::size_t from = 0, shared = 0;
    for (const S& t : Stretches) shared += static_cast<std::size_t>(t.Count);
    kept.reserve(Values.size() - std::min(shared, Values.size()));
    for (const S& t : Stretches) {
        const std::size_t first = std::min(static_cast<std::size_t>(t.First), Values.size());
        kept.insert(kept.end(), Values.begin() + static_cast<std::ptrdiff_t>(from),
                    Values.begin() + static_cast<std::ptrdiff_t>(first));
        from = std::min(first + static_cast<std::size_t>(t.Count), Values.size());
    }
    kept.insert(kept.end(), Values.begin() + static_cast<std::ptrdiff_t>(from), Values.end());
    Values.swap(kept);
}

}  // namespace

// Builds, for each include run without a stretch, an outcome from the module's finished arrays and
// asks the cache for an equal one. It must run while those arrays still hold an entry for every
// line, so ShareTakenPasses calls it first.
void TCodeLines::ShareSameOutcomes() {
    TIncludeFileCache* cache = Pass().FSettings.Includes;
    if (cache == nullptr || Pass().FIncludeRuns.empty()) return;
    // std::less orders pointers into unrelated texts, where the built-in comparison gives no
    // specified result.
    const std::less<const char*> before;
    const std::string_view blanks = BlankRun();
    const auto heldBy = [&](std::string_view Part, std::string_view Whole) {
        return !before(Part.data(), Whole.data()) && !before(Whole.data() + Whole.size(), Part.data() + Part.size());
    };
    std::vector<TTakenPass> found;
    // This index moves forward through FTakenPasses while the runs are walked, so both have to be
    // in line order.
    std::size_t taken = 0;
    for (const TIncludeRun& run : Pass().FIncludeRuns) {
        while (taken < FTakenPasses.size() && FTakenPasses[taken].First < run.First) ++taken;
        // A stretch already starts within this run, so the run is left alone.
        if (taken < FTakenPasses.size() && FTakenPasses[taken].First < run.First + run.Count) continue;
        const std::size_t first = static_cast<std::size_t>(run.First), n = static_cast<std::size_t>(run.Count);
        // The size tests come before the loop that reads the arrays, and fits stops that loop at
        // the first line that breaks the run of file lines.
        bool fits = n > 0 && cache->HoldsText(run.Text.get());
        for (const std::size_t size : {Pass().FLines.size(), FStatus.size(), Pass().FNumCommentChars.size(), Pass().FScopedEnums.size(),
                                       Pass().FFileIndex.size(), Pass().FLineIndex.size(), Pass().FIndent.size(), Pass().FNumRawChars.size()})
            fits = fits && size >= first + n;
        for (std::size_t k = 0; fits && k < n; ++k)
            fits = Pass().FFileIndex[first + k] == Pass().FFileIndex[first] && Pass().FLineIndex[first + k] == run.FileLine + static_cast<int>(k);
        if (!fits) continue;
        auto outcome = std::make_shared<TIncludePass>();
        outcome->Text = run.Text;
        outcome->FileLine = run.FileLine;
        outcome->Lines.reserve(n);
        outcome->Status.reserve(n);
        outcome->CommentChars.reserve(n);
        outcome->ScopedEnums.reserve(n);
        outcome->Indent.reserve(n);
        outcome->RawChars.reserve(n);
        for (std::size_t i = first; i < first + n; ++i) {
            const std::string_view text = Line(static_cast<int>(i));
            std::string_view held;
            if (!text.empty()) {
                // The outcome may outlive this module, so it must not point into the module's own
                // strings. A view into the file's text or the shared blanks is kept, an owned line
                // of up to 512 spaces becomes a view of the blanks, and other text is copied into
                // the outcome.
                if (!Pass().FLines[i].Owned && (run.Text->Holds(text) || heldBy(text, blanks)))
                    held = text;
                else if (text.size() <= kBlankRun && text.find_first_not_of(' ') == std::string_view::npos)
                    held = blanks.substr(0, text.size());
                else
                    held = outcome->Own.emplace_back(text);
            }
            outcome->Lines.push_back(held);
            outcome->Status.push_back(FStatus[i]);
            outcome->CommentChars.push_back(Pass().FNumCommentChars[i]);
            outcome->ScopedEnums.push_back(Pass().FScopedEnums[i]);
            outcome->Indent.push_back(Pass().FIndent[i]);
            outcome->RawChars.push_back(Pass().FNumRawChars[i]);
        }
        const int end = run.First + run.Count;
        for (auto c = std::lower_bound(FComments.begin(), FComments.end(), run.First,
                                       [](const TCodeComment& C, int Line) { return C.Line < Line; });
             c != FComments.end() && c->Line < end; ++c) {
            // A comment in the shared store can stay a view, provided the outcome also holds that
            // store; hence the assignment below.
            const bool stored = FSharedComments && FSharedComments->Holds(c->Text);
            if (stored) outcome->SharedComments = FSharedComments;
            outcome->Comments.push_back({c->Line - run.First, run.Text->Holds(c->Text) || stored
                                                                  ? c->Text
                                                                  : std::string_view(outcome->Own.emplace_back(c->Text))});
        }
        for (auto note = std::lower_bound(FDirectiveNotes.begin(), FDirectiveNotes.end(), run.First,
                                          [](const TDirectiveNote& N, int Line) { return N.Line < Line; });
             note != FDirectiveNotes.end() && note->Line < end; ++note)
            outcome->Activity.push_back({note->Line - run.First, note->StartActive, note->Count, note->After});
        // A null answer means there is no outcome to share, and the lines stay the module's own.
        const TSharedIncludePass same = cache->SameOutcome(outcome);
        if (!same) continue;
        // The lines read the same texts from the outcome.
        for (std::size_t k = 0; k < n; ++k) {
            // Repointing the lines is what lets the stretch pass SameAsStretch afterwards, since
            // SameAsPass compares addresses. An owned string is emptied by swapping first, because
            // its entry in the store stays until the whole store goes.
            TLineRef& r = Pass().FLines[first + k];
            if (r.Owned) std::string().swap(*r.Own);
            SetView(static_cast<int>(first + k), same->Lines[k]);
        }
        // SharedUpTo stays 0 here; ShareTakenPasses fills it in when the final set of stretches is
        // known.
        found.push_back({run.First, run.Count, 0, same});
    }
    if (found.empty()) return;
    // Added after the loop, which still walks FTakenPasses by index, and sorted again because
    // TakenPassBefore searches by First.
    FTakenPasses.insert(FTakenPasses.end(), found.begin(), found.end());
    std::sort(FTakenPasses.begin(), FTakenPasses.end(),
              [](const TTakenPass& A, const TTakenPass& B) { return A.First < B.First; });
}

// Moves the module from one entry per line to stretches plus its remaining lines. The order
// matters: the stretches are checked and the facts needed from them read while First still indexes
// the full arrays, then the arrays shrink, and the counts that switch the readers over are set
// last.
void TCodeLines::ShareTakenPasses() {
    ShareSameOutcomes();
    // A stretch whose lines, statuses or notes were changed after it was taken or recorded is
    // dropped, and its lines stay in the module's arrays.
    std::erase_if(FTakenPasses, [this](const TTakenPass& t) { return !SameAsStretch(t); });
    // Has to be read before FFileIndex is cut below, as the entry at First goes with the stretch.
    for (TTakenPass& t : FTakenPasses) t.FileIndex = Pass().FFileIndex[static_cast<std::size_t>(t.First)];
    FTakenPasses.shrink_to_fit();
    if (FTakenPasses.empty()) return;
    // TakenPassBefore may return a stretch that ended earlier, so the end is tested too.
    const auto inStretch = [this](int Line) {
        const TTakenPass* t = TakenPassBefore(Line);
        return t != nullptr && Line < t->First + t->Count;
    };
    // The comments and notes of a stretch are read from its pass from now on; keeping them here as
    // well would list them twice.
    std::erase_if(FComments, [&](const TCodeComment& c) { return inStretch(c.Line); });
    std::erase_if(FDirectiveNotes, [&](const TDirectiveNote& n) { return inStretch(n.Line); });
    FDirectiveNotes.shrink_to_fit();
    // Each per-line array loses the same entries, so that one index from At fits them all. An
    // array left out would be read at the wrong lines after the first stretch.
    KeepOutside(Pass().FLines, FTakenPasses);
    KeepOutside(Pass().FFileIndex, FTakenPasses);
    KeepOutside(Pass().FLineIndex, FTakenPasses);
    KeepOutside(Pass().FIndent, FTakenPasses);
    KeepOutside(Pass().FNumRawChars, FTakenPasses);
    KeepOutside(Pass().FNumCommentChars, FTakenPasses);
    KeepOutside(Pass().FScopedEnums, FTakenPasses);
    KeepOutside(FStatus, FTakenPasses);
    int shared = 0;
    for (TTakenPass& t : FTakenPasses) {
        shared += t.Count;
        t.SharedUpTo = shared;
    }
    // A nonzero value makes Line and At go through the stretches, so it is set once the arrays
    // have their reduced form. Count and StatusCount add it back and give the same numbers as
    // before.
    FSharedLineCount = FLinesElsewhere = shared;
}

namespace {

// Whether Text holds Word (in lower case) in any letter case.
bool HoldsWord(std::string_view Text, std::string_view Word) {
    // Finds the letters anywhere, not as a whole word: "Append" holds "end". Adding the lengths in
    // the condition, instead of subtracting, keeps a text shorter than Word from wrapping around.
    for (std::size_t at = 0; at + Word.size() <= Text.size(); ++at)
        if (ascii::SameText(Text.substr(at, Word.size()), Word)) return true;
    return false;
}

}  // namespace

// Gives the line the outcome stored for the same directive answers, or returns -1 so that the
// caller scans its characters. In the second case FLex may be set up, and FinishLexLine then
// stores what the scan found. The tests that turn a line down come before any directive is
// evaluated, as evaluation changes the handler's state.
int TCodeLines::ReplayLine(ScanState& st, int i, const TIncludeRun& Run, TTextLexis& Lexis) {
    const std::size_t fileLine = static_cast<std::size_t>(Run.FileLine + (i - Run.First));
    TLineLexis& lx = Lexis.Lines[fileLine];
    if (lx.Kind == TLineLexis::kNotReplayable) return -1;
    // The line, and the lines a comment that opens on it runs over, as loaded and not met yet.
    const auto asLoaded = [&](int k) {
        // The address is compared, so a line whose start was cut off or whose text was replaced
        // fails. A status other than blank or a count of comment characters shows that the pass
        // has been here. Failing this affects the present module alone; the line's lexis stays
        // usable for others.
        const TLineRef& r = Pass().FLines[static_cast<std::size_t>(k)];
        const std::string_view loaded = Run.Text->Lines[static_cast<std::size_t>(Run.FileLine + (k - Run.First))];
        return !r.Owned && r.Text == loaded.data() && r.Size == loaded.size() && FStatus[k] == stBlank &&
               Pass().FNumCommentChars[k] == 0;
    };
    const std::string_view loaded = Run.Text->Lines[fileLine];
    if (!asLoaded(i)) return -1;
    const int span = static_cast<int>(lx.Span);
    if (span > 0) {
        // The line on which the comment closes must itself belong to the run, since its facts are
        // written too.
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
        // The test is coarse: a line such as "Append(A.B)" holds "end" and a dot and is turned
        // down as well. That costs a normal scan each time but cannot give a wrong outcome.
        if (!alone) {
            lx.Kind = TLineLexis::kNotReplayable;
            return -1;
        }
    }
    // The scan of the line's characters finds its lexis (Dry: the outcome for Key).
    const auto scan = [&](bool Dry, std::uint32_t Key) {
        if (!Pass().FLex) Pass().FLex = std::make_unique<TLexLine>();
        TLexLine& lex = *Pass().FLex;
        lex.Line = i;
        lex.Dry = Dry;
        // Once the line has kMaxOutcomes outcomes, further answers are still scanned but no longer
        // stored, which bounds the list for lines with many directives.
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
    // Bit 0 is the activity at the start of the line, bit n + 1 the activity after directive n,
    // counted from 0. Active at the start, off after the first directive and on again after the
    // second gives 1 + 4 = 5.
    std::uint32_t key = st.Active ? 1 : 0;
    if (lx.Kind == TLineLexis::kUnknown) return scan(false, key);
    // The directives as the scan would meet them, evaluated in this module's state.
    const std::size_t directives = lx.DirectiveCount;
    const TLineLexis::TDirective* const lineDirectives = Lexis.Directives.data() + lx.FirstDirective;
    for (std::size_t n = 0; n < directives; ++n) {
        const TLineLexis::TDirective& d = lineDirectives[n];
        // This is the one evaluation of the directive for this module, whether an outcome is found
        // or not; a later scan of the line must therefore be dry.
        EvaluateDirective(st, i, i, d.Text, d.Read.Plain ? &d.Read : nullptr);
        if (st.Active) key |= std::uint32_t{2} << n;
    }
    // The activity the directives leave, noted where the listing needs it:
    // where the line is neither wholly excluded nor wholly active.
    const auto note = [&] {
        for (std::size_t n = 0; n < directives; ++n)
            NoteDirective(i, ((key >> n) & 1) != 0, ((key >> (n + 1)) & 1) != 0);
    };
    // For two directives this is (2 << 2) - 1 = 7: active at the start and after both.
    const std::uint32_t allActive = (std::uint32_t{2} << directives) - 1;
    // At most one stored outcome should fit the key; the index of the next one is taken before the
    // test so that continue moves on.
    for (std::uint32_t at = lx.FirstOutcome; at != TLineLexis::kNone;) {
        const TLineLexis::TOutcome& o = Lexis.Outcomes[at];
        at = o.Next;
        if (o.Key != key) continue;
        if (directives > 0 && key != allActive && o.Status != stInvalid) note();
        // A text the pass had changed is copied into the module's own store; other texts are views
        // that can be shared.
        if (o.Own) {
            TLineRef& own = Pass().FLines[static_cast<std::size_t>(i)];
            own.Own = &Pass().FOwnedStore.emplace_back(o.Text);
            own.Owned = true;
        } else {
            SetView(i, o.Text);
        }
        FStatus[i] = o.Status;
        Pass().FNumCommentChars[i] = o.CommentChars;
        // The k-th line after this one is entry k - 1 of the outcome's spanned lines.
        for (int k = 1; k <= span; ++k) {
            const TLineLexis::TSpanLine& l = Lexis.Spanned[o.FirstSpanned + static_cast<std::size_t>(k - 1)];
            SetView(i + k, l.Text);
            FStatus[i + k] = l.Status;
            Pass().FNumCommentChars[i + k] = l.CommentChars;
        }
        for (std::uint32_t n = 0; n < o.CommentCount; ++n) {
            const TLineLexis::TComment& c = Lexis.Comments[o.FirstComment + n];
            // Where the text lives decides how it is kept: the shared store is held through
            // FSharedComments, a text within the file goes through AddSharedComment, and what is
            // left, or refused there, is copied.
            if (c.Where == TLineLexis::TComment::kShared) {
                if (!FSharedComments) FSharedComments = Pass().FSettings.Includes->SharedComments();
                FComments.push_back({i, c.Text});
            } else if (c.Where != TLineLexis::TComment::kInText || !AddSharedComment(i, c.Text)) {
                AddComment(i, std::string(c.Text));
            }
        }
        Pass().FSettings.Includes->CountLexisLine();
        // A comment that runs on: the scan resumes on the line it closes on.
        return i + (span > 0 ? span : 1);
    }
    // Answers met for the first time: the characters are scanned with them.
    note();
    // The evaluation above left the activity after the last directive; the scan starts over at the
    // first character and needs the one before it.
    st.Active = (key & 1) != 0;
    return scan(true, key);
}

// Decides whether the line just scanned can be replayed from its lexis, and stores the outcome
// under its key. The arguments are the place where the scan went on, which shows whether the line
// ended cleanly.
void TCodeLines::FinishLexLine(const ScanState& st, int i, int pos) {
    TLexLine& lex = *Pass().FLex;
    const int line = lex.Line;
    // Cleared before any return, so that no later line is taken for the one being watched.
    lex.Line = -1;
    TLineLexis& lx = *lex.Lexis;
    // A comment that runs on ends the line's part in the scan, within the same include run.
    const int span = lex.Span > 0 ? lex.Span - line : 0;
    // The scan must stand at the very start of the next line, or of the line that closes the
    // comment, with no string open or waiting and no suppression marker added. A dry scan must
    // also have met as many directives and the same span as the first one, because the key and the
    // replay rely on both.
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
            // The text is kept as a view of the loaded line where it occurs there, else as a copy.
            // It is read once here, so that replays can hand the reading to EvaluateDirective.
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
    o.CommentChars = Pass().FNumCommentChars[line];
    const std::less<const char*> before;
    // Three ways to hold the text: a view within the loaded line, a view of the shared blanks, or
    // a copy marked Own, which makes ReplayLine give each module a string of its own.
    const std::string_view text = Line(line);
    if (!Pass().FLines[static_cast<std::size_t>(line)].Owned && !before(text.data(), lex.Loaded.data()) &&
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
        if (Pass().FLines[static_cast<std::size_t>(line + k)].Owned || before(part.data(), whole.data()) ||
            before(whole.data() + whole.size(), part.data() + part.size())) {
            // Takes back the entries already added for this outcome. Comments and the outcome
            // itself are added further down, so nothing else has to be undone.
            texts.Spanned.resize(spannedBefore);
            lx.Kind = TLineLexis::kNotReplayable;
            return;
        }
        texts.Spanned.push_back({part, FStatus[line + k], Pass().FNumCommentChars[line + k]});
    }
    o.FirstSpanned = static_cast<std::uint32_t>(spannedBefore);
    o.FirstComment = static_cast<std::uint32_t>(texts.Comments.size());
    // Starts at the count noted before the scan, so just this line's comments are stored, each
    // with the place that holds its text.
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
    // The link is looked up after push_back, which may move the outcomes and leave an earlier
    // pointer dangling. The new outcome goes to the end of the chain.
    std::uint32_t* link = &lx.FirstOutcome;
    while (*link != TLineLexis::kNone) link = &texts.Outcomes[*link].Next;
    *link = at;
    ++lx.OutcomeCount;
}

// Returns true when the run is done and the scan can go on behind it. False means the lines must
// be scanned; if Rec is then set, that scan is being recorded and FinishIncludePass completes it.
bool TCodeLines::TakeIncludePass(ScanState& st, const TIncludeRun& Run, std::unique_ptr<TPassRecording>& Rec) {
    const int first = Run.First;
    const int n = Run.Count;
    // Only a run reached as it was loaded, with no string or comment open, starts from a state alone.
    const TLineRef& r = Pass().FLines[static_cast<std::size_t>(first)];
    const std::string_view loaded = Run.Text->Lines[static_cast<std::size_t>(Run.FileLine)];
    if (st.MultiLineString || st.PendingLine >= 0 || r.Owned || r.Text != loaded.data() || FStatus[first] != stBlank ||
        Pass().FNumCommentChars[first] != 0)
        return false;

    // Joins settings and state that influence the outcome into one string to compare. After the
    // compiler character, "AsbRm" means active, scoped enumerations off, no break on missing
    // includes, reports on and suppression markers off. The marker comes last because its length
    // varies.
    std::string flags;
    flags += static_cast<char>('0' + static_cast<int>(Pass().FSettings.Compiler));
    flags += st.Active ? 'A' : 'a';
    flags += Pass().FScopedEnumsOn ? 'S' : 's';
    flags += Pass().FSettings.BreakOnMissingInc ? 'B' : 'b';
    flags += FDirHandler->Reported() ? 'R' : 'r';
    flags += Pass().FSettings.SuppressedLines ? 'M' : 'm';
    flags += Pass().FSettings.SuppressedLineMarker;

    TIncludeFileCache& cache = *Pass().FSettings.Includes;
    if (const std::vector<TSharedIncludePass>* passes = cache.Passes(Run.Text.get(), Run.FileLine)) {
        for (const TSharedIncludePass& pass : *passes) {
            // The cheap tests come first; the recorded questions about declarations are asked of
            // the handler only for a pass that fits otherwise. Up to that point nothing in the
            // module has been changed.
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
            std::copy(pass->CommentChars.begin(), pass->CommentChars.end(), Pass().FNumCommentChars.begin() + first);
            // Most of the cost of copying flags is spared when the run has one value throughout:
            // the first is then filled in for all its lines.
            if (pass->ScopedEnumsMixed)
                std::copy(pass->ScopedEnums.begin(), pass->ScopedEnums.end(), Pass().FScopedEnums.begin() + first);
            else if (n > 0)
                std::fill(Pass().FScopedEnums.begin() + first, Pass().FScopedEnums.begin() + first + n, pass->ScopedEnums.front());
            for (const TCodeComment& c : pass->Comments) FComments.push_back({c.Line + first, c.Text});
            for (const TSuppressedLineInfo& info : pass->Suppressed)
                FSuppressedLineInfoArray.push_back({info.LineIndex + first, info.ReportInfoArray});
            for (const TIncludePass::TDirectiveActivity& a : pass->Activity)
                FDirectiveNotes.push_back({a.Line + first, a.StartActive, a.Count, a.After});
            if (FDirHandler->Reported())
                FDirHandler->AddReports(*pass->Reports, FSrcModule != nullptr ? FSrcModule->ModuleIndex() : 0, first,
                                        pass->Reports);
            // Leaves the handler, the activity and the scoped-enumeration flag as a scan of the
            // run would have, since the lines that follow depend on them.
            FDirHandler->RestoreState(*pass->End);
            st.Active = pass->EndActive;
            Pass().FScopedEnumsOn = pass->EndScopedEnums;
            // The lines and comments now point into texts the pass holds, so the pass has to live
            // as long as they do.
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
    // These counts mark where the run's own comments, markers and notes will begin;
    // FinishIncludePass copies from there on.
    Rec->Comments = FComments.size();
    Rec->Suppressed = FSuppressedLineInfoArray.size();
    Rec->Notes = FDirectiveNotes.size();
    // Reset for each recording, so that a file named by a directive in an earlier run does not
    // spoil this one.
    Pass().FPassSpoiled = false;
    // The handler writes each question about a declaration and its answer into the pass; a later
    // module must get the same answers to take it.
    FDirHandler->SetDeclaredTrace(&Rec->Pass->Declared);
    if (FDirHandler->Reported()) FDirHandler->SetReportTrace(Rec->Pass->Reports.get());
    return false;
}

// Turns the scanned run into a pass with line numbers relative to its start and hands it to the
// cache. It is given up when the outcome holds for this module alone or when a string is still
// open or waiting at the end, since a run taken later must leave no such state behind.
void TCodeLines::FinishIncludePass(const ScanState& st, TPassRecording& Rec) {
    if (Pass().FPassSpoiled || st.MultiLineString || st.PendingLine >= 0) return;
    TIncludePass& pass = *Rec.Pass;
    const std::size_t n = static_cast<std::size_t>(Rec.End - Rec.First);
    pass.Lines.reserve(n);
    pass.Status.reserve(n);
    pass.CommentChars.reserve(n);
    pass.ScopedEnums.reserve(n);
    pass.Indent.reserve(n);
    pass.RawChars.reserve(n);
    // The module's changed lines move into the pass, which it keeps.
    KeepText(Rec.Pass);
    for (int line = Rec.First; line < Rec.End; ++line) {
        TLineRef& r = Pass().FLines[static_cast<std::size_t>(line)];
        std::string_view text = Line(line);
        if (r.Owned) {
            // The pointer is saved because SetView overwrites the union that holds it. Text is
            // pointed at the blanks or at the moved string before the old one is emptied, so the
            // view does not dangle.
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
        pass.CommentChars.push_back(Pass().FNumCommentChars[line]);
        pass.ScopedEnums.push_back(Pass().FScopedEnums[line]);
        // FIndent may have fewer entries than there are lines; those beyond its end count as 0.
        pass.Indent.push_back(line < static_cast<int>(Pass().FIndent.size()) ? Pass().FIndent[line] : 0);
        pass.RawChars.push_back(Pass().FNumRawChars[line]);
        // Lets TakeIncludePass choose between filling in one value and copying the flags line by
        // line.
        if (Pass().FScopedEnums[line] != Pass().FScopedEnums[Rec.First]) pass.ScopedEnumsMixed = true;
    }
    // A comment that points into the file's text or into the run's store of
    // comments (both of which the pass keeps) is taken as it is; the others'
    // texts are copied.
    for (std::size_t k = Rec.Comments; k < FComments.size(); ++k) {
        // The store is held by the pass as soon as one comment points into it; otherwise the view
        // could outlive the text.
        const std::string_view text = FComments[k].Text;
        const bool stored = FSharedComments && FSharedComments->Holds(text);
        if (stored) pass.SharedComments = FSharedComments;
        pass.Comments.push_back({FComments[k].Line - Rec.First, pass.Text->Holds(text) || stored
                                                                    ? text
                                                                    : std::string_view(pass.Own.emplace_back(text))});
    }
    // The notes the listing reads: those the module keeps once its pass is over.
    for (std::size_t k = Rec.Notes; k < FDirectiveNotes.size(); ++k)
        if (const TDirectiveNote& n = FDirectiveNotes[k]; !PlainDirectiveNote(n))
            pass.Activity.push_back({n.Line - Rec.First, n.StartActive, n.Count, n.After});
    for (std::size_t k = Rec.Suppressed; k < FSuppressedLineInfoArray.size(); ++k)
        pass.Suppressed.push_back(
            {FSuppressedLineInfoArray[k].LineIndex - Rec.First, FSuppressedLineInfoArray[k].ReportInfoArray});
    // The reports were traced with expanded line numbers of this module; made relative, they can
    // be placed at the start of the run in another one.
    for (auto* list : {&pass.Reports->AlreadyDEFINE, &pass.Reports->AlreadyIFDEF})
        for (TDirectiveLocation& l : *list) l.LineIndex -= Rec.First;
    pass.End = FDirHandler->SaveState();
    pass.EndActive = st.Active;
    pass.EndScopedEnums = Pass().FScopedEnumsOn;
    // The module shares the stretch with those that take the pass.
    FTakenPasses.push_back({Rec.First, static_cast<int>(n), 0, Rec.Pass});
    Pass().FSettings.Includes->AddPass(std::move(Rec.Pass));
}

}  // namespace orl
