// The status report as a run writes it: in UTF-8 whatever the script of its
// texts, folder lists with their empty middle items, and the speed lines in
// their fixed form.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "foundation/Virelan.FileUtils.h"
#include "project/NavHand.h"

namespace orl {
namespace {

namespace fs = std::filesystem;

const std::string kSampleDir = std::string(ORTOLANE_FIXTURES_DIR) + "/analysis/sample";

class StatusReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/orl-status-XXXXXX";
        Dir = mkdtemp(pattern);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(Dir, ec);
    }
    // Runs a project over the sample with General lines Extra; returns its report.
    std::string Report(const std::string& Extra) {
        const std::string project = Dir + "/Sample.orp";
        std::ofstream(project, std::ios::binary)
            << "[General]\nOutputRootDir=" << Dir << "/Out\n"
            << Extra << "[Project]\nPath=" << kSampleDir << "/SampleApp.dpr\nSearchDirs=" << kSampleDir << "/Lib\n";
        TQsProjectHandler h(project, std::string(), nullptr, nullptr, nullptr, nullptr, std::string());
        h.PreAnalysis();
        h.Parse();
        h.WriteSite();
        h.WriteStatusReport(std::string());
        h.PostAnalysis();
        return ReadFileBytes(Dir + "/Out/Sample/_Status.txt");
    }
    std::string Dir;
};

// Text beyond Windows-1252 comes out as it went in.
TEST_F(StatusReportTest, IsWrittenInUtf8) {
    const std::string description = "M\xC3\xBCller \xE2\x82\xAC \xE6\x97\xA5\xE6\x9C\xAC";
    const std::string text = Report("Description=" + description + "\n");
    EXPECT_NE(text.find("\r\nDescription:              " + description + "\r\n"), std::string::npos) << text;
    EXPECT_NE(text.substr(0, 3), "\xEF\xBB\xBF");
}

TEST_F(StatusReportTest, FolderListsKeepTheirEmptyMiddleItems) {
    const std::string pad(26, ' ');
    struct TCase {
        const char* Namespaces;
        std::string Block;
    };
    const TCase cases[] = {
        {"Vcl;;System", "Unit scopes:" + std::string(14, ' ') + "\r\n" + pad + "System\r\n" + pad + "Vcl\r\n\r\n"},
        {"Vcl;System;", "Unit scopes:" + std::string(14, ' ') + "System\r\n" + pad + "Vcl\r\n\r\n"},
        {";Vcl", "Unit scopes:" + std::string(14, ' ') + "\r\n" + pad + "Vcl\r\n\r\n"},
    };
    for (const TCase& c : cases) {
        const std::string text = Report(std::string("Namespaces=") + c.Namespaces + "\n");
        EXPECT_NE(text.find("\r\n\r\n" + c.Block + "Default namespace:"), std::string::npos) << c.Namespaces << "\n"
                                                                                           << text;
    }
}

// Two blanks before the parse rate, as the time's text is followed by one;
// the per-document figure divides whole seconds, so a short build gives 0.
TEST_F(StatusReportTest, SpeedLinesHaveTheirFixedForm) {
    const std::string text = Report("");
    EXPECT_TRUE(std::regex_search(text, std::regex("\r\nParse speed: {14}[0-9]+ lines in [0-9]+\\.[0-9]{2} seconds "
                                                   "( \\([0-9]+ lines/sec\\))?\r\n")))
        << text;
    EXPECT_TRUE(std::regex_search(
        text, std::regex("\r\nBuild speed: {14}[0-9]+ documents in 0 seconds \\(0\\.000 secs/document\\)\r\n")))
        << text;
}

}  // namespace
}  // namespace orl
