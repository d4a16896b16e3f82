// The project run over the sample project, driven as the programs drive it.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "analysis/PManager.h"
#include "analysis/PProgress.h"
#include "analysis/PSrcMod.h"
#include "model/PCodElem.h"
#include "model/PIdList.h"
#include "foundation/Virelan.FileUtils.h"
#include "project/NavHand.h"

namespace orl {
namespace {

namespace fs = std::filesystem;

// Every line of the sample's files, include files once per inclusion.
constexpr int kSampleLines = 239;
const std::string kSampleDir = std::string(ORTOLANE_FIXTURES_DIR) + "/analysis/sample";

class NavHandTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/orl-navhand-XXXXXX";
        Dir = mkdtemp(pattern);
        Project = Dir + "/Sample.orp";
        std::ofstream(Project) << "[General]\nOutputRootDir=" << Dir << "/Out\n[Project]\nPath=" << kSampleDir
                               << "/SampleApp.dpr\nSearchDirs=" << kSampleDir << "/Lib\n";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(Dir, ec);
    }
    std::unique_ptr<TQsProjectHandler> Handler() const {
        return std::make_unique<TQsProjectHandler>(Project, std::string(), nullptr, nullptr, nullptr, nullptr,
                                                   std::string());
    }
    std::string Dir;
    std::string Project;
};

TEST_F(NavHandTest, OneLineCountAndOnlyDocumentedElementsStay) {
    auto h = Handler();
    EXPECT_EQ(h->RunName(), "Sample");
    EXPECT_EQ(h->GetOutputDir(), Dir + "/Out/Sample");
    h->PreAnalysis();
    h->Parse();
    EXPECT_TRUE(fs::is_directory(Dir + "/Out/Sample"));
    EXPECT_EQ(h->NumLinesParsed(), h->CodeHandler()->LinesParsed());
    EXPECT_EQ(h->NumLinesParsed(), kSampleLines);
    const std::string lines = std::to_string(kSampleLines);
    EXPECT_EQ(h->GetParseSpeedInfo(false).rfind("Parse speed: " + lines + " lines in ", 0), 0u);
    EXPECT_EQ(h->GetParseSpeedInfo(true).rfind("Parse speed:              " + lines + " lines in ", 0), 0u);
    EXPECT_EQ(h->GetBuildSpeedInfo(false), "Build speed: 0 documents in 0 seconds.");
    TIdentifierLists& ids = h->CodeHandler()->Globals().AllIds();
    int kept = 0;
    for (TIdList* list : {ids.TypesList.get(), ids.ProcsList.get(), ids.FuncsList.get(), ids.VarsList.get(),
                          ids.ConstsList.get(), ids.ModulesList.get()}) {
        for (const TAbsElement* e : list->Items()) {
            ASSERT_NE(e, nullptr);
            EXPECT_FALSE(e->PreDefined()) << e->Name();
            ++kept;
        }
    }
    EXPECT_GT(kept, 10);
    h->PostAnalysis();
    EXPECT_EQ(h->CodeHandler(), nullptr);
}

TEST_F(NavHandTest, TheLineCountIsTheRunsOwnWhateverTheDisplayShows) {
    // The window writes the display values from its own callbacks (its
    // document counter among them), before and during a run.
    std::int32_t shownTotal = 500000;
    TUpdateCounterProc counter = [&shownTotal](int, int) { shownTotal = 12345; };
    TQsProjectHandler h(Project, std::string(), nullptr, nullptr, counter, nullptr, std::string());
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        h.PreAnalysis();
        h.Parse();
        EXPECT_EQ(h.NumLinesParsed(), kSampleLines);
        EXPECT_EQ(h.GetParseSpeedInfo(false).rfind("Parse speed: " + std::to_string(kSampleLines) + " lines in ", 0),
                  0u)
            << h.GetParseSpeedInfo(false);
        h.PostAnalysis();
    }
    EXPECT_EQ(shownTotal, 12345);
}

TEST_F(NavHandTest, TheConsoleRunKeepsNoSourceReferenceTables) {
    for (const bool keep : {true, false}) {
        auto h = Handler();
        h->SetKeepSourceReferences(keep);
        h->PreAnalysis();
        h->Parse();
        EXPECT_EQ(h->CodeHandler()->AllSourceObjects()->NumModules() > 0, keep) << keep;
        // The model itself does not depend on it.
        EXPECT_EQ(h->NumLinesParsed(), kSampleLines);
        h->PostAnalysis();
    }
}

TEST_F(NavHandTest, ErasingIsOffWhenTheOptionIsOff) {
    std::ofstream(Project, std::ios::app) << "[General]\nEraseExistingFiles=0\n";
    fs::create_directories(Dir + "/Out/Sample");
    std::ofstream(Dir + "/Out/Sample/Keep.htm") << "x";
    WriteSiteMark(Dir + "/Out/Sample", {});
    auto h = Handler();
    h->PreAnalysis();
    h->Parse();
    EXPECT_TRUE(fs::exists(Dir + "/Out/Sample/Keep.htm"));
    EXPECT_FALSE(h->OutputErased());
}

// The question before erasing is asked only when the output folder holds
// something: not on the first run, which creates it empty.
TEST_F(NavHandTest, TheEraseQuestionComesOnlyWithSomethingToErase) {
    std::ofstream(Project, std::ios::app) << "[General]\nEraseExistingFiles=1\nAskBeforeErase=1\n";
    std::vector<std::string> asked;
    const struct {
        bool Prepare;  // put a file into the output folder before the run
        size_t Asked;
    } runs[] = {{false, 0}, {false, 0}, {true, 1}};
    for (const auto& run : runs) {
        if (run.Prepare) {
            fs::create_directories(Dir + "/Out/Sample");
            std::ofstream(Dir + "/Out/Sample/Old.htm") << "x";
            std::ofstream(Dir + "/Out/Sample/_Ortolane.site") << "Ortolane site 1\nMade by Ortolane\nOld.htm\n";
        } else {
            fs::remove_all(Dir + "/Out/Sample");
        }
        asked.clear();
        auto h = Handler();
        h->SetEraseQuestion([&asked](const std::string& dir) {
            asked.push_back(dir);
            return false;
        });
        h->PreAnalysis();
        h->Parse();
        h->PostAnalysis();
        EXPECT_EQ(asked.size(), run.Asked) << run.Prepare;
        EXPECT_FALSE(h->OutputErased());
    }
    EXPECT_TRUE(fs::exists(Dir + "/Out/Sample/Old.htm"));  // the answer was No
}

}  // namespace
}  // namespace orl

namespace orl {
namespace {

TEST_F(NavHandTest, AFailedRunsReportEndsWithTheWrappedErrorAndHasNoSpeedLines) {
    auto h = Handler();
    h->PreAnalysis();
    h->Parse();
    const std::string error =
        "Syntax error type #5 (<) at \"C:\\Some Folder\\With A Long Name\\Geometry.pas\" row 13 in a-very-long-"
        "hyphenated-word-that-goes-on and then some more words to wrap";
    h->WriteStatusReport(error);
    const std::string text = ReadFileBytes(Dir + "/Out/Sample/_Status.txt");
    EXPECT_EQ(text.find("Parse speed:"), std::string::npos);
    EXPECT_EQ(text.find("Build speed:"), std::string::npos);
    const std::string bar(60, '=');
    const size_t start = text.find("\r\n\r\n" + bar + "\r\nError:\r\n");
    ASSERT_NE(start, std::string::npos) << text;
    std::vector<std::string> lines;
    size_t p = start + 4 + bar.size() + 2 + 8;
    while (true) {
        const size_t end = text.find("\r\n", p);
        ASSERT_NE(end, std::string::npos);
        const std::string line = text.substr(p, end - p);
        p = end + 2;
        if (line == bar) break;
        lines.push_back(line);
    }
    EXPECT_EQ(text.substr(p), "\r\n");
    ASSERT_GE(lines.size(), 3u);
    // The quoted path stays on one line; breaks come after blanks and hyphens.
    std::string joined;
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), 60u) << line;
        joined += line;
    }
    EXPECT_NE(joined.find("\"C:\\Some Folder\\With A Long Name\\Geometry.pas\""), std::string::npos) << joined;
    std::string flat = error;
    for (size_t q; (q = flat.find(' ')) != std::string::npos;) flat.erase(q, 1);
    for (size_t q; (q = joined.find(' ')) != std::string::npos;) joined.erase(q, 1);
    EXPECT_EQ(joined, flat);
}

}  // namespace
}  // namespace orl

namespace orl {
namespace {

// A help compiler that hangs is stopped after its time limit; the run
// reports it and goes on, as for any failure of the compiler.
TEST_F(NavHandTest, AHangingHelpCompilerIsStoppedAndTheRunGoesOn) {
    const std::string compiler = Dir + "/hang.sh";
    std::ofstream(compiler) << "#!/bin/sh\nsleep 600\n";
    fs::permissions(compiler, fs::perms::owner_all);
    // The templates of the sources, with the primary ones the site needs.
    std::ofstream(Project, std::ios::app) << "[General]\nCreateChmProjectFiles=1\nCompileChmProject=1\n"
                                          << "UseDefaultTemplates=0\nTemplatesDir=" << ORTOLANE_FIXTURES_DIR
                                          << "/../../templates\nPrimaryTemplates1=Home.xsl\n";
    std::vector<std::string> captions;
    TQsProjectHandler h(Project, std::string(), nullptr,
                        [&captions](const std::string& header, const std::string&) { captions.push_back(header); },
                        nullptr, nullptr, compiler);
    h.SetChmCompileTimeLimitMs(200);
    h.PreAnalysis();
    h.Parse();
    h.WriteSite();
    h.WriteStatusReport(std::string());
    h.PostAnalysis();
    const std::string expected = "The HTML Help compiler " + compiler + " did not end within 1 second and was stopped";
    EXPECT_NE(std::find_if(captions.begin(), captions.end(),
                           [&](const std::string& c) { return c.rfind(expected, 0) == 0; }),
              captions.end());
    EXPECT_TRUE(fs::exists(Dir + "/Out/Sample/Home.htm"));
    EXPECT_TRUE(fs::exists(Dir + "/Out/Sample/Sample.hhp"));
    EXPECT_FALSE(fs::exists(Dir + "/Out/Sample/Sample.chm"));
}

// A type declared inside a routine has no record of its own: the routine's
// calls name it (the routine calls through a variable of that type) without
// a link, so no nameless document is made for it, and every entry of the
// help index names a document of the site.
TEST_F(NavHandTest, TheHelpIndexListsNoDocumentWithoutARecord) {
    std::ofstream(Dir + "/Main.dpr") << "program Main;\nuses Probes;\nbegin\n  TProbes.Probe;\nend.\n";
    std::ofstream(Dir + "/Probes.pas") << "unit Probes;\n"
                                          "interface\n"
                                          "type\n"
                                          "  TProbes = class\n"
                                          "    class function Probe: Boolean;\n"
                                          "  end;\n"
                                          "implementation\n"
                                          "class function TProbes.Probe: Boolean;\n"
                                          "type\n"
                                          "  TLocalProbe = function(A: Integer; var B: Boolean): Boolean;\n"
                                          "var\n"
                                          "  P: TLocalProbe;\n"
                                          "  B: Boolean;\n"
                                          "begin\n"
                                          "  Result := False;\n"
                                          "  @P := nil;\n"
                                          "  if @P <> nil then\n"
                                          "  begin\n"
                                          "    P(1, B);\n"
                                          "    Result := B;\n"
                                          "  end;\n"
                                          "end;\n"
                                          "end.\n";
    std::ofstream(Project) << "[General]\nOutputRootDir=" << Dir << "/Out\nCreateChmProjectFiles=1\n"
                           << "CompileChmProject=0\n[Project]\nPath=" << Dir << "/Main.dpr\n";
    auto h = Handler();
    h->PreAnalysis();
    h->Parse();
    h->WriteSite();
    h->PostAnalysis();
    const std::string index = ReadFileBytes(Dir + "/Out/Sample/Sample.hhk");
    EXPECT_EQ(index.find("<param name=\"Name\" value=\"TLocalProbe\">"), std::string::npos) << index;
    EXPECT_EQ(index.find("<param name=\"Name\" value=\"\">"), std::string::npos) << index;
    int entries = 0;
    for (std::size_t local = index.find("<param name=\"Local\" value=\""); local != std::string::npos;
         local = index.find("<param name=\"Local\" value=\"", local + 1), ++entries) {
        const std::string file = index.substr(local + 27, index.find('"', local + 27) - local - 27);
        EXPECT_TRUE(fs::exists(Dir + "/Out/Sample/" + file)) << file;
    }
    EXPECT_GT(entries, 0) << index;
}

// A unit replaced between the parse and the pages (an editor saving it, a
// checkout) is shown as it was parsed: its listing beside the pages of its
// declarations is of the text they were made of, not of new text, nor of the
// bytes of a binary put in its place.
TEST_F(NavHandTest, AUnitReplacedAfterTheParseIsListedAsParsed) {
    const std::string unit = Dir + "/Texts.pas";
    const std::string replacements[] = {
        "unit Texts;\ninterface\nprocedure Other;\nimplementation\nprocedure Other;\nbegin\n  { replacedtext }\n"
        "end;\nend.\n",
        std::string("\x7F" "ELF\x02\x01\x01\0\0\0\xFF\xFE\x80\n", 14) + std::string(200, '\xE9') + "binarytail",
    };
    for (const std::string& replacement : replacements) {
        std::ofstream(unit, std::ios::binary | std::ios::trunc)
            << "unit Texts;\ninterface\nprocedure Marked;\nimplementation\nprocedure Marked;\nbegin\n"
               "  { parsedtext }\nend;\nend.\n";
        std::ofstream(Dir + "/Main.dpr") << "program Main;\nuses Texts;\nbegin\n  Marked;\nend.\n";
        std::ofstream(Project, std::ios::trunc) << "[General]\nOutputRootDir=" << Dir << "/Out\n[Project]\nPath=" << Dir
                                                << "/Main.dpr\n";
        auto h = Handler();
        h->PreAnalysis();
        h->Parse();
        std::ofstream(unit, std::ios::binary | std::ios::trunc) << replacement;
        h->WriteSite();
        h->PostAnalysis();
        int parsed = 0;
        for (const auto& entry : fs::directory_iterator(Dir + "/Out/Sample")) {
            if (entry.path().extension() != ".htm") continue;
            const std::string page = ReadFileBytes(entry.path().string());
            EXPECT_EQ(page.find("replacedtext"), std::string::npos) << entry.path();
            EXPECT_EQ(page.find("binarytail"), std::string::npos) << entry.path();
            if (page.find("parsedtext") != std::string::npos) ++parsed;
        }
        EXPECT_GT(parsed, 0);
    }
}

TEST(ChmCompileTimeLimit, GrowsWithTheSite) {
    EXPECT_EQ(TQsProjectHandler::ChmCompileTimeLimitMs(0), 60000);
    EXPECT_EQ(TQsProjectHandler::ChmCompileTimeLimitMs(1000000), 70000);
    EXPECT_EQ(TQsProjectHandler::ChmCompileTimeLimitMs(500000000), 5060000);
}

}  // namespace
}  // namespace orl

namespace orl {
namespace {

// What a step hook saw: "+name" as a step starts, "-name" as it ends.
std::vector<std::string> RunWithStepHook(const std::string& Project, const std::string& Compiler) {
    std::vector<std::string> seen;
    TQsProjectHandler h(Project, std::string(), nullptr, nullptr, nullptr, nullptr, Compiler);
    h.SetStepHook([&seen](TRunStep step, bool done) {
        seen.push_back((done ? "-" : "+") + std::string(RunStepName(step)));
    });
    try {
        h.PreAnalysis();
        h.Parse();
        h.WriteSite();
        h.WriteStatusReport(std::string());
    } catch (const std::exception&) {
        seen.push_back("failed");
    }
    h.PostAnalysis();
    return seen;
}

TEST_F(NavHandTest, TheStepHookIsToldOfEveryStepInOrderAndOfTheEndOfAFailedOne) {
    const std::string compiler = Dir + "/chm.sh";
    std::ofstream(compiler) << "#!/bin/sh\nexit 0\n";
    fs::permissions(compiler, fs::perms::owner_all);
    std::ofstream(Project, std::ios::app) << "[General]\nCreateChmProjectFiles=1\nCompileChmProject=1\n"
                                          << "UseDefaultTemplates=0\nTemplatesDir=" << ORTOLANE_FIXTURES_DIR
                                          << "/../../templates\nPrimaryTemplates1=Home.xsl\n";
    // The new site is built beside the output folder and then takes its
    // place, over an earlier site or none, once its status report is in it.
    const std::vector<std::string> steps{"+parse",
                                         "-parse",
                                         "+XML export",
                                         "-XML export",
                                         "+documents",
                                         "-documents",
                                         "+HTML Help project",
                                         "-HTML Help project",
                                         "+HTML Help compile",
                                         "-HTML Help compile",
                                         "+status report",
                                         "-status report",
                                         "+new site in place",
                                         "-new site in place",
                                         "+release",
                                         "-release"};
    EXPECT_EQ(RunWithStepHook(Project, compiler), steps);
    std::ofstream(Dir + "/Out/Sample/Old.htm") << "old";
    std::ofstream(Dir + "/Out/Sample/_Ortolane.site", std::ios::app) << "Old.htm\n";
    std::ofstream(Dir + "/Out/Sample/Mine.txt") << "mine";
    EXPECT_EQ(RunWithStepHook(Project, compiler), steps);
    EXPECT_TRUE(fs::exists(Dir + "/Out/Sample/Home.htm"));
    // The old site, erased while the run went on, is gone when it ends;
    // a file the mark does not list is not the program's and stays.
    EXPECT_FALSE(fs::exists(Dir + "/Out/Sample/Old.htm"));
    EXPECT_EQ(ReadFileBytes(Dir + "/Out/Sample/Mine.txt"), "mine");
    for (const auto& entry : fs::directory_iterator(Dir + "/Out"))
        EXPECT_EQ(entry.path().filename().string().find(".new-"), std::string::npos) << entry.path();
    // A main file that is missing fails the parse: the step still ends.
    const std::string missing = Dir + "/Missing.orp";
    std::ofstream(missing) << "[General]\nOutputRootDir=" << Dir << "/Out\n[Project]\nPath=" << Dir
                           << "/Missing.dpr\n";
    EXPECT_EQ(RunWithStepHook(missing, compiler),
              (std::vector<std::string>{"+parse", "-parse", "failed", "+release", "-release"}));
}

// The per-line data of the parse goes before the site is written and the
// comments once the export holds them: the export keeps the comments,
// the pages show them, and the status report is written.
TEST_F(NavHandTest, TheSiteShowsTheCommentsTheModelLetGoOf) {
    std::ofstream(Project, std::ios::app) << "[General]\nKeepXML=1\n";
    auto h = Handler();
    h->PreAnalysis();
    h->Parse();
    h->WriteSite();
    h->WriteStatusReport(std::string());
    const TSourceModuleList& modules = h->CodeHandler()->SrcModules();
    for (int i = 0; i < modules.Count(); ++i)
        if (const TSourceModule* m = modules.GetSrcModule(i); m != nullptr && m->CodeLoaded()) {
            EXPECT_TRUE(m->CodeLines().Comments().empty()) << m->Name();
            EXPECT_GT(m->CodeLines().Count(), 0) << m->Name();
        }
    h->PostAnalysis();

    const std::string site = Dir + "/Out/Sample/";
    const std::string xml = ReadFileBytes(site + "Sample.xml");
    std::string pages;
    for (const auto& entry : fs::directory_iterator(site))
        if (entry.path().extension() == ".htm") pages += ReadFileBytes(entry.path().string());
    for (const char* text : {"A point in the plane.", "Appends an item at the end.", "The distance from A to B"}) {
        EXPECT_NE(xml.find(text), std::string::npos) << text;
        EXPECT_NE(pages.find(text), std::string::npos) << text;
    }
    EXPECT_NE(ReadFileBytes(site + "_Status.txt").find("Status Report"), std::string::npos);
}

// Old sites handed over are not the run's to erase: the run is done with
// the new site in place and the old one left whole to the taker, as are the
// folders an earlier run left; a folder refused is erased by the run itself.
TEST_F(NavHandTest, OldSitesAndLeftoversGoToTheHandOverWhenItTakesThem) {
    std::ofstream(Project, std::ios::app) << "[General]\nUseDefaultTemplates=0\nTemplatesDir=" << ORTOLANE_FIXTURES_DIR
                                          << "/../../templates\nPrimaryTemplates1=Home.xsl\n";
    std::vector<std::string> handed;
    bool take = false;
    auto run = [&] {
        auto h = Handler();
        h->SetOldSiteHandOver([&](const std::string& folder, const std::string&, const TFolderId&) {
            handed.push_back(folder);
            return take;
        });
        h->PreAnalysis();
        h->Parse();
        h->WriteSite();
        h->WriteStatusReport(std::string());
        h->PostAnalysis();
    };
    run();  // over an empty output folder
    std::ofstream(Dir + "/Out/Sample/Old.htm") << "old";
    take = true;
    handed.clear();
    run();
    ASSERT_EQ(handed.size(), 1u);
    const std::string old = handed[0];
    EXPECT_TRUE(fs::exists(old + "/Old.htm"));
    EXPECT_TRUE(fs::exists(Dir + "/Out/Sample/Home.htm"));
    EXPECT_FALSE(fs::exists(Dir + "/Out/Sample/Old.htm"));

    // Still there at the next run's start: a leftover, handed again, and the
    // new old site is refused and erased by the run.
    take = false;
    handed.clear();
    run();
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_EQ(handed[0], old);
    EXPECT_FALSE(fs::exists(old));
    EXPECT_FALSE(fs::exists(handed[1]));
    for (const auto& entry : fs::directory_iterator(Dir + "/Out"))
        EXPECT_EQ(entry.path().filename().string().find(".new-"), std::string::npos) << entry.path();
}

// The site takes the old one's place with its status report in it: a run
// killed right after the swap leaves a whole site; the folder keeps the
// mode and group it had, and a new one gets what the umask gives.
TEST_F(NavHandTest, TheSiteGoesInPlaceWithItsReportAndTheFoldersMode) {
    std::ofstream(Project, std::ios::app) << "[General]\nUseDefaultTemplates=0\nTemplatesDir=" << ORTOLANE_FIXTURES_DIR
                                          << "/../../templates\nPrimaryTemplates1=Home.xsl\n";
    const std::string site = Dir + "/Out/Sample";
    const auto run = [&](std::vector<std::string>& inPlace) {
        auto h = Handler();
        h->SetStepHook([&](TRunStep step, bool done) {
            if (step != TRunStep::SiteInPlace || !done) return;
            for (const char* name : {"Home.htm", "_Status.txt", "_Ortolane.site"})
                if (fs::exists(site + "/" + name)) inPlace.push_back(name);
        });
        h->PreAnalysis();
        h->Parse();
        h->WriteSite();
        h->WriteStatusReport(std::string());
        h->PostAnalysis();
    };
    const std::vector<std::string> all{"Home.htm", "_Status.txt", "_Ortolane.site"};
    const mode_t mask = umask(027);
    std::vector<std::string> inPlace;
    run(inPlace);
    EXPECT_EQ(inPlace, all);
    struct stat st {};
    ASSERT_EQ(stat(site.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0750u);
    ASSERT_EQ(chmod(site.c_str(), 02775), 0);
    ASSERT_EQ(chown(site.c_str(), static_cast<uid_t>(-1), 4321), 0);
    inPlace.clear();
    run(inPlace);
    umask(mask);
    EXPECT_EQ(inPlace, all);
    ASSERT_EQ(stat(site.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 02775u);
    EXPECT_EQ(st.st_gid, 4321u);
}

// The output folder swapped for a link to a folder of the user's while the
// documents are made, and a template then fails: the error files go into
// the folder the run took, wherever it went, never through the link.
TEST_F(NavHandTest, TheErrorFilesOfAFailureGoIntoTheFolderTheRunTookNotThroughALink) {
    const std::string templates = Dir + "/T";
    fs::copy(std::string(ORTOLANE_FIXTURES_DIR) + "/../../templates", templates, fs::copy_options::recursive);
    std::ofstream(templates + "/Index.xsl") << "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"nowhere\"><x";
    const std::string site = Dir + "/Out/Sample";
    const std::string mine = Dir + "/Mine";
    fs::create_directories(mine);
    std::ofstream(mine + "/Notes.txt") << "notes";
    for (const char* erase : {"1", "0"}) {
        SCOPED_TRACE(std::string("EraseExistingFiles=") + erase);
        std::error_code ec;
        fs::remove_all(Dir + "/Out", ec);
        std::ofstream(Project) << "[General]\nOutputRootDir=" << Dir << "/Out\nEraseExistingFiles=" << erase
                               << "\nUseDefaultTemplates=0\nTemplatesDir=" << templates
                               << "\nPrimaryTemplates1=Home.xsl\nPrimaryTemplates2=Index.xsl\n[Project]\nPath="
                               << kSampleDir << "/SampleApp.dpr\nSearchDirs=" << kSampleDir << "/Lib\n";
        auto h = Handler();
        h->SetStepHook([&](TRunStep step, bool done) {
            if (step != TRunStep::Documents || done) return;
            fs::rename(site, Dir + "/Out/Moved");
            fs::create_directory_symlink(mine, site);
        });
        h->PreAnalysis();
        h->Parse();
        EXPECT_ANY_THROW(h->WriteSite());
        // (In place, the pages themselves are written through the output
        // folder's name; only the error files are asked for here.)
        for (const char* name : {"_ErrorPars.txt", "_ErrorTemp.txt"}) {
            EXPECT_FALSE(fs::exists(mine + "/" + name)) << name;
        }
        EXPECT_TRUE(fs::exists(Dir + "/Out/Moved/_ErrorPars.txt") || fs::exists(Dir + "/Out/Moved/_ErrorTemp.txt"));
        h->PostAnalysis();
        fs::remove(site);
        for (const char* name : {"_ErrorPars.txt", "_ErrorTemp.txt"}) fs::remove(mine + "/" + name, ec);
    }
}

}  // namespace
}  // namespace orl
