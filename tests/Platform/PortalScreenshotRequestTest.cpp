/*
 * Checks two mappings against fixed values, without a bus: response code to verdict, and bus name
 * plus token to request path.
 */
#include "Platform/PortalAddress.h"
#include "Platform/PortalScreenshotRequest.h"

#include <gtest/gtest.h>

namespace {

TEST(PortalScreenshotRequestTest, ReadsAResponseCodeAsThePortalMeansIt)
{
    using PortalScreenshotRequest::Verdict;
    // Only 0 and 1 have a verdict of their own; 2, 3 and the largest 32-bit value all end as
    // refused.
    const struct
    {
        std::uint32_t code;
        Verdict verdict;
    } cases[] = {
        {0, Verdict::picture}, {1, Verdict::cancelled}, {2, Verdict::refused}, {3, Verdict::refused},
        {0xffffffffu, Verdict::refused},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PortalScreenshotRequest::verdict(c.code), c.verdict) << c.code;
}

TEST(PortalScreenshotRequestTest, PredictsTheRequestPathFromTheBusNameAndToken)
{
    // The leading colon is dropped and each dot becomes an underscore, so :1.42 gives 1_42.
    EXPECT_EQ(PortalAddress::requestPath(":1.42", "vellumix7"), "/org/freedesktop/portal/desktop/request/1_42/vellumix7");
    EXPECT_EQ(PortalAddress::requestPath(":1.2.3", "t"), "/org/freedesktop/portal/desktop/request/1_2_3/t");
    EXPECT_EQ(PortalAddress::requestPath("named.client", "t"), "/org/freedesktop/portal/desktop/request/named_client/t");
}

}  // namespace
