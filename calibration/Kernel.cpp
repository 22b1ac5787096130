#include "calibration/Kernel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "calibration/WeightedSample.h"

namespace {

const double logTwoPi = std::log(2.0 * 3.14159265358979323846);

// The lower-triangular L with L L^T = covariance (d by d, row-major); false when the matrix is
// not positive definite.
bool cholesky(const std::vector<double>& covariance, std::size_t d, std::vector<double>& lower) {
    lower.assign(d * d, 0.0);
    for (std::size_t a = 0; a < d; ++a) {
        for (std::size_t b = 0; b <= a; ++b) {
            double sum = covariance[a * d + b];
            for (std::size_t k = 0; k < b; ++k)
                sum -= lower[a * d + k] * lower[b * d + k];
            if (a == b) {
                if (!(sum > 0.0) || !std::isfinite(sum))
                    return false;
                lower[a * d + a] = std::sqrt(sum);
            } else {
                lower[a * d + b] = sum / lower[b * d + b];
            }
        }
    }
    return true;
}

double logSumExp(const std::vector<double>& terms) {
    const double top = *std::max_element(terms.begin(), terms.end());
    if (!std::isfinite(top))
        return top;
    double sum = 0.0;
    for (double t : terms)
        sum += std::exp(t - top);
    return top + std::log(sum);
}

}  // namespace

const char* kernelKindName(KernelKind kind) {
    return kind == KernelKind::beaumont ? "beaumont" : "local-optimal";
}

bool readKernelKind(const std::string& text, KernelKind& kind) {
    for (KernelKind k : {KernelKind::beaumont, KernelKind::localOptimal}) {
        if (text == kernelKindName(k)) {
            kind = k;
            return true;
        }
    }
    return false;
}

Problem Kernel::fit(KernelKind kind, const std::vector<std::vector<double>>& particles,
                    const std::vector<double>& weights, const std::vector<double>& distances,
                    double tolerance) {
    dimension_ = particles.front().size();
    centres_ = particles;
    double sum = 0.0;
    for (double w : weights)
        sum += w;
    weights_.clear();
    cumulative_.clear();
    double running = 0.0;
    for (double w : weights) {
        weights_.push_back(w / sum);
        running += w / sum;
        cumulative_.push_back(running);
    }
    const std::size_t d = dimension_;
    std::vector<std::vector<double>> covariances;
    if (kind == KernelKind::beaumont) {
        std::vector<double> covariance = weightedCovariance(particles, weights_);
        for (double& c : covariance)
            c *= 2.0;
        covariances.push_back(covariance);
    } else {
        // The particles within the tolerance, with their weights over their sum.
        std::vector<std::size_t> near;
        double nearWeight = 0.0;
        for (std::size_t k = 0; k < particles.size(); ++k) {
            if (distances[k] <= tolerance && weights_[k] > 0.0) {
                near.push_back(k);
                nearWeight += weights_[k];
            }
        }
        if (near.empty())
            return "no particle of the last generation is within the new tolerance";
        for (const std::vector<double>& centre : particles) {
            std::vector<double> covariance(d * d, 0.0);
            for (std::size_t k : near) {
                const double w = weights_[k] / nearWeight;
                for (std::size_t a = 0; a < d; ++a) {
                    for (std::size_t b = 0; b < d; ++b)
                        covariance[a * d + b] += w * (particles[k][a] - centre[a]) *
                                                 (particles[k][b] - centre[b]);
                }
            }
            covariances.push_back(covariance);
        }
    }
    components_.clear();
    for (const std::vector<double>& covariance : covariances) {
        Component component;
        if (!cholesky(covariance, d, component.cholesky))
            return "the kernel's covariance is not positive definite: the particles have "
                   "collapsed (effective sample size " +
                   std::to_string(effectiveSampleSize(weights_)) + ")";
        component.logNormaliser = -0.5 * static_cast<double>(d) * logTwoPi;
        for (std::size_t a = 0; a < d; ++a)
            component.logNormaliser -= std::log(component.cholesky[a * d + a]);
        components_.push_back(std::move(component));
    }
    return "";
}

std::size_t Kernel::pickParticle(double u) const {
    const double target = u * cumulative_.back();
    const auto at = std::upper_bound(cumulative_.begin(), cumulative_.end(), target);
    return std::min(static_cast<std::size_t>(at - cumulative_.begin()), cumulative_.size() - 1);
}

std::vector<double> Kernel::perturb(std::size_t particle, SeededStream& stream) const {
    const std::size_t d = dimension_;
    std::vector<double> z(d);
    for (double& value : z)
        value = standardNormal(stream);
    const std::vector<double>& lower = componentOf(particle).cholesky;
    std::vector<double> point = centres_[particle];
    for (std::size_t a = 0; a < d; ++a) {
        for (std::size_t b = 0; b <= a; ++b)
            point[a] += lower[a * d + b] * z[b];
    }
    return point;
}

double Kernel::logDensity(const std::vector<double>& point) const {
    const std::size_t d = dimension_;
    std::vector<double> terms;
    std::vector<double> z(d);
    for (std::size_t j = 0; j < centres_.size(); ++j) {
        if (weights_[j] <= 0.0)
            continue;
        const Component& component = componentOf(j);
        // z = L^-1 (point - centre), by forward substitution.
        double squares = 0.0;
        for (std::size_t a = 0; a < d; ++a) {
            double sum = point[a] - centres_[j][a];
            for (std::size_t b = 0; b < a; ++b)
                sum -= component.cholesky[a * d + b] * z[b];
            z[a] = sum / component.cholesky[a * d + a];
            squares += z[a] * z[a];
        }
        terms.push_back(std::log(weights_[j]) + component.logNormaliser - 0.5 * squares);
    }
    return logSumExp(terms);
}

std::vector<double> Kernel::covariance(std::size_t particle) const {
    const std::size_t d = dimension_;
    const std::vector<double>& lower = componentOf(particle).cholesky;
    std::vector<double> product(d * d, 0.0);
    for (std::size_t a = 0; a < d; ++a) {
        for (std::size_t b = 0; b < d; ++b) {
            for (std::size_t k = 0; k <= std::min(a, b); ++k)
                product[a * d + b] += lower[a * d + k] * lower[b * d + k];
        }
    }
    return product;
}

std::vector<double> importanceWeights(const std::vector<Prior>& priors, const Kernel& kernel,
                                      const std::vector<std::vector<double>>& particles) {
    std::vector<double> logWeights;
    for (const std::vector<double>& point : particles) {
        double logPrior = 0.0;
        for (std::size_t a = 0; a < priors.size(); ++a)
            logPrior += logPriorDensity(priors[a], point[a]);
        logWeights.push_back(logPrior - kernel.logDensity(point));
    }
    const double top = *std::max_element(logWeights.begin(), logWeights.end());
    std::vector<double> weights;
    double sum = 0.0;
    for (double lw : logWeights) {
        weights.push_back(std::exp(lw - top));
        sum += weights.back();
    }
    for (double& w : weights)
        w /= sum;
    return weights;
}
