#pragma once

// How the population axis of a plot is drawn: logarithmic when the counts span more than
// two decades (an outbreak that explodes), else linear; or forced either way.
enum class PlotScale { automatic, linear, log };
