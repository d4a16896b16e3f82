// The XML export of a run reaches the site builder in memory: the file
// "<run name>.xml" is written only when the project keeps it, and nothing
// reads it.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "docwriter/xml/GTagDoc_Xslt.h"
#include "foundation/Exceptions.h"
#include "foundation/Virelan.FileUtils.h"
#include "project/NavHand.h"

namespace orl {
namespace {

namespace fs = std::filesystem;

const std::string kSampleDir = std::string(ORTOLANE_FIXTURES_DIR) + "/analysis/sample";

class ExportInMemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/orl-export-mem-XXXXXX";
        Dir = mkdtemp(pattern);
        Site = Dir + "/Out/Sample";
        Xml = Site + "/Sample.xml";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(Dir, ec);
    }

    struct TRun {
        std::string Error;  // empty when the run succeeded
        int Documents = 0;
        bool XmlSeenDuringRun = false;
    };

    // One whole run, looking for the export file at every caption.
    TRun Run(bool KeepXml, bool Erase) const {
        const std::string project = Dir + "/Sample.orp";
        std::ofstream(project) << "[General]\nOutputRootDir=" << Dir << "/Out\nKeepXML=" << KeepXml
                               << "\nEraseExistingFiles=" << Erase << "\n[Project]\nPath=" << kSampleDir
                               << "/SampleApp.dpr\nSearchDirs=" << kSampleDir << "/Lib\n";
        TRun result;
        std::atomic<bool> seen{false};
        const std::string xml = Xml;
        TQsProjectHandler h(
            project, std::string(), nullptr,
            [&seen, xml](const std::string&, const std::string&) {
                std::error_code ec;
                if (fs::is_regular_file(xml, ec)) seen = true;
            },
            nullptr, nullptr, std::string());
        try {
            h.PreAnalysis();
            h.Parse();
            h.WriteSite();
            result.Documents = h.NumDocuments();
        } catch (const std::exception& e) {
            result.Error = e.what();
        }
        h.PostAnalysis();
        result.XmlSeenDuringRun = seen;
        return result;
    }

    std::string Dir, Site, Xml;
};

TEST_F(ExportInMemoryTest, TheFileIsWrittenOnlyWhenKeptAndNeverRead) {
    const TRun plain = Run(false, true);
    ASSERT_EQ(plain.Error, "");
    ASSERT_GT(plain.Documents, 20);
    struct Case {
        const char* Name;
        bool KeepXml;
        bool Erase;
        bool FolderInTheWay;  // a folder named like the export file
        bool Succeeds;
        bool FileAfter;
    };
    for (const Case& c : {Case{"not kept", false, true, false, true, false},
                          Case{"not kept, written in place", false, false, false, true, false},
                          Case{"not kept, a folder of its name in the way", false, false, true, true, false},
                          Case{"kept", true, true, false, true, true},
                          Case{"kept, written in place", true, false, false, true, true},
                          Case{"kept, a folder of its name in the way", true, false, true, false, false}}) {
        SCOPED_TRACE(c.Name);
        std::error_code ec;
        fs::remove_all(Dir + "/Out", ec);
        if (c.FolderInTheWay) {
            fs::create_directories(Xml + "/inside");
            WriteSiteMark(Site, {});
        }
        const TRun run = Run(c.KeepXml, c.Erase);
        if (!c.KeepXml) {
            EXPECT_FALSE(run.XmlSeenDuringRun);
        }
        // A kept export is written beside the last one and then put in its
        // place: nothing of the piece written is left, whatever the outcome.
        EXPECT_FALSE(fs::exists(fs::symlink_status(Xml + ".part")));
        if (!c.Succeeds) {
            // As before: the kept export cannot be written, and the run says where.
            EXPECT_NE(run.Error.find(Xml), std::string::npos) << run.Error;
            EXPECT_TRUE(fs::is_directory(Xml + "/inside"));
            continue;
        }
        ASSERT_EQ(run.Error, "");
        // The same site whether the export was kept or not.
        EXPECT_EQ(run.Documents, plain.Documents);
        EXPECT_TRUE(fs::exists(Site + "/Home.htm"));
        EXPECT_EQ(fs::is_regular_file(Xml), c.FileAfter);
        if (c.FolderInTheWay) {
            EXPECT_TRUE(fs::is_directory(Xml + "/inside"));
        }
        if (c.FileAfter) {
            // The kept file is the whole export.
            const std::string bytes = ReadFileBytes(Xml);
            EXPECT_EQ(bytes.rfind("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\r\n<Items>\r\n", 0),
                      0u);
            EXPECT_EQ(bytes.substr(bytes.size() - 10), "</Items>\r\n");
            const auto doc = TXmlExportDocument::LoadFromFile(Xml);
            EXPECT_GT(doc->NumIds(), 20u);
        }
    }
}

// An export that an earlier run kept is not left beside a site made without,
// whether the site is written into the old folder or made beside it.
TEST_F(ExportInMemoryTest, AnExportKeptEarlierGoesWhenTheNextRunKeepsNone) {
    for (const bool erase : {false, true}) {
        ASSERT_EQ(Run(true, erase).Error, "") << erase;
        ASSERT_TRUE(fs::is_regular_file(Xml)) << erase;
        const TRun run = Run(false, erase);
        ASSERT_EQ(run.Error, "") << erase;
        EXPECT_FALSE(fs::exists(Xml)) << erase;
    }
}

}  // namespace
}  // namespace orl
