#pragma once
#include <QString>

namespace worksheet {

// "Correct Ans = 3, Wrong Ans = 2"
QString scoreLine(int correct, int judged);
// The average seconds per answer by the pattern "##.##" on the exact quotient: rounded half up to
// hundredths, no leading zero, the point always written, trailing zeros of the hundredths dropped.
QString formatAverage(int seconds, int answers);
// "T/Q 3.33 S"
QString timeLine(int seconds, int answers);

}  // namespace worksheet
