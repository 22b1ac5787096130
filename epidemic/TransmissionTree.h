#pragma once

#include <string>

class EpidemicTally;

// The transmission tree of a run as a Graphviz DOT graph: a node per zombie of known
// generation, named by its place in the list and filled by generation, an arrow from each
// infector to the zombie its victim became (labelled with the victim's place). Destroyed
// zombies are drawn dashed; those still active, whose victims may grow, solid.
std::string transmissionTreeDot(const EpidemicTally& tally, const std::string& title);
