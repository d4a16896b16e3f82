// The export parsed on a thread of its own while it is written: the tree, the
// kept file and the failures are those of parsing it piece by piece on the
// writer's thread.

#include <gtest/gtest.h>
#include <libxml/tree.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "docwriter/xml/GTagDoc_Xslt.h"
#include "foundation/Exceptions.h"
#include "foundation/Virelan.FileUtils.h"
#include "options/NOptions.h"
#include "project/ExportFeed.h"
#include "project/SiteSteps.h"
#include "tests/docwriter/ExportTestSupport.h"

namespace orl {
namespace {

namespace fs = std::filesystem;

const std::string kSample = testing_export::kAnalysisFixtures + "sample/SampleApp.dpr";

// The text cut at line ends into pieces of about Size bytes, as the writer
// hands them on.
std::vector<std::string> Pieces(std::string_view Text, std::size_t Size) {
    std::vector<std::string> Result;
    while (!Text.empty()) {
        std::size_t End = Text.find('\n', std::min(Size, Text.size() - 1));
        End = End == std::string_view::npos ? Text.size() : End + 1;
        Result.emplace_back(Text.substr(0, End));
        Text.remove_prefix(End);
    }
    return Result;
}

struct TOutcome {
    std::string Tree;   // the loaded document, dumped
    std::string Error;  // what Finish raised
    bool Stopped = false;
    std::size_t Ids = 0;
};

TOutcome Load(TXmlExportLoader& Loader) {
    TOutcome Result;
    try {
        const std::unique_ptr<TXmlExportDocument> Doc = Loader.Finish();
        if (!Doc) Result.Stopped = true;
        else
            Result.Tree = testing_export::Serialised(*Doc) + testing_export::TreeFacts(*Doc), Result.Ids = Doc->NumIds();
    } catch (const EXsltError& E) {
        Result.Error = E.what();
    }
    return Result;
}

TOutcome Serial(std::string_view Text, std::function<bool()> Stopped = {}) {
    TXmlExportLoader Loader("/out/Sample.xml", std::move(Stopped));
    for (const std::string& P : Pieces(Text, 512)) Loader.Feed(P);
    return Load(Loader);
}

TOutcome Piped(std::string_view Text, std::size_t MaxQueued, std::function<bool()> Stopped = {}) {
    TXmlExportLoader Loader("/out/Sample.xml", std::move(Stopped));
    TExportFeedThread Feed(Loader, MaxQueued);
    for (const std::string& P : Pieces(Text, 512)) Feed.Feed(P);
    Feed.Finish();
    return Load(Loader);
}

class ExportFeedTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Export = new testing_export::TExportRun(kSample);
        ASSERT_TRUE(Export->Run()) << Export->Driver.Error;
        ASSERT_GT(Pieces(Export->Xml, 512).size(), 20u);
    }
    static void TearDownTestSuite() {
        delete Export;
        Export = nullptr;
    }
    static testing_export::TExportRun* Export;
};

testing_export::TExportRun* ExportFeedTest::Export = nullptr;

TEST_F(ExportFeedTest, TheTreeAndTheFailuresAreThoseOfTheSerialParse) {
    std::string Broken = Export->Xml;
    // An element closed by the wrong tag halfway through.
    const std::size_t Half = Broken.find("</", Broken.size() / 2);
    ASSERT_NE(Half, std::string::npos);
    Broken.insert(Half, "<Open></Shut>");
    struct TCase {
        const char* Name;
        const std::string& Text;
    };
    for (const TCase& C : {TCase{"export", Export->Xml}, TCase{"broken halfway", Broken}}) {
        const TOutcome Expected = Serial(C.Text);
        if (&C.Text == &Broken) {
            ASSERT_NE(Expected.Error, "");
            EXPECT_EQ(Expected.Error.rfind("Cannot load /out/Sample.xml: line ", 0), 0u) << Expected.Error;
        } else {
            ASSERT_EQ(Expected.Error, "");
            ASSERT_GT(Expected.Ids, 20u);
        }
        for (std::size_t MaxQueued : {1, 4, 64}) {
            SCOPED_TRACE(std::string(C.Name) + ", queue of " + std::to_string(MaxQueued));
            const TOutcome Got = Piped(C.Text, MaxQueued);
            EXPECT_EQ(Got.Error, Expected.Error);
            EXPECT_EQ(Got.Ids, Expected.Ids);
            EXPECT_TRUE(Got.Tree == Expected.Tree) << "the trees differ";
        }
    }
}

TEST_F(ExportFeedTest, AStopEndsTheParsingAndAnAbandonedFeedEnds) {
    // Stopped is asked on the parsing thread: the rest is ignored.
    std::atomic<int> Asked{0};
    const TOutcome Got = Piped(Export->Xml, 2, [&Asked] { return ++Asked > 3; });
    EXPECT_TRUE(Got.Stopped);
    EXPECT_EQ(Got.Error, "");

    // A writer that fails leaves the feed unfinished: it ends without
    // parsing what is queued, and the loader is freed as after a failure.
    for (std::size_t MaxQueued : {1, 1000}) {
        SCOPED_TRACE(MaxQueued);
        auto Loader = std::make_unique<TXmlExportLoader>("/out/Sample.xml");
        {
            TExportFeedThread Feed(*Loader, MaxQueued);
            const std::vector<std::string> All = Pieces(Export->Xml, 512);
            for (std::size_t I = 0; I < All.size() / 2; ++I) Feed.Feed(All[I]);
        }
        Loader.reset();
    }
}

TEST_F(ExportFeedTest, TheRunsExportStepKeepsTheWrittenTextAndLoadsItsTree) {
    char Pattern[] = "/tmp/orl-export-feed-XXXXXX";
    const std::string Dir = ::mkdtemp(Pattern);
    TQsProjectOptionsHandler Options("", false);
    Options.SetDefaults();
    Options.ProjectOptions() = Export->Options;
    const std::string Xml = Dir + "/Sample.xml";
    for (bool Keep : {true, false}) {
        SCOPED_TRACE(Keep ? "kept" : "not kept");
        Options.ProjectOptions().KeepXML = Keep;
        TXmlExportResult Result;
        const TSiteRun Run{*Export->Driver.Handler, Options, "Sample", "/projects/Sample.orp", "", "", "/projects/out",
                           Dir, {}, {}, Result.Ids};
        std::unique_ptr<TXmlExportLoader> Loader;
        ExportModelXml(Run, Xml, Result, Loader);
        ASSERT_TRUE(Loader);
        const TOutcome Got = Load(*Loader);
        ASSERT_EQ(Got.Error, "");
        EXPECT_FALSE(fs::exists(Xml + ".part"));
        ASSERT_EQ(fs::exists(Xml), Keep);
        if (!Keep) continue;
        const std::string Text = ReadFileBytes(Xml);
        // Written on the writer's thread, parsed on the other: the same text.
        const TOutcome Expected = Serial(Text);
        ASSERT_EQ(Expected.Error, "");
        EXPECT_EQ(Got.Ids, Expected.Ids);
        EXPECT_TRUE(Got.Tree == Expected.Tree) << "the trees differ";
        fs::remove(Xml);
    }
    std::error_code Ec;
    fs::remove_all(Dir, Ec);
}

}  // namespace
}  // namespace orl
