// rate/mix_command.h
#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace tinta::rate {

// "tinta-rate mix [options] CHANNELS...": the channel weights of a
// multi-channel light that reach a target white with the best value of a
// key, under limits (mix/design.h).  Every light of every CHANNELS path is a
// channel, in order, named as the rater names it.  Writes a row per target
// (or per point of a --pareto front) to out in text, csv or json; the
// failures, "no mix of these channels reaches ...", to err.  args come after
// "mix".  Returns 0 when every target was reached under the limits, 1 when
// one was not (or a --save file could not be written), 2 for a usage error
// (a wrong key, a malformed limit, fewer than 2 or more than 16 channels, a
// channel that cannot be read), 3 when the output could not be written.
[[nodiscard]] int runMix(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                         bool errIsTerminal);

}  // namespace tinta::rate
