// mix/design.cpp
#include "mix/design.h"

#include <nlopt.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>

#include "mix/polytope.h"

namespace tinta::mix {
namespace {

// The search's budget, growing with the polytope's dimension d: every
// vertex and kRandomPoints + kRandomPerDimension * d random points are
// rated, then each of the best few starts (kStarts + d of them, at most
// kMostStarts) a local search of kLocalRounds Nelder-Mead runs, each from the
// best point of the last with a simplex a quarter the size, of at most
// kLocalEvaluations + kLocalPerDimension * d ratings each.
constexpr int kRandomPoints = 1000;
// For d = 3 these give 1000 + 1200 = 2200 random points and 8 + 3 = 11 starts, each with up to 3
// runs of 150 + 150 = 300 ratings.
constexpr int kRandomPerDimension = 400;
constexpr std::size_t kStarts = 8;
// The cap is reached at d = 8; beyond that, more dimensions lengthen each run but add no starts.
constexpr std::size_t kMostStarts = 16;
constexpr int kLocalRounds = 3;
constexpr int kLocalEvaluations = 150;
constexpr int kLocalPerDimension = 50;
// Two starts closer than this in shares are one.
constexpr double kDistinctStarts = 0.02;

// Puts a mix that breaks a limit above one that meets them all, as long as objectives stay well
// below 1e12 in magnitude.
constexpr double kInfeasibleMerit = 1e12;
// Merit added per unit of distance that a trial point lies outside the polytope.
constexpr double kOutsidePenalty = 1e3;

// A double in [0, 1) from the top 53 bits, the same on every platform.
double uniform(std::mt19937_64& random) { return double(random() >> 11) * 0x1p-53; }

// Five significant digits: 98.212, 0.45, 3000.
std::string formatValue(double value) {
    // Five digits with sign, point and exponent fit easily in 32 characters, so the error code of
    // to_chars is not looked at. Its output ignores the locale.
    char buffer[32];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 5).ptr;
    return std::string(buffer, end);
}

// Ranks mixes in two stages: less violation wins first, and the objective decides only between
// equal violations. A default Score has infinite violation, so it stands for a mix that could not
// be rated and loses to every mix that was.
struct Score {
    double violation = std::numeric_limits<double>::infinity();  // 0: every limit met
    double objective = 0;                                        // to be made small
    // Strict, so equal scores are not better than each other: the mix found first keeps its place,
    // which keeps the result repeatable.
    [[nodiscard]] bool betterThan(const Score& other) const {
        if (violation != other.violation) return violation < other.violation;
        return objective < other.objective;
    }
    // Folds both stages into the one number Nelder-Mead needs. A violation of 0.1 gives 1.1e12,
    // and 0.2 gives 1.2e12, so the simplex still sees a slope towards the limits. The cap at 1e6
    // turns an infinite violation into a finite merit near 1e18.
    [[nodiscard]] double merit() const {
        return violation > 0 ? kInfeasibleMerit * (1 + std::min(violation, 1e6)) : objective;
    }
};

// How far a rating falls short of the problem's limits (relative to each
// bound, summed), and its objective, made small.
Score scoreRating(const Problem& problem, const MixRating& rating) {
    Score score;
    score.violation = 0;
    const std::optional<double> value = problem.objective.read(rating);
    if (value && std::isfinite(*value)) {
        score.objective = problem.maximise ? -*value : *value;
    } else {
        // An undefined or non-finite objective counts as one whole violation, so such a mix can
        // never pass for feasible, and no NaN reaches the comparisons.
        score.violation += 1;
    }
    for (const Limit& limit : problem.limits) {
        const std::optional<double> got = limit.quantity.read(rating);
        if (!got || !std::isfinite(*got)) {
            score.violation += 1;
            continue;
        }
        const double deficit = limit.atLeast ? limit.bound - *got : *got - limit.bound;
        // A value of 81 against at least 90 adds 9 / 90 = 0.1. The divisor is at least 1, so a
        // bound of 0 does not divide by zero, and a small bound such as 0.02 counts its deficit in
        // absolute terms.
        if (deficit > 0) score.violation += deficit / std::max(std::fabs(limit.bound), 1.0);
    }
    return score;
}

// Rates candidate mixes for one problem and remembers the best one seen, whichever stage of the
// search proposed it. It holds references, so the designer, problem and sums must outlive it.
// evaluate() changes its state without a lock; each design() call therefore makes its own.
class Search {
public:
    Search(const Designer& designer, const Problem& problem, const std::vector<PlaneSums>& sums,
           const core::ObserverTables& tables, const core::LevelRatio& ratios)
        : m_designer(designer),
          m_problem(problem),
          m_sums(sums),
          m_tables(tables),
          m_ratios(ratios) {
        // The union of what the objective and the limits read, so that the many ratings of a
        // search compute nothing else. A quantity whose needs are too small would be read from a
        // rating that lacks it.
        m_needs = problem.objective.needs;
        for (const Limit& limit : problem.limits) m_needs |= limit.quantity.needs;
    }

    // A share is a channel's part of the mix's summed denominators, so dividing by the channel's
    // own denominator gives its drive. Shares 0.5 and 0.5 with denominators 2 and 4 give 0.25 and
    // 0.125, scaled to 1 and 0.5. Designer::make() has checked that the denominators are positive;
    // at least one share must be positive too, or the scaling divides by zero.
    std::vector<double> weightsOf(const std::vector<double>& shares) const {
        std::vector<double> weights(shares.size());
        double largest = 0;
        for (std::size_t i = 0; i < shares.size(); ++i) {
            weights[i] = shares[i] / m_sums[i].denominator;
            largest = std::max(largest, weights[i]);
        }
        for (double& w : weights) w /= largest;
        return weights;
    }

    // Both the sampling and the local searches come through here, so the count and the best mix
    // cover them all. A mix that cannot be rated keeps the default Score and never replaces the
    // best.
    Score evaluate(const std::vector<double>& shares) {
        ++m_evaluations;
        Score score;
        auto rated =
            rateMix(m_designer.mixSpectrum(weightsOf(shares)), m_needs, m_tables, m_ratios);
        if (rated.ok()) score = scoreRating(m_problem, rated.value());
        if (score.betterThan(m_best)) {
            m_best = score;
            m_bestShares = shares;
        }
        return score;
    }

    [[nodiscard]] std::int64_t evaluations() const { return m_evaluations; }
    [[nodiscard]] const std::vector<double>& bestShares() const { return m_bestShares; }

private:
    const Designer& m_designer;
    const Problem& m_problem;
    const std::vector<PlaneSums>& m_sums;
    const core::ObserverTables& m_tables;
    const core::LevelRatio& m_ratios;
    unsigned m_needs = 0;
    std::int64_t m_evaluations = 0;
    Score m_best;
    std::vector<double> m_bestShares;
};

// What NLopt hands back to localMerit through its void pointer; it must live until the last
// nlopt_optimize() returns. The offset is scratch space with one entry per channel, kept here to
// avoid an allocation for each rating.
struct LocalSearch {
    Search* search;
    const MixPolytope* polytope;
    std::vector<double> offset;
};

// Expands the coordinates y into an offset from the polytope's centre, one amount per channel, and
// projects it into the polytope before rating. Nelder-Mead knows no bounds, so its trial points
// may fall outside; the mix rated is the projected one, and the penalty on the distance outside
// draws the simplex back in.
double localMerit(unsigned count, const double* y, double* /*gradient*/, void* data) {
    auto& local = *static_cast<LocalSearch*>(data);
    const auto& directions = local.polytope->directions;
    std::fill(local.offset.begin(), local.offset.end(), 0.0);
    for (unsigned j = 0; j < count; ++j)
        for (std::size_t i = 0; i < local.offset.size(); ++i)
            local.offset[i] += y[j] * directions[j][i];
    const Projected projected = projectInto(*local.polytope, local.offset);
    return local.search->evaluate(projected.shares).merit() + kOutsidePenalty * projected.outside;
}

// The extent of the polytope along each of its directions, and the
// coordinates of shares inside it, around its centre.
std::vector<double> extents(const MixPolytope& polytope) {
    const std::size_t n = polytope.centre.size();
    std::vector<double> extent;
    for (const auto& direction : polytope.directions) {
        // Starting both at 0 counts the centre itself, whose coordinate is 0 along every
        // direction.
        double low = 0, high = 0;
        for (const auto& vertex : polytope.vertices) {
            double along = 0;
            for (std::size_t i = 0; i < n; ++i)
                along += (vertex[i] - polytope.centre[i]) * direction[i];
            low = std::min(low, along);
            high = std::max(high, along);
        }
        extent.push_back(high - low);
    }
    return extent;
}

// The inverse of the expansion in localMerit. Plain dot products give the coordinates only if the
// directions have unit length and stand at right angles to each other.
std::vector<double> coordinates(const MixPolytope& polytope, const std::vector<double>& shares) {
    std::vector<double> y;
    for (const auto& direction : polytope.directions) {
        double along = 0;
        for (std::size_t i = 0; i < shares.size(); ++i)
            along += (shares[i] - polytope.centre[i]) * direction[i];
        y.push_back(along);
    }
    return y;
}

// Nelder-Mead from start (shares inside the polytope), in the polytope's
// coordinates around its centre.
void searchFrom(Search& search, const MixPolytope& polytope, const std::vector<double>& start) {
    const std::size_t d = polytope.directions.size();
    const std::size_t n = polytope.centre.size();
    std::vector<double> y = coordinates(polytope, start);
    std::vector<double> step = extents(polytope);
    // A first step of a tenth of the extent: 0.8 gives 0.08, then 0.02 and 0.005 in the later
    // rounds. The floor matters because NLopt refuses a step of zero.
    for (double& s : step) s = std::max(0.1 * s, 1e-6);
    nlopt_opt opt = nlopt_create(NLOPT_LN_NELDERMEAD, unsigned(d));
    // Without an optimiser this start is skipped, and the best sampled mix still stands in search.
    if (!opt) return;
    LocalSearch local{&search, &polytope, std::vector<double>(n, 0.0)};
    nlopt_set_min_objective(opt, localMerit, &local);
    nlopt_set_maxeval(opt, kLocalEvaluations + kLocalPerDimension * int(d));
    nlopt_set_xtol_abs1(opt, 1e-7);
    for (int round = 0; round < kLocalRounds; ++round) {
        nlopt_set_initial_step(opt, step.data());
        // A negative result is an NLopt error and ends the rounds. Running out of evaluations is a
        // positive result, so the next round still follows. Mixes rated before an error are
        // already recorded in search.
        double merit = 0;
        // y becomes the best point of the run; search keeps the best of all.
        if (nlopt_optimize(opt, y.data(), &merit) < 0) break;
        for (double& s : step) s *= 0.25;
    }
    nlopt_destroy(opt);
}

// Random points of the polytope: Dirichlet mixtures of d + 1 of its vertices.
std::vector<std::vector<double>> samplePolytope(const MixPolytope& polytope, int count,
                                                std::uint64_t seed) {
    // The engine's sequence is fixed by the C++ standard, and uniform() replaces the library's
    // distributions, whose output may differ between implementations. One seed thus draws the same
    // vertices everywhere.
    std::mt19937_64 random(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull);
    const std::size_t m = polytope.vertices.size();
    const std::size_t n = polytope.centre.size();
    // With 2 directions and 5 vertices, each point mixes 3 of them; if there are fewer vertices
    // than that, all are used.
    const std::size_t k = std::min(m, polytope.directions.size() + 1);
    std::vector<std::size_t> order(m);
    std::vector<std::vector<double>> points;
    points.reserve(std::size_t(count));
    for (int s = 0; s < count; ++s) {
        for (std::size_t i = 0; i < m; ++i) order[i] = i;
        // The first k of a Fisher-Yates shuffle.
        for (std::size_t i = 0; i < k; ++i) {
            const std::size_t j = i + std::size_t(uniform(random) * double(m - i));
            // The min guards against the product rounding up to m - i, which would index one past
            // the end.
            std::swap(order[i], order[std::min(j, m - 1)]);
        }
        std::vector<double> shares(n, 0.0);
        double total = 0;
        for (std::size_t i = 0; i < k; ++i) {
            // Exponential amounts divided by their total are spread evenly over all mixtures of
            // the chosen vertices. uniform() can return 0 but not 1, so 1 - uniform() is never 0
            // and the logarithm stays finite.
            const double g = -std::log(1 - uniform(random));
            total += g;
            for (std::size_t c = 0; c < n; ++c) shares[c] += g * polytope.vertices[order[i]][c];
        }
        // The factors now sum to 1, so the point is a weighted mean of vertices and cannot leave
        // the polytope.
        for (double& share : shares) share /= total;
        points.push_back(std::move(shares));
    }
    return points;
}

double distance(const std::vector<double>& a, const std::vector<double>& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(sum);
}

// "channel red"; a channel already named so ("channel 2", as tinta.mix
// names the rows of an array) as it is.
std::string channelText(const std::string& name) {
    return name.starts_with("channel ") ? name : "channel " + name;
}

}  // namespace

std::string describeLimit(const Limit& limit) {
    return limit.quantity.key + (limit.atLeast ? ">=" : "<=") + formatValue(limit.bound);
}

Designer::Designer(std::vector<Channel> channels, const core::ObserverTables& tables,
                   const core::LevelRatio& ratios)
    : m_channels(std::move(channels)), m_tables(&tables), m_ratios(&ratios) {}

core::Result<Designer> Designer::make(std::vector<Channel> channels,
                                      const core::ObserverTables& tables,
                                      const core::LevelRatio& ratios) {
    // Checked before anything is computed, so the loops below work on a bounded list.
    if (channels.size() < kMinChannels || channels.size() > kMaxChannels) {
        return core::fail("a mix needs 2 to 16 channels, not " + std::to_string(channels.size()));
    }
    Designer designer(std::move(channels), tables, ratios);
    // These two targets only choose the plane for planeSums(): the one with cct set gives the sums
    // kept in m_uvSums, the default one those in m_xySums. design() chooses between the two lists
    // by the same test.
    Target cct;
    cct.cct = 3000;
    const Target xy;
    for (const Channel& channel : designer.m_channels) {
        for (const float value : channel.oneNm) {
            // isfinite is needed beside the sign test, since NaN < 0 is false.
            if (!std::isfinite(value) || value < 0)
                return core::fail(channelText(channel.name) +
                                  " holds a negative value or one that is not a number");
        }
        const auto dark = [&] {
            return core::fail(channelText(channel.name) +
                              " has no luminous power between 380 and 780 nm");
        };
        const PlaneSums uv = planeSums(cct, channel.oneNm, tables, ratios);
        // Written as !(x > 0) so that a NaN sum is refused along with zero. weightsOf() later
        // divides by these denominators.
        if (!(uv.denominator > 0) || !(uv.second > 0)) return dark();
        // A channel the rater refuses (its sums overflow single precision, or
        // fall below it) is refused with the rater's reason.
        if (auto rated = rateMix(channel.oneNm, kNeedRating, tables, ratios); !rated.ok()) {
            return core::fail(channelText(channel.name) +
                              " cannot be rated: " + rated.error().message);
        }
        const PlaneSums xyz = planeSums(xy, channel.oneNm, tables, ratios);
        if (!(xyz.denominator > 0)) return dark();
        // Both lists stay in the order of m_channels; shares, weights and plane points are matched
        // to channels by index alone.
        designer.m_uvSums.push_back(uv);
        designer.m_xySums.push_back(xyz);
    }
    return designer;
}

// Needs at least one weight per channel, in channel order. It adds up in double and rounds to
// float once per wavelength, so the rounding does not grow with the number of channels.
core::OneNmSpectrum Designer::mixSpectrum(const std::vector<double>& weights) const {
    core::OneNmSpectrum mixed{};
    for (std::size_t k = 0; k < mixed.size(); ++k) {
        double sum = 0;
        for (std::size_t i = 0; i < m_channels.size(); ++i)
            sum += weights[i] * double(m_channels[i].oneNm[k]);
        mixed[k] = static_cast<float>(sum);
    }
    return mixed;
}

// Narrows the problem to mixes that hit the target, samples that polytope, refines the best
// samples and then rates the winner in full. Failures come back as a Mix with feasible false and a
// message, not as an error. All working state is local, so calls can run side by side.
Mix Designer::design(const Problem& problem) const {
    if (auto valid = validateTarget(problem.target); !valid) {
        Mix refused;
        refused.target = problem.target;
        refused.weights.assign(m_channels.size(), 0);
        refused.failure = valid.error().message;
        return refused;
    }
    const std::vector<PlaneSums>& sums = problem.target.cct ? m_uvSums : m_xySums;
    const TargetFrame frame = targetFrame(problem.target);
    std::vector<PlanePoint> points;
    for (const PlaneSums& s : sums) {
        // Moves the target to the origin and applies the tolerance matrix to the difference. The
        // ratio of sums is the channel's chromaticity, and a mix lies at the mean of its channels'
        // points weighted by their shares, so reaching the target means a mean of zero.
        const double a = s.first / s.denominator - frame.point[0];
        const double b = s.second / s.denominator - frame.point[1];
        points.push_back({frame.tolerance[0][0] * a + frame.tolerance[0][1] * b,
                          frame.tolerance[1][0] * a + frame.tolerance[1][1] * b});
    }
    const MixPolytope polytope = mixPolytope(points);
    Search search(*this, problem, sums, *m_tables, *m_ratios);

    Mix mix;
    mix.target = problem.target;
    if (polytope.vertices.empty()) {
        // Only where rounding loses the point on the hull's edge.
        mix.weights.assign(m_channels.size(), 0.0);
        mix.failure = "no mix of these channels reaches " + describeTarget(problem.target) +
                      ": their chromaticities give no mix at it";
        return mix;
    }
    // Turns shares into the returned mix. The search computed only the parts of a rating it
    // needed, so the chosen spectrum is rated again with kNeedAll, and the extra 1 counts that
    // rating. A second call overwrites the first one's results.
    const auto finish = [&](const std::vector<double>& shares) {
        mix.weights = search.weightsOf(shares);
        mix.oneNm = mixSpectrum(mix.weights);
        auto rated = rateMix(mix.oneNm, kNeedAll, *m_tables, *m_ratios);
        if (rated.ok()) mix.rating = std::move(rated.value());
        mix.evaluations = search.evaluations() + 1;
    };

    // A target outside the channels' reach may still lie within its
    // tolerance of the nearest point they reach.
    if (polytope.reached[0] != 0 || polytope.reached[1] != 0) {
        // The centre is rated first to see whether the nearest reachable point is close enough. If
        // it is, the search goes on within the polytope as for a target that is reached exactly.
        finish(polytope.centre);
        const TargetCheck check = checkTarget(problem.target, mix.rating);
        if (!check.met) {
            mix.failure = "no mix of these channels reaches " + describeTarget(problem.target) +
                          ": the nearest white they reach is " + check.reached;
            return mix;
        }
    }

    std::vector<std::vector<double>> samples = polytope.vertices;
    // Without directions the polytope is a single mix, so random points and local searches would
    // add nothing.
    if (!polytope.directions.empty()) {
        auto random = samplePolytope(
            polytope, kRandomPoints + kRandomPerDimension * int(polytope.directions.size()),
            problem.seed);
        samples.insert(samples.end(), random.begin(), random.end());
    }
    std::vector<std::pair<Score, std::size_t>> scored;
    for (std::size_t s = 0; s < samples.size(); ++s)
        scored.emplace_back(search.evaluate(samples[s]), s);
    if (!polytope.directions.empty()) {
        // Stable, so equal scores stay in sample order and the same starts are chosen on each run.
        std::stable_sort(scored.begin(), scored.end(),
                         [](const auto& a, const auto& b) { return a.first.betterThan(b.first); });
        std::vector<std::size_t> starts;
        for (const auto& [score, s] : scored) {
            if (starts.size() == std::min(kStarts + polytope.directions.size(), kMostStarts)) break;
            // Walks from best to worst and skips samples close to a start already taken; otherwise
            // a cluster around one good mix could use up all the starts.
            const bool distinct = std::all_of(starts.begin(), starts.end(), [&](std::size_t t) {
                return distance(samples[s], samples[t]) > kDistinctStarts;
            });
            if (distinct) starts.push_back(s);
        }
        for (const std::size_t s : starts) searchFrom(search, polytope, samples[s]);
    }

    finish(search.bestShares());
    const TargetCheck check = checkTarget(problem.target, mix.rating);
    const Score score = scoreRating(problem, mix.rating);
    // Decided by the full rating of the returned spectrum, not by scores from the search, so the
    // flag agrees with the values the caller sees.
    mix.feasible = check.met && score.violation == 0;
    if (mix.feasible) return mix;
    std::string wanted = describeTarget(problem.target);
    std::string failing;
    for (const Limit& limit : problem.limits) {
        // The address test finds the first limit: "with" comes before it and "and" before each
        // later one, as in "with ra>=90 and ...".
        wanted += (&limit == &problem.limits.front() ? " with " : " and ") + describeLimit(limit);
        const std::optional<double> got = limit.quantity.read(mix.rating);
        const bool met = got && (limit.atLeast ? *got >= limit.bound : *got <= limit.bound);
        if (met) continue;
        failing += failing.empty() ? "" : "; ";
        failing += describeLimit(limit) + " fails: the best mix has " + limit.quantity.key + " = " +
                   (got ? formatValue(*got) : std::string("none"));
    }
    if (!check.met) {
        failing += failing.empty() ? "" : "; ";
        failing += "the best mix has " + check.reached;
    }
    if (failing.empty()) failing = problem.objective.key + " is undefined for every mix";
    mix.failure = "no mix of these channels reaches " + wanted + ": " + failing;
    return mix;
}

// Finds the best mix for each goal alone, then fills the gap by optimising first while second is
// held at steps between its two end values. Dominated mixes are dropped at the end.
std::vector<Mix> Designer::pareto(const Problem& problem, const Goal& first, const Goal& second,
                                  const ParallelFor& parallel) const {
    constexpr std::size_t kLevels = 9;  // the front's points between its two ends
    Problem ends[2] = {problem, problem};
    ends[0].objective = first.quantity;
    ends[0].maximise = first.maximise;
    ends[1].objective = second.quantity;
    ends[1].maximise = second.maximise;
    std::vector<Mix> extremes(2);
    // Each call writes only its own element of a vector sized beforehand, so the threads share no
    // slot. The results are read straight afterwards, so parallel must not return before all the
    // work is done.
    parallel(2, [&](std::size_t i) { extremes[i] = design(ends[i]); });
    // If either end cannot be met, that one mix is returned alone, with its failure text for the
    // caller.
    if (!extremes[0].feasible) return {extremes[0]};
    if (!extremes[1].feasible) return {extremes[1]};

    // Each goal as a value to raise.
    const auto score = [](const Goal& goal, const Mix& mix) {
        const double value = goal.quantity.read(mix.rating).value_or(0);
        return goal.maximise ? value : -value;
    };
    // Read here because both extremes are moved into the front further down.
    const double from = second.quantity.read(extremes[0].rating).value_or(0);
    const double to = second.quantity.read(extremes[1].rating).value_or(0);
    std::vector<Mix> front(kLevels);
    parallel(kLevels, [&](std::size_t k) {
        Problem level = ends[0];
        // If second runs from 80 to 100, the nine levels are 82, 84 ... 98. The limit is "at
        // least" when second is to be raised and "at most" when it is to be lowered, and it is
        // added to the problem's own limits.
        level.limits.push_back({second.quantity, second.maximise,
                                from + (to - from) * double(k + 1) / double(kLevels + 1)});
        front[k] = design(level);
    });
    front.push_back(std::move(extremes[0]));
    front.push_back(std::move(extremes[1]));

    std::vector<Mix> kept;
    for (std::size_t i = 0; i < front.size(); ++i) {
        // A level may have no feasible mix; it is left out here and does not fail the whole front.
        if (!front[i].feasible) continue;
        const double a = score(first, front[i]);
        const double b = score(second, front[i]);
        bool dominated = false;
        // With scores (90, 300) and (92, 300) the first mix is dropped, being no better in either
        // goal and worse in one. The j < i term drops only the later of two equal mixes; without
        // it both would stay.
        for (std::size_t j = 0; j < front.size() && !dominated; ++j) {
            if (j == i || !front[j].feasible) continue;
            const double aj = score(first, front[j]);
            const double bj = score(second, front[j]);
            // Of two equal mixes the first is kept.
            dominated = aj >= a && bj >= b && (aj > a || bj > b || j < i);
        }
        if (!dominated) kept.push_back(front[i]);
    }
    // Ascending by the second goal's score, so a goal to be lowered runs from its highest value to
    // its lowest.
    std::stable_sort(kept.begin(), kept.end(), [&](const Mix& x, const Mix& y) {
        return score(second, x) < score(second, y);
    });
    for (Mix& m : kept) m.target = problem.target;
    return kept;
}

}  // namespace tinta::mix
