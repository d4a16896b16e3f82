// A thread that the XSLT engine has prepared, and one that writes an
// export's dates, registers no destructor of a thread's object with the C
// library afterwards: with no memory for such a registration the C library
// ends the whole process ("failed to register TLS destructor"), a document
// worker that memory runs out for among them, where the run should say that
// memory ran out. The objects with destructors are made as the engine
// prepares a thread, or are found through a key of the thread library.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "docwriter/export/NXML.h"
#include "docwriter/site/NAbsSite.h"
#include "docwriter/xml/GTagDoc.h"
#include "docwriter/xml/GTagDoc_Engine.h"
#include "docwriter/xml/GTagDoc_Xslt.h"

namespace {

std::atomic<int> Registrations{0};

}  // namespace

// Every registration of a thread object's destructor, counted on its way to
// the C library.
extern "C" int __cxa_thread_atexit_impl(void (*Destructor)(void*), void* Object, void* Library) {
    Registrations.fetch_add(1);
    using TReal = int (*)(void (*)(void*), void*, void*);
    static const TReal Real = reinterpret_cast<TReal>(::dlsym(RTLD_NEXT, "__cxa_thread_atexit_impl"));
    return Real != nullptr ? Real(Destructor, Object, Library) : 0;
}

namespace orl {
namespace {

namespace fs = std::filesystem;

// Registrations Work made on a thread of its own, after Prepare.
template <class TPrepare, class TWork>
int RegistrationsOf(TPrepare Prepare, TWork Work) {
    int Made = -1;
    std::thread Thread([&] {
        Prepare();
        const int Before = Registrations.load();
        Work();
        Made = Registrations.load() - Before;
    });
    Thread.join();
    return Made;
}

// Whether a thread object of the test's own is seen registered.
bool RegistrationsAreSeen() {
    return RegistrationsOf([] {},
                           [] {
                               thread_local std::string Own;
                               Own = "seen";
                           }) == 1;
}

const char* const Export =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<Items><Item kind=\"Class\" id=\"2\" link=\"1\"><Name>TShape</Name></Item></Items>\n";

TEST(ThreadDestructors, APreparedThreadRegistersNoneForTheEngineOrTheExportsDates) {
    if (!RegistrationsAreSeen()) GTEST_SKIP() << "the C library's registrations cannot be counted here";

    char Pattern[] = "/tmp/orl-thread-objects-XXXXXX";
    ASSERT_NE(::mkdtemp(Pattern), nullptr);
    const fs::path Folder = Pattern;
    fs::create_directory(Folder / "folder");
    // An included file, read through the engine's loader, and one whose
    // DTD is a folder, which its entity loader refuses.
    std::ofstream(Folder / "Part.xsl")
        << "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
           "<xsl:template name=\"part\"><b><xsl:value-of select=\"//Name\"/></b></xsl:template></xsl:stylesheet>";
    std::ofstream(Folder / "Refused.xsl")
        << "<!DOCTYPE xsl:stylesheet SYSTEM \"folder\">"
           "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"/>";
    const std::string Page =
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:include href=\"Part.xsl\"/><xsl:output method=\"html\" encoding=\"UTF-8\"/>"
        "<xsl:template match=\"/\"><p><xsl:call-template name=\"part\"/></p></xsl:template></xsl:stylesheet>";
    const std::string WithRefused =
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:include href=\"Refused.xsl\"/><xsl:template match=\"/\"/></xsl:stylesheet>";
    const auto Doc = TXmlExportDocument::LoadFromMemory(Export, "run.xml");
    const std::string Base = (Folder / "Page.xsl").string();

    std::string Made, RefusedMessage, Date;
    const int Registered = RegistrationsOf([] { tagdoc_engine::InitEngine(); },
                                           [&] {
                                               Made = TXslStylesheet::Compile(Page, Base)->Transform(*Doc);
                                               try {
                                                   (void)TXslStylesheet::Compile(WithRefused, Base);
                                               } catch (const Exception& E) {
                                                   RefusedMessage = E.Message();
                                               }
                                               std::tm Local{};
                                               Local.tm_year = 126;
                                               Local.tm_mday = 31;
                                               Local.tm_hour = 12;
                                               Date = FormatLocalDateTime(Local, "C");
                                           });
    fs::remove_all(Folder);
    EXPECT_NE(Made.find("<b>TShape</b>"), std::string::npos) << Made;
    EXPECT_NE(RefusedMessage.find("folder"), std::string::npos) << RefusedMessage;
    EXPECT_FALSE(Date.empty());
    EXPECT_EQ(Registered, 0) << "thread objects' destructors registered after the thread was prepared";
}

// A document worker starts where memory may have run out already (a copy of
// a process at its limit): making its documents' own objects registers
// nothing, there or on any later thread.
// The builder's per-thread parts, as its document threads use them.
struct TBuilderThread : TAbsSiteBuilder {
    using TAbsSiteBuilder::ClearLastOnPostTag;
    using TAbsSiteBuilder::LastOnPostTag;
    using TAbsSiteBuilder::PrepareDocumentThread;
    using TAbsSiteBuilder::SetLastOnPostTag;
};

TEST(ThreadDestructors, ADocumentThreadRegistersNoneAtAll) {
    if (!RegistrationsAreSeen()) GTEST_SKIP() << "the C library's registrations cannot be counted here";
    std::string Seen;
    EXPECT_EQ(RegistrationsOf([] {},
                              [&] {
                                  TBuilderThread::PrepareDocumentThread();
                                  TBuilderThread::SetLastOnPostTag("{#ModCallsHier}");
                                  Seen = TBuilderThread::LastOnPostTag();
                                  TBuilderThread::ClearLastOnPostTag();
                              }),
              0);
    EXPECT_EQ(Seen, "{#ModCallsHier}");
    EXPECT_TRUE(TBuilderThread::LastOnPostTag().empty()) << "another thread's tag";
}

}  // namespace
}  // namespace orl
