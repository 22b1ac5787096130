#pragma once

#include <string>
#include <vector>

#include "analysis/SeededStream.h"
#include "calibration/Prior.h"
#include "platform/Problem.h"

// How a particle of the last generation is moved to propose one of the next: always a
// multivariate normal step in the priors' coordinates, centred on the particle, of a
// covariance that adapts to the last generation:
//   beaumont     twice the particles' weighted covariance, the same for every particle
//                (Beaumont, Cornuet, Marin and Robert 2009);
//   localOptimal for particle j, sum_k w~_k (theta_k - theta_j)(theta_k - theta_j)^T over the
//                particles k whose distance is within the new tolerance, w~ their weights
//                over their sum: Filippi, Barnes, Cornebise and Stumpf's (2013) optimal local
//                covariance matrix (OLCM), which follows a curved or narrow posterior.
enum class KernelKind { beaumont, localOptimal };

// "beaumont", "local-optimal"; and back (false for another word).
const char* kernelKindName(KernelKind kind);
bool readKernelKind(const std::string& text, KernelKind& kind);

// The perturbation kernel of one generation: a mixture of normal components, one centred on
// each particle of the last generation and weighted by its weight.
class Kernel {
public:
    // Fits the kernel to the last generation's particles (coordinates), their weights, and,
    // for the local covariances, their distances measured as the new generation measures
    // them with its tolerance. The reason it cannot, in one line (a covariance that is not
    // positive definite: the particles have collapsed onto a line or a point), or none.
    Problem fit(KernelKind kind, const std::vector<std::vector<double>>& particles,
                const std::vector<double>& weights, const std::vector<double>& distances,
                double tolerance);

    // The particle whose weight holds u in [0, 1) of the cumulative weights.
    std::size_t pickParticle(double u) const;
    // A step from that particle: its coordinates plus L z, with L L^T the component's
    // covariance and z standard normal numbers from the stream.
    std::vector<double> perturb(std::size_t particle, SeededStream& stream) const;
    // The natural logarithm of the mixture's density at a point,
    // log sum_j w_j N(point; theta_j, Sigma_j), the weights normalised.
    double logDensity(const std::vector<double>& point) const;

    // The covariance of the component centred on that particle (row-major).
    std::vector<double> covariance(std::size_t particle) const;

private:
    struct Component {
        std::vector<double> cholesky;  // lower triangle, row-major
        double logNormaliser = 0.0;    // -d/2 log(2 pi) - log det L
    };
    const Component& componentOf(std::size_t particle) const {
        return components_.size() == 1 ? components_.front() : components_[particle];
    }

    std::size_t dimension_ = 0;
    std::vector<std::vector<double>> centres_;
    std::vector<double> weights_;     // normalised
    std::vector<double> cumulative_;  // of the normalised weights
    std::vector<Component> components_;  // one shared, or one per particle
};

// The importance weights of a new generation's particles (Beaumont et al. 2009, Toni et al.
// 2009): w_i proportional to prior(theta_i) / sum_j w_j K(theta_i | theta_j), the kernel's
// mixture density at the particle, normalised to sum 1.
std::vector<double> importanceWeights(const std::vector<Prior>& priors, const Kernel& kernel,
                                      const std::vector<std::vector<double>>& particles);
