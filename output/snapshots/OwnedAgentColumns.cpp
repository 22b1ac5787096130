#include "output/snapshots/OwnedAgentColumns.h"

#include "agents/World.h"

OwnedAgentColumns::OwnedAgentColumns(const World& world)
    : size_(world.size()),
      classes_(new std::uint8_t[size_]),
      kinds_(new std::int32_t[size_]),
      genders_(new std::int32_t[size_]),
      alive_(new bool[size_]),
      fleeing_(new bool[size_]),
      targets_(new std::int64_t[size_]) {
    for (std::unique_ptr<float[]>& column : floats_)
        column.reset(new float[size_]);
    float* const f[floatColumns] = {
        floats_[0].get(),  floats_[1].get(),  floats_[2].get(),  floats_[3].get(),
        floats_[4].get(),  floats_[5].get(),  floats_[6].get(),  floats_[7].get(),
        floats_[8].get(),  floats_[9].get(),  floats_[10].get(), floats_[11].get(),
        floats_[12].get(), floats_[13].get(), floats_[14].get(), floats_[15].get()};
    columns_ = AgentColumns{
        classes_.get(), kinds_.get(), alive_.get(), fleeing_.get(), genders_.get(), f[0],
        f[1],           f[2],         f[3],         f[4],           f[5],           f[6],
        f[7],           f[8],         f[9],         f[10],          f[11],          f[12],
        f[13],          f[14],        f[15],        targets_.get()};
    fillAgentColumns(world, columns_);
}
