/*
 * Throws ECancelled without arguments and checks the fixed text that a handler for Exception
 * reads.
 */
#include "foundation/Exceptions.h"

#include <gtest/gtest.h>

namespace orl {
namespace {

TEST(Exceptions, CancelledCarriesItsFixedMessage) {
    try {
        throw ECancelled();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Cancelled by user");
    }
}

}  // namespace
}  // namespace orl
