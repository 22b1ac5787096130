#include "tools/sim/PlotScript.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "tools/sim/Simulation.h"

namespace {

bool endsWithIgnoringCase(const std::string& text, const std::string& suffix) {
    if (text.size() < suffix.size())
        return false;
    return std::equal(suffix.begin(), suffix.end(), text.end() - suffix.size(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

// A gnuplot string in single quotes, where only the quote itself needs escaping (doubled).
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out + "'";
}

std::string terminalLine(PlotFormat format) {
    if (format == PlotFormat::svg) {
        return "set terminal svg size 1000,600 dynamic font 'sans,12' background '#ffffff'\n";
    }
    // pngcairo draws smooth lines; the libgd terminal is the fallback of builds without it.
    return "if (strstrt(GPVAL_TERMINALS, ' pngcairo ') > 0) {\n"
           "  set terminal pngcairo size 1000,600 font 'sans,11' background '#ffffff'\n"
           "} else {\n"
           "  set terminal png size 1000,600 background '#ffffff'\n"
           "}\n";
}

}  // namespace

PlotFormat plotFormatFor(const std::string& path) {
    if (endsWithIgnoringCase(path, ".png"))
        return PlotFormat::png;
    if (endsWithIgnoringCase(path, ".svg"))
        return PlotFormat::svg;
    return PlotFormat::unknown;
}

std::string plotScript(const std::vector<Sample>& samples, PlotFormat format,
                       const std::string& outputPath, const std::string& title) {
    std::string script = terminalLine(format);
    script += "set output " + quoted(outputPath) + "\n";
    script += "set title " + quoted(title) + "\n";
    script +=
        "set xlabel 'simulated time (s)'\n"
        "set ylabel 'agents'\n"
        "set key outside right top vertical box\n"
        "set grid\n"
        "set autoscale xfix\n"
        "set yrange [0:*]\n"
        "set offsets 0, 0, graph 0.05, 0\n";
    // A run of no length has a single sample; give its axis some width to draw on.
    if (samples.empty() || samples.back().time <= 0.0)
        script += "set xrange [0:1]\n";

    script += "$population << EOD\n";
    char line[160];
    for (const Sample& s : samples) {
        std::snprintf(line, sizeof line, "%.6f %lld %lld %lld %lld\n", s.time,
                      s.counts.livingHumansTotal(), s.counts.livingZombies,
                      s.counts.deadAwaitingRising, s.counts.agents);
        script += line;
    }
    script += "EOD\n";
    script +=
        "plot $population using 1:2 with lines linewidth 2 linecolor rgb '#1f5fbf' "
        "title 'living humans', \\\n"
        "     $population using 1:3 with lines linewidth 2 linecolor rgb '#2ca02c' "
        "title 'living zombies', \\\n"
        "     $population using 1:4 with lines linewidth 2 linecolor rgb '#d62728' "
        "title 'dead, awaiting rising', \\\n"
        "     $population using 1:5 with lines linewidth 1 dashtype 2 linecolor rgb '#555555' "
        "title 'agents in the list'\n"
        "set output\n";
    return script;
}
