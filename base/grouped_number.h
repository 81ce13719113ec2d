// Figures in reports and error lines, grouped by thousands: 1204 as "1,204", -1204 as "-1,204".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline std::string GroupedThousands(std::int64_t value) {
    const std::string digits = std::to_string(value);
    const std::size_t sign = value < 0 ? 1 : 0;
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > sign && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}
