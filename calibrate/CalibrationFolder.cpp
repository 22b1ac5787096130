/*
 * Keeps a calibration's folder on disk: a record of what is fitted, the ABC-SMC state after the
 * last finished generation, a log of the answers of the generation under way, and CSV tables
 * rebuilt from the state. begin comes first: it checks or writes calibration.txt, cuts the log
 * back to whole lines and opens it for appending. readBack then hands back the state and the
 * logged answers to replay, and logAnswer appends to the log from the simulation threads under a
 * mutex. writeGeneration rebuilds each table from the rows of earlier generations on disk plus the
 * new one, then writes the state, then empties the log.
 */
#include "calibrate/CalibrationFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "calibration/PosteriorSummary.h"
#include "calibration/StateText.h"
#include "platform/Files.h"
#include "platform/LineFile.h"

namespace {

// Only these three files carry a calibration across a stop; the tables' names are written where
// they are used.
const char* const recordName = "calibration.txt";
const char* const stateName = "state.txt";
const char* const logName = "answers.log";

// Writes lines as a file of their own under the name, whole or not at all.
Problem writeLines(const std::string& path, const std::vector<std::string>& lines) {
    // The first line goes through writeFirstLine and the rest through writeLine; the first failure
    // ends the loop and its text is returned, otherwise the text of finish.
    LineFile file(path, nullptr, AtLink::replace);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (const Problem problem =
                i == 0 ? file.writeFirstLine(lines[i]) : file.writeLine(lines[i]))
            return problem.text();
    }
    return file.finish().text();
}

// The whole lines of a file of the folder (none when it is missing), without newlines: what
// a kill left after the last newline does not count.
Problem readLines(const std::string& path, std::vector<std::string>& lines) {
    lines.clear();
    struct stat info {};
    // Only a missing name counts as empty. Any other lstat failure, and any file that exists, goes
    // on to readOwnFile, which reports what is wrong.
    if (::lstat(path.c_str(), &info) != 0 && errno == ENOENT)
        return "";
    std::string text;
    const Problem problem = readOwnFile(path, text);
    if (problem)
        return path + " " + problem.text();
    // Each line ends at a newline, so for the text "a\nb\nc" the lines are "a" and "b", and "c" is
    // dropped.
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         start = end + 1, end = text.find('\n', start))
        lines.push_back(text.substr(start, end - start));
    return "";
}

// The rows of a table of generations kept by the generations before g, and the header.
std::string rowsBefore(const std::string& path, int g, std::vector<std::string>& kept) {
    std::vector<std::string> lines;
    const Problem problem = readLines(path, lines);
    kept.clear();
    // Starts at 1 to skip the header, which the caller puts back.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        char* end = nullptr;
        const long generation = std::strtol(lines[i].c_str(), &end, 10);
        // A row counts only when strtol read at least one digit and stopped at a comma, and its
        // generation is in [0, g). For g = 2 the rows of generations 0 and 1 are kept, and rows of
        // generation 2 left by a generation whose state was never written are dropped. The newline
        // readLines took off is put back.
        if (end != lines[i].c_str() && *end == ',' && generation >= 0 && generation < g)
            kept.push_back(lines[i] + "\n");
    }
    return problem.text();
}

// As exactText, but a whole number in plain digits (60, not 6e+01).
std::string tableNumber(double value) {
    // Integral values below 1e15 in size print through llround, so 60.0 gives "60". NaN and
    // infinities fail the size test and go to exactText.
    if (std::fabs(value) < 1e15 && value == std::floor(value))
        return std::to_string(std::llround(value));
    return exactText(value);
}

// Joins the fields with commas and ends the line with a newline, so {"a", "b"} gives "a,b\n".
std::string joined(const std::vector<std::string>& fields) {
    std::string line;
    for (const std::string& field : fields)
        line += (line.empty() ? "" : ",") + field;
    return line + "\n";
}

// Each name carries its own leading comma, so it splices after the fixed columns.
std::string parameterHeader(const CalibrationProblem& problem) {
    std::string names;
    for (const Prior& prior : problem.priors)
        names += "," + prior.name;
    return names;
}

std::string valuesText(const Particle& particle) {
    std::string text;
    for (const double value : particle.values)
        text += "," + tableNumber(value);
    return text;
}

// The fields follow the header order of writeGenerations; finished becomes "yes" or "no".
std::string generationRow(const GenerationRecord& record, bool finished) {
    return joined({std::to_string(record.generation), tableNumber(record.tolerance),
                   std::to_string(record.simulations), std::to_string(record.accepted),
                   tableNumber(record.acceptanceRate()), tableNumber(record.effectiveSampleSize),
                   std::to_string(record.outsidePrior), finished ? "yes" : "no"});
}

// A row for each generation in the history, marked finished, then one marked unfinished for an
// abandoned generation, if there is one.
Problem writeGenerations(const std::string& path, const AbcSmc& calibration) {
    std::vector<std::string> lines = {
        "generation,tolerance,simulations,accepted,acceptance_rate,effective_sample_size,"
        "outside_prior,finished\n"};
    for (const GenerationRecord& record : calibration.state().history)
        lines.push_back(generationRow(record, true));
    if (calibration.abandoned())
        lines.push_back(generationRow(*calibration.abandoned(), false));
    return writeLines(path, lines);
}

}  // namespace

CalibrationFolder::CalibrationFolder(std::string dir) : dir_(std::move(dir)) {}

// The log is open only after begin succeeded.
CalibrationFolder::~CalibrationFolder() {
    if (log_ >= 0)
        ::close(log_);
}

bool CalibrationFolder::holdsCalibration() const {
    struct stat info {};
    // lstat, so a link at the name counts as a calibration even when it points nowhere.
    return ::lstat(path(recordName).c_str(), &info) == 0;
}

Problem CalibrationFolder::begin(const std::string& record, bool resume) {
    if (holdsCalibration()) {
        if (!resume)
            return "--out " + dir_ +
                   " holds a calibration: add --resume to go on with it, or give another folder";
        std::string text;
        const Problem problem = readOwnFile(path(recordName), text);
        if (problem)
            return path(recordName) + " " + problem.text();
        // Byte for byte: any difference in the record refuses the resume.
        if (text != record)
            return "--resume: " + path(recordName) +
                   " is another calibration's (its runs, --vary or --fit differ from these)";
    } else {
        // A stop before the first generation finished leaves no state: the log is all there is.
        if (!resume) {
            ::unlink(path(logName).c_str());
            ::unlink(path(stateName).c_str());
        }
        // With --resume and no record yet, any log and state already there are kept and used.
        const Problem problem = writeLines(path(recordName), {record});
        if (problem)
            return problem;
    }
    // The log keeps only whole lines: a line a kill cut short is dropped before appending.
    std::vector<std::string> lines;
    Problem problem = readLines(path(logName), lines);
    if (problem)
        return problem;
    for (std::string& line : lines)
        line += "\n";
    // The log is rewritten only when it has whole lines to keep.
    if (!lines.empty())
        problem = writeLines(path(logName), lines);
    if (problem)
        return problem;
    // O_APPEND puts each answer at the end, even after writeGeneration truncates the file.
    // O_NOFOLLOW makes a link at the name fail the open.
    log_ =
        ::open(path(logName).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (log_ < 0)
        return path(logName) + ": " + std::strerror(errno);
    return "";
}

Problem CalibrationFolder::readBack(const CalibrationProblem& problem, CalibrationState& state,
                                    std::vector<Evaluation>& answers) const {
    std::vector<std::string> lines;
    struct stat info {};
    // Without state.txt, state is left as the caller passed it.
    if (::lstat(path(stateName).c_str(), &info) == 0) {
        std::string text;
        Problem refusal = readOwnFile(path(stateName), text);
        if (!refusal)
            refusal = readStateText(text, problem, state);
        if (refusal)
            return "--resume: " + path(stateName) + ": " + refusal.text();
    }
    const Problem refusal = readLines(path(logName), lines);
    if (refusal)
        return refusal;
    answers.clear();
    // Every line must parse against the observed curve's size, and the first that does not refuses
    // the resume with its line number, counted from 1.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Evaluation evaluation;
        const Problem problemOfLine =
            readEvaluationLine(lines[i], problem.observed.size(), evaluation);
        if (problemOfLine)
            return "--resume: " + path(logName) + ", line " + std::to_string(i + 1) + ": " +
                   problemOfLine.text();
        answers.push_back(std::move(evaluation));
    }
    return "";
}

bool CalibrationFolder::logAnswer(const Evaluation& evaluation) {
    // The line is built before the lock, so threads hold the mutex only for the write.
    const std::string line = evaluationLine(evaluation) + "\n";
    const std::lock_guard<std::mutex> lock(logMutex_);
    return log_ >= 0 && !writeAll(log_, line.data(), line.size());
}

Problem CalibrationFolder::writeGeneration(const AbcSmc& calibration, double wallSeconds) {
    const CalibrationProblem& problem = calibration.problem();
    const CalibrationState& state = calibration.state();
    // state.generation counts past the generation just finished: after generation 0 it is 1, so g
    // is 0 and no earlier rows are kept.
    const int g = state.generation - 1;
    const std::string header = parameterHeader(problem);

    std::vector<std::string> rows;
    // A read failure does not stop the building, but each later step runs only while failure is
    // empty, so nothing is written.
    Problem failure = rowsBefore(path("particles.csv"), g, rows);
    rows.insert(rows.begin(), "generation,particle,weight" + header + ",distance,seed\n");
    std::vector<std::string> posterior = {"particle,weight" + header + ",distance,seed\n"};
    // The particle table and the posterior share one tail per particle; only the particle table
    // leads with the generation.
    for (std::size_t i = 0; i < state.particles.size(); ++i) {
        const Particle& p = state.particles[i];
        const std::string tail = "," + tableNumber(p.weight) + valuesText(p) + "," +
                                 tableNumber(p.distance) + "," + std::to_string(p.seed) + "\n";
        rows.push_back(std::to_string(g) + "," + std::to_string(i) + tail);
        posterior.push_back(std::to_string(i) + tail);
    }
    std::vector<std::string> summary = {
        "parameter,prior_low,prior_high,mean,sd,median,low50,high50,low90,high90\n"};
    const std::vector<ParameterSummary> summaries =
        summarisePosterior(problem.priors, state.particles);
    for (std::size_t a = 0; a < summaries.size(); ++a) {
        const ParameterSummary& s = summaries[a];
        summary.push_back(joined(
            {s.name, tableNumber(problem.priors[a].low), tableNumber(problem.priors[a].high),
             tableNumber(s.mean), tableNumber(s.sd), tableNumber(s.median), tableNumber(s.low50),
             tableNumber(s.high50), tableNumber(s.low90), tableNumber(s.high90)}));
    }
    std::vector<std::string> timings;
    if (!failure)
        failure = rowsBefore(path("timings.csv"), g, timings);
    char wall[32];
    // Three decimals of wall time: the one table that differs between machines and between a
    // resumed run and a whole one.
    std::snprintf(wall, sizeof wall, "%.3f", wallSeconds);
    timings.insert(timings.begin(), "generation,wall_s\n");
    timings.push_back(std::to_string(g) + "," + wall + "\n");

    // The state last: once it is written the generation is done, and a resumed calibration
    // writes these tables again if it was not.
    const std::vector<std::pair<std::string, const std::vector<std::string>*>> tables = {
        {"particles.csv", &rows},
        {"posterior.csv", &posterior},
        {"posterior_summary.csv", &summary},
        {"timings.csv", &timings}};
    // Written in this order, stopping at the first failure.
    for (const auto& [name, lines] : tables) {
        if (!failure)
            failure = writeLines(path(name), *lines);
    }
    if (!failure)
        failure = writeGenerations(path("generations.csv"), calibration);
    if (!failure)
        failure = writeLines(path(stateName), {stateText(problem, state)});
    // Truncating only after the state is written means a kill at any point before keeps the
    // answers that readBack will replay.
    if (!failure && ::ftruncate(log_, 0) != 0)
        failure = path(logName) + ": " + std::strerror(errno);
    return failure;
}

Problem CalibrationFolder::writeEnd(const AbcSmc& calibration) {
    // Rewrites only generations.csv, adding the abandoned generation's row if there is one.
    return writeGenerations(path("generations.csv"), calibration);
}

Problem CalibrationFolder::readGenerations(const CalibrationProblem& problem,
                                           std::vector<std::vector<Particle>>& generations) const {
    generations.clear();
    std::vector<std::string> lines;
    const std::string file = path("particles.csv");
    if (const Problem refusal = readLines(file, lines))
        return refusal;
    // A row holds k values plus five other fields, hence k + 5.
    const std::size_t k = problem.priors.size();
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // generation, particle, weight, the values, distance, seed: each as exactText wrote it.
        std::vector<double> fields;
        bool numbers = true;
        for (std::size_t start = 0;;) {
            const std::size_t comma = lines[i].find(',', start);
            double value = 0.0;
            // When comma is npos, substr takes the rest of the line.
            numbers = numbers && readExactText(lines[i].substr(start, comma - start), value);
            fields.push_back(value);
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        const double generation = fields.front();
        // A row's generation must equal the number of generations read so far, which starts a new
        // one, or be one less, which continues the last. Rows of 0, 0, 1 pass; a row of 2 after
        // only generation 0 is refused.
        if (!numbers || fields.size() != k + 5 ||
            !(generation == static_cast<double>(generations.size()) ||
              generation + 1.0 == static_cast<double>(generations.size())))
            return file + ", line " + std::to_string(i + 1) +
                   ": not a row of this calibration's particles";
        if (generation == static_cast<double>(generations.size()))
            generations.emplace_back();
        Particle particle;
        particle.weight = fields[2];
        // The particle index in field 1 is not read back; the order of the rows gives it.
        particle.values.assign(fields.begin() + 3, fields.begin() + 3 + static_cast<long>(k));
        particle.distance = fields[3 + k];
        particle.seed = static_cast<std::uint32_t>(fields[4 + k]);
        generations.back().push_back(std::move(particle));
    }
    return "";
}

Problem CalibrationFolder::writePredictive(const ObservedCurve& observed,
                                           const PredictiveBand& band) {
    std::vector<std::string> lines = {"time_s,column,observed,median,low90,high90\n"};
    const std::size_t times = observed.times.size();
    for (std::size_t c = 0; c < observed.columns.size(); ++c) {
        for (std::size_t i = 0; i < times; ++i) {
            // The statistics lie column after column: with 3 times, column 1's second time is at
            // index 4.
            const std::size_t s = c * times + i;
            lines.push_back(joined({tableNumber(observed.times[i]), observed.columns[c],
                                    tableNumber(observed.statistics[s]), tableNumber(band.median[s]),
                                    tableNumber(band.low[s]), tableNumber(band.high[s])}));
        }
    }
    return writeLines(path("predictive.csv"), lines);
}
