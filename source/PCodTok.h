#pragma once
// Tokenizers: cut source text into tokens (kind, keyword kind for symbols,
// text). TAnsiTokenizer reads single-byte (Windows-1252) text, TUTF8Tokenizer
// UTF-8 text with non-ASCII identifiers and the multi-line strings of the
// newest targets, and TUTF8DisplayTokenizer returns every token with its exact
// source text, blanks included, for the source listings.
//
// The whole text is held in one buffer with a zero byte behind it, so a line
// of any length tokenizes and the scan needs no refills. Token texts are
// always UTF-8.

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <string_view>

#include "source/PGlobals.h"
#include "source/Virelan.DelphiUtils.h"

namespace orl {

class TKeywordSet;

struct TokenScanner;

class TAnsiTokenizer {
public:
    // A new tokenizer stands at the end of an empty text, with the empty
    // keyword set, until Initialize.
    TAnsiTokenizer();
    virtual ~TAnsiTokenizer() = default;
    TAnsiTokenizer(const TAnsiTokenizer&) = delete;
    TAnsiTokenizer& operator=(const TAnsiTokenizer&) = delete;

    // Starts tokenizing a text from its beginning with the keyword set of a
    // target; position and line count are reset. The tokenizer keeps its own
    // copy of the text.
    void Initialize(std::string Text, const TKeywordSet& Keywords);
    // The same with the keyword set it was last initialized with.
    void Initialize(std::string Text);
    // The same for a text the tokenizer copies once, with room for its end mark.
    // True when the tokenizer held that very text with that keyword set
    // already: nothing is copied, and positions taken before stay valid.
    bool InitializeCopy(std::string_view Text, const TKeywordSet& Keywords);
    // Lets go of the text and its buffer: the tokenizer holds an empty text.
    void ReleaseText();
    // Reads the whole stream and starts on its text (keyword set kept).
    void Initialize(std::istream& St);

    // The next token. Keyword is sNone except for toSymbol tokens, which get
    // their reserved-word kind in the current dialect. At the end of the
    // text every call gives toEndOfFile.
    virtual void NextToken(TToken& Token, TCodeKind& Keyword, std::string& S);

    // The text being tokenized (without its end mark).
    std::string_view Text() const { return {FBegin, static_cast<std::size_t>(FEnd - FBegin)}; }

    // Line feeds read so far: the 0-based line of the position after the
    // last token.
    int SourceLine() const { return FSourceLine; }
    // Bytes from the start of the current line to the position after the
    // last token.
    int LinePos() const { return static_cast<int>(FSourcePtr - FLinePtr); }
    // Offset of the position after the last token in the text.
    std::int64_t CurrentStreamOffset() const { return FSourcePtr - FBegin; }
    // Offset of the start of the last token.
    std::int64_t TokenOffset() const { return FTokenPtr - FBegin; }

    // Where the scan stands: restoring it makes the tokenizer go on exactly
    // as from the moment it was taken (same text).
    struct TPosition {
        std::int64_t Source = 0;
        std::int64_t Line = 0;
        std::int64_t Token = 0;
        int SourceLine = 0;
    };
    TPosition Position() const { return {FSourcePtr - FBegin, FLinePtr - FBegin, FTokenPtr - FBegin, FSourceLine}; }
    void Seek(const TPosition& Pos) {
        FSourcePtr = FBegin + Pos.Source;
        FLinePtr = FBegin + Pos.Line;
        FTokenPtr = FBegin + Pos.Token;
        FSourceLine = Pos.SourceLine;
    }

    // The keyword set the text is read with.
    const TKeywordSet& Keywords() const { return *FKeywords; }

    const std::string& ModuleName() const { return FModuleName; }
    void SetModuleName(std::string Name) { FModuleName = std::move(Name); }

    // Whether odd runs of three or more quotes at a line end open multi-line
    // strings. Set from the keyword set's target by Initialize (12 and later);
    // the ANSI tokenizer never reads them.
    bool MultiLineStrings() const { return FMultiLineStrings; }
    void SetMultiLineStrings(bool On) { FMultiLineStrings = On; }
    // Whether "%" opens a binary literal (%0101_1011) and "_" groups the digits
    // of any numeric literal (1_000, $FF_FF, 1_000.5): set from the keyword
    // set's target by Initialize (11 and later).
    bool BinaryLiterals() const { return FBinaryLiterals; }

protected:
    friend struct TokenScanner;
    std::string FText;  // the text followed by a zero byte
    const char* FBegin = nullptr;
    const char* FEnd = nullptr;  // the zero byte behind the text
    const char* FSourcePtr = nullptr;
    const char* FLinePtr = nullptr;
    const char* FTokenPtr = nullptr;
    int FSourceLine = 0;
    bool FMultiLineStrings = false;
    bool FBinaryLiterals = false;
    const TKeywordSet* FKeywords = nullptr;
    std::string FModuleName;

    void Reset();
};

class TUTF8Tokenizer : public TAnsiTokenizer {
public:
    void NextToken(TToken& Token, TCodeKind& Keyword, std::string& S) override;
    // The last token held a byte of 128 or more (in a name or a quoted part).
    bool IsUnicode() const { return FIsUnicode; }

protected:
    bool FIsUnicode = false;
};

class TUTF8DisplayTokenizer : public TUTF8Tokenizer {
public:
    void NextToken(TToken& Token, TCodeKind& Keyword, std::string& S) override;
};

// Ordinal of the first target whose compiler reads UTF-8 source (D2005Win)
// and of the first with multi-line strings (D12Win32).
inline constexpr int kFirstUtf8TargetOrdinal = Ordinal(TCompilerVersion::D2005Win);
inline constexpr int kFirstMultiLineStringTargetOrdinal = Ordinal(TCompilerVersion::D12Win32);
// Ordinal of the first target with binary literals (D11Win32).
inline constexpr int kFirstBinaryLiteralTargetOrdinal = Ordinal(TCompilerVersion::D11Win32);

// A tokenizer for the keyword set's target: UTF-8 from D2005Win on, ANSI
// before.
std::unique_ptr<TAnsiTokenizer> CreateTokenizer(const TKeywordSet& Keywords);
std::unique_ptr<TAnsiTokenizer> CreateDisplayTokenizer();

// toEquals, toDiv, toMultiply, toPlus, toMinus, toLeftChevron, toRightChevron.
bool IsOperatorToken(TToken Token);
bool IsOperatorTokenExceptEquals(TToken Token);

}  // namespace orl
