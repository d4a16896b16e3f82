#pragma once
// A golden fixture of the parser tests: the sources and the expected dump
// in one file, in sections each opened by a "#### word arguments" line:
//   #### target D7                (the compiler target; D7 when none is given)
//   #### alias WinTypes=Windows   (a unit alias)
//   #### unit UnitA.pas           (a used unit)
//   #### main Demo.dpr            (the main module: program, library, package or unit)
//   #### dfm Unit1.dfm 0          (a form file and the module it belongs to)
//   #### expressions              (the run records expressions)
//   #### expected                 (the expected dump, up to the end of the file)
// A section's text is its lines, each ended by a line feed.

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "source/Virelan.DelphiUtils.h"

namespace orl::testing_parser {

struct TFixtureSection {
    std::string Word;
    std::vector<std::string> Args;
    std::string Text;

    std::string Arg(std::size_t Index) const { return Index < Args.size() ? Args[Index] : std::string(); }
};

struct TGoldenFixture {
    std::string Path;
    std::vector<TFixtureSection> Sections;
    std::string TargetName = "D7";
    std::optional<TCompilerVersion> Target;

    // The sections of one word, in file order.
    std::vector<const TFixtureSection*> All(const std::string& Word) const {
        std::vector<const TFixtureSection*> found;
        for (const TFixtureSection& s : Sections)
            if (s.Word == Word) found.push_back(&s);
        return found;
    }
    const TFixtureSection* First(const std::string& Word) const {
        const auto found = All(Word);
        return found.empty() ? nullptr : found.front();
    }
    bool Has(const std::string& Word) const { return First(Word) != nullptr; }
    std::string Text(const std::string& Word) const {
        const TFixtureSection* s = First(Word);
        return s != nullptr ? s->Text : std::string();
    }
};

// Reads a fixture; an unknown target leaves Target empty.
inline TGoldenFixture ReadGoldenFixture(const std::string& Path) {
    TGoldenFixture fixture;
    fixture.Path = Path;
    std::ifstream in(Path, std::ios::binary);
    TFixtureSection* current = nullptr;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("#### ", 0) == 0) {
            TFixtureSection section;
            std::istringstream words(line.substr(5));
            words >> section.Word;
            for (std::string arg; words >> arg;) section.Args.push_back(arg);
            if (section.Word == "target") fixture.TargetName = section.Arg(0);
            fixture.Sections.push_back(std::move(section));
            current = &fixture.Sections.back();
            continue;
        }
        if (current != nullptr) current->Text += line + "\n";
    }
    for (const TCompilerTargetInfo& info : CompilerTargets)
        if (fixture.TargetName == info.Ident) fixture.Target = info.Version;
    return fixture;
}

}  // namespace orl::testing_parser
