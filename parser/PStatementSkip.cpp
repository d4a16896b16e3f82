#include "parser/PStatementSkip.h"

#include <initializer_list>
#include <string>

#include "source/PTokBuf.h"

namespace orl {
namespace {

class TStatementSkipper {
public:
    explicit TStatementSkipper(TStatementBuf& Buf) : FBuf(Buf) {}

    void Statement() {
        Peek();
        if (FToken == toEndOfFile || EndsStatement()) return;
        // A label before the statement.
        if ((FToken == toInteger || (FToken == toSymbol && FKeyword == sNone)) && NextIsColon()) {
            Take();
            Take();
            Statement();
            return;
        }
        switch (FKeyword) {
        case sBegin:
            Take();
            List({sEnd});
            TakeIf(sEnd);
            return;
        case sTry:
            Take();
            List({sExcept, sFinally, sEnd});
            if (Peek() == toSymbol && (FKeyword == sExcept || FKeyword == sFinally)) {
                const bool handlers = FKeyword == sExcept;
                Take();
                List({sEnd}, handlers);
            }
            TakeIf(sEnd);
            return;
        case sCase:
            Take();
            Expression({sOf});
            TakeIf(sOf);
            for (;;) {
                Peek();
                if (FToken == toEndOfFile) return;
                if (FKeyword == sEnd) {
                    Take();
                    return;
                }
                if (FKeyword == sElse) {
                    Take();
                    List({sEnd});
                    TakeIf(sEnd);
                    return;
                }
                if (EndsStatement()) return;
                Expression({}, true);
                if (Peek() != toColon) return;
                Take();
                Statement();
                if (Peek() == toSemicolon) Take();
            }
        case sIf:
            Take();
            Expression({sThen});
            if (!TakeIf(sThen)) return;
            Statement();
            if (Peek() == toSymbol && FKeyword == sElse) {
                Take();
                Statement();
            }
            return;
        case sFor:
        case sOn:
        case sWhile:
        case sWith:
            Take();
            Expression({sDo});
            if (!TakeIf(sDo)) return;
            Statement();
            return;
        case sRepeat:
            Take();
            List({sUntil});
            if (TakeIf(sUntil)) Expression({});
            return;
        case sAsm:
            Block();
            return;
        default:
            Expression({});
            return;
        }
    }

private:
    TStatementBuf& FBuf;
    TToken FToken = toNone;
    TCodeKind FKeyword = sNone;
    TToken FLast = toNone;  // the token taken last
    TCodeKind FLastKeyword = sNone;

    // The next token; the buffer gives a reserved word after a dot as a name.
    TToken Peek() {
        const std::string& text = FBuf.PeekNext(FToken);
        FBuf.PeekNextKeywordToken(FToken, FKeyword);
        if (FToken != toSymbol || (!text.empty() && text[0] == '&')) FKeyword = sNone;
        return FToken;
    }
    void Take() {
        Peek();
        FLast = FToken;
        FLastKeyword = FKeyword;
        TToken token = toNone;
        TCodeKind keyword = sNone;
        int line = 0;
        FBuf.Next(token, keyword, line);
    }
    bool TakeIf(TCodeKind Keyword) {
        if (Peek() != toSymbol || FKeyword != Keyword) return false;
        Take();
        return true;
    }
    bool NextIsColon() const {
        TToken after = toNone;
        FBuf.PeekNextNoFill(after, 1);
        return after == toColon;
    }
    // The words that end a statement wherever they stand (the current token).
    bool EndsStatement() const {
        if (FToken == toSemicolon) return true;
        if (FToken != toSymbol) return false;
        switch (FKeyword) {
        case sElse: case sEnd: case sExcept: case sFinally: case sFinalization: case sInitialization: case sUntil:
            return true;
        default:
            return false;
        }
    }

    // Statements separated by ";" up to one of Closers, which stays next.
    // In an except part "else" opens the statements for what no handler took.
    void List(std::initializer_list<TCodeKind> Closers, bool Handlers = false) {
        for (;;) {
            Peek();
            if (FToken == toEndOfFile) return;
            if (FToken == toSymbol)
                for (TCodeKind closer : Closers)
                    if (FKeyword == closer) return;
            if (Handlers && FToken == toSymbol && FKeyword == sElse) {
                Take();
                continue;
            }
            if (FToken == toSemicolon) {
                Take();
                continue;
            }
            if (EndsStatement()) return;  // a closer of another block: the text is not as expected
            Statement();
        }
    }

    // An expression (or any run of tokens of a simple statement) up to the
    // end of the statement or, outside brackets, one of Stops (or a ":" when
    // AtColon). An if expression's then and else are its own.
    void Expression(std::initializer_list<TCodeKind> Stops, bool AtColon = false) {
        int depth = 0, ifs = 0;
        for (;;) {
            Peek();
            if (FToken == toEndOfFile) return;
            if (FToken == toLeftPar || FToken == toLeftBrack) {
                ++depth;
            } else if (FToken == toRightPar || FToken == toRightBrack) {
                if (depth > 0) --depth;
            } else if (FToken == toSemicolon) {
                if (depth == 0) return;
            } else if (FToken == toColon) {
                if (AtColon && depth == 0) return;
            } else if (FToken == toSymbol && FKeyword != sNone) {
                if (FKeyword == sElse && ifs > 0) {
                    --ifs;
                } else if (FKeyword == sThen && ifs > 0) {
                } else if (EndsStatement()) {
                    return;
                } else if (depth == 0 && ifs == 0) {
                    for (TCodeKind stop : Stops)
                        if (FKeyword == stop) return;
                }
                if (FKeyword == sIf) ++ifs;
                if ((FKeyword == sProcedure || FKeyword == sFunction) && FLast != toColon && FLastKeyword != sTo) {
                    AnonymousMethod();
                    continue;
                }
                if (OpensBlockClosedByEnd(FKeyword)) {
                    Block();
                    continue;
                }
                if (FKeyword == sRecord) {
                    RecordType();
                    continue;
                }
            }
            Take();
        }
    }

    // An anonymous method: its heading and declarations, then its body.
    void AnonymousMethod() {
        Take();
        for (;;) {
            Peek();
            if (FToken == toEndOfFile) return;
            if (FToken == toSymbol && FKeyword == sBegin) {
                Block();
                return;
            }
            Take();
        }
    }

    // A record type (an inline variable's): to its end, the records in it
    // counted (a variant part's case has no end of its own).
    void RecordType() {
        int depth = 0;
        for (;;) {
            Peek();
            if (FToken == toEndOfFile) return;
            Take();
            if (FToken != toSymbol) continue;
            if (FKeyword == sRecord) ++depth;
            if (FKeyword == sEnd && --depth <= 0) return;
        }
    }

    // From a word that an end closes to that end, by counting.
    void Block() {
        int depth = 0;
        for (;;) {
            Peek();
            if (FToken == toEndOfFile) return;
            Take();
            if (FToken != toSymbol) continue;
            if (OpensBlockClosedByEnd(FKeyword)) ++depth;
            if (FKeyword == sEnd && --depth <= 0) return;
        }
    }
};

}  // namespace

void SkipStatementTokens(TStatementBuf& Buf) { TStatementSkipper(Buf).Statement(); }

}  // namespace orl
