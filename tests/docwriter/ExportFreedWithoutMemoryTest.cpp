// An export given up because memory ran out is freed by destructors, where
// nothing may be allocated: the loader that was building it and a document
// already loaded each go without taking memory. Freeing their shared values
// collected them in a vector first, and a destructor that ran out of memory
// ended the process through std::terminate (its lock and staging folder
// left behind, its failure said without what it was doing).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "docwriter/xml/GTagDoc_Xslt.h"
#include "tests/docwriter/HeapExhaustion.h"

namespace orl {
namespace {

using testing_heap::LimitAddressSpaceToWhatIsMapped;
using testing_heap::TakeAllMemory;

// Records of two kinds and one module, their attributes' values shared,
// each with references kept apart.
std::string ExportOfRecords(int N) {
    std::string Text = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\r\n<Items>\r\n";
    for (int I = 1; I <= N; ++I) {
        const std::string Id = std::to_string(I);
        Text += "  <Item kind=\"" + std::string(I % 2 ? "Variable" : "Constant") + "\" id=\"" + Id +
                "\" modid=\"1\" link=\"0\">\r\n    <Name>V" + Id + "</Name>\r\n    <RefBy><Loc type=\"\" modid=\"1\" line=\"" +
                Id + "\"><Item id=\"" + std::to_string(I + 1) + "\"/></Loc></RefBy>\r\n  </Item>\r\n";
    }
    return Text + "</Items>\r\n";
}

std::unique_ptr<TXmlExportLoader> LoaderFedWith(std::string_view Text, bool ReadRecords) {
    auto Loader = std::make_unique<TXmlExportLoader>("/out/Run.xml", std::function<bool()>(), ReadRecords);
    Loader->KeepReferencesApart();
    for (std::size_t At = 0; At < Text.size(); At += 1 << 12) Loader->Feed(Text.substr(At, 1 << 12));
    return Loader;
}

// In a child: 0 when both were freed with no memory left.
int FreedWithoutMemory(bool ReadRecords) {
    const std::string Text = ExportOfRecords(2000);
    std::unique_ptr<TXmlExportLoader> GivenUp = LoaderFedWith(std::string_view(Text).substr(0, Text.size() / 2),
                                                               ReadRecords);
    std::unique_ptr<TXmlExportDocument> Loaded = LoaderFedWith(Text, ReadRecords)->Finish();
    if (!Loaded) return 3;
    LimitAddressSpaceToWhatIsMapped(1 << 20);
    void* const Taken = TakeAllMemory();
    static_cast<void>(Taken);
    GivenUp.reset();
    Loaded.reset();
    return 0;
}

TEST(ExportFreedWithoutMemory, ALoaderGivenUpAndADocumentLoadedAreFreedWithNoMemoryLeft) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a sanitizer's heap does not run out under an address space limit as the C library's does";
#endif
    for (const bool ReadRecords : {true, false}) {
        SCOPED_TRACE(ReadRecords);
        EXPECT_EQ(testing_heap::EndOfChild([ReadRecords] { return FreedWithoutMemory(ReadRecords); }), "exit 0");
    }
}

}  // namespace
}  // namespace orl
