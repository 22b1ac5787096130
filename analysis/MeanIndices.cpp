#include "analysis/MeanIndices.h"

#include <limits>

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Means over the ordered pairs of distinct replicates r != r', each pair weighted by how
// often a resample drew its two replicates.
class ReplicatePairs {
public:
    explicit ReplicatePairs(const std::vector<double>& weights) : w_(weights) {
        double all = 0.0;
        double squares = 0.0;
        for (double w : w_) {
            all += w;
            squares += w * w;
        }
        all_ = all;
        pairs_ = all * all - squares;
    }
    bool any() const { return pairs_ > 0.0; }

    // The mean of u_r v_r' over the pairs: the product of the two points' expected outputs.
    double product(const std::vector<double>& u, const std::vector<double>& v) const {
        double su = 0.0;
        double sv = 0.0;
        double same = 0.0;
        for (std::size_t r = 0; r < w_.size(); ++r) {
            su += w_[r] * u[r];
            sv += w_[r] * v[r];
            same += w_[r] * w_[r] * u[r] * v[r];
        }
        return (su * sv - same) / pairs_;
    }
    // Half the mean of (u_r - u_r')^2 over the pairs: the variance of the point's runs.
    double spread(const std::vector<double>& u) const {
        double squares = 0.0;
        for (std::size_t r = 0; r < w_.size(); ++r)
            squares += w_[r] * (all_ - w_[r]) * u[r] * u[r];
        return squares / pairs_ - product(u, u);
    }

private:
    const std::vector<double>& w_;
    double all_ = 0.0;
    double pairs_ = 0.0;
};

// Var(mu) and E[Var(Y|x)] over points drawn over the ranges (repeats allowed), every run
// taken less center.
struct VarianceParts {
    double mean = nan;
    double noise = nan;
    double noiseShare() const {
        return mean + noise > 0.0 ? noise / (mean + noise) : nan;
    }
};

VarianceParts partsOf(const std::vector<const std::vector<double>*>& points,
                      const ReplicatePairs& pairs, double center) {
    const std::size_t replicates = points.front()->size();
    const auto count = static_cast<double>(points.size());
    std::vector<double> centred(replicates);
    std::vector<double> m(replicates, 0.0);
    double products = 0.0;
    double spreads = 0.0;
    for (const std::vector<double>* point : points) {
        for (std::size_t r = 0; r < replicates; ++r) {
            centred[r] = (*point)[r] - center;
            m[r] += centred[r] / count;
        }
        products += pairs.product(centred, centred);
        spreads += pairs.spread(centred);
    }
    return {products / count - pairs.product(m, m), spreads / count};
}

double centerOf(const std::vector<std::vector<double>>& runs) {
    double sum = 0.0;
    double count = 0.0;
    for (const std::vector<double>& point : runs) {
        for (double run : point) {
            sum += run;
            count += 1.0;
        }
    }
    return count > 0.0 ? sum / count : 0.0;
}

// Per parameter and then the dummy its S1 and ST; the sum of the parameters' S1; the noise
// share.
std::vector<double> indicesOf(const ReplicatedSaltelli& runs, const Resample& resample,
                              double center) {
    const std::size_t k = runs.ab.size();
    std::vector<double> values(2 * (k + 1) + 2, nan);
    const ReplicatePairs pairs(resample.replicateWeights);
    if (!pairs.any())
        return values;
    std::vector<const std::vector<double>*> points;
    for (std::size_t j : resample.samples) {
        points.push_back(&runs.a[j]);
        points.push_back(&runs.b[j]);
    }
    const VarianceParts parts = partsOf(points, pairs, center);
    values[2 * (k + 1) + 1] = parts.noiseShare();
    if (!(parts.mean > 0.0))
        return values;
    const std::size_t replicates = resample.replicateWeights.size();
    const auto n = static_cast<double>(resample.samples.size());
    std::vector<double> b(replicates);
    std::vector<double> change(replicates);
    double firstSum = 0.0;
    for (std::size_t c = 0; c <= k; ++c) {
        const SaltelliColumn& column = c < k ? runs.ab[c] : runs.dummy;
        double first = 0.0;
        double total = 0.0;
        for (std::size_t j : resample.samples) {
            for (std::size_t r = 0; r < replicates; ++r) {
                b[r] = runs.b[j][r] - center;
                change[r] = column[j][r] - runs.a[j][r];
            }
            first += pairs.product(b, change);
            total += pairs.product(change, change);
        }
        values[2 * c] = first / n / parts.mean;
        values[2 * c + 1] = total / (2.0 * n) / parts.mean;
        if (c < k)
            firstSum += values[2 * c];
    }
    values[2 * (k + 1)] = firstSum;
    return values;
}

}  // namespace

Problem meanIndices(const ReplicatedSaltelli& runs, MeanIndices& indices,
                    const BootstrapSettings& settings) {
    const std::size_t replicates = runs.a.empty() ? 0 : runs.a.front().size();
    if (replicates < 2)
        return "the expected outcome's indices need two or more runs a point";
    const std::size_t k = runs.ab.size();
    const double center = (centerOf(runs.a) + centerOf(runs.b)) / 2.0;
    const std::vector<Estimate> estimates = bootstrapReplicated(
        runs.a.size(), replicates, runs.commonSeeds, 2 * (k + 1) + 2,
        [&](const Resample& resample) { return indicesOf(runs, resample, center); }, settings);
    indices.parameters.clear();
    for (std::size_t i = 0; i < k; ++i)
        indices.parameters.push_back({estimates[2 * i], estimates[2 * i + 1]});
    indices.dummy = {estimates[2 * k], estimates[2 * k + 1]};
    indices.firstSum = estimates[2 * (k + 1)];
    indices.noiseShare = estimates[2 * (k + 1) + 1];
    indices.seedDraws = static_cast<long long>(runs.commonSeeds ? replicates : runs.a.size());
    return "";
}

Estimate noiseShare(const std::vector<std::vector<double>>& runs, bool commonSeeds,
                    const BootstrapSettings& settings) {
    const std::size_t replicates = runs.empty() ? 0 : runs.front().size();
    if (replicates < 2)
        return {nan, nan, nan};
    const double center = centerOf(runs);
    return bootstrapReplicated(
        runs.size(), replicates, commonSeeds, 1,
        [&](const Resample& resample) {
            const ReplicatePairs pairs(resample.replicateWeights);
            if (!pairs.any())
                return std::vector<double>{nan};
            std::vector<const std::vector<double>*> points;
            for (std::size_t p : resample.samples)
                points.push_back(&runs[p]);
            return std::vector<double>{partsOf(points, pairs, center).noiseShare()};
        },
        settings)
        .front();
}
