#pragma once

// Whole degrees (-5..5) to turn a heading by, given the signed angle in degrees between the
// heading and the wanted direction. The weighted degrees of four input sets are summed (not
// averaged) and truncated towards zero, so small misalignments (below about 7 degrees) stay
// uncorrected and the response is not monotonic between 55 and 90 degrees. NaN gives 0.
int fuzzyTurn(const float& degrees);
