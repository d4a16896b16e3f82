#pragma once
// One unit run through the driver and listed once by the site's excerpt
// writer, its links written as "#Owner.Name@Line" (the element, its owner
// and the line it is declared on, which tells overloads apart), so that a
// line's links can be read off its text. Shared by the listing-link tests.

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "docwriter/base/NElementIds.h"
#include "docwriter/listings/NSiteBui_Source.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "tests/analysis/DriverTestSupport.h"
#include "tests/docwriter/DocwriterTestSupport.h"

namespace orl::testing_docwriter {

// The HTML of line N of a listing, operators and punctuation as plain text;
// empty when the listing has no such line.
inline std::string ListingLine(const std::string& Html, int N) {
    const std::string start = "<span id=\"L" + std::to_string(N) + "\">";
    const std::size_t at = Html.find(start);
    if (at == std::string::npos) return {};
    const std::size_t end = Html.find("\r\n<span id=\"L", at);
    return WithoutOperatorSpans(Html.substr(at, end == std::string::npos ? std::string::npos : end - at));
}

// The identifiers of a listing line in order: "Target:text" for a link,
// "-text" for a name without one.
inline std::vector<std::string> ListingIdentifiers(const std::string& Line) {
    static const std::regex token(
        "<a href=\"#([^\"]+)\">([^<]*)</a>|<span class=\"(?:Id|Const|XId|EId)\"[^>]*>([^<]*)</span>");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(Line.begin(), Line.end(), token); it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1].matched ? (*it)[1].str() + ":" + (*it)[2].str() : "-" + (*it)[3].str());
    return found;
}

class TListedUnit {
public:
    // Runs File and lists its module Module; Html is empty and a test
    // failure is recorded when either fails.
    TListedUnit(const std::string& File, const char* Module) : Run(std::make_unique<testing_driver::TDriverRun>(File)) {
        const bool ran = Run->Run();
        EXPECT_TRUE(ran) << Run->Error;
        if (!ran) return;
        Run->Handler->ReleaseParseData();
        TAbsElement* module = Run->Handler->Globals().AllIds().ModulesList->FindByNameKey(Run->Handler->Globals().StringTable(), Module);
        EXPECT_NE(module, nullptr) << Module;
        if (module == nullptr) return;
        TElementIds ids;
        TSourceExcerptOptions options;
        TSiteSourceExcerpts excerpts(*Run->Handler, options, [](TAbsElement* E, TModIndex) { return LinkOf(E); }, &ids);
        Html = excerpts.GetSourceExcerpt(module, module->DeclarationBeginsLoc(), module->DeclarationBeginsLoc(), true,
                                         false);
        if (std::getenv("ORTOLANE_SHOW_LISTING")) std::cout << Html << "\n";
    }

    static std::string LinkOf(const TAbsElement* E) {
        std::string name = E->Name();
        if (E->IsAbsBaseElement())
            if (const TAbsElement* owner = static_cast<const TAbsBaseElement*>(E)->Owner();
                owner != nullptr && E->IsMember())
                name = owner->Name() + "." + name;
        name += "@" + std::to_string(E->DeclarationBeginsLoc().Line + 1);
        return "<a href=\"#" + name + "\">" + E->Name() + "</a>";
    }

    std::string Line(int N) const { return ListingLine(Html, N); }
    std::vector<std::string> Identifiers(int N) const { return ListingIdentifiers(Line(N)); }

    std::unique_ptr<testing_driver::TDriverRun> Run;
    std::string Html;
};

// A test suite over one unit listed once for all its tests; File and
// Module name it (objects of static storage, as template arguments are).
template <const std::string& File, const char* Module>
class TListedUnitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Listed = new TListedUnit(File, Module); }
    static void TearDownTestSuite() {
        delete Listed;
        Listed = nullptr;
    }
    static std::string Line(int N) { return Listed->Line(N); }
    static std::vector<std::string> Identifiers(int N) { return Listed->Identifiers(N); }

    static inline TListedUnit* Listed = nullptr;
};

}  // namespace orl::testing_docwriter
