/*
 * Supplies a shared table of money formats, ordered by rising bound; since bounds are exclusive,
 * 1000 itself belongs to the K row.
 */
#include "vesk/core/CurrencyFormatter.h"

namespace Vesk {

const std::vector<CurrencyFormatter>& CurrencyFormatter::Standard() {
    static const std::vector<CurrencyFormatter> _Standard{
        CurrencyFormatter(1000.0, 1.0, "", 1, ","),
        CurrencyFormatter(1000000.0, 1000.0, "K", 1, ","),
        CurrencyFormatter(1000000000.0, 1000000.0, "M", 1, ","),
        CurrencyFormatter(1000000000000.0, 1000000000.0, "B", 1, ","),
    };
    return _Standard;
}

} // namespace Vesk
