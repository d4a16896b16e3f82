// What the search index and the Identifiers index lead to: every entry, and
// every link of an element without a page of its own, opens a page of the
// site at a row that carries the element's id; operators have their kind and
// are found as routines are; a generic's member is found once; local
// routines are named as the Routines index names them.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/SearchScript.h"
#include "tests/docwriter/DocwriterTestSupport.h"
#include "tests/docwriter/SiteTestSupport.h"

using namespace orl;
using namespace orl::testing_site;
using orl::test::ReadSearchScript;
using orl::test::TSearchScript;

namespace {

const std::string kFixture = testing_docwriter::kDocwriterFixtures + "searchrows/SearchRows.dpr";

struct TEntry {
    std::string Name, Qualified, Kind, Page;  // Page: "<id>" or "<id>#<row id>"
};

// The entries of a site's "_search.js", as the search box reads them.
std::vector<TEntry> SearchEntries(const std::string& Script) {
    const TSearchScript S = ReadSearchScript(Script);
    std::vector<TEntry> Entries(S.Names.size());
    std::vector<long> Owner(S.Names.size());
    for (std::size_t I = 0; I < S.Names.size(); ++I) {
        Entries[I] = {S.Names[I], {}, S.Kinds.at(std::stoul(S.Numbers.at(I * 3), nullptr, 36)), S.Pages.at(I)};
        Owner[I] = std::stol(S.Numbers.at(I * 3 + 2), nullptr, 36) - 1;
    }
    const std::function<std::string(std::size_t, int)> Qualified = [&](std::size_t I, int Depth) -> std::string {
        if (Owner[I] >= 0 && Depth < 16)
            return Qualified(static_cast<std::size_t>(Owner[I]), Depth + 1) + "." + S.Names[I];
        const auto Text = S.Texts.find(I);
        return Text != S.Texts.end() ? Text->second : S.Names[I];
    };
    for (std::size_t I = 0; I < S.Names.size(); ++I) Entries[I].Qualified = Qualified(I, 0);
    return Entries;
}

std::vector<TEntry> Named(const std::vector<TEntry>& Entries, const std::string& Name) {
    std::vector<TEntry> Found;
    for (const TEntry& E : Entries)
        if (E.Name == Name) Found.push_back(E);
    return Found;
}

// A page's text with the breaks it puts after the dots of names left out.
std::string Shown(std::string Page) {
    for (std::size_t At; (At = Page.find("<wbr>")) != std::string::npos;) Page.erase(At, 5);
    return Page;
}

// Whether the page holds an element of that id.
bool HoldsId(const std::string& Page, const std::string& Id) {
    return Page.find(" id=\"" + Id + "\"") != std::string::npos || Page.find(" id=" + Id + ">") != std::string::npos;
}

// The row of the page that carries that id, from its start tag to its end.
std::string RowOf(const std::string& Page, const std::string& Id) {
    std::size_t At = Page.find("<tr id=\"" + Id + "\"");
    if (At == std::string::npos) At = Page.find("<tr id=" + Id + ">");
    if (At == std::string::npos) return {};
    // Written lean, a row ends where the next begins.
    const std::size_t End = std::min(Page.find("</tr>", At), Page.find("<tr", At + 1));
    return Shown(Page.substr(At, End == std::string::npos ? std::string::npos : End - At));
}

class SearchRows : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // With the default options: only routines, types and modules have
        // pages of their own.
        Default = new TSiteRun("searchrows_default", kFixture);
        TQsProjectOptions& O = Default->OptionsHandler.ProjectOptions();
        O.HyperlinkConstants = O.HyperlinkFields = O.HyperlinkProperties = O.HyperlinkVariables = false;
        O.HyperlinkOperators = false;
        EXPECT_TRUE(Default->Prepare()) << Default->Export.Driver.Error;
        Default->Build();
        DefaultPages = new std::map<std::string, std::string>(Default->Pages());
        // Every kind linked.
        Linked = new TSiteRun("searchrows_linked", kFixture);
        EXPECT_TRUE(Linked->Prepare()) << Linked->Export.Driver.Error;
        Linked->Build();
        LinkedPages = new std::map<std::string, std::string>(Linked->Pages());
    }
    static void TearDownTestSuite() {
        delete DefaultPages;
        delete LinkedPages;
        delete Default;
        delete Linked;
    }
    static std::vector<TEntry> Entries(const TSiteRun& S) {
        return SearchEntries(ReadFileBytes(S.Site + "_search.js"));
    }
    // The entry's page exists and, given a row's id, holds a row of it.
    static void ExpectLeadsToItsRow(const std::map<std::string, std::string>& Pages, const TEntry& E) {
        SCOPED_TRACE(E.Qualified + " -> " + E.Page);
        const std::size_t Hash = E.Page.find('#');
        const std::string File = E.Page.substr(0, Hash) + ".htm";
        ASSERT_TRUE(Pages.count(File)) << File;
        if (Hash == std::string::npos) return;
        const std::string Row = RowOf(Pages.at(File), E.Page.substr(Hash + 1));
        ASSERT_FALSE(Row.empty()) << Pages.at(File);
        EXPECT_NE(Row.find(">" + E.Name + "<"), std::string::npos) << Row;
    }
    static inline TSiteRun* Default = nullptr;
    static inline TSiteRun* Linked = nullptr;
    static inline std::map<std::string, std::string>* DefaultPages = nullptr;
    static inline std::map<std::string, std::string>* LinkedPages = nullptr;
};

// With the default options, operators have no pages: the search finds them
// as routines are found, by their kind, at their rows in the record's
// Members. Where they have pages, the A-Z list, the Routines index and the
// search give them their kind.
TEST_F(SearchRows, OperatorsHaveTheirKindAndAreFound) {
    for (const char* Name : {"Add", "Equal"}) {
        SCOPED_TRACE(Name);
        const std::vector<TEntry> Found = Named(Entries(*Default), Name);
        ASSERT_EQ(Found.size(), 1u);
        EXPECT_EQ(Found[0].Kind, "Operator");
        EXPECT_EQ(Found[0].Qualified, std::string("TVector.") + Name);
        EXPECT_NE(Found[0].Page.find('#'), std::string::npos);
        ExpectLeadsToItsRow(*DefaultPages, Found[0]);
        const std::vector<TEntry> Own = Named(Entries(*Linked), Name);
        ASSERT_EQ(Own.size(), 1u);
        EXPECT_EQ(Own[0].Kind, "Operator");
        EXPECT_EQ(Own[0].Page.find('#'), std::string::npos);
        ExpectLeadsToItsRow(*LinkedPages, Own[0]);
    }
    // The pages break names after their dots.
    const std::string Routines = Shown(ReadFileBytes(Linked->Site + "SubprogIndex.htm"));
    const std::string Home = Shown(ReadFileBytes(Linked->Site + "Home.htm"));
    for (const char* Name : {"TVector.Add", "TVector.Equal"}) {
        SCOPED_TRACE(Name);
        // The index's row: the linked name, then the kind's cell.
        std::smatch M;
        ASSERT_TRUE(std::regex_search(Routines, M, std::regex(std::string(">") + Name + R"re(</a>(?:</td>)?<td[^>]*>([^<]*))re")))
            << Routines;
        EXPECT_EQ(M[1].str(), "Operator");
        ASSERT_TRUE(std::regex_search(Home, M, std::regex(std::string(">") + Name + R"re(</a><i>([^<]*)</i>)re")))
            << Home;
        EXPECT_EQ(M[1].str(), "Operator");
    }
}

// A member of a generic type is found once, under the type that declares it,
// whatever instances the run makes of it; with and without pages of its own.
TEST_F(SearchRows, AGenericsMemberIsFoundOnce) {
    for (TSiteRun* S : {Default, Linked}) {
        SCOPED_TRACE(S->Site);
        const std::vector<TEntry> Found = Named(Entries(*S), "HasValue");
        ASSERT_EQ(Found.size(), 1u);
        EXPECT_EQ(Found[0].Qualified, "Nullable<T>.HasValue");
        EXPECT_EQ(Found[0].Kind, "Property");
        ExpectLeadsToItsRow(S == Default ? *DefaultPages : *LinkedPages, Found[0]);
        const std::string Owner = Found[0].Page.substr(0, Found[0].Page.find('#')) + ".htm";
        if (S == Default) {
            EXPECT_NE((*DefaultPages).at(Owner).find("<h1>Nullable&lt;T&gt;</h1>"), std::string::npos);
        }
    }
}

// Local routines read as the Routines index writes them: two of one name in
// two methods read apart; so does a method of a nested type.
TEST_F(SearchRows, LocalRoutinesAreQualifiedAsTheIndexWritesThem) {
    const std::vector<TEntry> Found = Named(Entries(*Default), "Append");
    std::set<std::string> Qualified;
    for (const TEntry& E : Found) {
        Qualified.insert(E.Qualified);
        ExpectLeadsToItsRow(*DefaultPages, E);
    }
    EXPECT_EQ(Qualified, (std::set<std::string>{"TWriter.WrapImgList.Append", "TWriter.WrapText.Append"}));
    // A method of a nested type, after the types it is nested in.
    const std::vector<TEntry> Flush = Named(Entries(*Default), "Flush");
    ASSERT_EQ(Flush.size(), 1u);
    Qualified.insert(Flush[0].Qualified);
    EXPECT_EQ(Flush[0].Qualified, "TWriter.TPart.Flush");
    const std::string Routines = Shown(ReadFileBytes(Default->Site + "SubprogIndex.htm"));
    for (const std::string& Q : Qualified) EXPECT_NE(Routines.find(">" + Q + "<"), std::string::npos) << Q;
}

// Every entry of an element without a page of its own leads to its row on
// the page that documents it: a property, a field, a unit's constant and
// variable, an enumeration's value; on every site, every entry's page exists and holds its row.
TEST_F(SearchRows, EveryEntryLeadsToAPageAndItsRow) {
    const std::vector<TEntry> All = Entries(*Default);
    for (const char* Name : {"Count", "FCount", "Answer", "Counter", "Flag", "X", "stBusy"}) {
        SCOPED_TRACE(Name);
        const std::vector<TEntry> Found = Named(All, Name);
        ASSERT_EQ(Found.size(), 1u);
        EXPECT_NE(Found[0].Page.find('#'), std::string::npos) << Found[0].Page;
    }
    for (TSiteRun* S : {Default, Linked})
        for (const TEntry& E : Entries(*S)) ExpectLeadsToItsRow(S == Default ? *DefaultPages : *LinkedPages, E);
}

// The Identifiers index links each element to where it is documented: its
// own page, or its row on its owner's page (a unit's constants and
// variables on the unit's, a type's members on the type's); no row of an
// element documented somewhere is plain text.
TEST_F(SearchRows, TheIdentifiersIndexLinksEveryElementToWhereItIsDocumented) {
    const std::string Index = Shown(ReadFileBytes(Default->Site + "IdentifierIndex.htm"));
    std::map<std::string, std::string> Targets;  // name shown -> href
    const std::regex Link(R"re(<td><a href="?([^"\s>]+)"?[^>]*>([^<]*)</a>)re");
    for (std::sregex_iterator It(Index.begin(), Index.end(), Link), End; It != End; ++It)
        Targets[(*It)[2]] = (*It)[1];
    for (const char* Name : {"Answer", "Counter", "Flag", "Size", "TWriter.Count", "TWriter.FCount",
                             "Nullable&lt;T&gt;.HasValue"}) {
        SCOPED_TRACE(Name);
        ASSERT_TRUE(Targets.count(Name)) << Index;
        const std::string Href = Targets[Name];
        const std::size_t Hash = Href.find('#');
        ASSERT_NE(Hash, std::string::npos) << Href;
        const std::string File = Href.substr(0, Hash);
        ASSERT_TRUE(DefaultPages->count(File)) << Href;
        EXPECT_FALSE(RowOf(DefaultPages->at(File), Href.substr(Hash + 1)).empty()) << DefaultPages->at(File);
    }
    // Every link of the index with a fragment finds it on its page.
    for (const auto& [Name, Href] : Targets)
        if (const std::size_t Hash = Href.find('#'); Hash != std::string::npos) {
            const std::string File = Href.substr(0, Hash);
            ASSERT_TRUE(DefaultPages->count(File)) << Href;
            EXPECT_TRUE(HoldsId(DefaultPages->at(File), Href.substr(Hash + 1))) << Name << " " << Href;
        }
}

}  // namespace
