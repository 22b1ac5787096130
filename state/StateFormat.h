#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "agents/ModelParams.h"
#include "platform/Problem.h"

class World;

// A whole headless run at the end of a step, as the bytes of a state file. Everything that
// decides the rest of the run is here, and nothing of the machine or the moment, so equal runs
// give equal bytes. The layout (all numbers little-endian, floats as their IEEE bits, so NaNs
// keep their payloads):
//
//   header, 24 bytes   magic "DREADMOR", u32 version (2), u32 reserved (0), u64 body size
//   body               the run (72 bytes), its model parameters (108 bytes), then one
//                      76-byte record per agent in list order
//   trailer, 8 bytes   u64 XXH64 of the body, seed 0
//
//   run     u32 seed, i32 width, i32 height, i32 starting zombies, i32 starting humans,
//           u8 winner (0 undecided, 1 humans, 2 zombies, 3 nobody), 3 zero bytes,
//           f64 dt, f64 time decided, u64 agent limit, u64 steps run,
//           u64 numbers drawn from the seed's generator, u64 agent count
//   params  27 f32, the model parameters in the order of modelParamTable()
//   agent   u8 class (0 Human, 1 Zombie), u8 alive, u8 fleeing, u8 zero, i32 kind,
//           i32 gender (a zombie's is 0), u32 target (its place in the list, or 0xffffffff),
//           f32 position x y z, heading x y z, colour r g b, timer, health, speed, strength,
//           then a human's courage and hornyness, or a zombie's hunger and 0
// Version 1 files, which have no parameters, hold runs of the default ones.
struct SavedRun {
    std::uint32_t seed = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t zombies = 0;
    std::int32_t humans = 0;
    std::uint8_t winner = 0;
    double dt = 0.0;
    double decidedAt = 0.0;
    std::uint64_t maxAgents = 0;
    std::uint64_t steps = 0;
    std::uint64_t randomDraws = 0;
    ModelParams params;
};

constexpr std::uint32_t stateVersion = 2;
constexpr std::size_t stateHeaderBytes = 24;
constexpr std::size_t stateRunBytes = 72;
constexpr std::size_t stateParamsBytes = 108;
constexpr std::size_t stateAgentBytes = 76;
constexpr std::size_t stateTrailerBytes = 8;

// The state file of a run whose world is `world`. Every target must be an agent of the world
// (or null).
std::vector<unsigned char> encodeState(const SavedRun& run, const World& world);

// Why a file of fileSize bytes that starts with these cannot be a state, judged by its header
// alone (available is at least stateHeaderBytes, or the whole file); none when its magic,
// version and body size are a state's of that size. decodeState says the same of the whole.
Problem stateHeaderProblem(const unsigned char* data, std::size_t available,
                           std::uint64_t fileSize);

// Reads a state file's bytes into `run` and the empty `world`. Returns why the bytes are not a
// valid state, as one line, or none; on failure the world stays empty.
Problem decodeState(const unsigned char* data, std::size_t size, SavedRun& run, World& world);
