#pragma once

#include <atomic>
#include <cstdint>
#include <string>

struct Options;

// The field that a file name pattern of a multi-run call replaces with each run's seed.
constexpr const char* seedField = "{seed}";

bool hasSeedField(const std::string& pattern);

// The pattern with every {seed} replaced by the seed in decimal.
std::string expandSeed(const std::string& pattern, std::uint32_t seed);

// Whether a --csv name is standard output: "-", the system's names for it (/dev/stdout,
// /dev/fd/1, /proc/self/fd/1), or the very file, pipe or socket that standard output is open
// on. Written through its name it would be a second writer beside standard output: a file
// replaced under it, a closed pipe taken for a failure, the summary mixed into the rows.
bool namesStandardOutput(const std::string& path);

// Where the state that --resume names for a run of that seed is.
std::string resumePathFor(const Options& options, std::uint32_t seed);

// The output that names standard output ("-", /dev/stdout, the very file standard output is
// open on, also when deleted) or has it by default is written to it: its name is emptied.
// Standard output takes one output, written in place: two outputs that reach it, or one that
// is made whole beside its name (a state, a picture), are refused, as one line.
std::string takeStandardOutput(Options& options);

// Whether a file could be written at path, checked before anything is written so that a
// bad path stops the program before any output exists. Empty when it could, else a reason.
std::string whyNotWritable(const std::string& path);

// Why an experiment's folder (--out) could not be used: not a directory, or not one that
// can be made or written in; empty when it can, and for no folder.
std::string experimentFolderProblem(const std::string& dir);

// The first output of any run that could not be written, or two outputs that are one file
// (however spelled: ./, .., symbolic and hard links, {seed}), as one line; empty when all
// are fine. The experiment's folder is checked first. Only a run's own state may replace the
// state it resumes. Checked before the first run starts, so that nothing is written at all.
std::string firstOutputProblem(const Options& options);
