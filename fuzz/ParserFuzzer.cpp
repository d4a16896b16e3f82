// Fuzz target: one module (a unit, program or package text) through the
// analysis driver's whole run, exactly as a user's project goes through it:
// the module's file is found and loaded, the line pass applies the
// directives, the tokenizer and the statement buffer feed the code parser,
// which parses uses clauses, interface and implementation against the
// predefined environment of one target, and the passes after parsing
// complete the model. A syntax error is an exception the driver raises for
// the user: expected, not a finding. Crashes, hangs, other exceptions and
// sanitizer reports are findings.
//
// Every input is a run of its own: the driver object of one run resets the
// element pools and the name keys and loads the predefined environment
// afresh, as it does for each analysis, so no input sees another's state.
// The input is written to a file of a folder private to the process (the
// driver reads modules from disk); used units are not found there, which the
// driver handles like any missing unit.

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "analysis/PManager.h"
#include "fuzz/FuzzRun.h"
#include "foundation/AsciiCase.h"
#include "foundation/Exceptions.h"

namespace {

using namespace orl;
namespace fs = std::filesystem;

fs::path gFolder;

void RemoveFolder() {
    std::error_code ec;
    if (!gFolder.empty()) fs::remove_all(gFolder, ec);
}

// The first of the heading keywords decides the file's extension, as the
// name of a real module's file would: programs and libraries are .dpr files,
// packages .dpk files, the rest units.
std::string ExtensionFor(const std::string& Text) {
    const std::string head = AsciiLowerCase(Text.substr(0, 4096));
    std::size_t best = std::string::npos;
    std::string extension = ".pas";
    for (const auto& [word, ext] : {std::pair{"unit", ".pas"}, std::pair{"program", ".dpr"},
                                    std::pair{"library", ".dpr"}, std::pair{"package", ".dpk"}}) {
        const std::size_t at = head.find(word);
        if (at < best) {
            best = at;
            extension = ext;
        }
    }
    return extension;
}

// Pieces of Pascal the token mutations insert.
const char* const kFragments[] = {
    "begin", "end", "end;", "end.", "case", "of", ":", ";", "else", "(", ")", "[", "]", "<", ">", "try",
    "except", "finally", "with", "do", "if", "then", "repeat", "until", ":=", "var", "const", "type", "for",
    "to", "while", "raise", "Exit", "inherited", "class", "record", "object", "interface", "implementation",
    "procedure P;", "function F: Integer;", "property", "read", "write", "default", "array", "set", "string",
    "generic", "specialize", "<T>", "TArray<Integer>", "reference to", "of object", "helper for", "operator",
    "asm", "label", "goto", "on E: Exception do", "@", "^", ".", ",", "..", "'s'", "#13", "$FF", "42", "1.5",
    "nil", "Self", "Result", "uses", "initialization", "finalization", "out", "packed", "absolute",
    "overload;", "virtual;", "override;", "static;", "{$IFDEF DEBUG}", "{$ELSE}", "{$ENDIF}", "{$IF True}",
    "{$IFEND}", "{$DEFINE X}", "{$SCOPEDENUMS ON}", "{$I Fuzz.inc}", "(*", "*)", "{", "}", "//", "'",
};

bool IsWordByte(unsigned char C) { return std::isalnum(C) != 0 || C == '_' || C >= 0x80; }

// Start offsets of the input's tokens: words, runs of blanks and single
// other bytes, so that the mutations below keep words whole.
std::vector<std::size_t> TokenStarts(const std::uint8_t* Data, std::size_t Size) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < Size;) {
        starts.push_back(i);
        const unsigned char c = Data[i];
        std::size_t j = i + 1;
        if (IsWordByte(c))
            while (j < Size && IsWordByte(Data[j])) ++j;
        else if (std::isspace(c) != 0)
            while (j < Size && std::isspace(Data[j]) != 0) ++j;
        i = j;
    }
    starts.push_back(Size);
    return starts;
}

}  // namespace

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* Data, std::size_t Size, std::size_t MaxSize);

// Half of the mutations work on whole tokens (removing, repeating or moving
// a run of them, inserting a piece of Pascal), which keeps far more inputs
// past the first syntax error than byte mutations do; the other half are
// libFuzzer's own.
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* Data, std::size_t Size, std::size_t MaxSize,
                                               unsigned int Seed) {
    std::minstd_rand rng(Seed);
    if (Size == 0 || rng() % 2 == 0) return LLVMFuzzerMutate(Data, Size, MaxSize);
    const std::vector<std::size_t> starts = TokenStarts(Data, Size);
    const std::size_t tokens = starts.size() - 1;
    auto pick = [&](std::size_t N) { return N == 0 ? std::size_t{0} : static_cast<std::size_t>(rng() % N); };
    const std::size_t first = pick(tokens);
    const std::size_t last = std::min(tokens, first + 1 + pick(rng() % 4 == 0 ? 40 : 6));
    const std::string text(reinterpret_cast<const char*>(Data), Size);
    const std::string run = text.substr(starts[first], starts[last] - starts[first]);
    const std::size_t at = starts[pick(tokens + 1)];
    std::string result;
    switch (rng() % 4) {
    case 0:  // a run removed
        result = text.substr(0, starts[first]) + text.substr(starts[last]);
        break;
    case 1:  // a run repeated elsewhere
        result = text.substr(0, at) + run + text.substr(at);
        break;
    case 2:  // a run moved
        result = text.substr(0, starts[first]) + text.substr(starts[last]);
        result.insert(std::min(at, result.size()), run);
        break;
    default:  // a piece of Pascal inserted
        result = text.substr(0, at) + " " + kFragments[pick(std::size(kFragments))] + " " + text.substr(at);
    }
    if (result.size() > MaxSize) result.resize(MaxSize);
    std::memcpy(Data, result.data(), result.size());
    return result.size();
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/ortolane-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    gFolder = pattern;
    std::atexit(RemoveFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const fs::path file = gFolder / ("Fuzz" + ExtensionFor(text));
    for (const char* ext : {".pas", ".dpr", ".dpk"}) {
        std::error_code ec;
        fs::remove(gFolder / (std::string("Fuzz") + ext), ec);
    }
    {
        std::ofstream out(file, std::ios::binary);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }

    fuzz::RunDriver(file.string(), std::string(), TCompilerVersion::D13Win32);
    return 0;
}
