#include "epidemic/TransmissionTree.h"

#include <cstdint>

#include "epidemic/Epidemic.h"

namespace {

// Graphviz's ylorrd9 scheme, light to dark: later generations darker.
std::string fillOf(int generation) {
    const int shade = generation < 8 ? generation + 1 : 9;
    return "\"/ylorrd9/" + std::to_string(shade) + "\"";
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c == '\n' ? ' ' : c;
    }
    return out + "\"";
}

std::string node(const EpidemicTally& tally, std::uint32_t zombie) {
    const int generation = tally.generationOf(zombie);
    return "  z" + std::to_string(zombie) + " [label=\"" + std::to_string(zombie) + "\\ng" +
           std::to_string(generation) + " R " + std::to_string(tally.infectionsBy(zombie)) +
           "\", fillcolor=" + fillOf(generation) +
           (tally.destroyed(zombie) ? ", style=\"filled,dashed\"" : "") + "];\n";
}

}  // namespace

std::string transmissionTreeDot(const EpidemicTally& tally, const std::string& title) {
    std::string dot = "digraph transmission {\n  label=" + quoted(title) +
                      ";\n  labelloc=t;\n  rankdir=TB;\n"
                      "  node [shape=box, style=filled, fontname=\"Helvetica\", fontsize=10];\n"
                      "  edge [fontsize=8, fontname=\"Helvetica\"];\n";
    for (int z = 0; z < tally.startingZombies(); ++z)
        dot += node(tally, static_cast<std::uint32_t>(z));
    for (const TransmissionLink& link : tally.links()) {
        dot += node(tally, link.zombie);
        dot += "  z" + std::to_string(link.infector) + " -> z" + std::to_string(link.zombie) +
               " [label=\"" + std::to_string(link.human) + "\"];\n";
    }
    return dot + "}\n";
}
