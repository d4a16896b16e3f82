// A record's facts kept beside the leaner tree read back as they were kept:
// each record's of each name, in order, whatever the order the records were
// closed in, however many texts they share or hold alone.

#include <gtest/gtest.h>
#include <libxml/tree.h>
#include <libxml/dict.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "docwriter/xml/GTagDoc_Kept.h"

using namespace orl;

namespace {

struct TDictFree {
    void operator()(xmlDict* D) const { xmlDictFree(D); }
};

std::string Joined(const std::vector<std::string_view>& Texts) {
    std::string Out;
    for (const std::string_view T : Texts) Out += "[" + std::string(T) + "]";
    return Out;
}

const xmlChar* X(const std::string& S) { return reinterpret_cast<const xmlChar*>(S.c_str()); }

constexpr std::uint8_t Scope = 0, TypeID = 2, Directives = 4;

}  // namespace

// Thousands of records, closed in an order other than their addresses',
// each with a scope most share, a type id of its own (some none, some
// empty) and a list of directives: every record reads its own back, and a
// record with none, or a name it has none of, reads nothing.
TEST(KeptFacts, EachRecordReadsItsOwnInTheOrderKept) {
    std::unique_ptr<xmlDict, TDictFree> Dict(xmlDictCreate());
    ASSERT_TRUE(Dict);
    constexpr int Count = 5000;
    std::vector<xmlNode> Records(Count + 1);
    std::vector<int> Order(Count);
    for (int I = 0; I < Count; ++I) Order[static_cast<std::size_t>(I)] = I;
    std::shuffle(Order.begin(), Order.end(), std::mt19937(7));
    const auto Expected = [](int I, std::uint8_t Name) -> std::string {
        if (Name == Scope) return I % 3 == 0 ? "[Global]" : "[Public]";
        if (Name == TypeID) return I % 7 == 0 ? "" : I % 11 == 0 ? "[]" : "[" + std::to_string(I * 13) + "]";
        return I % 2 == 0 ? "[Overload][Inline]" : "[Overload]";
    };
    TKeptReferences Kept;
    for (const int I : Order) {
        const xmlNode* R = &Records[static_cast<std::size_t>(I)];
        const std::string S = I % 3 == 0 ? "Global" : "Public", T = std::to_string(I * 13);
        const xmlChar* ScopeText[] = {X(S)};
        ASSERT_TRUE(Kept.KeepFacts(R, Scope, Dict.get(), ScopeText));
        if (I % 7 != 0) {
            const xmlChar* TypeText[] = {I % 11 == 0 ? nullptr : X(T)};
            ASSERT_TRUE(Kept.KeepFacts(R, TypeID, Dict.get(), TypeText));
        }
        const std::string O = "Overload", In = "Inline";
        std::vector<const xmlChar*> List{X(O)};
        if (I % 2 == 0) List.push_back(X(In));
        ASSERT_TRUE(Kept.KeepFacts(R, Directives, Dict.get(), List));
    }
    Kept.Seal();
    for (int I = 0; I < Count; ++I)
        for (const std::uint8_t Name : {Scope, TypeID, Directives})
            ASSERT_EQ(Joined(Kept.FactsOf(&Records[static_cast<std::size_t>(I)], Name)), Expected(I, Name))
                << "record " << I << ", name " << int(Name);
    EXPECT_TRUE(Kept.FactsOf(&Records[Count], Scope).empty());
    EXPECT_TRUE(Kept.FactsOf(&Records[0], 1).empty());
}

// A record whose facts were kept in two rows, another record's between them,
// reads both rows' facts, in the order kept.
TEST(KeptFacts, ARecordKeptInTwoRowsReadsBoth) {
    std::unique_ptr<xmlDict, TDictFree> Dict(xmlDictCreate());
    ASSERT_TRUE(Dict);
    xmlNode A{}, B{};
    TKeptReferences Kept;
    const std::string G = "Global", L = "Local", P = "Public", One = "1", Two = "2";
    const xmlChar* First[] = {X(G)};
    const xmlChar* Other[] = {X(P)};
    const xmlChar* Second[] = {X(L), X(G)};
    const xmlChar* Types[] = {X(One), X(Two)};
    ASSERT_TRUE(Kept.KeepFacts(&B, Scope, Dict.get(), First));
    ASSERT_TRUE(Kept.KeepFacts(&A, Scope, Dict.get(), Other));
    ASSERT_TRUE(Kept.KeepFacts(&B, TypeID, Dict.get(), Types));
    ASSERT_TRUE(Kept.KeepFacts(&B, Scope, Dict.get(), Second));
    Kept.Seal();
    EXPECT_EQ(Joined(Kept.FactsOf(&B, Scope)), "[Global][Local][Global]");
    EXPECT_EQ(Joined(Kept.FactsOf(&B, TypeID)), "[1][2]");
    EXPECT_EQ(Joined(Kept.FactsOf(&A, Scope)), "[Public]");
    EXPECT_EQ(Joined(Kept.FactsOf(&A, TypeID)), "");
}
