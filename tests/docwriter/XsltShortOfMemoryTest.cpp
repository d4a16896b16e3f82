// The XSLT engine short of memory: whichever of its allocations fails first,
// compiling a stylesheet or transforming with it ends in std::bad_alloc,
// which a run says as memory that ran out. Never an error that blames the
// template (its text, a "Stack usage error"), nor "(null)" for each message
// the engine had no memory left to format.

#include <gtest/gtest.h>
#include <libxml/xmlmemory.h>
#include <sys/wait.h>
#include <unistd.h>

#include <new>
#include <string>

#include "docwriter/xml/GTagDoc.h"
#include "docwriter/xml/GTagDoc_Xslt.h"
#include "docwriter/xml/GXmlHeap.h"

namespace orl {
namespace {

xmlFreeFunc RealFree = nullptr;
xmlMallocFunc RealMalloc = nullptr;
xmlReallocFunc RealRealloc = nullptr;
xmlStrdupFunc RealStrdup = nullptr;
// The libraries' allocations that still succeed; every one after them fails,
// as when the process's memory is used up. Negative: no limit.
long AllocationsLeft = -1;

bool Granted() {
    if (AllocationsLeft < 0) return true;
    if (AllocationsLeft == 0) {
        NoteRefusedXmlAllocation();
        return false;
    }
    --AllocationsLeft;
    return true;
}
void* Malloc(std::size_t Bytes) { return Granted() ? RealMalloc(Bytes) : nullptr; }
void* Realloc(void* Block, std::size_t Bytes) { return Granted() ? RealRealloc(Block, Bytes) : nullptr; }
char* Strdup(const char* Text) { return Granted() ? RealStrdup(Text) : nullptr; }

// While it lives, the libraries allocate through the functions above, which
// hand on to those a run gives them (blocks they have go on being freed as
// before).
struct TLimitedAllocations {
    TLimitedAllocations() {
        UseXmlHeap();
        xmlMemGet(&RealFree, &RealMalloc, &RealRealloc, &RealStrdup);
        xmlMemSetup(RealFree, Malloc, Realloc, Strdup);
    }
    ~TLimitedAllocations() {
        AllocationsLeft = -1;
        xmlMemSetup(RealFree, RealMalloc, RealRealloc, RealStrdup);
    }
};

const char* const Export =
    "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n"
    "<Items>\n"
    "  <General><AppName>Ortolane</AppName></General>\n"
    "  <Item kind=\"Module\" id=\"1\" modid=\"1\" link=\"1\"><Name>Shapes</Name>\n"
    "    <Used><Item id=\"2\" interface=\"1\"/><Item id=\"3\" interface=\"1\"/></Used></Item>\n"
    "  <Item kind=\"Class\" id=\"2\" modid=\"1\" link=\"1\"><Name>TShape</Name></Item>\n"
    "  <Item kind=\"Class\" id=\"3\" modid=\"1\" link=\"1\"><Name>TCircle</Name></Item>\n"
    "</Items>\n";

// Sorting, keys, variables, attributes and text: the kinds of work a page
// template gives the engine.
const char* const Template =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
    "<xsl:output method=\"html\" encoding=\"UTF-8\"/>\n"
    "<xsl:key name=\"byKind\" match=\"Item\" use=\"@kind\"/>\n"
    "<xsl:template match=\"/\">\n"
    "  <xsl:variable name=\"title\" select=\"concat(Items/General/AppName, ' classes')\"/>\n"
    "  <html><title><xsl:value-of select=\"$title\"/></title><ul>\n"
    "  <xsl:for-each select=\"key('byKind', 'Class')\"><xsl:sort select=\"Name\"/>\n"
    "    <li class=\"{@kind}\"><a href=\"{@id}.htm\"><xsl:value-of select=\"Name\"/></a>\n"
    "    <xsl:if test=\"position() != last()\">, </xsl:if></li>\n"
    "  </xsl:for-each></ul></html>\n"
    "</xsl:template>\n"
    "</xsl:stylesheet>\n";

// What one attempt with Left allocations came to, made in a process of its
// own: libxml2 itself may crash on a failed allocation (it does in some XPath
// evaluations), which ends that process, not the test.
struct TAttempt {
    enum { Whole, Different, BadAlloc, Error, Crashed } Outcome = Crashed;
    bool Exhausted = false;  // some allocation was refused
    std::string Text;        // the page, or the error's message
};

TAttempt Attempt(const TXmlExportDocument& Doc, long Left) {
    int Pipe[2];
    if (::pipe(Pipe) != 0) return {};
    const pid_t Pid = ::fork();
    if (Pid == 0) {
        ::close(Pipe[0]);
        char Outcome = TAttempt::Error;
        std::string Text;
        {
            const TLimitedAllocations Limited;
            AllocationsLeft = Left;
            try {
                Text = TXslStylesheet::Compile(Template, "/tmp/Classes.xsl")->Transform(Doc);
                Outcome = TAttempt::Whole;
            } catch (const std::bad_alloc&) {
                Outcome = TAttempt::BadAlloc;
            } catch (const Exception& E) {
                Text = E.Message();
            }
        }
        const char Exhausted = AllocationsLeft == 0 || Outcome != TAttempt::Whole;
        std::string Answer{Outcome, Exhausted};
        Answer += Text;
        (void)!::write(Pipe[1], Answer.data(), Answer.size());
        ::_exit(0);
    }
    ::close(Pipe[1]);
    std::string Answer;
    char Buffer[4096];
    for (ssize_t N; (N = ::read(Pipe[0], Buffer, sizeof Buffer)) > 0;) Answer.append(Buffer, static_cast<std::size_t>(N));
    ::close(Pipe[0]);
    int Status = 0;
    ::waitpid(Pid, &Status, 0);
    TAttempt A;
    if (!WIFEXITED(Status) || Answer.size() < 2) return A;
    A.Outcome = static_cast<decltype(A.Outcome)>(Answer[0]);
    A.Exhausted = Answer[1] != 0;
    A.Text = Answer.substr(2);
    return A;
}

TEST(XsltShortOfMemory, EveryFailedAllocationEndsInBadAlloc) {
    const auto Doc = TXmlExportDocument::LoadFromMemory(Export, "run.xml");
    const std::string Whole = TXslStylesheet::Compile(Template, "/tmp/Classes.xsl")->Transform(*Doc);
    ASSERT_NE(Whole.find("<a href=\"3.htm\">TCircle</a>"), std::string::npos) << Whole;
    int BadAllocs = 0;
    for (long Left = 0; Left < 100000; ++Left) {
        SCOPED_TRACE("allocations that succeed: " + std::to_string(Left));
        const TAttempt A = Attempt(*Doc, Left);
        if (A.Outcome == TAttempt::BadAlloc) ++BadAllocs;
        EXPECT_NE(A.Outcome, TAttempt::Error) << A.Text;
        // A page made whole, or none: never one that lost a part.
        if (A.Outcome == TAttempt::Whole) {
            EXPECT_EQ(A.Text, Whole);
        }
        if (A.Outcome == TAttempt::Whole && !A.Exhausted) break;
    }
    EXPECT_GT(BadAllocs, 100);
}

}  // namespace
}  // namespace orl
