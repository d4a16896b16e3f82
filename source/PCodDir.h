#pragma once
// Conditional compilation and compiler switches of one run.
//
// The line scanner hands every compiler directive of a module to
// TDirectiveHandler::CheckExpression, which keeps the defined symbols, the
// switch state and the stack of open conditionals and answers whether the
// lines that follow are included. One handler serves a whole run; every
// module calls Initialize(false) before its scan and Finalize() after it.

#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "foundation/AsciiCase.h"
#include "foundation/Exceptions.h"
#include "source/AsciiText.h"
#include "source/IfExpression.h"
#include "source/SwitchList.h"
#include "source/Virelan.DelphiUtils.h"

namespace orl {

// The answer for one directive, and the state of an open conditional.
enum class TCheckResult : std::uint8_t {
    rUnknown,              // inclusion does not change
    rValid,                // the following lines are included
    rInvalid,              // excluded; no branch of the conditional taken yet (or enclosing code excluded)
    rInvalidHasBeenValid,  // excluded because an earlier branch was taken
};

class EDirectiveError : public Exception {
public:
    using Exception::Exception;
};

class EEndifDirectiveMissing : public Exception {
public:
    // Line: the expanded line of the conditional left open, -1 when unknown.
    explicit EEndifDirectiveMissing(int Line = -1) : Exception("$ENDIF directive missing"), FLine(Line) {}
    int Line() const { return FLine; }

private:
    int FLine;
};

// A directive's symbol (or expression) and where it stands.
struct TDirectiveLocation {
    std::string Caption;
    int ModuleIndex = 0;
    int LineIndex = 0;
    bool operator==(const TDirectiveLocation&) const = default;
};

// The texts of one report list: sorted without regard to letter case and
// each held once (in its first spelling), however many modules and
// directives name it, so that a list follows the distinct texts of the run.
class TReportTexts {
public:
    using const_iterator = std::vector<std::string>::const_iterator;
    using iterator = const_iterator;
    using value_type = std::string;

    // Adds Text; a text already held (letter case ignored) is left out.
    void Add(std::string_view Text);
    void clear() {
        FItems.clear();
        FHeld.clear();
        FSorted = true;
    }
    std::size_t size() const { return FItems.size(); }
    bool empty() const { return FItems.empty(); }
    const_iterator begin() const { return Sorted().begin(); }
    const_iterator end() const { return Sorted().end(); }
    const std::vector<std::string>& ToVector() const { return Sorted(); }
    bool operator==(const std::vector<std::string>& other) const { return Sorted() == other; }
    // The texts in no particular order, for passing them on to another list.
    const std::vector<std::string>& Unordered() const { return FItems; }

private:
    // The texts are sorted when first read in order after an addition, not
    // at each: a recorded pass fills a list of its own from empty, and each
    // text put in its place moved all after it. For one thread at a time.
    const std::vector<std::string>& Sorted() const;

    mutable std::vector<std::string> FItems;
    mutable bool FSorted = true;
    // The same texts, for the test every directive makes: nearly all are
    // held already.
    std::unordered_set<std::string, TAsciiNoCaseHash, TAsciiNoCaseEqual> FHeld;
};

// What the directives of the documented modules did, for the reports. Filled
// only while the handler's Reported flag is on; the driver owns and clears it.
struct TDirectiveReports {
    TReportTexts DefinedAsTrue;     // symbols of included $DEFINEs
    TReportTexts DefinedAsFalse;    // symbols of included $UNDEFs
    TReportTexts EvalTrueDefines;   // symbols found defined, $IF expressions found true
    TReportTexts EvalFalseDefines;  // symbols found undefined, $IF expressions found false
    std::vector<TDirectiveLocation> AlreadyDEFINE;  // $DEFINE/$UNDEF of a symbol already defined
    std::vector<TDirectiveLocation> AlreadyIFDEF;   // $IFDEF repeating an open test with the same outcome
    // The traces of recorded include passes whose texts the lists hold (kept
    // alive, so that an address names one trace): a pass taken again by
    // another module adds no text that is not held already.
    std::vector<std::shared_ptr<const void>> MergedTraces;
    // Names these lists' contents: a new one for every object and every
    // Clear, so that what a directive added to them is known to be held
    // until then (see TDirectiveText).
    std::uint64_t Generation = NewGeneration();
    static std::uint64_t NewGeneration();
    void Clear();
};

// The run's settings the handler starts every module from.
struct TDirectiveSettings {
    TCompilerVersion Compiler = kDefaultCompiler;
    std::string Defines;        // the project's conditional symbols, ";"-separated
    TSwitchList Switches;       // the switch state at the start of every module
    std::string IFExpressions;  // $IF expressions that count as true, ";"-separated
    // Whether a name is declared so far (predefined or parsed); empty: none is.
    std::function<bool(std::string_view)> IsDeclared;
};

class TDirectiveHandler {
public:
    explicit TDirectiveHandler(TDirectiveSettings settings, std::shared_ptr<TDirectiveReports> reports = nullptr);
    // The evaluator asks the handler whether a name is declared.
    TDirectiveHandler(const TDirectiveHandler&) = delete;
    TDirectiveHandler& operator=(const TDirectiveHandler&) = delete;

    // State for a new module: symbols from the settings and the target, an
    // empty conditional stack and the global switches (except the few that
    // keep a value an earlier module set). FirstTime keeps the switches as they are.
    void Initialize(bool firstTime);

    // S is the directive text after "$". ExtraPath receives the file of an
    // included resource or link directive, else it is emptied.
    // Throws EDirectiveError for a malformed or misplaced conditional.
    TCheckResult CheckExpression(std::string_view s, std::string& extraPath, int moduleIndex, int lineIndex);

    // A directive's text read as CheckExpression reads it: trimmed, its
    // leading word's kind and its argument (views into the text). A text met
    // again and again (a cached include file's) is read once and checked by
    // CheckRead as often as it is met. Plain is false for a text with
    // control characters, which only CheckExpression takes.
    struct TDirectiveText {
        std::string_view Trimmed;
        std::string_view Argument;
        std::uint8_t Word = 0;
        bool Plain = true;
        // The report lists (a bit each) this text's directive added its
        // symbol or expression to, in the reports of that Generation: met
        // again, it adds nothing to them.
        mutable std::uint64_t ReportedIn = 0;
        mutable std::uint8_t ReportedLists = 0;
        // The argument's tokens once a $IF or $ELSEIF was evaluated.
        mutable std::shared_ptr<const TIfExpressionEvaluator::TTokens> Tokens;
    };
    static TDirectiveText ReadDirective(std::string_view s);
    // CheckExpression for a plain text read by ReadDirective.
    TCheckResult CheckRead(const TDirectiveText& d, std::string& extraPath, int moduleIndex, int lineIndex);

    // End of a module's scan; throws EEndifDirectiveMissing while a conditional is open.
    void Finalize() const;

    // Whether the switch state holds Line ("R+", "SCOPEDENUMS ON"); "A1" and "A8"
    // count as "A-" and "A+".
    bool IsSwitched(std::string_view line) const;
    static bool ScopedEnumsOn(std::string_view s);
    static bool ScopedEnumsOff(std::string_view s);
    static std::string Xlat2ShortSwitch(std::string_view s) { return orl::Xlat2ShortSwitch(s); }

    bool Reported() const { return reported_; }
    void SetReported(bool reported) { reported_ = reported; }

    TCompilerVersion Compiler() const { return settings_.Compiler; }
    bool IsDefined(std::string_view symbol) const { return defined_->find(symbol) != defined_->end(); }
    // The defined symbols sorted without regard to case.
    std::vector<std::string> DefinedSymbols() const;
    const TSwitchList& Switches() const { return switches_; }
    const std::vector<std::string>& IFExpressionsList() const { return ifExpressions_; }

    // Everything the answers to the following directives depend on, besides
    // the run's settings and the names a $IF asks to be declared: the
    // defined symbols, the switches and the open conditionals.
    struct TState;
    std::shared_ptr<const TState> SaveState();
    // Whether the handler is in State, symbols spelled alike.
    bool InState(const TState& state) const;
    void RestoreState(const TState& state);

    // Declared(Name) questions of $IF and $ELSEIF with their answers, in order.
    using TDeclaredTrace = std::vector<std::pair<std::string, bool>>;
    // While set, every Declared(Name) question is appended to Trace.
    void SetDeclaredTrace(TDeclaredTrace* trace) { declaredTrace_ = trace; }
    // Whether the run declares Name now.
    bool IsDeclared(std::string_view name) const;
    // How many times the directives have asked so far: what a parse
    // declared before decides their answers.
    std::uint64_t DeclaredAsked() const { return declaredAsked_; }
    // While set, what the directives add to the reports is added to Trace
    // too, every location offered to a location list included.
    void SetReportTrace(TDirectiveReports* trace) { reportTrace_ = trace; }
    // Adds a trace to the reports as the directives would, their lines
    // moved by LineOffset and their module being ModuleIndex. Keep, when
    // given, owns Trace and keeps it unchanged: once its texts are added,
    // adding it again adds only its locations.
    void AddReports(const TDirectiveReports& trace, int moduleIndex, int lineOffset,
                    std::shared_ptr<const void> keep = nullptr);

private:
    enum Kind : std::uint8_t {
        kNone = 0,
        kIfdef = 1,
        kElse = 3,      // $ELSE of an $IFDEF, $IFNDEF or $IFOPT
        kElseOfIf = 4,  // $ELSE of an $IF or $ELSEIF
        kIfopt = 5,
        kIf = 6,
        kElseif = 7,
    };
    struct Entry {
        TCheckResult state;
        Kind kind;
        std::string name;
        // The expanded line of the directive that opened it, for the
        // message of one left open; -1 when a replayed pass opened it.
        int line = -1;
    };

    void FillInitialDefined();
    bool TopIsValid() const;
    bool TopHasBeenValid() const;
    bool ParentIsValid() const;
    Kind TopKind() const;
    void Push(TCheckResult state, Kind kind, std::string name = {});
    TCheckResult PopAndAnswer();
    TDirectiveLocation Location(std::string caption) const;
    void AddUnique(std::vector<TDirectiveLocation>& list, TDirectiveLocation location) const;
    using TReportList = TReportTexts TDirectiveReports::*;
    using TLocationList = std::vector<TDirectiveLocation> TDirectiveReports::*;
    void Report(TReportList list, std::string_view item);
    void ReportLocation(TLocationList list, std::string caption);
    bool EvaluateIfExpression(std::string_view expression) const;

    TCheckResult Dispatch(std::uint8_t word, std::string_view trimmed, std::string_view argument,
                          std::string& extraPath);
    TCheckResult DoDefine(std::string_view trimmed, std::string_view argument, bool define);
    TCheckResult DoIfdef(std::string_view trimmed, std::string_view argument, bool negated);
    TCheckResult DoIf(std::string_view trimmed, std::string_view argument);
    TCheckResult DoIfopt(std::string_view trimmed);
    TCheckResult DoElse();
    TCheckResult DoElseif(std::string_view trimmed, std::string_view argument);
    TCheckResult DoEndif();
    TCheckResult DoIfend();
    TCheckResult DoSwitchOrFile(std::string_view trimmed, std::string& extraPath);
    void ApplySwitchOrFile(std::string_view trimmed, std::string& extraPath);

    TDirectiveSettings settings_;
    std::shared_ptr<TDirectiveReports> reports_;
    std::vector<std::string> ifExpressions_;
    TIfExpressionEvaluator evaluator_;
    // Every directive asks about a symbol: hashed, letter case ignored. Each
    // module starts from the project's and the target's symbols, made once.
    // The hash is not declared noexcept so that the set keeps each symbol's
    // hash: a lookup then hashes the name asked for alone, and compares
    // texts only where the hashes agree.
    struct TSymbolHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return HashTextAscii(s); }
    };
    using TSymbolSet = std::unordered_set<std::string, TSymbolHash, TAsciiNoCaseEqual>;
    // Shared with the saved states and the start of every module, and
    // copied when a directive changes it while shared.
    std::shared_ptr<TSymbolSet> initialDefined_;
    std::shared_ptr<TSymbolSet> defined_;
    TSymbolSet& DefinedForChange();
    TSwitchList switches_;
    std::vector<Entry> stack_;
    bool reported_ = false;
    TDeclaredTrace* declaredTrace_ = nullptr;
    mutable std::uint64_t declaredAsked_ = 0;
    std::shared_ptr<const TSwitchList> savedSwitches_;  // the switches of the last saved state
    TDirectiveReports* reportTrace_ = nullptr;
    const TDirectiveText* checked_ = nullptr;  // the text CheckRead checks
    // Location of the directive being checked, for the reports.
    int moduleIndex_ = 0;
    int lineIndex_ = 0;
    // The locations a report list holds, so that a repeat is found without a
    // walk of the list; made again whenever the list changed by other means
    // (the driver clears the reports).
    struct TLocationIndex {
        const std::vector<TDirectiveLocation>* List = nullptr;
        std::size_t Covered = 0;  // the list's first entries the keys stand for
        std::unordered_set<std::string> Keys;
    };
    mutable TLocationIndex locationIndex_[2];
    TLocationIndex& IndexOf(const std::vector<TDirectiveLocation>& list) const;
};

struct TDirectiveHandler::TState {
    std::shared_ptr<TSymbolSet> Defined;  // never changed once saved
    std::shared_ptr<const TSwitchList> Switches;
    std::vector<Entry> Stack;
};

}  // namespace orl
