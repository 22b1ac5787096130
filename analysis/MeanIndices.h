#pragma once

#include <string>
#include <vector>

#include "analysis/Bootstrap.h"
#include "analysis/SaltelliRuns.h"
#include "analysis/SobolIndices.h"
#include "platform/Problem.h"

// Sobol indices of the expected outcome mu(x) = E[Y | parameters x], shares of Var(mu(X)),
// from a design with R >= 2 runs a point, the noise of the runs removed (Marrel et al. 2012
// define these indices; Iooss and Ribatet 2009 the noise share).
//
// Saltelli's and Jansen's estimators are sums of products of two outputs; with point means
// in their place each product of two means carries the covariance of their noise, over R,
// and a total index takes up the noise of every point. Here each product of two points'
// means is replaced by the mean of the products of runs with different replicate numbers,
//   P(u, v) = 1 / (R(R - 1)) * sum over r != r' of u_r v_r',
// Hoeffding's (1948) U-statistic, whose expectation is mu(x_u) mu(x_v) exactly whenever
// runs with different replicate numbers are independent given the parameters. That holds
// with common random numbers (run r of every point with seed S + r, so that the noise of
// A's and ABi's run r correlate) and with seeds of their own alike: the estimator needs no
// model of how the noise correlates within a replicate number. With independent seeds and
// the product of a point with itself it is the classical ANOVA correction, mean squared less
// s^2 / R (Searle, Casella and McCulloch 1992).
//
//   Var(mu)  = mean over A and B points of P(y, y)  -  P(m, m),  m_r the mean of their run r
//   S1_i     = mean over base samples of P(y_B, y_ABi - y_A) / Var(mu)
//   ST_i     = half the mean of P(y_A - y_ABi, y_A - y_ABi) / Var(mu)
//   E[Var(Y|x)] = mean over A and B points of their runs' variance (over R - 1)
//   noise share = E[Var(Y|x)] / (Var(mu) + E[Var(Y|x)])
//
// The intervals resample base samples whole and, with common random numbers (replicate r
// the same seed everywhere, so the seeds are a second random factor crossed with the
// points), the replicates too (Owen's pigeonhole bootstrap); P then takes the pairs of
// distinct replicates drawn, weighted by how often each was drawn.
struct MeanIndices {
    std::vector<SobolIndex> parameters;  // in the design's order
    // The dummy's column runs A's parameters with fresh seeds: its mu is A's, so both its
    // indices are 0 but for the design's noise, the floor an index must clear.
    SobolIndex dummy;
    Estimate firstSum;    // the parameters' S1 together: at most 1
    Estimate noiseShare;  // E[Var(Y | parameters)] / Var(Y)
    // The independent seed draws the noise was averaged over (Support::seedDraws): R with
    // common seeds, else the base samples.
    long long seedDraws = 0;
};

// The reason when there are fewer than two runs a point; none when fine. Indices are NaN
// where the expected outcome does not vary (Var(mu) not above 0).
Problem meanIndices(const ReplicatedSaltelli& runs, MeanIndices& indices,
                    const BootstrapSettings& settings = {});

// The noise share of any design whose points are drawn over the parameters' ranges (a Latin
// hypercube's points, or a Sobol design's A and B points): runs [point][replicate], the
// points resampled whole (and the replicates too under common seeds). NaN with fewer than
// two runs a point.
Estimate noiseShare(const std::vector<std::vector<double>>& runs, bool commonSeeds,
                    const BootstrapSettings& settings = {});
