#pragma once
// Identifiers made from the local time, "2019_03_07_09_05_02_041" (year,
// month, day, hour, minute, second, millisecond).
#include <cstdint>
#include <string>

namespace qova {

std::string FormatLocalTimeStamp(std::int64_t epoch_ms);
// The current time so; two calls never give the same text (a call within
// the millisecond of the last one takes the next millisecond).
std::string UniqueLocalTimeStamp();

}  // namespace qova
