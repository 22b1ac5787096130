#include "analysis/Firmness.h"

#include <cmath>

namespace {

bool outsideUnit(const Estimate& e) {
    return e.high < 0.0 || e.low > 1.0;
}

bool undefined(const Estimate& e) {
    return std::isnan(e.value) || std::isnan(e.low) || std::isnan(e.high);
}

// The doubts every row begins with: no value, too few samples, too few seeds (said once:
// where the seeds are the samples' own, too few samples says it).
std::vector<Doubt> firstDoubts(bool noValue, const Support& support) {
    std::vector<Doubt> doubts;
    if (noValue)
        doubts.push_back(Doubt::noValue);
    if (support.samples < fewestFirmSamples)
        doubts.push_back(Doubt::fewSamples);
    if (support.seedDraws < fewestFirmSamples && support.seedDraws < support.samples)
        doubts.push_back(Doubt::fewSeeds);
    return doubts;
}

// The floor, judged only where both intervals are there to judge.
void floorDoubt(const Estimate& estimate, const Estimate& dummy, bool cleared,
                std::vector<Doubt>& doubts) {
    if (!undefined(estimate) && !undefined(dummy) && !cleared)
        doubts.push_back(Doubt::atNoiseFloor);
}

}  // namespace

const char* doubtName(Doubt doubt) {
    switch (doubt) {
        case Doubt::noValue:
            return "no_value";
        case Doubt::fewSamples:
            return "few_samples";
        case Doubt::fewSeeds:
            return "few_seeds";
        case Doubt::firstAboveTotal:
            return "S1_above_ST";
        case Doubt::firstOutsideUnit:
            return "S1_outside_0_1";
        case Doubt::totalOutsideUnit:
            return "ST_outside_0_1";
        case Doubt::atNoiseFloor:
            break;
    }
    return "at_noise_floor";
}

std::string doubtsText(const std::vector<Doubt>& doubts) {
    std::string text;
    for (Doubt doubt : doubts)
        text += (text.empty() ? "" : ";") + std::string(doubtName(doubt));
    return text;
}

bool clearlyAbove(const Estimate& index, const Estimate& dummy) {
    return index.low > dummy.high;
}

bool clearlyApart(const Estimate& coefficient, const Estimate& dummy) {
    return coefficient.low > dummy.high || coefficient.high < dummy.low;
}

std::vector<Doubt> sobolDoubts(const Estimate& first, const Estimate& total,
                               const Estimate& dummyTotal, const Support& support) {
    std::vector<Doubt> doubts = firstDoubts(undefined(first) || undefined(total), support);
    if (first.low > total.high)
        doubts.push_back(Doubt::firstAboveTotal);
    if (outsideUnit(first))
        doubts.push_back(Doubt::firstOutsideUnit);
    if (outsideUnit(total))
        doubts.push_back(Doubt::totalOutsideUnit);
    floorDoubt(total, dummyTotal, clearlyAbove(total, dummyTotal), doubts);
    return doubts;
}

std::vector<Doubt> indexDoubts(const Estimate& index, const Estimate& dummy,
                               const Support& support) {
    std::vector<Doubt> doubts = firstDoubts(undefined(index), support);
    floorDoubt(index, dummy, clearlyAbove(index, dummy), doubts);
    return doubts;
}

std::vector<Doubt> coefficientDoubts(const Estimate& coefficient, const Estimate& dummy,
                                     const Support& support) {
    std::vector<Doubt> doubts = firstDoubts(undefined(coefficient), support);
    floorDoubt(coefficient, dummy, clearlyApart(coefficient, dummy), doubts);
    return doubts;
}
