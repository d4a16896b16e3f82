#pragma once
// Evaluation of the Boolean expressions of $IF and $ELSEIF.
//
// The text is read by the one precedence climb of expressions (relational <
// additive, or, xor < multiplicative, and, shl, shr < not and signs). It knows Defined(Symbol), Declared(Name),
// SizeOf of Pointer, NativeInt, Integer, LongInt and Int64 for the target,
// CompilerVersion and RTLVersion (both the target's version number), True and
// False, numbers and the project's list of expressions that count as true.
// Anything else (an unknown name, a type mismatch, a syntax error) cannot be
// decided, and an expression that cannot be decided counts as false.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/AsciiCase.h"
#include "source/Virelan.DelphiUtils.h"

namespace orl {

class TIfExpressionEvaluator {
public:
    using NameTest = std::function<bool(std::string_view)>;

    // TrueExpressions: expressions the project declares true; a part of an
    // expression that is made of the same tokens (letter case and blanks aside)
    // counts as true. IsDeclared may be empty: then nothing is declared.
    TIfExpressionEvaluator(TCompilerVersion compiler, const std::vector<std::string>& trueExpressions,
                           NameTest isDeclared = {});

    bool Evaluate(std::string_view expression, const NameTest& isDefined) const;

    struct Token {
        enum class Kind { Name, Number, String, Symbol, Invalid, End };
        Kind kind = Kind::End;
        std::string text;  // names in upper case
        double number = 0;
        // What a symbol or a name the evaluator knows stands for, found once
        // as the text is read rather than by comparing texts each time.
        std::uint8_t op = 0;
    };
    using TTokens = std::vector<Token>;
    // The tokens of an expression: the same text (an include file's, met by
    // every module that includes it) is read once; its value is found anew
    // each time, from the state of the moment. A caller that meets the text
    // again may keep them and evaluate them as they are.
    std::shared_ptr<const TTokens> TokensOf(std::string_view expression) const;
    bool Evaluate(const TTokens& tokens, const NameTest& isDefined) const;

private:
    static constexpr std::size_t kTokenCacheLimit = 4096;  // expressions held at most

    TCompilerVersion compiler_;
    std::vector<std::vector<Token>> trueExpressions_;
    NameTest isDeclared_;
    mutable std::unordered_map<std::string, std::shared_ptr<const TTokens>, TExactHash, TExactEqual> tokenCache_;
};

}  // namespace orl
