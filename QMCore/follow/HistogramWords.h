#pragma once

#include "QMCore/follow/Histogram.h"

#include <string>

/// A histogram's figures for the log, in whole milliseconds; a dash stands for those of an empty one.
namespace qm::HistogramWords {

std::string percentile(const Histogram& times, double fraction);
std::string largest(const Histogram& times);
/// "≤ 4 ms median, ≤ 12 ms 95%"
std::string spread(const Histogram& times);

} // namespace qm::HistogramWords
