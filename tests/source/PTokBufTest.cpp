/*
 * Checks TStatementBuf, which takes tokens from a TUTF8Tokenizer one statement at a time and
 * answers questions about the statement it holds. The tests load a short source text, step to a
 * token with Next or Advance, and then ask about the assignment, call, generic parameters or lines
 * around it. Indexes refer to the loaded statement, so they hold until the next fill. Given a run,
 * the buffer also looks up string keys and notes repeated statements in the run's DuplicateLines,
 * the latter once it is set to reported and has a source module.
 */
#include "source/PTokBuf.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/PAnalysisGlobals.h"
#include "source/PKeyword.h"

namespace orl {
namespace {

// Selects the keyword set the texts are split with, so it decides which words come out as keywords
// and which as names.
constexpr int kD11Win32 = 96;

// The buffer keeps a pointer to the tokenizer, so tokenizer_ is declared first and outlives buf_.
// Load makes a new buffer, which drops what was set on the old one: SetReported and SetSrcMod have
// to follow it.
class StatementBufTest : public ::testing::Test {
protected:
    // A buffer over the text; without a run unless one is given.
    void Load(const std::string& text, TSourceRun* run = nullptr) {
        tokenizer_.Initialize(text, KeywordSetOf(kD11Win32));
        buf_ = std::make_unique<TStatementBuf>(&tokenizer_, run);
    }

    // Texts of the tokens of the next statement.
    std::vector<std::string> NextStatement() {
        // Fill brings in a whole statement without stepping through it, so the texts are read by
        // index.
        buf_->Fill();
        std::vector<std::string> out;
        for (int i = 0; i < buf_->NumLoaded(); ++i) out.push_back(buf_->TextAt(i));
        return out;
    }

    // Advances to the first token with the given text.
    void Advance(const std::string& text) {
        // The search goes on from the current token, so a second call finds a later occurrence,
        // and letter case matters. The bound ends the loop when the text is absent, since Next can
        // still be called at the end of the text. FAIL leaves only this helper; the test goes on.
        TToken t;
        TCodeKind k;
        int line;
        for (int guard = 0; guard < 1000; ++guard)
            if (buf_->Next(t, k, line) == text) return;
        FAIL() << "token " << text << " not found";
    }

    TUTF8Tokenizer tokenizer_;
    std::unique_ptr<TStatementBuf> buf_;
};

using Texts = std::vector<std::string>;

// The keywords then, of and begin close a statement just as a semicolon does, so a condition and
// the statement it guards are loaded separately. The end of the text comes as one token with an
// empty text.
TEST_F(StatementBufTest, StatementsEndAtTheirClosingToken) {
    Load("if a = b then x := 1; case x of begin end");
    EXPECT_EQ(NextStatement(), (Texts{"if", "a", "=", "b", "then"}));
    EXPECT_EQ(NextStatement(), (Texts{"x", ":=", "1", ";"}));
    EXPECT_EQ(buf_->TypeOfStatement(), tsAssignment);
    EXPECT_EQ(NextStatement(), (Texts{"case", "x", "of"}));
    EXPECT_EQ(buf_->TypeOfStatement(), tsCall);
    EXPECT_EQ(NextStatement(), (Texts{"begin"}));
    EXPECT_EQ(NextStatement(), (Texts{"end"}));
    EXPECT_EQ(NextStatement(), (Texts{""}));  // the end of the text is a statement too
}

// A fill holds at most 4096 tokens. The text has 3 tokens before the loop, 2 for each of the 5000
// rounds and 3 at the end, 10006 in all, which makes two full fills and a rest of 1814.
TEST_F(StatementBufTest, LongStatementIsCutIntoFills) {
    std::string text = "x := [";
    for (int i = 0; i < 5000; ++i) text += "1,";
    text += "2];";
    Load(text);
    std::vector<int> sizes;
    std::string last;
    do {
        buf_->Fill();
        sizes.push_back(buf_->NumLoaded());
        last = buf_->TextAt(buf_->NumLoaded() - 1);
    } while (last != ";");
    EXPECT_EQ(sizes, (std::vector<int>{4096, 4096, 10006 - 2 * 4096}));
}

// Of a qualified name the last part counts: b is assigned, and d stands for c.d. The sources are
// listed from right to left, hence e before d.
TEST_F(StatementBufTest, AssignedSymbolAndSources) {
    Load("a[i].b := c.d + e;");
    buf_->Fill();
    EXPECT_EQ(buf_->TextAt(buf_->AssignedSymbolIndex()), "b");
    Texts sources;
    for (int i : buf_->AssignSourceIndexes()) sources.push_back(buf_->TextAt(i));
    EXPECT_EQ(sources, (Texts{"e", "d"}));
}

// The dot inside the brackets belongs to the index, so it must not make Index the assigned name.
// On the right side the called f is a source, while its argument a is not.
TEST_F(StatementBufTest, DottedIndexDoesNotHideTheAssignedName) {
    Load("List[Obj.Index] := f(a);");
    buf_->Fill();
    EXPECT_EQ(buf_->TextAt(buf_->AssignedSymbolIndex()), "List");
    Texts sources;
    for (int i : buf_->AssignSourceIndexes()) sources.push_back(buf_->TextAt(i));
    EXPECT_EQ(sources, (Texts{"f"}));
}

TEST_F(StatementBufTest, PositionQuestions) {
    Load("p^ := x; y := 1;");
    Advance("p");
    EXPECT_TRUE(buf_->InAssignmentLeft());
    EXPECT_FALSE(buf_->LastSymbolIsAssigned());  // p^ := writes the target, not p
    Advance("x");
    EXPECT_TRUE(buf_->InAssignmentRight());
    Advance("y");
    EXPECT_TRUE(buf_->LastSymbolIsAssigned());
    EXPECT_FALSE(buf_->RightParAfterLastSymbol());
}

// In f(a).b the bracket stands before the current name, and the answer is still yes. The lone x
// checks a statement with no other token around the name to look at.
TEST_F(StatementBufTest, RightParAfterLastSymbol) {
    Load("f(a).b := 1;");
    Advance("b");
    EXPECT_TRUE(buf_->RightParAfterLastSymbol());
    Load("x := a + b;");
    Advance("b");
    EXPECT_FALSE(buf_->RightParAfterLastSymbol());
    Load("x");
    Advance("x");
    EXPECT_FALSE(buf_->RightParAfterLastSymbol());
}

// The count is for the name that begins the statement, and only if its own argument list follows:
// f.g(a, b) and f + g(a) give 0. Commas inside nested brackets or type arguments do not count, so
// f(a, b[1, 2], g(x, y)) has four commas but 3 arguments. The hard part is telling a comparison
// from type arguments: N < 1 must not swallow the comma after it, while the comma in TList<A, B>
// separates no arguments.
TEST_F(StatementBufTest, NumberOfCallArguments) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"f(a, b[1, 2], g(x, y));", 3},
        {"f();", 0},
        {"f(a);", 1},
        {"f;", 0},
        {"f.g(a, b);", 0},
        {"f + g(a);", 0},
        {"f(TList<A, B>.Create, c);", 2},
        {"f(L.Count > 1, 'a', 'b');", 3},
        {"f(L.Count >= 1, 'a', 'b');", 3},
        {"f(N < 1, 'a');", 2},
        {"f(N <= 1, 'a');", 2},
        {"f(A <> B, 'a');", 2},
        {"f<string>(a);", 1},
        {"f<A, string>(a, b);", 2},
        {"f<A, B.C>;", 0},
        {"if f < b then g(a, c);", 0},
    };
    for (const auto& [text, expected] : cases) {
        Load(text);
        buf_->Fill();
        // Starts as the opposite of the expected answer, so the check fails if GetNumCallParams
        // leaves it unset.
        bool cut = true;
        EXPECT_EQ(buf_->GetNumCallParams(&cut), expected) << text;
        EXPECT_FALSE(cut) << text;
    }
}

// An anonymous method among the arguments: the count stops there, and says so.
TEST_F(StatementBufTest, NumberOfCallArgumentsCutByAnAnonymousMethod) {
    // The statement ends at begin, so the argument 1 after the method body is out of reach: the
    // first call has two arguments but counts 1, the second has three but counts 2.
    const std::vector<std::pair<std::string, int>> cases = {
        {"f(procedure begin x; end, 1);", 1},
        {"f(a, function(X: Integer): Integer begin Result := X; end, 1);", 2},
    };
    for (const auto& [text, expected] : cases) {
        Load(text);
        buf_->Fill();
        bool cut = false;
        EXPECT_EQ(buf_->GetNumCallParams(&cut), expected) << text;
        EXPECT_TRUE(cut) << text;
    }
}

// The second argument of PossibleGenericsUse tells where the buffer stands: false on the "<"
// itself, true on the name before it. Parameters are counted at the outer level, so TDict<string,
// TList<Integer>> has 2, with the inner list closed by the first of the two ">".
TEST_F(StatementBufTest, GenericsQuestions) {
    Load("x := TList<Integer>.Create;");
    Advance("<");
    int n = 0, idx = -1;
    EXPECT_TRUE(buf_->PossibleGenericsUse(n, false));
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(buf_->HasDotAfterGenerics(idx));
    EXPECT_EQ(buf_->TextAt(idx), ">");

    Load("x := TDict<string, TList<Integer>>.Create;");
    Advance("TDict");
    EXPECT_EQ(buf_->PeekNumGenericParams(), 2);
    EXPECT_TRUE(buf_->PossibleGenericsUse(n, true));
    EXPECT_EQ(n, 2);

    Load("if a < b then");
    Advance("<");
    EXPECT_FALSE(buf_->PossibleGenericsUse(n, false));  // then is no type name
    Load("x := a <> b;");
    Advance("<");
    EXPECT_FALSE(buf_->PossibleGenericsUse(n, false));  // > right after <

    Load("type T = class(TBase<K, class, V>)");
    Advance("TBase");
    EXPECT_EQ(buf_->PeekNumGenericParams(), 2);  // a constraint adds no parameter

    // After ":" commas separate constraints; only ";" begins a parameter.
    Load("type TMap<K: IComparable<K>, IEquatable<K>, IInterface; V: IEquatable<V>> = class");
    Advance("TMap");
    EXPECT_EQ(buf_->PeekNumGenericParams(), 2);

    // The flag tells whether the closing ">" was seen. Without it the count may be too low, as in
    // the second text, where W lies beyond the end of the statement.
    bool closed = false;
    Load("type TPair<K, V> = class;");
    Advance("TPair");
    EXPECT_EQ(buf_->PeekNumGenericParams(&closed), 2);
    EXPECT_TRUE(closed);
    Load("type TPair<K: class; V; W> = class;");
    Advance("TPair");
    EXPECT_LT(buf_->PeekNumGenericParams(&closed), 3);  // the statement ends at the first ";"
    EXPECT_FALSE(closed);
}

// The name a compound assignment writes when it is qualified or indexed
// (a lone name is told by the statement parser).
TEST_F(StatementBufTest, CompoundAssignmentTargets) {
    const struct {
        const char* Text;
        const char* Target;  // "" when none
    } cases[] = {
        {"P.X += 1;", "X"},
        {"A[I] -= 1;", "A"},
        {"A[B.C] *= 2;", "A"},
        {"R.Items[I + 1].Count /= 2;", "Count"},
        {"A += 1;", ""},
        {"P^ += 1;", ""},
        {"P.X := P.X + 1;", ""},
        {"Inc(P.X);", ""},
        {"if P.X = 1 then", ""},
    };
    // One Next loads the statement and stands on its first token, the place the question is asked
    // from. A negative index means there is no such target.
    for (const auto& c : cases) {
        Load(c.Text);
        TToken t;
        TCodeKind k;
        int line;
        buf_->Next(t, k, line);
        const int idx = buf_->CompoundAssignedSymbol();
        EXPECT_EQ(idx < 0 ? std::string() : buf_->TextAt(idx), c.Target) << c.Text;
    }
}

// Offsets of PeekNextNoFill count from the token after the current one: on a, offset 1 is b, and
// offset 3 lies past the semicolon, giving toNone. PeekNextNoFill stays within the loaded
// statement, whereas PeekNext may load the following one, after which MoveTo counts in that new
// statement.
TEST_F(StatementBufTest, PeeksDoNotMove) {
    Load("a := b; c");
    TToken t;
    TCodeKind k;
    int line;
    EXPECT_EQ(buf_->PeekNext(t), "a");
    buf_->Next(t, k, line);
    EXPECT_EQ(buf_->PeekNextNoFill(t, 1), "b");
    EXPECT_EQ(t, toSymbol);
    EXPECT_EQ(buf_->PeekNextNoFill(t, 3), "");
    EXPECT_EQ(t, toNone);
    EXPECT_EQ(buf_->PeekNextNoFill(t, 99), "");
    buf_->MoveTo(3);
    EXPECT_EQ(buf_->Current(t, k, line), ";");
    // The semicolon is the last token loaded, so a peek that may not fill has nothing left to
    // report.
    EXPECT_TRUE(buf_->NeedsFilling());
    EXPECT_EQ(buf_->PeekNextKeywordNoFill(), sNone);
    EXPECT_EQ(buf_->PeekNext(t), "c");  // fills the next statement
    buf_->MoveTo(50);                   // beyond the statement: stops at its end
    EXPECT_EQ(buf_->Current(t, k, line), "");
    EXPECT_EQ(t, toEndOfFile);
}

// From a begin, the end that closes it is found past the blocks inside it
// (those of case, try and asm end with an end too), and what follows it is
// told; the tokens after the begin are then read as if nothing was read.
TEST_F(StatementBufTest, WhatFollowsTheEndOfABlock) {
    const std::pair<const char*, bool> cases[] = {
        {"begin end.", true},
        {"begin a; end; procedure p;", false},
        {"begin end { the unit ends } .", true},
        {"begin if a then begin b; end; end else", false},
        {"begin try a; except end; case a of 1: b; end; asm nop end; end.", true},
        {"begin try a; finally b; end; end; end.", false},
        {"begin a; end", true},  // the text ends first
        {"begin begin a; end.", true},
    };
    // The texts of the tokens after the current one.
    const auto rest = [this] {
        std::string out;
        TToken t = toNone;
        TCodeKind k = sNone;
        int line = 0;
        for (int guard = 0; guard < 100; ++guard) {
            const std::string s = buf_->Next(t, k, line);
            if (t == toEndOfFile) break;
            out += s + " ";
        }
        return out;
    };
    // The remaining tokens are read once without asking and once after asking, from a fresh load
    // each time. Equal texts show that the look ahead gave back what it read. In the last case the
    // only end closes the inner begin, so the outer one is still open when the text ends, and the
    // answer is yes there too.
    for (const auto& [text, dot] : cases) {
        SCOPED_TRACE(text);
        Load(text);
        Advance("begin");
        const std::string unread = rest();
        Load(text);
        Advance("begin");
        EXPECT_EQ(buf_->BlockEndIsFollowedByDot(), dot);
        EXPECT_EQ(rest(), unread);
    }
}

TEST_F(StatementBufTest, LinesOfCurrentAndPreviousToken) {
    Load("a\n:=\n\nb;");
    TToken t;
    TCodeKind k;
    int line;
    EXPECT_EQ(buf_->PrevLine(), -1);
    buf_->Next(t, k, line);
    buf_->Next(t, k, line);
    EXPECT_EQ(buf_->PrevLine(), 0);
    EXPECT_EQ(buf_->CurrLine(), 1);
    EXPECT_EQ(buf_->PeekNextSourceLine(), 3);
}

// On success implementation is the current token, not the next one, so a caller reads on with
// Next.
TEST_F(StatementBufTest, GotoImplementation) {
    Load("unit u; interface procedure p; implementation end.");
    EXPECT_TRUE(buf_->GotoImplementation());
    TToken t;
    TCodeKind k;
    int line;
    EXPECT_EQ(buf_->Current(t, k, line), "implementation");
    Load("unit u; interface end.");
    EXPECT_FALSE(buf_->GotoImplementation());
}

// Stands in for the module a buffer belongs to. A line not listed in Lines reads as empty, so it
// does not affect which repeats are noted.
class FakeSourceModule : public IDuplicateStatementSink {
public:
    std::map<int, std::string> Lines;
    int ModuleIndex() const override { return 3; }
    std::string GetSourceLine(int Line) const override {
        auto it = Lines.find(Line);
        return it == Lines.end() ? std::string() : it->second;
    }
};

// A run's analysis state, handed to the buffer.
struct RunState {
    TAnalysisGlobals Globals;
};

// The first number of a pair is the line of the repeat, the second that of the statement before
// it. The 3 is the index FakeSourceModule gives.
std::vector<std::pair<int, int>> DuplicatePairs(const TAnalysisGlobals& run) {
    std::vector<std::pair<int, int>> out;
    for (const TDuplicateLine& d : run.DuplicateLines) {
        EXPECT_EQ(d.Loc.Module, 3);
        out.emplace_back(d.Loc.Line, d.PrevLoc.Line);
    }
    return out;
}

// A repeat is noted when a statement equals the one directly before it: with x; between two equal
// calls nothing is noted. Names compare without letter case, string literals with it. Two tokens
// are enough, as x; shows. A long call here has 305 tokens, and two that differ in just the last
// argument must still be told apart.
TEST_F(StatementBufTest, DuplicateStatementsOfReportedModules) {
    struct Case {
        std::string Text;
        std::vector<std::pair<int, int>> Expected;
    };
    // Statements longer than the buffer's first slots (it grows with them).
    std::string args;
    for (int i = 0; i < 150; ++i) args += "a" + std::to_string(i) + ",";
    const std::string longCall = "g(" + args + "z);\n";
    const std::string otherLongCall = "g(" + args + "y);\n";
    const std::vector<Case> cases = {
        {longCall + longCall, {{1, 0}}},
        {longCall + otherLongCall, {}},
        {"x;\n" + longCall + "x;\n" + longCall, {}},
        {"Inc(i);\nInc(i);\n", {{1, 0}}},
        {"Inc(i);\ninc(I);\n", {{1, 0}}},
        {"s := 'a';\ns := 'A';\n", {}},  // literals compare with letter case
        {"x;\nx;\n", {{1, 0}}},
        {"begin\nbegin\n", {}},          // one-token statements do not count
        {"f(i);\nf(i);\n", {}},          // the second line reads just end;
        {"Inc(i);\nInc(j);\n", {}},
    };
    for (const auto& c : cases) {
        RunState run;
        Load(c.Text, &run.Globals);
        FakeSourceModule module;
        if (c.Text[0] == 'f') module.Lines = {{1, " END; "}};
        buf_->SetReported(true);
        buf_->SetSrcMod(&module);
        TToken t;
        TCodeKind k;
        int line;
        // Repeats are noted while statements are loaded, so the whole text has to be read before
        // the list is looked at.
        do buf_->Next(t, k, line);
        while (t != toEndOfFile);
        EXPECT_EQ(DuplicatePairs(run.Globals), c.Expected) << c.Text;
    }
}

// A pass over a text the tokenizer already holds goes straight to where the
// pass before met implementation; what it hands out from there, and the
// repeated statements it notes, must be those of a pass that reads every
// token.
TEST_F(StatementBufTest, LaterPassesReachImplementationAsTheFirstDid) {
    // PrevLine starts at -2, a value apart from the -1 that stands for no previous token, so a
    // pass that found no implementation can be told from one that did.
    struct Seen {
        bool Found = false;
        std::vector<std::string> Texts;  // from implementation to the end
        std::vector<int> Lines;
        int PrevLine = -2;
        std::vector<std::pair<int, int>> Duplicates;  // noted during the pass
    };
    const std::string kDup = "x;\nx;\n";
    const std::vector<std::string> texts = {
        "unit u;\ninterface\nprocedure p;\nimplementation\nuses a;\nend.",
        "unit u; interface const c = 1\n\nimplementation end.",  // inside a statement
        "unit u;\ninterface\nuses a;\n" + kDup + "implementation\nuses b;\n" + kDup + "end.",  // repeats before it
        "unit u;\ninterface\nimplementation\nuses b;\n" + kDup + "end.",  // repeats only after it
        "unit u; interface end.",  // none at all
    };
    const TKeywordSet& keywords = KeywordSetOf(kD11Win32);
    for (const bool reported : {false, true}) {
        for (const std::string& text : texts) {
            RunState run;
            // An empty text comes first, so that the first pass below finds a different text in
            // the tokenizer and InitializeCopy answers false.
            Load(std::string(), &run.Globals);
            FakeSourceModule module;
            buf_->SetReported(reported);
            buf_->SetSrcMod(&module);
            // As a parser starts a pass: the text, its first token, then the skip.
            const auto pass = [&](bool expectSameText) {
                Seen seen;
                // The list belongs to the run and grows over both passes, so the entries of one
                // pass are those added after this size.
                const std::size_t before = run.Globals.DuplicateLines.size();
                const bool same = tokenizer_.InitializeCopy(text, keywords);
                EXPECT_EQ(same, expectSameText);
                // Clear has to be told whether the text is the same: with true the buffer may use
                // the place of implementation found earlier, with false it has to forget it.
                buf_->Clear(same);
                TToken t;
                TCodeKind k;
                int line;
                buf_->Next(t, k, line);
                seen.Found = buf_->GotoImplementation();
                if (seen.Found) {
                    seen.PrevLine = buf_->PrevLine();
                    seen.Texts.push_back(buf_->Current(t, k, line));
                    seen.Lines.push_back(line);
                    while (t != toEndOfFile) {
                        seen.Texts.push_back(buf_->Next(t, k, line));
                        seen.Lines.push_back(line);
                    }
                }
                for (std::size_t i = before; i < run.Globals.DuplicateLines.size(); ++i)
                    seen.Duplicates.emplace_back(run.Globals.DuplicateLines[i].Loc.Line,
                                                 run.Globals.DuplicateLines[i].PrevLoc.Line);
                return seen;
            };
            const Seen first = pass(false);
            const Seen second = pass(true);
            EXPECT_EQ(second.Found, first.Found) << text;
            EXPECT_EQ(second.Texts, first.Texts) << text;
            EXPECT_EQ(second.Lines, first.Lines) << text;
            EXPECT_EQ(second.PrevLine, first.PrevLine) << text;
            EXPECT_EQ(second.Duplicates, first.Duplicates) << text << " reported " << reported;
            if (reported && text.find(kDup) != std::string::npos) {
                EXPECT_FALSE(first.Duplicates.empty()) << text;
            }
        }
    }
    // Another text in the same buffer: nothing of the first text's pass holds.
    Load(std::string());
    tokenizer_.InitializeCopy("unit u;\ninterface\nimplementation\nend.", keywords);
    buf_->Clear(false);
    EXPECT_TRUE(buf_->GotoImplementation());
    EXPECT_FALSE(tokenizer_.InitializeCopy("unit u; interface\n\n\nprocedure p;\nimplementation end.", keywords));
    buf_->Clear(false);
    TToken t;
    TCodeKind k;
    int line;
    buf_->Next(t, k, line);
    EXPECT_TRUE(buf_->GotoImplementation());
    EXPECT_EQ(buf_->Current(t, k, line), "implementation");
    EXPECT_EQ(line, 4);
    EXPECT_EQ(buf_->PrevLine(), 3);
}

// DuplicateStatementsOfReportedModules expects a repeat for this same text. Here run and module
// are set as well, so the absent SetReported call alone makes the difference, which shows that a
// buffer starts as not reported.
TEST_F(StatementBufTest, NoDuplicatesWhenNotReported) {
    RunState run;
    Load("Inc(i);\nInc(i);\n", &run.Globals);
    FakeSourceModule module;
    buf_->SetSrcMod(&module);
    TToken t;
    TCodeKind k;
    int line;
    do buf_->Next(t, k, line);
    while (t != toEndOfFile);
    EXPECT_TRUE(run.Globals.DuplicateLines.empty());
}

// Keys come from the string table of the run, so there is none without a run. Names are entered in
// lower case, which gives Alpha and ALPHA the same key. Peeking does not advance: Next still has
// to pass the first name before the second can be asked for.
TEST_F(StatementBufTest, StringKeysOfTheRun) {
    Load("Alpha ALPHA");
    TToken t;
    EXPECT_EQ(buf_->PeekNextStringKey(t), -1);  // outside a run
    RunState run;
    Load("Alpha ALPHA", &run.Globals);
    const int key = buf_->PeekNextStringKey(t);
    EXPECT_EQ(t, toSymbol);
    EXPECT_EQ(run.Globals.StringTable().GetString(key), "alpha");
    TCodeKind k;
    int line;
    buf_->Next(t, k, line);
    EXPECT_EQ(buf_->PeekNextStringKey(t), key);
}

}  // namespace
}  // namespace orl
