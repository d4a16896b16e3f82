// The HTML Help project files and the help compiler run.

#include <gtest/gtest.h>

#include <filesystem>

#include "docwriter/help/Virelan.ChmProducer.h"
#include "foundation/Exceptions.h"
#include "foundation/Virelan.FileUtils.h"

namespace orl {
namespace {

namespace fs = std::filesystem;

// Checks the text of the HTML Help project, contents and index files, and how a compiler run on
// them succeeds or fails. Each test gets a fresh temporary folder, and the producer, the fake
// compilers and the assertions all meet in its files. The usual path is to add topics and entries,
// call ProduceProjectFiles, then CompileProject, and read back what landed on disk. Shell scripts
// take the compiler's place in most compile tests; the last one uses a real compiler where one is
// installed.
class ChmProducerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the six X characters, so this must be a writable
        // array; Dir then keeps its own copy of it.
        char pattern[] = "/tmp/orl-chm-XXXXXX";
        Dir = mkdtemp(pattern);
    }
    void TearDown() override {
        // With an error code remove_all reports failure without throwing, so a failed cleanup does
        // not fail the test.
        std::error_code ec;
        fs::remove_all(Dir, ec);
    }
    std::string Read(const std::string& name) const { return ReadFileBytes(Dir + "/" + name); }
    std::string Dir;
};

TEST_F(ChmProducerTest, ProjectFileLinesInOrder) {
    IChmProducer p = TChmProducer::Create("Run", Dir);
    p->AddTopicFile("Home.htm");
    p->AddTopicFile("A1.htm");
    p->ProduceProjectFiles("Home.htm", true, "Run.log");
    // The topics stand under [FILES] in the order they were added, not sorted: Home.htm comes
    // before A1.htm.
    EXPECT_EQ(Read("Run.hhp"),
              "[OPTIONS]\r\nBinary TOC=Yes\r\nCompatibility=1.1 or later\r\nCompiled file=Run.chm\r\n"
              "Contents file=Run.hhc\r\nDefault topic=Home.htm\r\nDisplay compile progress=Yes\r\n"
              "Full-text search=Yes\r\nIndex file=Run.hhk\r\nError log file=Run.log\r\n"
              "Language=0x409 English (United States)\r\nTitle=Run\r\n\r\n[FILES]\r\nHome.htm\r\nA1.htm\r\n");
    // A second call on the same producer replaces the project file: false drops the Binary TOC
    // line, and an empty log name drops the Error log file line.
    p->ProduceProjectFiles("Home.htm", false, "");
    const std::string hhp = Read("Run.hhp");
    EXPECT_EQ(hhp.find("Binary TOC"), std::string::npos);
    EXPECT_EQ(hhp.find("Error log file"), std::string::npos);
}

TEST_F(ChmProducerTest, ContentsNestAndIndexEscapes) {
    IChmProducer p = TChmProducer::Create("Run", Dir + "/");
    EXPECT_EQ(p->Dir(), Dir + "/");
    p->AddTocHeader("General");
    p->BeginIndentedTocItems();
    p->AddTocItem("Start Page", "Home.htm");
    // An empty target leaves out the Local parameter altogether. In the name, quotes, angle
    // brackets and the ampersand are all escaped.
    p->AddTocItem("A \"quoted\" <b>&", "");
    p->EndIndentedTocItems();
    p->AddIndexItem("operator<", "1F.htm");
    p->ProduceProjectFiles("Home.htm", true, "Run.log");
    const std::string header =
        "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\r\n<html>\r\n<head>\r\n"
        "<meta name=\"GENERATOR\" content=\"Microsoft&reg; HTML Help Workshop 4.1\">\r\n<!-- Sitemap 1.0 -->\r\n"
        "</head>\r\n<body>\r\n";
    EXPECT_EQ(Read("Run.hhc"),
              header +
                  "<object type=\"text/site properties\">\r\n<param name=\"ImageType\" value=\"Folder\">\r\n"
                  "</object>\r\n<ul>\r\n"
                  "<li> <object type=\"text/sitemap\">\r\n<param name=\"Name\" value=\"General\">\r\n</object>\r\n"
                  "<ul>\r\n"
                  "<li> <object type=\"text/sitemap\">\r\n<param name=\"Name\" value=\"Start Page\">\r\n"
                  "<param name=\"Local\" value=\"Home.htm\">\r\n</object>\r\n"
                  "<li> <object type=\"text/sitemap\">\r\n"
                  "<param name=\"Name\" value=\"A &quot;quoted&quot; &lt;b&gt;&amp;\">\r\n</object>\r\n"
                  "</ul>\r\n</ul>\r\n</body>\r\n</html>\r\n");
    // The index shares the contents file's header but has no site properties object before its
    // list.
    EXPECT_EQ(Read("Run.hhk"), header +
                                   "<ul>\r\n<li> <object type=\"text/sitemap\">\r\n"
                                   "<param name=\"Name\" value=\"operator&lt;\">\r\n"
                                   "<param name=\"Local\" value=\"1F.htm\">\r\n</object>\r\n</ul>\r\n"
                                   "</body>\r\n</html>\r\n");
}

TEST_F(ChmProducerTest, TopicFilesAreTheVisibleFilesOfTheExtension) {
    // Written with b before a, yet expected back sorted. The hidden file, the longer extension
    // html and the folder named sub.htm must all be left out.
    for (const char* name : {"b.htm", "a.htm", ".hidden.htm", "c.html", "d.css"}) WriteFileBytes(Dir + "/" + name, "x");
    fs::create_directory(Dir + "/sub.htm");
    IChmProducer p = TChmProducer::Create("Run", Dir);
    p->AddTopicFiles("htm");
    EXPECT_EQ(p->TopicFiles(), (std::vector<std::string>{"a.htm", "b.htm"}));
    // An extension that matches nothing adds nothing and keeps the topics already found.
    p->AddTopicFiles("xyz");
    EXPECT_EQ(p->TopicFiles().size(), 2u);
}

TEST_F(ChmProducerTest, MissingCompilerStartsNothing) {
    IChmProducer p = TChmProducer::Create("Run", Dir);
    p->ProduceProjectFiles("Home.htm", true, "Run.log");
    try {
        p->CompileProject(Dir + "/no-compiler", Dir, Dir + "/Run.log");
        // Reached only if no exception was thrown, which would otherwise let the test pass.
        ADD_FAILURE();
    } catch (const EOwnHandledError& e) {
        EXPECT_EQ(e.Message(), "Cannot find " + Dir + "/no-compiler");
    }
    // The missing compiler is noticed before any log file is created.
    EXPECT_FALSE(fs::exists(Dir + "/Run.log"));
}

TEST_F(ChmProducerTest, ACompilerThatMakesNoHelpFileIsAnError) {
    // /bin/true ends with 0 and writes nothing: the missing file is the failure.
    IChmProducer p = TChmProducer::Create("Run", Dir);
    p->ProduceProjectFiles("Home.htm", true, "Run.log");
    EXPECT_THROW(p->CompileProject("/bin/true", Dir, Dir + "/Run.log"), Exception);
    // A compiler that fails is a failure whatever it leaves behind.
    WriteFileBytes(Dir + "/fails.sh", "#!/bin/sh\necho partial > Run.chm\nexit 217\n");
    // The script needs its execute permission, or the run would fail for a reason other than the
    // exit code under test.
    std::filesystem::permissions(Dir + "/fails.sh", std::filesystem::perms::owner_all);
    // The script leaves a Run.chm, so a check for the file alone would accept this run; only the
    // exit code 217 tells of the failure.
    EXPECT_THROW(p->CompileProject(Dir + "/fails.sh", Dir, Dir + "/Run.log"), Exception);
    EXPECT_TRUE(fs::exists(Dir + "/Run.log"));
}

TEST_F(ChmProducerTest, TheCompilerRunsShownOnTheProjectInTheStartFolder) {
    // A stand-in compiler that notes how it was started and makes the file.
    WriteFileBytes(Dir + "/hhc.sh",
                   "#!/bin/sh\necho \"$PWD|$1|$DISPLAY\" > started.txt\necho help > Run.chm\necho compiled\n");
    fs::permissions(Dir + "/hhc.sh", fs::perms::owner_all);
    IChmProducer p = TChmProducer::Create("Run", Dir);
    p->ProduceProjectFiles("Home.htm", false, "");
    const char* display = getenv("DISPLAY");
    // Copied because setenv may invalidate the pointer from getenv; afterwards that pointer is
    // only tested for null, to tell an unset variable from an empty one.
    const std::string saved = display ? display : "";
    setenv("DISPLAY", ":42", 1);
    p->CompileProject(Dir + "/hhc.sh", Dir, Dir + "/Run.log");
    if (display) setenv("DISPLAY", saved.c_str(), 1);
    else unsetenv("DISPLAY");
    // Shown normally, the compiler has the display.
    EXPECT_EQ(Read("started.txt"), fs::canonical(Dir).string() + "|Run.hhp|:42\n");
    // Only the last echo goes to standard output, and that is what the log holds; the other two
    // are redirected to files of their own.
    EXPECT_EQ(Read("Run.log"), "compiled\n");
}

TEST_F(ChmProducerTest, CompilesWithTheHelpCompiler) {
    const char* compiler = "/usr/bin/chmcmd";
    if (!fs::exists(compiler)) GTEST_SKIP() << "chmcmd (fp-utils) is not installed";
    WriteFileBytes(Dir + "/Home.htm", "<html><head><title>Home</title></head><body>Home</body></html>");
    IChmProducer p = TChmProducer::Create("Run", Dir);
    // The page is already on disk here, since topics are found by looking in the folder.
    p->AddTopicFiles("htm");
    p->AddTocItem("Start Page", "Home.htm");
    p->AddIndexItem("Home", "Home.htm");
    p->ProduceProjectFiles("Home.htm", true, "Run.log");
    p->CompileProject(compiler, Dir, Dir + "/Run.log");
    EXPECT_GT(fs::file_size(Dir + "/Run.chm"), 0u);
    EXPECT_TRUE(fs::exists(Dir + "/Run.log"));
}

}  // namespace
}  // namespace orl
