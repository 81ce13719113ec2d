#include "base/grouped_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

// Commas fall every three digits from the right, never after a sign or at either end.
TEST(GroupedThousands, PutsACommaEveryThreeDigits) {
    const struct {
        std::int64_t value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {116480, "116,480"},
        {1234567, "1,234,567"},
        {-7, "-7"},
        {-999, "-999"},
        {-1204, "-1,204"},
        {-123456, "-123,456"},
        {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const auto& c : cases) EXPECT_EQ(GroupedThousands(c.value), c.text) << c.value;
}
