// mix/design.h
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/records.h"
#include "core/resample.h"
#include "core/result.h"
#include "mix/rating.h"
#include "mix/target.h"

namespace tinta::mix {

inline constexpr std::size_t kMinChannels = 2;
inline constexpr std::size_t kMaxChannels = 16;

// One channel of a multi-channel light: its spectrum at full drive.
struct Channel {
    std::string name;
    core::OneNmSpectrum oneNm{};
};

// A value of a mix's rating, known by its output key: what it needs rated,
// and how it is read (empty where the value is undefined for the mix).
struct Quantity {
    std::string key;
    unsigned needs = kNeedAll;
    std::function<std::optional<double>(const MixRating&)> read;
};

// A limit on a value: at least (or at most) bound.
struct Limit {
    Quantity quantity;
    bool atLeast = true;
    double bound = 0;
};

// "ra>=90", as a limit is written.
[[nodiscard]] std::string describeLimit(const Limit& limit);

// A value to raise (or to lower).
struct Goal {
    Quantity quantity;
    bool maximise = true;
};

struct Problem {
    Target target;
    Quantity objective;
    bool maximise = true;
    std::vector<Limit> limits;
    std::uint64_t seed = 0;  // changes the starting points of the search
};

// The answer for one problem.
struct Mix {
    Target target;
    std::vector<double> weights;  // one per channel, the largest 1
    core::OneNmSpectrum oneNm{};  // sum of weights[i] times channel i's spectrum
    MixRating rating;             // everything (kNeedAll), as tinta-rate --metrics rates it
    bool feasible = false;        // the target and every limit met by rating
    std::int64_t evaluations = 0;
    // When not feasible: "no mix of these channels reaches ...", with the
    // limit that fails, or the white they come nearest to, and how close the
    // best mix came.
    std::string failure;
};

// Runs work(0) ... work(count - 1), on as many threads as it likes; the
// answers do not depend on how.
using ParallelFor =
    std::function<void(std::size_t count, const std::function<void(std::size_t)>& work)>;

// The channels of one light and the search for their mixes.  Safe to use
// from any number of threads at once.
class Designer {
public:
    // Fails for fewer than kMinChannels or more than kMaxChannels channels,
    // or a channel without luminous power, naming it.
    [[nodiscard]] static core::Result<Designer> make(std::vector<Channel> channels,
                                                     const core::ObserverTables& tables,
                                                     const core::LevelRatio& ratios);

    [[nodiscard]] const std::vector<Channel>& channels() const { return m_channels; }

    // The mix that reaches the target and meets the limits with the best
    // objective: a sample of the mixes that reach the target (the polytope of
    // mixPolytope, its vertices and random points in it, from seed), then
    // Nelder-Mead (NLopt) from the best of them in the polytope's
    // coordinates.  The same problem gives the same mix, whatever runs
    // beside it.
    [[nodiscard]] Mix design(const Problem& problem) const;

    // The mixes at problem's target where neither goal can get better
    // without the other getting worse, under problem's limits, from the
    // best of first to the best of second; the searches run through
    // parallel.
    [[nodiscard]] std::vector<Mix> pareto(const Problem& problem, const Goal& first,
                                          const Goal& second, const ParallelFor& parallel) const;

    // The 1-nm spectrum of the mix with these weights (one per channel).
    [[nodiscard]] core::OneNmSpectrum mixSpectrum(const std::vector<double>& weights) const;

private:
    Designer(std::vector<Channel> channels, const core::ObserverTables& tables,
             const core::LevelRatio& ratios);

    std::vector<Channel> m_channels;
    const core::ObserverTables* m_tables;
    const core::LevelRatio* m_ratios;
    std::vector<PlaneSums> m_uvSums;  // CIE 1960 sums of each channel
    std::vector<PlaneSums> m_xySums;  // CIE 1931 sums of each channel
};

}  // namespace tinta::mix
