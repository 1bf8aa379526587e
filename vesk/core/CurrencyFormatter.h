#pragma once
#include <string>
#include <utility>
#include <vector>

namespace Vesk {

/// One entry of a money text table: numbers below `value` are written in units of `generation`.
struct CurrencyFormatter {
    double generation = 1.0; ///< the unit in which the number is expressed (1, 1000, ...)
    double value = 0.0;      ///< exclusive upper bound of the numbers this entry formats
    int length = 1;          ///< how many characters of the remainder to show
    std::string format;      ///< suffix written after the number
    std::string spacing;     ///< separator between the whole part and the remainder

    CurrencyFormatter(double value_, double generation_ = 1.0, std::string format_ = "", int leng = 1,
                      std::string spacing_ = ",")
        : generation(generation_), value(value_), length(leng), format(std::move(format_)),
          spacing(std::move(spacing_)) {}

    /// Plain numbers below 1000, then K, M and B with one digit after the comma. Built once.
    static const std::vector<CurrencyFormatter>& Standard();
};

} // namespace Vesk
