#pragma once
// Evaluation of the Boolean expressions of $IF and $ELSEIF.
//
// The text is parsed with Pascal precedence (relational < additive, or, xor <
// multiplicative, and < not and signs). It knows Defined(Symbol), Declared(Name),
// SizeOf of Pointer, NativeInt, Integer, LongInt and Int64 for the target,
// CompilerVersion and RTLVersion (both the target's version number), True and
// False, numbers and the project's list of expressions that count as true.
// Anything else (an unknown name, a type mismatch, a syntax error) cannot be
// decided, and an expression that cannot be decided counts as false.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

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
    };

private:
    TCompilerVersion compiler_;
    std::vector<std::vector<Token>> trueExpressions_;
    NameTest isDeclared_;
};

}  // namespace orl
