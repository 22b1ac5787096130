// The Gamma and Beta quantiles against R's qgamma and qbeta, from small parameters to the
// large ones where GSL's own inverses fail or never return, and to the skewed ones whose far
// tails make GSL's incomplete functions raise underflow errors (which would abort).
#include <gtest/gtest.h>

#include "epidemic/Quantiles.h"

namespace {

TEST(Quantiles, GammaAsRsQgamma) {
    const struct {
        double p, shape, quantile;
    } cases[] = {
        {0.025, 0.5, 0.00049103455858762809}, {0.5, 0.5, 0.22746821155978642},
        {0.975, 0.5, 2.5119430936574423},     {0.025, 1, 0.025317807984289876},
        {0.5, 1, 0.69314718055994529},        {0.975, 1, 3.6888794541139354},
        {0.025, 3, 0.61867212289560136},      {0.5, 3, 2.6740603137235608},
        {0.975, 3, 7.2246876677239582},       {0.025, 35, 24.378782402519754},
        {0.5, 35, 34.667236941845715},        {0.975, 35, 47.511592095203099},
        {0.025, 1e4, 9804.9524672601838},     {0.5, 1e4, 9999.6666686420467},
        {0.975, 1e4, 10196.941824999883},     {0.025, 1e7, 9993802.9968842678},
        {0.5, 1e7, 9999999.6666666679},       {0.975, 1e7, 10006198.8974216},
        {0.025, 1e10, 9999804004.5487003},    {0.5, 1e10, 9999999999.666666},
        {0.975, 1e10, 10000195997.345606},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p << " " << c.shape);
        EXPECT_NEAR(gammaQuantile(c.p, c.shape), c.quantile, 1e-10 * c.quantile);
    }
}

TEST(Quantiles, BetaAsRsQbeta) {
    const struct {
        double p, a, b, quantile;
    } cases[] = {
        {0.025, 0.5, 0.5, 0.0015413331334360124}, {0.5, 0.5, 0.5, 0.5},
        {0.975, 0.5, 0.5, 0.99845866686656404},   {0.025, 1, 4, 0.0063094632097098653},
        {0.5, 1, 4, 0.15910358474628539},         {0.975, 1, 4, 0.60236463561647458},
        {0.025, 31, 52, 0.273234877457461},       {0.5, 31, 52, 0.37247319095471632},
        {0.975, 31, 52, 0.47952950051972243},     {0.025, 1e5, 1e5, 0.49780870143169204},
        {0.975, 1e5, 1e5, 0.50219129856830791},   {0.025, 5e5, 5e5, 0.49902001870387463},
        {0.975, 5e5, 5e5, 0.50097998129612531},   {0.025, 2, 1e6, 2.4220912810678344e-07},
        {0.975, 2, 1e6, 5.5716250835598953e-06},  {0.025, 2e5, 1, 0.99998155577282632},
        {0.975, 2e5, 1, 0.99999987341096808},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p << " " << c.a << " " << c.b);
        EXPECT_NEAR(betaQuantile(c.p, c.a, c.b), c.quantile, 1e-10 * c.quantile);
    }
}

}  // namespace
