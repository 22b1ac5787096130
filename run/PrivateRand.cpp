#include "run/PrivateRand.h"

PrivateRand::PrivateRand(std::uint32_t seed) {
    // 128 bytes select glibc's TYPE_3 generator, the one srand/rand use.
    initstate_r(seed, state_, sizeof state_, &data_);
}

int PrivateRand::next() {
    std::int32_t value = 0;
    random_r(&data_, &value);
    return value;
}
