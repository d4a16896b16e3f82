#pragma once
// A module and a directive handler for tests of the line pass, and a dump of
// the processed lines for golden comparisons.

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "source/PCodDir.h"
#include "source/PCodLine.h"
#include "source/SwitchList.h"

namespace orl {
// From source/PParserOptions.h, which cannot be included together with
// model/PAnalysisGlobals.h while both declare TFilesParsed.
void SetDefaultSwitches(TSwitchList& switches);
}  // namespace orl

namespace orl::testing_support {

class FakeModule : public ICodeLinesModule {
public:
    std::string ModuleName = "Fix";
    std::vector<std::string> SourcePaths{"/src/Fix.pas"};
    const TCodeLines* Lines = nullptr;
    std::string FormExtension, FormPath;
    std::vector<std::string> ExtraPaths;

    std::string Name() const override { return ModuleName; }
    int ModuleIndex() const override { return 2; }
    std::string GetLoc2Path(int Line) const override {
        const int file = Lines != nullptr ? Lines->GetFileIndex(Line) : 0;
        if (file == 0) return ModuleName;
        if (file < 0 || file >= static_cast<int>(SourcePaths.size())) return "???";
        return SourcePaths[file];
    }
    std::string MainFilePath() const override { return SourcePaths[0]; }
    void SetFormFile(const std::string& Extension, const std::string& Path) override {
        FormExtension = Extension;
        FormPath = Path;
    }
    void AddExtraPath(const std::string& Path) override { ExtraPaths.push_back(Path); }
};

inline TDirectiveSettings DirectiveSettings(TCompilerVersion target, std::string defines = "") {
    TDirectiveSettings settings;
    settings.Compiler = target;
    settings.Defines = std::move(defines);
    SetDefaultSwitches(settings.Switches);
    return settings;
}

// Lines, module and handler of one scanned text.
struct ScannedText {
    FakeModule Module;
    std::unique_ptr<TDirectiveHandler> Handler;
    std::unique_ptr<TCodeLines> Lines;

    // With a run the lines take its settings; without one the handler's target.
    ScannedText(TCompilerVersion target, const std::string& text, std::string defines = "",
                const TSourceRun* run = nullptr)
        : Handler(std::make_unique<TDirectiveHandler>(DirectiveSettings(target, std::move(defines)))),
          Lines(run != nullptr ? std::make_unique<TCodeLines>(&Module, Handler.get(), *run)
                               : std::make_unique<TCodeLines>(&Module, Handler.get())) {
        Module.Lines = Lines.get();
        Lines->LoadFromText(text);
    }
};

inline const char* StatusName(TCodeLineStatus s) {
    static const char* const kNames[] = {
        "stBlank", "stPartInvalid", "stInvalid", "stCode", "stCodeSuppressed", "stPartCodeSuppressed",
        "stCommentAsterisk", "stCommentCurly", "stCommentSlash", "stPartCommentAsterisk",
        "stPartCommentCurly", "stPartCommentSlash"};
    return kNames[s];
}

inline std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

// One line per source line: its status, comment characters, scoped-enums
// flag and processed text; then the comments with their lines; then counts.
inline std::string Dump(const TCodeLines& lines) {
    std::ostringstream out;
    for (int i = 0; i < lines.Count(); ++i) {
        out << i << " " << StatusName(lines.StatusArray()[i]) << " c" << lines.GetNumCommentChars(i, i)
            << (lines.ScopedEnums(i) ? " scoped" : "") << " |" << lines.GetSourceLine(i) << "|\n";
    }
    for (const TCodeComment& c : lines.Comments()) out << "comment " << c.Line << " |" << Escape(std::string(c.Text)) << "|\n";
    const int last = lines.Count() - 1;
    out << "loc " << lines.GetLOC(0, last) << " commentlines " << lines.GetNumCommentLines(0, last) << " chars "
        << lines.GetChars(0, last) << "\n";
    return out.str();
}

}  // namespace orl::testing_support
