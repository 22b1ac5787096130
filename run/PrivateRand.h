#pragma once

#include <cstdint>
#include <cstdlib>

// The C library's rand() sequence for one seed, with a state of its own. With glibc,
// srand(s) and rand() drive random()'s default 128-byte state; initstate_r and random_r
// reproduce exactly that sequence without touching the process-wide state, so runs on
// several threads each draw their own numbers.
class PrivateRand {
public:
    explicit PrivateRand(std::uint32_t seed);

    // The state holds pointers into its own buffer: it must stay where it was made.
    PrivateRand(const PrivateRand&) = delete;
    PrivateRand& operator=(const PrivateRand&) = delete;

    // The next number, as rand() would return it after srand(seed): 0 to RAND_MAX.
    int next();

private:
    char state_[128] = {};
    random_data data_ = {};
};
