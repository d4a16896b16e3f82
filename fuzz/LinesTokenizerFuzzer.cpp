// Fuzz target: arbitrary bytes through the line scanner, the three
// tokenizers and the statement buffer with its questions. Failures must be
// exceptions, never crashes, hangs or sanitizer reports.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "source/PCodTok.h"
#include "source/PFile.h"
#include "source/PKeyword.h"
#include "source/PTokBuf.h"

namespace {

using namespace orl;

void DrainTokenizer(TAnsiTokenizer& tk, const std::string& text) {
    tk.Initialize(text);
    TToken t;
    TCodeKind k;
    std::string s;
    // Every token consumes input, so the text's length bounds the count.
    for (std::size_t i = 0; i <= text.size() + 1; ++i) {
        tk.NextToken(t, k, s);
        if (t == toEndOfFile) return;
    }
    __builtin_trap();  // a token that consumed nothing
}

void AskStatementBuffer(const std::string& text) {
    TUTF8Tokenizer tk;
    tk.Initialize(text);
    auto owned = std::make_unique<TStatementBuf>(&tk);  // too big for the stack
    TStatementBuf& buf = *owned;
    TToken t;
    TCodeKind k;
    int line;
    for (std::size_t i = 0; i <= text.size() + 1; ++i) {
        buf.Next(t, k, line);
        int n = 0, idx = 0;
        buf.InAssignmentLeft();
        buf.InAssignmentRight();
        buf.LastSymbolIsAssigned();
        buf.RightParAfterLastSymbol();
        buf.GetNumCallParams();
        buf.PeekNumGenericParams();
        buf.PossibleGenericsUse(n, (i & 1) != 0);
        buf.HasDotAfterGenerics(idx);
        buf.PeekNextNoFill(t, static_cast<int>(i % 5));
        buf.PeekNextKeywordNoFill();
        if (t == toEndOfFile) break;
    }
}

void SplitIncludes(const std::string& text) {
    std::string name, before, after, directive;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        try {
            while (SplitIncludeDirective("Fuzz", line, name, before, after, directive)) line = after;
        } catch (const EIncludeBroken&) {
        }
        start = end + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks the compiler target.
    InitializeKeywordsForTarget(data[0] % 127);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    TAnsiTokenizer ansi;
    DrainTokenizer(ansi, text);
    TUTF8Tokenizer utf8;
    DrainTokenizer(utf8, text);
    TUTF8DisplayTokenizer display;
    DrainTokenizer(display, text);
    AskStatementBuffer(text);
    SplitIncludes(text);
    return 0;
}
