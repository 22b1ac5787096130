#include "analysis/SaltelliSums.h"

SaltelliSums::SaltelliSums(const SaltelliColumn& a, const SaltelliColumn& b,
                           const std::vector<std::size_t>& picked, double center)
    : a_(a), b_(b), picked_(picked), center_(center) {
    double sum = 0.0;
    for (std::size_t j : picked_) {
        for (std::size_t r = 0; r < a_[j].size(); ++r) {
            sum += (a_[j][r] - center_) + (b_[j][r] - center_);
            runs_ += 1.0;
        }
    }
    const double mean = sum / (2.0 * runs_);
    double squares = 0.0;
    for (std::size_t j : picked_) {
        for (std::size_t r = 0; r < a_[j].size(); ++r) {
            const double x = a_[j][r] - center_ - mean;
            const double y = b_[j][r] - center_ - mean;
            squares += x * x + y * y;
        }
    }
    variance_ = squares / (2.0 * runs_);
}

double SaltelliSums::first(const SaltelliColumn& c) const {
    double sum = 0.0;
    for (std::size_t j : picked_) {
        for (std::size_t r = 0; r < a_[j].size(); ++r)
            sum += (b_[j][r] - center_) * (c[j][r] - a_[j][r]);
    }
    return sum / runs_ / variance_;
}

double SaltelliSums::total(const SaltelliColumn& c, const SaltelliColumn& d) const {
    double sum = 0.0;
    for (std::size_t j : picked_) {
        for (std::size_t r = 0; r < a_[j].size(); ++r) {
            const double change = c[j][r] - d[j][r];
            sum += change * change;
        }
    }
    return sum / (2.0 * runs_) / variance_;
}

double saltelliCenter(const SaltelliColumn& a, const SaltelliColumn& b) {
    double sum = 0.0;
    double count = 0.0;
    for (std::size_t j = 0; j < a.size(); ++j) {
        for (std::size_t r = 0; r < a[j].size(); ++r) {
            sum += a[j][r] + b[j][r];
            count += 2.0;
        }
    }
    return count > 0.0 ? sum / count : 0.0;
}
