#pragma once

#include <string>

#include "calibration/AbcSmc.h"
#include "calibration/CalibrationState.h"
#include "platform/Problem.h"

// A calibration between generations as text, and the evaluations of a generation under way as
// lines, so that a calibration stopped anywhere resumes as if it had never stopped: every
// number is written in the fewest digits that read back to the same double.

// The number in the fewest significant digits (up to 17) that strtod reads back exactly;
// "inf", "-inf" and "nan" for the others.
std::string exactText(double value);
// A number as exactText writes it (any form strtod reads whole): false for anything else.
bool readExactText(const std::string& text, double& value);

// The state with the problem it belongs to: one line per setting, prior and observed
// statistics, then the generation, the simulations, the scales, a line per generation
// finished and one per particle, and "end".
std::string stateText(const CalibrationProblem& problem, const CalibrationState& state);
// Reads a state written by stateText for this problem: why it cannot (another problem's, a
// line that is not as written, a number out of place), in one line, or none.
Problem readStateText(const std::string& text, const CalibrationProblem& problem,
                      CalibrationState& state);

// One evaluation as a line without its newline: generation,proposal,statistic,...
std::string evaluationLine(const Evaluation& evaluation);
// Reads such a line with that many statistics: the reason it cannot, or none.
Problem readEvaluationLine(const std::string& line, std::size_t statistics, Evaluation& evaluation);
