#pragma once
// Whether a ".pas" file of a library folder is a unit: libraries keep
// include files under that extension too (their text a part of a unit's,
// with no heading of its own), and such a file is no module to use.

#include <string>
#include <string_view>

namespace orl {

// What can come first in Pascal source Text (UTF-8), past blanks, comments
// and compiler directives, whichever way its conditional directives are
// decided (the defines of the run that reads it are not known here).
struct TFirstWords {
    bool Unit = false;     // "unit", on some way through the conditionals
    bool Unknown = false;  // an include directive, on some way
    bool Nothing = false;  // no word at all (or a comment never closed)
    std::string Other;     // the first other word met; a character that
                           // begins no word stands alone
};
TFirstWords FirstSourceWords(std::string_view Text);

// Why the file at Path is no unit: its first word, read from the start of
// the file in its encoding, is "unit" whichever way its conditional
// directives go. Empty when it is one or may be, and when the file cannot
// be read or its start tells nothing: the parse then says what it finds.
std::string WhyNoUnit(const std::string& Path);

}  // namespace orl
