// Fuzz target: arbitrary bytes through the line pass (with the directive
// handler), the three tokenizers and the statement buffer with its
// questions. Failures must be exceptions, never crashes, hangs or sanitizer
// reports.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "source/PCodDir.h"
#include "source/PCodLine.h"
#include "source/PCodTok.h"
#include "source/PFile.h"
#include "source/PKeyword.h"
#include "source/PParserOptions.h"
#include "source/PTokBuf.h"

namespace {

using namespace orl;

void DrainTokenizer(TAnsiTokenizer& tk, const std::string& text, const TKeywordSet& keywords) {
    tk.Initialize(text, keywords);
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

void AskStatementBuffer(const std::string& text, TSourceRun& run) {
    TUTF8Tokenizer tk;
    tk.Initialize(text, RunKeywords(run));
    auto owned = std::make_unique<TStatementBuf>(&tk, &run);  // too big for the stack
    TStatementBuf& buf = *owned;
    TToken t;
    TCodeKind k;
    int line;
    for (std::size_t i = 0; i <= text.size() + 1; ++i) {
        buf.Next(t, k, line);
        if (t == toEndOfFile) break;
        // The questions walk the statement; asking at every token of a long
        // one would make the run quadratic.
        if (i % 13 != 0 && buf.CurrIndex() > 3) continue;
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

void SplitIncludes(const std::string& text, TCompilerVersion target) {
    std::string name, before, after, directive;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        try {
            while (SplitIncludeDirective(target, "Fuzz", line, name, before, after, directive)) line = after;
        } catch (const EIncludeBroken&) {
        }
        start = end + 1;
    }
}

class FuzzModule : public ICodeLinesModule {
public:
    std::string Name() const override { return "Fuzz"; }
    int ModuleIndex() const override { return 2; }
    std::string GetLoc2Path(int) const override { return "Fuzz.pas"; }
    std::string MainFilePath() const override { return "Fuzz.pas"; }
    void SetFormFile(const std::string&, const std::string&) override {}
    void AddExtraPath(const std::string&) override {}
};

// The line pass over the text; its processed text when the pass succeeds.
bool ConcludeLines(const std::string& text, TCompilerVersion target, std::uint8_t flags, std::string& processed) {
    TDirectiveSettings settings;
    settings.Compiler = target;
    settings.Defines = "DEBUG;FUZZ";
    SetDefaultSwitches(settings.Switches);
    TDirectiveHandler handler(settings);
    FuzzModule module;
    TCodeLines lines(&module, &handler);
    lines.Settings().BreakOnMissingInc = (flags & 1) != 0;
    lines.Settings().SuppressedLines = (flags & 2) != 0;
    lines.Settings().SuppressedLineMarker = "##";
    lines.SetEncoding((flags & 4) != 0 ? TEncoding::Ansi : TEncoding::Utf8);
    lines.LoadFromText(text);
    try {
        lines.ConcludeAdding();
    } catch (const Exception&) {
        return false;  // a finished message for the user: fine
    }
    const int last = lines.Count() + 10;
    for (int i = -2; i < last; i += 7) {
        lines.GetComment(i);
        lines.IsTotallySuppressedLine(i);
        lines.ReportSectionIsSuppressed(i, prWarnings, 1);
        lines.ScopedEnums(i);
    }
    lines.GetLOC(-5, last);
    lines.GetChars(0, last);
    lines.GetNumCommentChars(0, last);
    processed = lines.SaveToString();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // The first byte picks the compiler target, the second the line settings.
    const auto target = static_cast<TCompilerVersion>(data[0] % 127);
    TSourceRun run;
    run.Compiler = target;
    InitializeKeywords(run);
    const TKeywordSet& keywords = RunKeywords(run);
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    std::string processed;
    if (ConcludeLines(text, target, data[1], processed)) {
        std::unique_ptr<TAnsiTokenizer> tk = CreateTokenizer(keywords);
        DrainTokenizer(*tk, processed, keywords);
        AskStatementBuffer(processed, run);
    }

    TAnsiTokenizer ansi;
    DrainTokenizer(ansi, text, keywords);
    TUTF8Tokenizer utf8;
    DrainTokenizer(utf8, text, keywords);
    TUTF8DisplayTokenizer display;
    DrainTokenizer(display, text, keywords);
    AskStatementBuffer(text, run);
    SplitIncludes(text, target);
    return 0;
}
