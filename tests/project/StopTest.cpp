// Stop during a run: whatever step the run is in, a pending cancel ends it
// with "Cancelled by user" at the next of many fine-grained tests (per parser
// report, per XML record of a family, per piece of the export loaded, per
// document, per file erased), not at the end of the step.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "analysis/PManager.h"
#include "analysis/PProgress.h"
#include "docwriter/xml/GTagDoc_Xslt.h"
#include "docwriter/xml/GXmlStrm.h"
#include "docwriter/site/NDefaultTemplates.h"
#include "docwriter/base/NElementIds.h"
#include "docwriter/export/NXML.h"
#include "foundation/Exceptions.h"
#include "project/NavHand.h"

namespace orl {
namespace {

namespace fs = std::filesystem;

constexpr int kConstants = 300;

// A program using one unit of many constants and routines, with its own
// templates; the caption callback of the run is handed the captions.
class StopTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/orl-stop-XXXXXX";
        Dir = mkdtemp(pattern);
        std::ofstream(Dir + "/Main.dpr") << "program Main;\nuses Many;\nbegin\nend.\n";
        std::ofstream unit(Dir + "/Many.pas");
        unit << "unit Many;\ninterface\nconst\n";
        for (int i = 0; i < kConstants; ++i) unit << "  C" << i << " = " << i << ";\n";
        for (int i = 0; i < 40; ++i) unit << "procedure P" << i << ";\n";
        unit << "implementation\n";
        for (int i = 0; i < 40; ++i) unit << "procedure P" << i << ";\nbegin\n  P" << (i + 1) % 40 << ";\nend;\n";
        unit << "end.\n";
        unit.close();
        InstallDefaultTemplates(Dir + "/Templates");
        Project = Dir + "/Main.orp";
        std::ofstream(Project) << "[General]\nOutputRootDir=" << Dir << "/Out\nUseDefaultTemplates=0\nTemplatesDir=" << Dir
                               << "/Templates\nAskBeforeErase=0\n[Project]\nPath=" << Dir << "/Main.dpr\n";
        CancelRequested = false;
    }
    void TearDown() override {
        CancelRequested = false;
        std::error_code ec;
        fs::remove_all(Dir, ec);
    }
    // Runs the project, calling OnCaption with every caption; the message of
    // the failure that ended it, empty when it ran through.
    std::string Run(const std::function<void(const std::string&)>& OnCaption, int* Documents = nullptr) {
        TQsProjectHandler h(Project, std::string(), nullptr,
                            [&](const std::string& header, const std::string& module) { OnCaption(header + module); },
                            nullptr, nullptr, std::string());
        std::string error;
        try {
            h.PreAnalysis();
            h.Parse();
            h.WriteSite();
        } catch (const std::exception& e) {
            error = e.what();
        }
        if (Documents) *Documents = h.NumDocuments();
        h.PostAnalysis();
        return error;
    }
    std::string Dir;
    std::string Project;
};

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

TEST_F(StopTest, AStopInAnyStepEndsTheRunAsCancelled) {
    int all = 0;
    ASSERT_EQ(Run([](const std::string&) {}, &all), "");
    ASSERT_GT(all, 20);
    // The step's first caption requests the stop.
    const std::pair<const char*, std::function<bool(const std::string&)>> steps[] = {
        {"parse", [](const std::string& c) { return StartsWith(c, "Parsing"); }},
        {"export", [](const std::string& c) { return StartsWith(c, "Creating XML for"); }},
        {"templates", [](const std::string& c) { return StartsWith(c, "Building documents"); }},
        {"documents", [](const std::string& c) { return StartsWith(c, "Creating ") && !StartsWith(c, "Creating XML"); }},
    };
    for (const auto& [step, starts] : steps) {
        bool requested = false;
        const std::string error = Run([&, &starts = starts](const std::string& caption) {
            if (!requested && starts(caption)) requested = CancelRequested = true;
        });
        EXPECT_TRUE(requested) << step;
        EXPECT_TRUE(StartsWith(error, "Cancelled by user")) << step << ": " << error;
        EXPECT_FALSE(CancelRequested) << step;
        if (std::string(step) == "documents") {
            const std::string produced = ". Documents produced: ";
            ASSERT_NE(error.find(produced), std::string::npos);
            EXPECT_LT(std::stoi(error.substr(error.find(produced) + produced.size())), all);
        }
    }
}

// A family of 300 records is not written to its end once a stop is pending.
TEST_F(StopTest, TheExportTestsTheCancelWithinAFamily) {
    TQsProjectHandler h(Project, std::string(), nullptr, nullptr, nullptr, nullptr, std::string());
    h.PreAnalysis();
    h.Parse();
    h.CodeHandler()->SortElements();
    TXmlStreamWriter writer(true, true, TTextEncoding::Utf8);
    auto items = [&writer] {
        int n = 0;
        for (size_t p = writer.Text().find("<Item "); p != std::string::npos; p = writer.Text().find("<Item ", p + 1)) ++n;
        return n;
    };
    int atStop = -1;
    h.CodeHandler()->Globals().UpdateCaptionProc = [&, driver = h.CodeHandler()->Globals().UpdateCaptionProc](
                                                      const std::string& header, const std::string& module) {
        driver(header, module);  // the driver's own cancel test, then the stop
        if (header == "Creating XML for constants") {
            atStop = items();
            CancelRequested = true;
        }
    };
    TXmlExportResult result;
    EXPECT_THROW(WriteXmlExport(*h.CodeHandler(), writer,
                                TXmlExportSettings{"Main", Project, "", "", Dir + "/Out",
                                                   h.OptionsHandler().ProjectOptions()},
                                result),
                 ECancelled);
    ASSERT_GE(atStop, 0);
    EXPECT_LE(items() - atStop, 64);
    EXPECT_FALSE(CancelRequested);
    h.PostAnalysis();
}

TEST_F(StopTest, LoadingTheExportEndsWhenAsked) {
    std::ofstream xml(Dir + "/Big.xml");
    xml << "<?xml version=\"1.0\"?>\n<Root>\n";
    for (int i = 0; i < 20000; ++i) xml << "<Item id=\"i" << i << "\"><Name>Element number " << i << "</Name></Item>\n";
    xml << "</Root>\n";
    xml.close();
    int asked = 0;
    EXPECT_EQ(TXmlExportDocument::LoadFromFile(Dir + "/Big.xml", [&asked] { return ++asked > 3; }), nullptr);
    EXPECT_EQ(asked, 4);
    const auto whole = TXmlExportDocument::LoadFromFile(Dir + "/Big.xml", [] { return false; });
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->NumIds(), 20000u);
}

}  // namespace
}  // namespace orl
