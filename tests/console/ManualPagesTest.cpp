// The manual pages and the README say what the programs do: every key the
// programs write into a project file or orl.ini has its entry in the project
// file's page, under its section, and the page names no key they do not
// know; ORL(1) tells what a failed unattended run does; the README's rule
// for an include name without extension is the one a run follows; the
// pages name the environment the programs read, and say what the skip
// words of comments leave out.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "foundation/MemIniFile.h"
#include "foundation/Virelan.FileUtils.h"
#include "options/DOptions.h"
#include "options/NOptions.h"
#include "tests/console/ConsoleProgram.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

constexpr long long kTimeLimitMs = 60000;

bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

std::string Docs(const std::string& File) { return ReadFileBytes(std::string(ORTOLANE_SOURCE_DIR) + "/" + File); }

// A numbered key ("Switches12") stands for its list ("Switches").
std::string ListName(std::string Key) {
    while (!Key.empty() && std::isdigit(static_cast<unsigned char>(Key.back()))) Key.pop_back();
    return Key;
}

// Section to keys, of the ini file at Path.
std::map<std::string, std::set<std::string>> KeysOf(const std::string& Path) {
    const TMemIniFile ini(Path);
    std::map<std::string, std::set<std::string>> keys;
    for (const std::string& section : ini.ReadSections())
        for (const std::string& key : ini.ReadSection(section)) keys[section].insert(ListName(key));
    return keys;
}

// The keys that the page's entries name, per section: the words of the tag
// lines (".B Key", ".BI Key n", ".BR A \", \" B") of each ".SS [Section]".
std::map<std::string, std::set<std::string>> PageEntries(const std::string& Page) {
    std::map<std::string, std::set<std::string>> entries;
    std::string section;
    bool tag = false;
    std::size_t at = 0;
    const std::regex word(R"([A-Za-z][A-Za-z0-9]*)");
    while (at < Page.size()) {
        std::size_t end = Page.find('\n', at);
        if (end == std::string::npos) end = Page.size();
        const std::string line = Page.substr(at, end - at);
        at = end + 1;
        if (line.starts_with(".SH") || line.starts_with(".SS")) {
            const std::size_t open = line.find('['), close = line.find(']');
            section = line.starts_with(".SS") && open != std::string::npos && close != std::string::npos
                          ? line.substr(open + 1, close - open - 1)
                          : std::string();
            tag = false;
            continue;
        }
        if (line == ".TP") {
            tag = true;
            continue;
        }
        if (tag && !section.empty() && line.starts_with(".B")) {
            const std::string names = line.substr(line.find(' ') + 1);
            for (auto w = std::sregex_iterator(names.begin(), names.end(), word); w != std::sregex_iterator(); ++w)
                if (w->str() != "n") entries[section].insert(w->str());
        }
        tag = false;
    }
    return entries;
}

std::string Listed(const std::set<std::string>& Keys) {
    std::string text;
    for (const std::string& k : Keys) text += (text.empty() ? "" : ", ") + k;
    return text;
}

// Written by the programs themselves: a project with every option they
// write (a comment mode kept only when set, lists of one item), and orl.ini
// with a recent project; each key is then looked for in its section of the
// page.
TEST(ManualPages, EveryKeyOfAProjectFileAndOfTheSettingsFileHasItsEntry) {
    TConsoleHome Home;
    const std::string project = Home.Root + "/All.orp";
    TQsProjectOptionsHandler options(project, false);
    options.SetDefaults();
    options.ProjectOptions().CommentsAsWritten = true;
    options.ProjectOptions().PrimaryTemplates = {"Home.xsl"};
    options.ProjectOptions().UserTags = {"Tag=Value"};
    options.SetMainSourcePath("App.dpr");
    options.WriteOptions();
    const std::map<std::string, std::set<std::string>> projectKeys = KeysOf(project);
    ASSERT_EQ(projectKeys.size(), 3u);

    const std::string settings = Home.Root + "/orl.ini";
    TQsAppOptionsHandler app(settings, {1280, 1024});
    app.SetDefaults();
    app.TemplateHandler().ProjectOptions().PrimaryTemplates = {"Home.xsl"};
    app.WriteOptions({Home.Root + "/Last.orp"}, 10, 10, 600, 800);
    const std::map<std::string, std::set<std::string>> settingsKeys = KeysOf(settings);

    const std::map<std::string, std::set<std::string>> page = PageEntries(Docs("docs/man/orp.5"));
    std::map<std::string, std::set<std::string>> written = projectKeys;
    for (const auto& [section, keys] : settingsKeys) written[section].insert(keys.begin(), keys.end());
    // The options new projects start from are a project's less its main file.
    EXPECT_FALSE(settingsKeys.at("Project").contains("Path"));
    std::size_t count = 0;
    for (const auto& [section, keys] : written) {
        SCOPED_TRACE(section);
        count += keys.size();
        std::set<std::string> missing;
        for (const std::string& key : keys)
            if (!page.contains(section) || !page.at(section).contains(key)) missing.insert(key);
        EXPECT_TRUE(missing.empty()) << "no entry in orp(5) under [" << section << "]: " << Listed(missing);
    }
    EXPECT_GT(count, 80u);
    // Nor does the page give an entry to a key the programs do not write;
    // [Internet] alone is read by ORL and never written.
    for (const auto& [section, keys] : page) {
        if (section == "Internet") continue;
        SCOPED_TRACE(section);
        std::set<std::string> unknown;
        for (const std::string& key : keys)
            if (!written.contains(section) || !written.at(section).contains(key)) unknown.insert(key);
        EXPECT_TRUE(unknown.empty()) << "orp(5) gives [" << section << "] keys no program writes: " << Listed(unknown);
    }
}

// A run of ORL with /AUTO that fails shows its message in a box and ends once
// the box is confirmed: the page says so, and points where no one can
// confirm it to ORLCMD, rather than offering the offscreen platform as an
// unattended run.
TEST(ManualPages, TheWindowedProgramsPageSaysWhatAFailedUnattendedRunDoes) {
    const std::string page = Docs("docs/man/ORL.1");
    const std::size_t options = page.find(".SH OPTIONS");
    ASSERT_NE(options, std::string::npos);
    const std::size_t autoEntry = page.find(".B /AUTO\n", options);
    ASSERT_NE(autoEntry, std::string::npos);
    const std::string entry = page.substr(autoEntry, page.find(".TP", autoEntry) - autoEntry);
    for (const char* said : {"message box", "confirmed", "QT_QPA_PLATFORM=offscreen", "waits", "ORLCMD"})
        EXPECT_TRUE(Contains(entry, said)) << said << " in\n" << entry;
    const std::size_t examples = page.find(".SH EXAMPLES");
    ASSERT_NE(examples, std::string::npos);
    const std::string shown = page.substr(examples, page.find(".SH", examples + 1) - examples);
    EXPECT_FALSE(Contains(shown, "offscreen")) << shown;
    EXPECT_TRUE(Contains(shown, ".B ORLCMD MyProject.orp\nRuns a project unattended")) << shown;
}

// The README's rule: an include name without extension is the ".pas" file of
// that name and no other.
TEST(ManualPages, AnIncludeNameWithoutExtensionIsAsTheReadmeSays) {
    const std::string readme = Docs("README.md");
    ASSERT_TRUE(Contains(readme, "an include name without\nextension is the `.pas` file of that name and no other"))
        << "the README's rule changed: this test follows it";
    TConsoleHome Home;
    const std::string dir = Home.Root + "/src/Inc";
    WriteText(dir + "/Main.dpr", "program Main;\nconst kMain = 1;\n{$I Version}\nbegin\nend.\n");
    WriteText(dir + "/Version", "const kBare = 2;\n");
    const TProgramResult bare = Home.Run({dir + "/Main.dpr"}, {}, kTimeLimitMs);
    ASSERT_EQ(bare.ExitCode, 0) << bare.Output;
    EXPECT_TRUE(Contains(bare.Output, "Include file not found: Version (line 3 of ")) << bare.Output;
    WriteText(dir + "/Version.pas", "const kPas = 3;\n");
    const TProgramResult pas = Home.Run({dir + "/Main.dpr"}, {}, kTimeLimitMs);
    ASSERT_EQ(pas.ExitCode, 0) << pas.Output;
    EXPECT_FALSE(Contains(pas.Output, "not found")) << pas.Output;
    const auto siteMentions = [&](const std::string& Text) {
        for (const auto& e : fs::directory_iterator(Home.OutputRoot() + "/Main"))
            if (e.path().extension() == ".htm" && Contains(ReadFileBytes(e.path().string()), Text)) return true;
        return false;
    };
    EXPECT_TRUE(siteMentions("kPas"));
    EXPECT_FALSE(siteMentions("kBare"));
}

// Where the docs promise that a stopped or failed run leaves the old site as
// it was, they say that it holds only when the new site is built beside it.
TEST(ManualPages, TheOldSitesPromiseNamesItsCondition) {
    const std::string readme = Docs("README.md");
    const std::size_t row = readme.find("| 130, 143, 129 |");
    ASSERT_NE(row, std::string::npos);
    const std::string stopRow = readme.substr(row, readme.find('\n', row) - row);
    EXPECT_TRUE(Contains(stopRow, "with it off the run writes into the old site in place")) << stopRow;
    const std::string output = Docs("docs/output.md");
    const std::size_t failures = output.find("## Failures");
    ASSERT_NE(failures, std::string::npos);
    EXPECT_TRUE(Contains(output.substr(failures, 400), "With `EraseExistingFiles` on, a run that fails"))
        << output.substr(failures, 400);
    for (const char* page : {"docs/man/ORLCMD.1", "docs/man/ORL.1"}) {
        const std::string text = Docs(page);
        const std::size_t status = text.find(".BR 130 \", \" 143 \", \" 129");
        ASSERT_NE(status, std::string::npos) << page;
        EXPECT_TRUE(Contains(text.substr(status, 800), "EraseExistingFiles")) << page;
    }
}

// The variables of the environment that say where the programs look are
// named where the pages say so, the Wine prefix's as the one source of it:
// no key of a project file or of the settings names another.
TEST(ManualPages, TheEnvironmentThatSaysWhereFilesAreIsNamed) {
    for (const char* page : {"docs/man/ORLCMD.1", "docs/man/ORL.1"}) {
        SCOPED_TRACE(page);
        const std::string text = Docs(page);
        const std::size_t at = text.find(".SH ENVIRONMENT\n");
        ASSERT_NE(at, std::string::npos);
        const std::string section = text.substr(at, text.find(".SH ", at + 1) - at);
        for (const char* name : {"WINEPREFIX", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "HOME"})
            EXPECT_TRUE(Contains(section, std::string(".B ") + name) || Contains(section, std::string("\\fB") + name))
                << name << " in\n" << section;
    }
    const std::string readme = Docs("README.md");
    EXPECT_TRUE(Contains(readme, "prefix the environment variable `WINEPREFIX` names")) << "the README's rule changed";
    EXPECT_FALSE(Contains(readme, "a setting, else `WINEPREFIX`"));
    TConsoleHome Home;
    const std::string project = Home.Root + "/All.orp";
    TQsProjectOptionsHandler options(project, false);
    options.SetDefaults();
    options.SetMainSourcePath("App.dpr");
    options.WriteOptions();
    const std::string settings = Home.Root + "/orl.ini";
    TQsAppOptionsHandler app(settings, {1280, 1024});
    app.SetDefaults();
    app.WriteOptions({Home.Root + "/Last.orp"}, 10, 10, 600, 800);
    for (const std::string& file : {project, settings})
        for (const auto& [section, keys] : KeysOf(file))
            for (const std::string& key : keys) {
                std::string lower = key;
                for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                EXPECT_FALSE(Contains(lower, "wine")) << "[" << section << "] " << key << " of " << file;
            }
}

// orp(5)'s CommentsSkipWords as a run reads it: a "//" line that begins
// with an item is left out alone, a brace or parenthesis comment whole over
// its lines; a later line of such a comment stays; an item is taken as
// written, a blank after ";" included; an empty item leaves every comment
// out.
TEST(ManualPages, SkipWordsLeaveOutWhatTheProjectFilesPageSays) {
    const std::string page = Docs("docs/man/orp.5");
    const std::size_t entry = page.find(".B CommentsSkipWords\n");
    ASSERT_NE(entry, std::string::npos);
    const std::string said = page.substr(entry, page.find(".TP", entry) - entry);
    for (const char* part : {"line alone", "comment whole", "a later line of such a comment that begins with\none stays",
                             "a blank after", "empty item"})
        EXPECT_TRUE(Contains(said, part)) << part << " in\n" << said;
    TConsoleHome Home;
    const std::string dir = Home.Root + "/src/Skip";
    WriteText(dir + "/App.dpr", "program App;\nuses U;\nbegin\nend.\n");
    WriteText(dir + "/U.pas",
              "unit U;\n\ninterface\n\n{ Note: left out\n  with its second line }\nprocedure A;\n\n"
              "// Note: left out alone\n// this line stays\nprocedure B;\n\n"
              "{ First line stays\n  Note: and so does this one }\nprocedure C;\n\n"
              "(* Note: a parenthesis comment\n   over two lines *)\nprocedure D;\n\nimplementation\n\n"
              "procedure A; begin end;\nprocedure B; begin end;\nprocedure C; begin end;\nprocedure D; begin end;\n\n"
              "end.\n");
    const struct {
        const char* Words;
        const char* A;  // the descriptions of A to D; "" for none
        const char* B;
        const char* C;
        const char* D;
    } Cases[] = {
        {"Other;Note:", "", "This line stays", "First line stays\n  Note: and so does this one", ""},
        {"Other; Note:", "Note: left out\n  with its second line", "Note: left out alone\n this line stays",
         "First line stays\n  Note: and so does this one", "Note: a parenthesis comment\n   over two lines"},
        {"Other;;Note:", "", "", "", ""},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Words);
        WriteText(Home.Root + "/App.orp", "[General]\nOutputRootDir=" + Home.Root + "/Out\nCommentsSkipWords=" +
                                              C.Words + "\n[Project]\nPath=" + dir + "/App.dpr\n");
        const TProgramResult r = Home.Run({Home.Root + "/App.orp", "/Q"}, {}, kTimeLimitMs);
        ASSERT_EQ(r.ExitCode, 0) << r.Output;
        std::map<std::string, std::string> shown;
        const std::regex heading("<h1>([A-D])</h1>"), comment("<div class=\"comment\">([^<]*)</div>");
        for (const auto& e : fs::directory_iterator(Home.Root + "/Out/App")) {
            const std::string text = ReadFileBytes(e.path().string());
            std::smatch h, c;
            if (!std::regex_search(text, h, heading)) continue;
            shown[h[1]] = std::regex_search(text, c, comment) ? c[1].str() : "";
        }
        EXPECT_EQ(shown["A"], C.A);
        EXPECT_EQ(shown["B"], C.B);
        EXPECT_EQ(shown["C"], C.C);
        EXPECT_EQ(shown["D"], C.D);
    }
}

// Every benchmark the build makes is one the benchmark notes say how to run.
TEST(ManualPages, EveryBenchmarkHasItsEntryInTheBenchmarkNotes) {
    const std::string build = Docs("benchmarks/CMakeLists.txt");
    const std::string notes = Docs("docs/benchmarks.md");
    const std::regex program(R"(add_executable\((\w+))");
    int count = 0;
    for (auto m = std::sregex_iterator(build.begin(), build.end(), program); m != std::sregex_iterator(); ++m) {
        ++count;
        EXPECT_TRUE(Contains(notes, "**`" + (*m)[1].str())) << (*m)[1].str() << " has no entry in docs/benchmarks.md";
    }
    EXPECT_GE(count, 10);
}

}  // namespace
}  // namespace orl::test
