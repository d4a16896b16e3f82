// The byte a listing keeps for each element it names: every element has its
// own, which keeps what was written in it when the bytes go by id number
// (numbered elements and those without a number, or numbered since, alike),
// and without ids the bytes stay by address.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "docwriter/base/NElementIds.h"
#include "docwriter/listings/NListedBytes.h"

namespace orl {
namespace {

const TAbsElement* ElementNo(std::size_t I) { return reinterpret_cast<const TAbsElement*>(0x1000 + 16 * I); }

std::uint8_t ByteFor(std::size_t I) { return static_cast<std::uint8_t>(1 + I % 251); }

TEST(ListedBytes, EveryElementKeepsItsOwnByteAcrossTheChangeToNumbers) {
    const std::size_t Numbered = 3 * TListedBytes::kByAddress;
    // Numbered in another order than they are asked for.
    TElementIds Ids;
    for (std::size_t I = Numbered; I-- > 0;) Ids.IdOf(ElementNo(I));
    const std::size_t Unnumbered = Numbered + 40;  // from here on no number
    struct TCase {
        const char* Name;
        bool WithIds;
    };
    for (const TCase& C : {TCase{"by number", true}, TCase{"by address alone", false}}) {
        SCOPED_TRACE(C.Name);
        TListedBytes Bytes(C.WithIds ? &Ids : nullptr);
        // Numbered and unnumbered elements in turn, each new one read as 0
        // before it is written, before and after the change.
        for (std::size_t I = 0; I < Numbered; ++I) {
            for (const std::size_t E : {I, Unnumbered + I % 50}) {
                std::uint8_t& B = Bytes[ElementNo(E)];
                if (E < Numbered || I < 50) {
                    EXPECT_EQ(B, 0) << E;
                }
                B = ByteFor(E);
            }
        }
        for (std::size_t I = 0; I < Numbered; ++I) EXPECT_EQ(Bytes[ElementNo(I)], ByteFor(I)) << I;
        for (std::size_t I = 0; I < 50; ++I)
            EXPECT_EQ(Bytes[ElementNo(Unnumbered + I)], ByteFor(Unnumbered + I)) << I;
    }
}

TEST(ListedBytes, AnElementNumberedWhileTheDocumentsAreMadeHasAByteOfItsOwn) {
    TElementIds Ids;
    const std::size_t Numbered = TListedBytes::kByAddress + 10;
    for (std::size_t I = 0; I < Numbered; ++I) Ids.IdOf(ElementNo(I));
    TListedBytes Bytes(&Ids);
    for (std::size_t I = 0; I < Numbered; ++I) Bytes[ElementNo(I)] = ByteFor(I);
    // Numbered after the bytes went by number: in concurrent use (a listing
    // naming an element the export did not write) and outside it.
    Ids.BeginConcurrentUse();
    Ids.IdOf(ElementNo(Numbered));
    EXPECT_EQ(Bytes[ElementNo(Numbered)], 0);
    Bytes[ElementNo(Numbered)] = 7;
    Ids.EndConcurrentUse();
    Ids.IdOf(ElementNo(Numbered + 1));
    EXPECT_EQ(Bytes[ElementNo(Numbered + 1)], 0);
    Bytes[ElementNo(Numbered + 1)] = 9;
    EXPECT_EQ(Bytes[ElementNo(Numbered)], 7);
    EXPECT_EQ(Bytes[ElementNo(Numbered + 1)], 9);
    for (std::size_t I = 0; I < Numbered; ++I) EXPECT_EQ(Bytes[ElementNo(I)], ByteFor(I)) << I;
}

}  // namespace
}  // namespace orl
