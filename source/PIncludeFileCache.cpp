/*
 * Keeps loaded texts by path and, beside them, the work done on them: token data, recorded passes
 * and outcomes that can be used again. AddText and HoldReread take a text into the cache and enter
 * its address in FHeld; Lexis, AddPass and SameOutcome turn down a text not entered there, so
 * holding comes first. Passes and outcomes are keyed by text address and line, so equal content at
 * another address finds none of them; HeldAlike gives back the held object for that reason.
 * FolderLacks and SourceFileSpelling stand apart and remember answers about folders and file
 * names.
 */
#include "source/PIncludeFileCache.h"

#include <filesystem>
#include <limits>

#include "foundation/FileLookup.h"
#include "foundation/TextEncoding.h"
#include "foundation/WindowsPath.h"

namespace orl {

void TLoadedText::SetText(std::string Text) {
    FText = std::move(Text);
    // The views point into FText, so the text has to be in its final place before it is split.
    Lines = SplitTextLineViews(FText);
}

// Joins the lines with LF and sets the views only once FText is complete. "ab", "" and "c" become
// "ab\n\nc\n", with views starting at 0, 3 and 4.
void TLoadedText::SetLines(const std::vector<std::string>& Lines) {
    std::size_t size = 0;
    for (const std::string& line : Lines) size += line.size() + 1;
    FText.clear();
    FText.reserve(size);
    for (const std::string& line : Lines) (FText += line) += '\n';
    this->Lines.clear();
    this->Lines.reserve(Lines.size());
    std::size_t at = 0;
    for (const std::string& line : Lines) {
        this->Lines.emplace_back(FText.data() + at, line.size());
        at += line.size() + 1;
    }
}

std::string_view TSharedCommentTexts::Intern(std::string Text) {
    if (const auto it = FIndex.find(Text); it != FIndex.end()) return *it;
    // The index entry is made from the stored element, not from the argument, so the view returned
    // does not depend on the caller's string.
    return *FIndex.insert(FTexts.emplace_back(std::move(Text))).first;
}

// Replaces the line views by 32-bit start offsets, from which LineAt works out each line again. A
// second call finds Lines empty and returns before it could append the offsets twice.
void TLoadedText::ReleaseLineIndex() {
    // Swapping with a temporary gives the memory back; clear() would keep the capacity.
    std::vector<TLineFacts>().swap(Facts);
    // A quarter of the views' size: the lines stay for the rest of the run.
    if (Lines.empty() || FText.size() > std::numeric_limits<std::uint32_t>::max()) return;
    FLineStarts.reserve(Lines.size());
    for (const std::string_view line : Lines)
        FLineStarts.push_back(static_cast<std::uint32_t>(line.data() - FText.data()));
    // The last line has no following start to derive its end from, so its end is stored.
    FLastLineEnd = static_cast<std::size_t>(Lines.back().data() - FText.data()) + Lines.back().size();
    // Lines set one by one may hold what reads as a break: those stay views.
    std::vector<std::string_view> views;
    // LineAt chooses its source by whether Lines is empty, so the views must be moved out before
    // the check below can test the offsets.
    views.swap(Lines);
    for (std::size_t i = 0; i < views.size(); ++i)
        if (LineAt(i).data() != views[i].data() || LineAt(i).size() != views[i].size()) {
            // One line that differs brings all views back. Lines "a\r" and "b" give "a\r\nb\n",
            // where LineAt would cut the first to "a".
            views.swap(Lines);
            std::vector<std::uint32_t>().swap(FLineStarts);
            return;
        }
}

// Index must be below the line count; it is not checked.
std::string_view TLoadedText::LineAt(std::size_t Index) const {
    if (!Lines.empty()) return Lines[Index];
    const std::size_t start = FLineStarts[Index];
    std::size_t end = FLastLineEnd;
    if (Index + 1 < FLineStarts.size()) {
        // One break between two lines: CR LF, CR or LF.
        end = FLineStarts[Index + 1] - 1;
        // In "ab\r\ncd" the starts are 0 and 4: end is first 3, the LF, then 2, which leaves "ab".
        // For an empty line end equals start, and the character before it, if there is one,
        // belongs to the previous break.
        if (end > start && FText[end] == '\n' && FText[end - 1] == '\r') --end;
    }
    return std::string_view(FText).substr(start, end - start);
}

int TIncludeFileCache::SlotOf(const std::string& Path) const {
    for (int i = 0; i < kSlots; ++i)
        if (!FPaths[i].empty() && FPaths[i] == Path) return i;
    return -1;
}

bool TIncludeFileCache::IsCached(const std::string& Path) const { return SlotOf(Path) >= 0; }

TSharedText TIncludeFileCache::GetText(const std::string& Path) const {
    const int slot = SlotOf(Path);
    return slot < 0 ? TSharedText() : FTexts[slot];
}

// Slots fill from the front, so the first empty one proves that Path is not stored further on. A
// path already present keeps its first text, and with all slots taken the text is neither stored
// nor entered in FHeld.
void TIncludeFileCache::AddText(const std::string& Path, TSharedText Text) {
    if (Path.empty() || !Text) return;
    for (int i = 0; i < kSlots; ++i) {
        if (FPaths[i].empty()) {
            FPaths[i] = Path;
            // Must come before the move, which leaves Text null.
            FHeld.insert(Text.get());
            FTexts[i] = std::move(Text);
            return;
        }
        if (FPaths[i] == Path) return;
    }
}

// Compares only with the latest reread of Path, not with those moved to FFormerRereads.
TSharedText TIncludeFileCache::HeldAlike(const std::string& Path, const TLoadedText& Fresh) const {
    const auto it = FRereads.find(Path);
    return it != FRereads.end() && it->second->SameTextAs(Fresh) ? it->second : TSharedText();
}

void TIncludeFileCache::HoldReread(const std::string& Path, TSharedText Text) {
    if (Path.empty() || !Text || IsCached(Path)) return;
    TSharedText& held = FRereads[Path];
    if (held == Text) return;
    // A text modules point into stays held: its passes and lexis are keyed by it.
    if (held) FFormerRereads.push_back(std::move(held));
    FHeld.insert(Text.get());
    held = std::move(Text);
}

// Builds the list on the first request and keeps ownership of it. Encoding is left untouched when
// null is returned.
const TStringList* TIncludeFileCache::GetList(const std::string& Path, TEncoding& Encoding) const {
    const int slot = SlotOf(Path);
    if (slot < 0) return nullptr;
    Encoding = FTexts[slot]->Encoding;
    if (!FLists[slot]) {
        auto list = std::make_unique<TStringList>();
        for (std::string_view l : FTexts[slot]->Lines) list->Add(std::string(l));
        list->SetEncoding(Encoding);
        FLists[slot] = std::move(list);
    }
    return FLists[slot].get();
}

void TIncludeFileCache::AddToCache(const std::string& Path, const TStringList& SL) {
    if (Path.empty() || IsCached(Path)) return;
    auto text = std::make_shared<TLoadedText>();
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(SL.Count()));
    for (int i = 0; i < SL.Count(); ++i) lines.push_back(SL.Get(i));
    text->SetLines(lines);
    text->Encoding = SL.Encoding();
    AddText(Path, std::move(text));
}

const std::vector<TSharedIncludePass>* TIncludeFileCache::Passes(const TLoadedText* Text, int FileLine) const {
    const auto it = FPasses.find({Text, FileLine});
    return it == FPasses.end() ? nullptr : &it->second.Passes;
}

// The allowance grows with use: a stretch never reused stops at kTrialPasses, one reused twice at
// kTrialPasses + 2 * kPassesPerReuse, and kPassesPerStretch caps both.
bool TIncludeFileCache::WantsPass(const TLoadedText* Text, int FileLine) const {
    const auto it = FPasses.find({Text, FileLine});
    if (it == FPasses.end()) return true;
    const int recorded = static_cast<int>(it->second.Passes.size());
    return recorded < kPassesPerStretch && recorded < kTrialPasses + kPassesPerReuse * it->second.Reused;
}

void TIncludeFileCache::CountReuse(const TLoadedText* Text, int FileLine) {
    ++FPassesReused;
    if (const auto it = FPasses.find({Text, FileLine}); it != FPasses.end()) ++it->second.Reused;
}

// The first caller fixes signature and line count for a text. A later call that differs in either
// gets null, and the existing data is not replaced.
TTextLexis* TIncludeFileCache::Lexis(const TLoadedText* Text, std::size_t Lines, const std::string& Signature) {
    if (!HoldsText(Text)) return nullptr;
    std::unique_ptr<TTextLexis>& lexis = FLexis[Text];
    if (!lexis) {
        lexis = std::make_unique<TTextLexis>();
        lexis->Signature = Signature;
        lexis->Lines.resize(Lines);
        lexis->Outcomes.reserve(Lines);  // most lines have one
    }
    return lexis->Signature == Signature && lexis->Lines.size() == Lines ? lexis.get() : nullptr;
}

bool TIncludeFileCache::HoldsText(const TLoadedText* Text) const { return Text != nullptr && FHeld.count(Text) > 0; }

void TIncludeFileCache::AddPass(TSharedIncludePass Pass) {
    if (!Pass || !HoldsText(Pass->Text.get())) return;
    // Taken before Pass is moved from; the key needs its text and line.
    std::vector<TSharedIncludePass>& passes = FPasses[{Pass->Text.get(), Pass->FileLine}].Passes;
    if (static_cast<int>(passes.size()) >= kPassesPerStretch) return;
    passes.push_back(std::move(Pass));
    ++FPassesRecorded;
}

namespace {

// Whether two outcomes over the same stretch read alike in every per-line fact.
bool SameFacts(const TIncludePass& A, const TIncludePass& B) {
    if (A.Lines.size() != B.Lines.size() || A.Status != B.Status || A.CommentChars != B.CommentChars ||
        A.ScopedEnums != B.ScopedEnums || A.Indent != B.Indent || A.RawChars != B.RawChars ||
        A.Comments.size() != B.Comments.size() || A.Activity.size() != B.Activity.size())
        return false;
    for (std::size_t k = 0; k < A.Lines.size(); ++k)
        if (A.Lines[k] != B.Lines[k]) return false;
    for (std::size_t k = 0; k < A.Comments.size(); ++k)
        if (A.Comments[k].Line != B.Comments[k].Line || A.Comments[k].Text != B.Comments[k].Text) return false;
    for (std::size_t k = 0; k < A.Activity.size(); ++k) {
        const TIncludePass::TDirectiveActivity &a = A.Activity[k], &b = B.Activity[k];
        if (a.Line != b.Line || a.StartActive != b.StartActive || a.Count != b.Count || a.After != b.After) return false;
    }
    return true;
}

}  // namespace

// Returns an equal pass or outcome kept earlier, otherwise keeps the given one and returns it.
// Null means that the text is not held or the stretch already has kPassesPerStretch outcomes.
TSharedIncludePass TIncludeFileCache::SameOutcome(TSharedIncludePass Outcome) {
    if (!Outcome || !HoldsText(Outcome->Text.get())) return nullptr;
    const std::pair<const TLoadedText*, int> key{Outcome->Text.get(), Outcome->FileLine};
    if (const auto it = FPasses.find(key); it != FPasses.end())
        for (const TSharedIncludePass& pass : it->second.Passes)
            if (SameFacts(*pass, *Outcome)) {
                ++FOutcomesShared;
                return pass;
            }
    std::vector<TSharedIncludePass>& kept = FOutcomes[key];
    for (const TSharedIncludePass& outcome : kept)
        if (SameFacts(*outcome, *Outcome)) {
            ++FOutcomesShared;
            return outcome;
        }
    if (static_cast<int>(kept.size()) >= kPassesPerStretch) return nullptr;
    kept.push_back(Outcome);
    return Outcome;
}

// True only when a listing of Dir is there and lacks the name; false may also mean that nothing is
// known. The result for Dir, even a null one, is looked up once and then reused.
bool TIncludeFileCache::FolderLacks(const std::string& Dir, const std::string& FoldedName) {
    auto [It, Added] = FSearchFolders.try_emplace(Dir, nullptr);
    if (Added) {
        // The folder a name is looked for in, as ResolveSourcePath builds
        // its path: only a rooted one, which is looked up as it stands.
        std::string Probe = CombinePath(Dir, "x");
        if (Dir.empty()) {
            // The name alone, looked up from the current folder.
            std::error_code Failed;
            // The error_code form reports failure without throwing; Probe then stays empty and the
            // answer is false.
            const std::string Current = std::filesystem::current_path(Failed).string();
            Probe = Failed || Current.empty() ? std::string() : CombinePath(Current, Probe);
        }
        if (!Probe.empty() && IsPathDelimiter(Probe.front())) It->second = FFolders.ListedFolderOf(Probe);
    }
    return It->second != nullptr && TListedFolders::Lacks(*It->second, FoldedName);
}

// The listing is asked for on every call, so once a folder is listed, an answer kept in FSpellings
// is no longer used.
std::string TIncludeFileCache::SourceFileSpelling(const std::string& Path) {
    // A listed folder answers at once; only the other answers are kept.
    if (FFolders.ListedFolderOf(Path) != nullptr) return FFolders.FileSpelling(Path);
    auto it = FSpellings.find(Path);
    if (it == FSpellings.end()) it = FSpellings.emplace(Path, FFolders.FileSpelling(Path)).first;
    return it->second;
}

}  // namespace orl
