#include "source/PIncludeFileCache.h"

#include <gtest/gtest.h>

#include <string>

namespace orl {
namespace {

TEST(IncludeFileCache, KeepsCopiesOfTheFirstTenFiles) {
    TIncludeFileCache cache;
    TStringList lines;
    lines.Add("{$DEFINE X}");
    lines.SetEncoding(TEncoding::Utf8);
    cache.AddToCache("/src/Defs.inc", lines);
    lines.Add("changed later");  // the cache holds its own copy

    TEncoding enc = TEncoding::Ansi;
    const TStringList* cached = cache.GetList("/SRC/defs.INC", enc);  // letter case ignored
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->Count(), 1);
    EXPECT_EQ(enc, TEncoding::Utf8);

    TStringList other;
    other.Add("other");
    cache.AddToCache("/src/DEFS.inc", other);  // the same path keeps its first lines
    EXPECT_EQ(cache.GetList("/src/defs.inc", enc)->Get(0), "{$DEFINE X}");

    for (int i = 1; i < TIncludeFileCache::kSlots; ++i) cache.AddToCache("/f" + std::to_string(i), other);
    cache.AddToCache("/eleventh", other);
    EXPECT_TRUE(cache.IsCached("/f9"));
    EXPECT_FALSE(cache.IsCached("/eleventh"));  // no entry is ever replaced
    EXPECT_EQ(cache.GetList("/eleventh", enc), nullptr);
}

}  // namespace
}  // namespace orl
