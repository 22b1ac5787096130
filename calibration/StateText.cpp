#include "calibration/StateText.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace {

const char* const header = "dreadmoor-calibration-state 1";

std::vector<std::string> splitOn(const std::string& line, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = line.find(separator, start);
        parts.push_back(line.substr(start, end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

bool readWhole(const std::string& text, long long min, long long max, long long& value) {
    if (text.empty() || text.size() > 19 || (text.size() > 1 && text[0] == '0'))
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    value = std::stoll(text);
    return value >= min && value <= max;
}

std::string joined(const std::vector<double>& values, char separator) {
    std::string text;
    for (double v : values)
        text += separator + exactText(v);
    return text;
}

std::vector<std::string> problemLines(const CalibrationProblem& problem) {
    const CalibrationSettings& s = problem.settings;
    std::vector<std::string> lines = {
        header,
        "seed " + std::to_string(s.seed),
        "particles " + std::to_string(s.particles),
        "quantile " + exactText(s.quantile),
        std::string("kernel ") + kernelKindName(s.kernel),
        std::string("scale ") + scaleKindName(s.scale)};
    for (const Prior& prior : problem.priors)
        lines.push_back("parameter " + prior.name + " " + priorKindName(prior.kind) + " " +
                        exactText(prior.low) + " " + exactText(prior.high));
    lines.push_back("observed" + joined(problem.observed, ' '));
    return lines;
}

// Reads the words from `from` on as numbers, which must be exactly count of them.
bool readNumbers(const std::vector<std::string>& words, std::size_t from, std::size_t count,
                 std::vector<double>& numbers) {
    if (words.size() != from + count)
        return false;
    numbers.clear();
    for (std::size_t i = from; i < words.size(); ++i) {
        double value = 0.0;
        if (!readExactText(words[i], value))
            return false;
        numbers.push_back(value);
    }
    return true;
}

// Reads the lines of the state one by one, each checked as it comes.
class StateReader {
public:
    StateReader(const std::string& text, const CalibrationProblem& problem)
        : lines_(splitOn(text, '\n')), problem_(problem) {
        if (!lines_.empty() && lines_.back().empty())
            lines_.pop_back();
    }

    std::string read(CalibrationState& state) {
        const std::vector<std::string> expected = problemLines(problem_);
        if (lines_.empty() || lines_.front() != header)
            return "it is not a calibration state of this version";
        for (std::size_t i = 1; i < expected.size(); ++i) {
            if (i >= lines_.size())
                return "it ends early, at line " + std::to_string(i + 1);
            if (lines_[i] != expected[i])
                return "it belongs to another calibration: its line " + std::to_string(i + 1) +
                       " is '" + lines_[i].substr(0, 200) + "', where this one has '" +
                       expected[i] + "'";
        }
        at_ = expected.size();
        const std::size_t n = static_cast<std::size_t>(problem_.settings.particles);
        const std::size_t statistics = problem_.observed.size();
        long long generation = 0;
        if (!wholeLine("generation", 0, 1000000, generation) ||
            !wholeLine("simulations", 0, std::numeric_limits<long long>::max(), state.simulations))
            return failure();
        state.generation = static_cast<int>(generation);
        std::vector<std::string> words;
        if (!next("scales", words) ||
            !readNumbers(words, 1, generation == 0 ? 0 : statistics, state.scales))
            return failure();
        state.history.clear();
        for (long long g = 0; g < generation; ++g) {
            GenerationRecord record;
            if (!readRecord(g, statistics, record))
                return failure();
            state.history.push_back(record);
        }
        state.particles.clear();
        for (std::size_t i = 0; i < (generation == 0 ? 0 : n); ++i) {
            Particle particle;
            if (!readParticle(particle))
                return failure();
            state.particles.push_back(particle);
        }
        if (!next("end", words) || words.size() != 1 || at_ != lines_.size())
            return failure();
        return "";
    }

private:
    std::string failure() const {
        return at_ < lines_.size() ? "its line " + std::to_string(at_ + 1) + " is not as written"
                                   : "it ends early, at line " + std::to_string(at_ + 1);
    }

    // The next line's words, when its first word is the key.
    bool next(const std::string& key, std::vector<std::string>& words) {
        if (at_ >= lines_.size())
            return false;
        words = splitOn(lines_[at_], ' ');
        if (words.front() != key)
            return false;
        ++at_;
        return true;
    }

    bool wholeLine(const std::string& key, long long min, long long max, long long& value) {
        std::vector<std::string> words;
        const std::size_t at = at_;
        if (next(key, words) && words.size() == 2 && readWhole(words[1], min, max, value))
            return true;
        at_ = at;
        return false;
    }

    bool readRecord(long long g, std::size_t statistics, GenerationRecord& record) {
        std::vector<std::string> words;
        long long generation = 0;
        const std::size_t at = at_;
        if (next("record", words) && words.size() == 7 + statistics &&
            readWhole(words[1], g, g, generation) && readExactText(words[2], record.tolerance) &&
            readWhole(words[3], 1, std::numeric_limits<long long>::max(), record.simulations) &&
            readWhole(words[4], 1, record.simulations, record.accepted) &&
            readWhole(words[5], 0, std::numeric_limits<long long>::max(), record.outsidePrior) &&
            readExactText(words[6], record.effectiveSampleSize) &&
            readNumbers(words, 7, statistics, record.scales)) {
            record.generation = static_cast<int>(generation);
            return true;
        }
        at_ = at;
        return false;
    }

    bool readParticle(Particle& particle) {
        std::vector<std::string> words;
        std::vector<double> numbers;
        long long seed = 0;
        const std::size_t d = problem_.priors.size();
        const std::size_t at = at_;
        if (next("particle", words) && words.size() == 6 + d &&
            readWhole(words[1], 0, std::numeric_limits<long long>::max(), particle.proposal) &&
            readWhole(words[2], 0, 4294967295LL, seed) &&
            readNumbers(words, 3, 3 + d, numbers) && numbers[0] >= 0.0 &&
            std::isfinite(numbers[0])) {
            particle.seed = static_cast<std::uint32_t>(seed);
            particle.weight = numbers[0];
            particle.distance = numbers[1];
            particle.rescaledDistance = numbers[2];
            particle.coordinates.assign(numbers.begin() + 3, numbers.end());
            bool inside = true;
            for (std::size_t i = 0; i < d; ++i)
                inside = inside && inSupport(problem_.priors[i], particle.coordinates[i]);
            if (inside) {
                particle.values = valuesOf(problem_.priors, particle.coordinates);
                return true;
            }
        }
        at_ = at;
        return false;
    }

    std::vector<std::string> lines_;
    const CalibrationProblem& problem_;
    std::size_t at_ = 0;
};

}  // namespace

std::string exactText(double value) {
    char text[32];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value || std::isnan(value))
            break;
    }
    return text;
}

bool readExactText(const std::string& text, double& value) {
    if (text.empty() || text.size() > 40 || std::isspace(static_cast<unsigned char>(text[0])))
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    // Out of range: beyond the largest double, or below the smallest that is not zero (the
    // numbers between, subnormal, are read exactly).
    const bool outOfRange = errno == ERANGE && std::fpclassify(value) != FP_SUBNORMAL;
    return end == text.c_str() + text.size() && !outOfRange;
}

std::string stateText(const CalibrationProblem& problem, const CalibrationState& state) {
    std::ostringstream out;
    for (const std::string& line : problemLines(problem))
        out << line << '\n';
    out << "generation " << state.generation << '\n';
    out << "simulations " << state.simulations << '\n';
    out << "scales" << joined(state.scales, ' ') << '\n';
    for (const GenerationRecord& r : state.history)
        out << "record " << r.generation << ' ' << exactText(r.tolerance) << ' ' << r.simulations
            << ' ' << r.accepted << ' ' << r.outsidePrior << ' '
            << exactText(r.effectiveSampleSize) << joined(r.scales, ' ') << '\n';
    for (const Particle& p : state.particles)
        out << "particle " << p.proposal << ' ' << p.seed << ' ' << exactText(p.weight) << ' '
            << exactText(p.distance) << ' ' << exactText(p.rescaledDistance)
            << joined(p.coordinates, ' ') << '\n';
    out << "end\n";
    return out.str();
}

Problem readStateText(const std::string& text, const CalibrationProblem& problem,
                      CalibrationState& state) {
    CalibrationState read;
    const std::string problemText = StateReader(text, problem).read(read);
    if (!problemText.empty())
        return problemText;
    state = std::move(read);
    return "";
}

std::string evaluationLine(const Evaluation& evaluation) {
    return std::to_string(evaluation.generation) + "," + std::to_string(evaluation.proposal) +
           joined(evaluation.statistics, ',');
}

Problem readEvaluationLine(const std::string& line, std::size_t statistics,
                           Evaluation& evaluation) {
    const std::vector<std::string> fields = splitOn(line, ',');
    long long generation = 0;
    if (fields.size() != 2 + statistics || !readWhole(fields[0], 0, 1000000, generation) ||
        !readWhole(fields[1], 0, std::numeric_limits<long long>::max(), evaluation.proposal) ||
        !readNumbers(fields, 2, statistics, evaluation.statistics))
        return "an evaluation needs its generation, its proposal and " +
               std::to_string(statistics) + " statistics, not '" + line.substr(0, 200) + "'";
    evaluation.generation = static_cast<int>(generation);
    return "";
}
