#pragma once

#include <functional>
#include <string_view>
#include <vector>

namespace qm::bench {

/// Prints the line "name value unit".
void report(std::string_view name, double value, std::string_view unit);

/// The sample that this share of them (0 to 1) doesn't exceed; NaN when there are none.
double percentile(std::vector<double> samples, double share);
double median(std::vector<double> samples);

double secondsTaken(const std::function<void()>& work);
double medianSeconds(int runs, const std::function<void()>& work);

} // namespace qm::bench
