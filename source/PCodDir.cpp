/*
 * Follows the directives of a module and answers after each whether the lines that follow are
 * included. A directive text enters through CheckExpression, or through ReadDirective and
 * CheckRead when it is met repeatedly; both routes end in Dispatch, which picks the handler for
 * the leading word. The handlers share a stack of open conditionals, whose top entry decides
 * inclusion, and a set of defined symbols that saved states share until a change forces a copy.
 * While reporting is on they also fill the report lists, and a recorded trace can be merged into
 * those lists later without repeating the directives.
 */
#include "source/PCodDir.h"

#include <cstdint>

#include <algorithm>
#include <atomic>

#include "foundation/AsciiCase.h"
#include "source/PredefinedSymbols.h"

namespace orl {

// The first spelling wins: after "Debug", adding "DEBUG" changes nothing. FHeld answers the lookup
// and FItems keeps the texts for reading, so both must receive every new text.
void TReportTexts::Add(std::string_view Text) {
    if (FHeld.find(Text) != FHeld.end()) return;
    FHeld.emplace(Text);
    FItems.emplace_back(Text);
    // A single text is in order by itself; from the second on, sorting waits until Sorted is
    // called.
    FSorted = FItems.size() == 1;
}

// Sorts in place although const, so an order seen through Unordered may change after a sorted
// read. begin() and end() both come through here; the second call finds the list sorted and leaves
// the first iterator good.
const std::vector<std::string>& TReportTexts::Sorted() const {
    // No two texts are equal letter case ignored: the order is the one order.
    if (!FSorted)
        std::sort(FItems.begin(), FItems.end(),
                  [](const std::string& a, const std::string& b) { return CompareTextAscii(a, b) < 0; });
    FSorted = true;
    return FItems;
}

// Counting starts at 1, so the 0 that a fresh TDirectiveText carries in ReportedIn matches no
// generation.
std::uint64_t TDirectiveReports::NewGeneration() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

void TDirectiveReports::Clear() {
    // The new number outdates the list bits kept in directive texts. Without it, Report would take
    // their items as held and leave them out of the emptied lists.
    Generation = NewGeneration();
    DefinedAsTrue.clear();
    DefinedAsFalse.clear();
    EvalTrueDefines.clear();
    EvalFalseDefines.clear();
    AlreadyDEFINE.clear();
    AlreadyIFDEF.clear();
    // Must be emptied together with the text lists: AddReports skips the texts of any trace it
    // finds here.
    MergedTraces.clear();
}

namespace {

// The project's $IF expressions, trimmed, the first of equal ones kept.
std::vector<std::string> UniqueExpressions(std::string_view text) {
    std::vector<std::string> unique;
    for (std::string& item : ascii::SplitTrimmed(text, ';')) {
        const bool known = std::any_of(unique.begin(), unique.end(),
                                       [&](const std::string& u) { return ascii::SameText(u, item); });
        if (!known) unique.push_back(std::move(item));
    }
    return unique;
}

// Directive texts may run over several lines or hold tabs; words are
// separated by single blanks from here on.
std::string BlanksForControlCharacters(std::string_view s) {
    // Replaces character for character and joins no runs, so an argument can still have several
    // blanks before it; the callers trim those off.
    std::string out(s);
    for (char& c : out)
        if (ascii::IsBlank(c)) c = ' ';
    return out;
}

}  // namespace

// Members are initialised in the order the header declares them. The evaluator is built from
// settings_ and ifExpressions_, so these two must stay declared before it.
TDirectiveHandler::TDirectiveHandler(TDirectiveSettings settings, std::shared_ptr<TDirectiveReports> reports)
    : settings_(std::move(settings)),
      reports_(std::move(reports)),
      ifExpressions_(UniqueExpressions(settings_.IFExpressions)),
      evaluator_(settings_.Compiler, ifExpressions_, [this](std::string_view name) { return IsDeclared(name); }) {
    if (!reports_) reports_ = std::make_shared<TDirectiveReports>();
    // Set by hand because Initialize(true) leaves the switches alone.
    switches_ = settings_.Switches;
    Initialize(true);
}

// Each question is counted, and traced while a trace is set, even when no callback is given and
// the answer is plainly false. A recorded pass can thus be checked against the same questions
// later.
bool TDirectiveHandler::IsDeclared(std::string_view name) const {
    ++declaredAsked_;
    const bool declared = settings_.IsDeclared && settings_.IsDeclared(name);
    if (declaredTrace_ != nullptr) declaredTrace_->emplace_back(name, declared);
    return declared;
}

std::shared_ptr<const TDirectiveHandler::TState> TDirectiveHandler::SaveState() {
    // Switches seldom change: saved states share one copy while they are alike.
    if (!savedSwitches_ || !savedSwitches_->SameSettings(switches_))
        savedSwitches_ = std::make_shared<const TSwitchList>(switches_);
    // The symbol set is shared, not copied. Holding it here raises its use count, which makes
    // DefinedForChange copy it before the next change, so the saved state stays as it was.
    return std::make_shared<const TState>(TState{defined_, savedSwitches_, stack_});
}

namespace {

// Whether Set holds Symbol in that spelling.
template <class Set>
bool HoldsSpelled(const Set& set, const std::string& symbol) {
    // The lookup ignores letter case, so the spelling is compared afterwards: a set holding
    // "Debug" finds "DEBUG" but does not hold it spelled so.
    const auto it = set.find(symbol);
    return it != set.end() && *it == symbol;
}

}  // namespace

// Every change of defined_ has to go through here. Right after Initialize the set is also
// initialDefined_, and a direct insert would leak one module's symbol into the start of all later
// modules.
TDirectiveHandler::TSymbolSet& TDirectiveHandler::DefinedForChange() {
    if (defined_.use_count() > 1) defined_ = std::make_shared<TSymbolSet>(*defined_);
    return *defined_;
}

// Compares sizes first, as the cheapest way to a difference. Entry lines are left out, since they
// serve the message for an open conditional and do not affect any answer.
bool TDirectiveHandler::InState(const TState& state) const {
    if (stack_.size() != state.Stack.size() || defined_->size() != state.Defined->size()) return false;
    for (std::size_t i = 0; i < stack_.size(); ++i) {
        const Entry& a = stack_[i];
        const Entry& b = state.Stack[i];
        if (a.state != b.state || a.kind != b.kind || a.name != b.name) return false;
    }
    // Symbols in their spelling: the list of defined symbols shows it.
    if (defined_ != state.Defined)
        for (const std::string& symbol : *defined_)
            if (!HoldsSpelled(*state.Defined, symbol)) return false;
    // With equal sizes and no two symbols alike but for case, finding each of ours in the other
    // set proves the sets equal; no walk the other way is needed.
    return switches_.SameSettings(*state.Switches);
}

void TDirectiveHandler::RestoreState(const TState& state) {
    // Shares the state's set. The state still holds it too, so a later $DEFINE copies it first and
    // leaves the state usable for another restore.
    defined_ = state.Defined;
    if (!switches_.SameSettings(*state.Switches)) switches_ = *state.Switches;
    // The lines of a pass recorded for another module are not this one's:
    // only those of the conditionals open before it stay.
    const std::size_t before = stack_.size();
    std::vector<Entry> restored = state.Stack;
    for (std::size_t i = 0; i < restored.size(); ++i) restored[i].line = i < before ? stack_[i].line : -1;
    stack_ = std::move(restored);
}

// Insertion leaves an equal symbol in place, so a project symbol keeps its spelling over a
// predefined one that differs in case. The MSDOS test comes last because it looks at the set
// filled so far.
void TDirectiveHandler::FillInitialDefined() {
    initialDefined_ = std::make_shared<TSymbolSet>();
    TSymbolSet& symbols = *initialDefined_;
    // Items are trimmed: "DEBUG; TRACE" defines TRACE, not " TRACE".
    for (std::string& symbol : ascii::SplitTrimmed(settings_.Defines, ';')) symbols.insert(std::move(symbol));
    for (std::string& symbol : PredefinedSymbols(settings_.Compiler)) symbols.insert(std::move(symbol));
    if (NeedsMsdosSymbol(settings_.Compiler, symbols)) symbols.insert("MSDOS");
}

std::vector<std::string> TDirectiveHandler::DefinedSymbols() const {
    // The hashed set has no useful order, so the symbols are copied out and sorted for display.
    std::vector<std::string> symbols(defined_->begin(), defined_->end());
    std::sort(symbols.begin(), symbols.end(), ascii::LessText());
    return symbols;
}

void TDirectiveHandler::Initialize(bool firstTime) {
    if (firstTime) FillInitialDefined();
    // Takes the prepared set without copying it; a module that changes no symbol never pays for a
    // copy.
    defined_ = initialDefined_;
    if (!firstTime) {
        // Linker and packaging switches apply to the whole program, so a value
        // one module set stays; every other switch starts from the global state.
        static constexpr std::string_view kPersisting[] = {
            "ALLOWBIND", "ALLOWISOLATION", "HIGHENTROPYVA", "IMPLICITBUILD", "LARGEADDRESSAWARE",
            "NXCOMPAT",  "OBJEXPORTALL",   "STRONGLINKTYPES", "TSAWARE",
        };
        // Built apart from switches_, because the loop still reads the previous module's values
        // from there.
        TSwitchList fresh = settings_.Switches;
        for (std::string_view name : kPersisting)
            if (const TSwitchSetting* current = switches_.Find(name)) fresh.Replace(*current);
        switches_ = std::move(fresh);
    }
    // Drops conditionals a previous module left open, so that they cannot exclude lines of the
    // next one.
    stack_.clear();
}

void TDirectiveHandler::Finalize() const {
    if (!stack_.empty()) throw EEndifDirectiveMissing(stack_.back().line);
}

// --- The conditional stack ---------------------------------------------------

bool TDirectiveHandler::TopIsValid() const { return stack_.empty() || stack_.back().state == TCheckResult::rValid; }

// True for an empty stack too, but the callers ask TopIsValid first, which already covers that
// case.
bool TDirectiveHandler::TopHasBeenValid() const {
    return stack_.empty() || stack_.back().state == TCheckResult::rInvalidHasBeenValid;
}

// The outermost conditional has the module itself as its parent, which counts as included. $ELSE
// and $ELSEIF ask this first: inside excluded code no branch may become valid.
bool TDirectiveHandler::ParentIsValid() const {
    return stack_.size() <= 1 || stack_[stack_.size() - 2].state == TCheckResult::rValid;
}

// An empty stack gives kNone, by which the handlers recognise a directive that has no conditional
// to belong to.
TDirectiveHandler::Kind TDirectiveHandler::TopKind() const { return stack_.empty() ? kNone : stack_.back().kind; }

void TDirectiveHandler::Push(TCheckResult state, Kind kind, std::string name) {
    // lineIndex_ must already be that of the current directive; CheckRead and CheckExpression set
    // it before they dispatch.
    stack_.push_back({state, kind, std::move(name), lineIndex_});
}

// The answer comes from the conditional that becomes the top, not from the one closed. Closing the
// last one gives rValid, and an enclosing branch in either excluded state gives rInvalid.
TCheckResult TDirectiveHandler::PopAndAnswer() {
    if (!stack_.empty()) stack_.pop_back();
    return TopIsValid() ? TCheckResult::rValid : TCheckResult::rInvalid;
}

TDirectiveLocation TDirectiveHandler::Location(std::string caption) const {
    return {std::move(caption), moduleIndex_, lineIndex_};
}

namespace {

std::string LocationKey(const TDirectiveLocation& l) {
    std::string key = std::to_string(l.ModuleIndex);
    key += ':';
    key += std::to_string(l.LineIndex);
    key += ':';
    key += l.Caption;
    return key;
}

}  // namespace

// Finds the key set of a list by the list's address. The two slots match the two location lists of
// the reports. A change made elsewhere is noticed by the list's size alone, so a list must not be
// altered there in a way that keeps its size.
TDirectiveHandler::TLocationIndex& TDirectiveHandler::IndexOf(const std::vector<TDirectiveLocation>& list) const {
    TLocationIndex* index = nullptr;
    for (TLocationIndex& i : locationIndex_)
        if (i.List == &list) index = &i;
    if (index == nullptr) {
        index = locationIndex_[0].List == nullptr ? &locationIndex_[0] : &locationIndex_[1];
        index->List = &list;
        // No list has this size, so the test below builds the keys on first use, even for an empty
        // list.
        index->Covered = SIZE_MAX;
    }
    if (index->Covered != list.size()) {
        index->Keys.clear();
        for (const TDirectiveLocation& l : list) index->Keys.insert(LocationKey(l));
        index->Covered = list.size();
    }
    return *index;
}

void TDirectiveHandler::AddUnique(std::vector<TDirectiveLocation>& list, TDirectiveLocation location) const {
    TLocationIndex& index = IndexOf(list);
    // The key is made before the location is moved from, and a failed insertion means that the
    // list already holds it.
    if (!index.Keys.insert(LocationKey(location)).second) return;
    list.push_back(std::move(location));
    // Keeps the count in step with the list; otherwise the next call would build all keys again.
    ++index.Covered;
}

void TDirectiveHandler::Report(TReportList list, std::string_view item) {
    // The trace comes before the shortcut below, since it has lists of its own: a text known to
    // the reports may still be new to this trace.
    if (reportTrace_ != nullptr) (reportTrace_->*list).Add(item);
    if (checked_ != nullptr) {
        // A text read once adds the same item each time it is met.
        const std::uint8_t bit = list == &TDirectiveReports::DefinedAsTrue     ? 1
                                 : list == &TDirectiveReports::DefinedAsFalse  ? 2
                                 : list == &TDirectiveReports::EvalTrueDefines ? 4
                                                                               : 8;
        // Bits noted for other reports, or before a Clear, say nothing about the present lists and
        // are dropped.
        if (checked_->ReportedIn != reports_->Generation) {
            checked_->ReportedIn = reports_->Generation;
            checked_->ReportedLists = 0;
        }
        if ((checked_->ReportedLists & bit) != 0) return;
        checked_->ReportedLists |= bit;
    }
    (reports_.get()->*list).Add(item);
}

void TDirectiveHandler::ReportLocation(TLocationList list, std::string caption) {
    TDirectiveLocation location = Location(std::move(caption));
    // The trace takes repeats as well, because AddReports later moves its locations to another
    // module and line, where they may be new. It gets a copy; the original is moved into the
    // reports.
    if (reportTrace_ != nullptr) (reportTrace_->*list).push_back(location);
    AddUnique(reports_.get()->*list, std::move(location));
}

void TDirectiveHandler::AddReports(const TDirectiveReports& trace, int moduleIndex, int lineOffset,
                                   std::shared_ptr<const void> keep) {
    std::vector<std::shared_ptr<const void>>& merged = reports_->MergedTraces;
    const bool textsHeld = keep && std::find(merged.begin(), merged.end(), keep) != merged.end();
    // Noted before the texts are added, and held by shared pointer: were the trace freed, a new
    // one at the same address would pass for it and lose its texts.
    if (keep && !textsHeld) merged.push_back(keep);
    if (!textsHeld)
        for (TReportList list : {&TDirectiveReports::DefinedAsTrue, &TDirectiveReports::DefinedAsFalse,
                                 &TDirectiveReports::EvalTrueDefines, &TDirectiveReports::EvalFalseDefines})
            for (const std::string& item : (trace.*list).Unordered()) (reports_.get()->*list).Add(item);
    for (TLocationList list : {&TDirectiveReports::AlreadyDEFINE, &TDirectiveReports::AlreadyIFDEF})
        for (const TDirectiveLocation& l : trace.*list)
            AddUnique(reports_.get()->*list, {l.Caption, moduleIndex, l.LineIndex + lineOffset});
}

// Tokens are reused when the expression is the very view held in the checked text, by address and
// length and not by content. An expression from CheckExpression is evaluated from its text.
bool TDirectiveHandler::EvaluateIfExpression(std::string_view expression) const {
    const TIfExpressionEvaluator::NameTest defined = [this](std::string_view symbol) { return IsDefined(symbol); };
    // A text read once keeps its expression's tokens.
    if (checked_ != nullptr && checked_->Argument.data() == expression.data() &&
        checked_->Argument.size() == expression.size()) {
        if (!checked_->Tokens) checked_->Tokens = evaluator_.TokensOf(expression);
        // The tokens are kept but the result is not, since the symbols defined may differ each
        // time the text is met.
        return evaluator_.Evaluate(*checked_->Tokens, defined);
    }
    return evaluator_.Evaluate(expression, defined);
}

// --- Directives -----------------------------------------------------------------

namespace {

// The leading words CheckExpression tells apart; every other is a switch or a file.
enum TDirectiveWord : std::uint8_t {
    // kWordOther is 0, the value Word has in a TDirectiveText by default.
    kWordOther, kWordDefine, kWordUndef, kWordIfdef, kWordIfndef, kWordIf,
    kWordIfopt, kWordIfend, kWordElse, kWordElseif, kWordEndif,
};

// Reads word[0] unchecked, so the word must not be empty; both callers return early for an empty
// trimmed text.
TDirectiveWord WordOf(std::string_view word) {
    // Conditional directives start with D, E, I or U; everything else is a
    // switch or a file (most of them one letter and a sign).
    switch (ascii::Upper(word[0])) {
        case 'D':
            if (ascii::SameText(word, "DEFINE")) return kWordDefine;
            break;
        case 'U':
            if (ascii::SameText(word, "UNDEF")) return kWordUndef;
            break;
        case 'I':
            if (ascii::SameText(word, "IFDEF")) return kWordIfdef;
            if (ascii::SameText(word, "IFNDEF")) return kWordIfndef;
            if (ascii::SameText(word, "IF")) return kWordIf;
            if (ascii::SameText(word, "IFOPT")) return kWordIfopt;
            if (ascii::SameText(word, "IFEND")) return kWordIfend;
            break;
        case 'E':
            if (ascii::SameText(word, "ELSE")) return kWordElse;
            if (ascii::SameText(word, "ELSEIF")) return kWordElseif;
            if (ascii::SameText(word, "ENDIF")) return kWordEndif;
            break;
        default:
            break;
    }
    return kWordOther;
}

}  // namespace

// The result holds views into S, whose characters must stay in place as long as the result is
// used.
TDirectiveHandler::TDirectiveText TDirectiveHandler::ReadDirective(std::string_view s) {
    TDirectiveText d;
    d.Plain = std::none_of(s.begin(), s.end(), [](char c) { return ascii::IsBlank(c) && c != ' '; });
    // Trimmed is still empty here, so CheckRead would answer rUnknown and ignore the directive.
    // The caller has to test Plain and pass such a text to CheckExpression.
    if (!d.Plain) return d;
    d.Trimmed = ascii::Trim(s);
    if (d.Trimmed.empty()) return d;
    const std::size_t blank = d.Trimmed.find(' ');
    // For "IFDEF  DEBUG" the first blank is at 5: the word is "IFDEF" and the rest, trimmed, is
    // "DEBUG". Without a blank the argument is empty and the whole text is the word.
    d.Argument = blank == std::string_view::npos ? std::string_view() : ascii::Trim(d.Trimmed.substr(blank + 1));
    d.Word = WordOf(d.Trimmed.substr(0, blank));
    return d;
}

TCheckResult TDirectiveHandler::CheckRead(const TDirectiveText& d, std::string& extraPath, int moduleIndex,
                                          int lineIndex) {
    // Emptied before any return or exception, so that a path from an earlier directive is not
    // taken for this one's.
    extraPath.clear();
    moduleIndex_ = moduleIndex;
    lineIndex_ = lineIndex;
    if (d.Trimmed.empty()) return TCheckResult::rUnknown;
    checked_ = &d;
    // Handlers may throw, so a destructor clears the pointer. If it stayed set, the next
    // CheckExpression would report under this text's bits and could lose its own items.
    struct TReset {
        const TDirectiveText*& Checked;
        ~TReset() { Checked = nullptr; }
    } reset{checked_};
    return Dispatch(d.Word, d.Trimmed, d.Argument, extraPath);
}

TCheckResult TDirectiveHandler::CheckExpression(std::string_view s, std::string& extraPath, int moduleIndex,
                                                int lineIndex) {
    extraPath.clear();
    moduleIndex_ = moduleIndex;
    lineIndex_ = lineIndex;
    // Most directives are one line without tabs: no copy for those.
    const bool plain = std::none_of(s.begin(), s.end(), [](char c) { return ascii::IsBlank(c) && c != ' '; });
    // Must live until Dispatch returns, since the trimmed text, word and argument may all be views
    // into it.
    const std::string text = plain ? std::string() : BlanksForControlCharacters(s);
    const std::string_view trimmed = ascii::Trim(plain ? s : std::string_view(text));
    if (trimmed.empty()) return TCheckResult::rUnknown;

    const std::size_t blank = trimmed.find(' ');
    const std::string_view word = trimmed.substr(0, blank);
    const std::string_view argument =
        blank == std::string_view::npos ? std::string_view() : ascii::Trim(trimmed.substr(blank + 1));
    return Dispatch(WordOf(word), trimmed, argument, extraPath);
}

// The word is passed as a plain byte because its enum is local to this source file and the class
// declaration cannot name it.
TCheckResult TDirectiveHandler::Dispatch(std::uint8_t word, std::string_view trimmed, std::string_view argument,
                                         std::string& extraPath) {
    switch (word) {
        case kWordDefine: return DoDefine(trimmed, argument, true);
        case kWordUndef: return DoDefine(trimmed, argument, false);
        case kWordIfdef: return DoIfdef(trimmed, argument, false);
        case kWordIfndef: return DoIfdef(trimmed, argument, true);
        case kWordIf: return DoIf(trimmed, argument);
        case kWordIfopt: return DoIfopt(trimmed);
        case kWordIfend: return DoIfend();
        case kWordElse: return DoElse();
        case kWordElseif: return DoElseif(trimmed, argument);
        case kWordEndif: return DoEndif();
        default: return DoSwitchOrFile(trimmed, extraPath);
    }
}

TCheckResult TDirectiveHandler::DoDefine(std::string_view trimmed, std::string_view argument, bool define) {
    // Comes before the check for a symbol: a malformed $DEFINE in excluded code raises no error.
    if (!TopIsValid()) return TCheckResult::rUnknown;
    if (trimmed.find(' ') == std::string_view::npos)
        throw EDirectiveError(define ? "Missing or invalid conditional symbol in '$DEFINE' directive"
                                     : "Missing or invalid conditional symbol in '$UNDEF' directive");
    const std::string symbol(argument);
    // Reported, the symbol is looked up anyway: a set that would not change is left as it is.
    const bool defined = reported_ && IsDefined(symbol);
    if (defined) ReportLocation(&TDirectiveReports::AlreadyDEFINE, symbol);
    if (define) {
        // Skipping the insertion for a known symbol also avoids copying a shared set for nothing.
        // The spelling first defined stays.
        if (!defined) DefinedForChange().insert(symbol);
        if (reported_) Report(&TDirectiveReports::DefinedAsTrue, symbol);
    } else {
        // With reporting off, erasing is tried without a lookup; an absent symbol does no harm.
        if (defined || !reported_) DefinedForChange().erase(symbol);
        if (reported_) Report(&TDirectiveReports::DefinedAsFalse, symbol);
    }
    return TCheckResult::rUnknown;
}

TCheckResult TDirectiveHandler::DoIfdef(std::string_view trimmed, std::string_view argument, bool negated) {
    if (!TopIsValid()) {
        // Excluded conditionals are pushed too, so that their $ENDIF closes them and not the
        // enclosing one. The name stays empty, as nothing was tested.
        Push(TCheckResult::rInvalid, kIfdef);
        return TCheckResult::rInvalid;
    }
    if (trimmed.find(' ') == std::string_view::npos)
        throw EDirectiveError(std::string("Missing or invalid conditional symbol in ") +
                              (negated ? "$IFnDEF" : "$IFDEF") + " directive");
    const std::string symbol(argument);
    const bool defined = IsDefined(symbol);
    // For $IFNDEF of an undefined symbol, false differs from true and the branch is valid; for a
    // defined one both are true and it is invalid.
    const TCheckResult result = defined != negated ? TCheckResult::rValid : TCheckResult::rInvalid;
    // The list follows whether the symbol is defined, not whether the branch is taken: an included
    // $IFNDEF reports to EvalFalseDefines.
    if (reported_) Report(defined ? &TDirectiveReports::EvalTrueDefines : &TDirectiveReports::EvalFalseDefines, symbol);

    // The same test already open with the same outcome makes this one redundant.
    const auto open = std::find_if(stack_.begin(), stack_.end(),
                                   [&](const Entry& e) { return ascii::SameText(e.name, symbol); });
    // An entry that has passed its $ELSE has another kind and does not count as the same test.
    if (reported_ && open != stack_.end() && open->state == result && open->kind == kIfdef)
        ReportLocation(&TDirectiveReports::AlreadyIFDEF, symbol);

    // Pushed after the search, which would otherwise find this very entry.
    Push(result, kIfdef, symbol);
    return result;
}

// In excluded code neither the compiler version nor the expression is checked, yet an entry is
// pushed for the closing directive. In included code an error is thrown before the push and leaves
// the stack unchanged.
TCheckResult TDirectiveHandler::DoIf(std::string_view trimmed, std::string_view argument) {
    TCheckResult result = TCheckResult::rInvalid;
    if (TopIsValid()) {
        if (!AcceptsIfDirectives(settings_.Compiler)) throw EDirectiveError("Invalid compiler directive 'IF'");
        if (trimmed.find(' ') == std::string_view::npos)
            throw EDirectiveError("Missing or invalid conditional symbol in '$IF' directive");
        const bool value = EvaluateIfExpression(argument);
        result = value ? TCheckResult::rValid : TCheckResult::rInvalid;
        if (reported_)
            Report(value ? &TDirectiveReports::EvalTrueDefines : &TDirectiveReports::EvalFalseDefines,
                   argument);
    }
    Push(result, kIf);
    return result;
}

TCheckResult TDirectiveHandler::DoElse() {
    if (!ParentIsValid()) return TCheckResult::rInvalid;
    const Kind kind = TopKind();
    // Past this point the stack has an entry, which the calls of back() below need.
    if (kind == kNone) throw EDirectiveError("Invalid compiler directive: '$ELSE'");
    TCheckResult state;
    if (TopIsValid())
        state = TCheckResult::rInvalid;
    else if (TopHasBeenValid())
        return TCheckResult::rUnknown;
    else
        state = TCheckResult::rValid;
    stack_.back().state = state;
    // Remembers whether an $IF stands behind the $ELSE, because DoEndif asks for $IFEND there with
    // some compilers.
    stack_.back().kind = (kind == kIf || kind == kElseif) ? kElseOfIf : kElse;
    return state;
}

TCheckResult TDirectiveHandler::DoElseif(std::string_view trimmed, std::string_view argument) {
    if (!ParentIsValid()) return TCheckResult::rInvalid;
    if (!AcceptsIfDirectives(settings_.Compiler)) throw EDirectiveError("Invalid compiler directive 'ELSEIF'");
    const Kind kind = TopKind();
    // Rejects an $ELSEIF after $ELSE, and one with no open conditional, so back() below has an
    // entry.
    if (kind != kIfdef && kind != kIfopt && kind != kIf && kind != kElseif)
        throw EDirectiveError("Invalid compiler directive: '$ELSEIF'");
    if (trimmed.find(' ') == std::string_view::npos)
        throw EDirectiveError("Missing or invalid conditional symbol in '$ELSEIF' directive");

    Entry& top = stack_.back();
    if (TopIsValid()) {
        // The branch before this one was included, so the rest is closed off without evaluating
        // the expression. In a chain of false $IF, true $ELSEIF and another $ELSEIF, the state
        // runs rInvalid, rValid, rInvalidHasBeenValid.
        top.state = TCheckResult::rInvalidHasBeenValid;
        top.kind = kElseif;
        return TCheckResult::rInvalidHasBeenValid;
    }
    if (TopHasBeenValid()) return TCheckResult::rUnknown;

    const bool value = EvaluateIfExpression(argument);
    if (reported_)
        Report(value ? &TDirectiveReports::EvalTrueDefines : &TDirectiveReports::EvalFalseDefines,
               argument);
    // The entry stays rInvalid, which leaves the next $ELSEIF or $ELSE free to be taken.
    if (!value) return TCheckResult::rInvalid;
    top.state = TCheckResult::rValid;
    top.kind = kElseif;
    return TCheckResult::rValid;
}

TCheckResult TDirectiveHandler::DoEndif() {
    // An empty stack counts as valid, so a stray $ENDIF reaches the kNone test and throws instead
    // of popping nothing.
    if (TopIsValid()) {
        const Kind kind = TopKind();
        if ((kind == kElseOfIf || kind == kIf || kind == kElseif) && IfRequiresIfEnd(settings_.Compiler))
            throw EDirectiveError("$IFEND expected but $ENDIF found");
        if (kind == kNone) throw EDirectiveError("Invalid compiler directive: '$ENDIF'");
    }
    return PopAndAnswer();
}

TCheckResult TDirectiveHandler::DoIfend() {
    // Inside excluded code the entry is popped without checks. An empty stack passes this test and
    // is caught by the kNone check.
    if (ParentIsValid()) {
        if (!AcceptsIfDirectives(settings_.Compiler)) throw EDirectiveError("Invalid compiler directive 'IFEND'");
        if (TopKind() == kNone) throw EDirectiveError("Invalid compiler directive: '$IFEND'");
    }
    return PopAndAnswer();
}

}  // namespace orl
