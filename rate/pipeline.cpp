// rate/pipeline.cpp
#include "rate/pipeline.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <thread>

#include "rate/batch.h"
#include "rate/gather.h"
#include "rate/light_input.h"
#include "rate/name_set.h"
#include "rate/output.h"
#include "rate/parallel.h"
#include "rate/safe_name.h"

namespace tinta::rate {
namespace {

// A piece of the input with its place in the output.
struct WorkItem {
    std::size_t sequence = 0;
    InputPiece piece;
};

// What a worker made of an item, written when every earlier item is.
struct ItemResult {
    std::string out;
    std::string err;
    bool anyRow = false;
    bool anyFailed = false;
    std::size_t luvKept = 0;
    std::size_t lights = 0;
};

class Pipeline {
public:
    Pipeline(const core::ObserverTables& tables, const core::LevelRatio& ratios,
             const PipelineSettings& settings, std::ostream& out, std::ostream& err)
        : m_tables(tables),
          m_ratios(ratios),
          m_settings(settings),
          m_out(out),
          m_err(err),
          m_maxInFlight(std::size_t(std::max(settings.jobs, 1)) * 4) {}

    PipelineSummary run(const std::vector<std::filesystem::path>& paths) {
        {
            // The workers are started by a thread of their own while this
            // one reads the first pieces: starting a thread takes about a
            // tenth of a millisecond, and fifteen of them would hold the
            // reading back.  The threads are joined in the reverse order:
            // the starter first, as it fills workers, then the workers, then
            // the writer.
            std::jthread writer([this] { write(); });
            std::vector<std::jthread> workers;
            std::jthread starter;
            // The input ends however this block is left, before any thread
            // is joined: every one of them waits for it.
            struct EndInput {
                Pipeline& pipeline;
                ~EndInput() {
                    const std::lock_guard lock(pipeline.m_mutex);
                    pipeline.m_inputDone = true;
                    pipeline.m_queued.notify_all();
                    pipeline.m_resultsChanged.notify_one();
                }
            } endInput{*this};
            bool rating = true;
            try {
                starter = std::jthread([this, &workers] { startWorkers(workers, true); });
            } catch (const std::exception&) {
                rating = startWorkers(workers, false);
            }
            try {
                const auto take = [this](InputPiece piece) { return submit(std::move(piece)); };
                for (const std::filesystem::path& path : paths) {
                    if (!rating || !gatherPieces(path, take)) break;
                }
            } catch (const std::exception& e) {
                // Out of memory while listing a folder, say: what was read is
                // still rated and written, the rest is reported.
                m_readError = e.what();
            }
            if (!rating) m_readError = "no thread could be started to rate the lights";
        }  // the input ends, and the threads join, here
        if (!m_readError.empty()) {
            m_err << "tinta-rate: the input could not all be read: " << oneLine(m_readError)
                  << '\n';
            m_summary.anyFailed = true;
        }
        return m_summary;
    }

private:
    // ---- reading, on the calling thread ----

    // Queues item once fewer than m_maxInFlight items wait or are unwritten;
    // false when the output failed and the run is to end.
    bool submit(InputPiece piece) {
        std::unique_lock lock(m_mutex);
        m_roomFreed.wait(lock,
                         [&] { return m_outputFailed || m_submitted - m_written < m_maxInFlight; });
        if (m_outputFailed) return false;
        m_queue.push_back(WorkItem{m_submitted++, std::move(piece)});
        m_queued.notify_one();
        return true;
    }

    // ---- rating, on the workers ----

    // settings.jobs workers, as many as the system will start; whether it
    // started any.  When it starts none and orRateHere is set, the thread
    // that called it rates every piece itself.
    bool startWorkers(std::vector<std::jthread>& workers, bool orRateHere) {
        startThreads(workers, std::size_t(std::max(m_settings.jobs, 1)), [this] { work(); });
        if (workers.empty() && orRateHere) work();
        return !workers.empty();
    }

    void work() {
        while (true) {
            WorkItem item;
            {
                std::unique_lock lock(m_mutex);
                m_queued.wait(lock, [&] { return !m_queue.empty() || m_inputDone; });
                if (m_queue.empty()) return;
                item = std::move(m_queue.front());
                m_queue.pop_front();
            }
            ItemResult result = process(item);
            const std::lock_guard lock(m_mutex);
            m_results.emplace(item.sequence, std::move(result));
            // The writer waits for the next result in input order only.
            if (item.sequence == m_written) m_resultsChanged.notify_one();
        }
    }

    // The gamut file of each light of item, empty for none, given out in
    // input order: the first light of a file name gets it, later ones a note.
    std::vector<std::filesystem::path> claimLuvFiles(std::size_t sequence,
                                                     std::vector<LightInput>& lights,
                                                     std::vector<std::string>& notes) {
        std::unique_lock lock(m_mutex);
        m_turnPassed.wait(lock, [&] { return m_claimTurn == sequence; });
        // The turn passes on whatever happens, or every later piece would wait for ever.
        struct PassTurn {
            Pipeline& pipeline;
            ~PassTurn() {
                ++pipeline.m_claimTurn;
                pipeline.m_turnPassed.notify_all();
            }
        } passTurn{*this};
        std::vector<std::filesystem::path> targets(lights.size());
        for (std::size_t i = 0; i < lights.size(); ++i) {
            if (!lights[i].problem.empty()) continue;
            std::string fileName = luvFileName(lights[i].name);
            if (m_luvNames.insert(fileName)) {
                targets[i] = *m_settings.luvFolder / fileName;
            } else {
                notes[i] = "an earlier light of this batch has the gamut file " + fileName +
                           "; this light's is not written";
            }
        }
        return targets;
    }

    void passClaimTurn(std::size_t sequence) {
        std::unique_lock lock(m_mutex);
        m_turnPassed.wait(lock, [&] { return m_claimTurn == sequence; });
        ++m_claimTurn;
        m_turnPassed.notify_all();
    }

    void report(ItemResult& result, const LightInput& light, const Outcome& outcome) {
        result.err += outcomeMessage(light, outcome);
        result.anyFailed = result.anyFailed || !outcome.problem.empty();
    }

    ItemResult process(WorkItem& work) {
        InputPiece& item = work.piece;
        const bool rows = !item.chunk.text.empty();
        ItemResult result;
        bool claimed = false;
        try {
            if (outputFailed()) {
                if (m_settings.luvFolder) passClaimTurn(work.sequence);
                return result;
            }
            std::vector<LightInput>& lights = item.lights;
            if (!item.chunk.text.empty()) {
                appendTableRows(item.chunk.text, item.chunk.firstLine, item.source, lights);
                std::string().swap(item.chunk.text);
            }
            std::vector<std::string> notes(lights.size());
            std::vector<std::filesystem::path> targets;
            if (m_settings.luvFolder) {
                claimed = true;
                targets = claimLuvFiles(work.sequence, lights, notes);
            } else {
                targets.resize(lights.size());
            }
            for (std::size_t i = 0; i < lights.size(); ++i) {
                Outcome outcome = rateEntry(lights[i], targets[i], m_tables, m_ratios,
                                            m_settings.metrics, false, m_settings.quantity);
                if (outcome.problem.empty() && !notes[i].empty()) {
                    outcome.note += (outcome.note.empty() ? "" : "; ") + notes[i];
                }
                report(result, lights[i], outcome);
                result.luvKept += outcome.luvKept;
                if (outcome.rated) {
                    appendOutputRow(result.out, m_settings.format,
                                    {lights[i].name, &*outcome.rated}, false, m_settings.metrics);
                    result.anyRow = true;
                }
            }
            result.lights = lights.size();
        } catch (const std::exception& e) {
            // Out of memory while parsing a piece: its lights are reported
            // together, every other piece is still rated.
            if (m_settings.luvFolder && !claimed) passClaimTurn(work.sequence);
            result.err +=
                oneLine(item.source + ": " +
                        (rows ? "the rows from line " + std::to_string(item.chunk.firstLine) + " on"
                              : std::string("these lights")) +
                        " cannot be rated: " +
                        (dynamic_cast<const std::bad_alloc*>(&e) ? "out of memory" : e.what()));
            result.err += '\n';
            result.anyFailed = true;
        }
        return result;
    }

    bool outputFailed() {
        const std::lock_guard lock(m_mutex);
        return m_outputFailed;
    }

    // ---- writing, on the writer thread ----

    void write() {
        using Clock = std::chrono::steady_clock;
        bool anyRow = false;
        std::size_t lights = 0;
        bool barShown = false;
        Clock::time_point lastBar = Clock::now();
        const auto eraseBar = [&] {
            if (barShown) m_err << "\r" << std::string(40, ' ') << '\r' << std::flush;
            barShown = false;
        };
        const std::string head = outputHead(m_settings.format, m_settings.metrics);
        m_out.write(head.data(), std::streamsize(head.size()));
        m_out.flush();
        bool failed = !m_out;
        while (!failed) {
            ItemResult result;
            {
                std::unique_lock lock(m_mutex);
                m_resultsChanged.wait(lock, [&] {
                    return m_results.contains(m_written) ||
                           (m_inputDone && m_written == m_submitted);
                });
                auto found = m_results.find(m_written);
                if (found == m_results.end()) break;
                result = std::move(found->second);
                m_results.erase(found);
            }
            if (!result.err.empty()) {
                eraseBar();
                m_err << result.err << std::flush;
            }
            std::string_view rows = result.out;
            // Json rows come with the separator of a later row; the first drops its comma.
            if (!anyRow && m_settings.format == Format::Json && !rows.empty())
                rows.remove_prefix(1);
            m_out.write(rows.data(), std::streamsize(rows.size()));
            m_out.flush();
            failed = !m_out;
            anyRow = anyRow || result.anyRow;
            lights += result.lights;
            m_summary.anyFailed = m_summary.anyFailed || result.anyFailed;
            m_summary.luvKept += result.luvKept;
            if (m_settings.progress && lights >= 1000 &&
                Clock::now() - lastBar > std::chrono::milliseconds(100)) {
                m_err << "\r" << lights << " lights rated" << std::flush;
                barShown = true;
                lastBar = Clock::now();
            }
            const std::lock_guard lock(m_mutex);
            ++m_written;
            m_roomFreed.notify_one();
        }
        eraseBar();
        if (!failed) {
            const std::string tail = outputTail(m_settings.format, anyRow);
            m_out.write(tail.data(), std::streamsize(tail.size()));
            m_out.flush();
            failed = !m_out;
        }
        const std::lock_guard lock(m_mutex);
        m_summary.outputFailed = failed;
        m_outputFailed = failed;
        m_roomFreed.notify_one();
    }

    const core::ObserverTables& m_tables;
    const core::LevelRatio& m_ratios;
    const PipelineSettings& m_settings;
    std::ostream& m_out;
    std::ostream& m_err;
    const std::size_t m_maxInFlight;

    std::mutex m_mutex;  // guards everything below
    // Each wait has its own condition, so that an event wakes only the
    // threads it concerns: workers wait for m_queued (or the input's end)
    // and for their turn at the gamut file names, the writer for the next
    // result in order (or the end), the reader for room among the items in
    // flight (or a failed output).
    std::condition_variable m_queued, m_resultsChanged, m_roomFreed, m_turnPassed;
    std::deque<WorkItem> m_queue;
    std::map<std::size_t, ItemResult> m_results;
    std::size_t m_submitted = 0;
    std::size_t m_written = 0;
    std::size_t m_claimTurn = 0;
    NameSet m_luvNames;
    bool m_inputDone = false;
    bool m_outputFailed = false;
    PipelineSummary m_summary;
    std::string m_readError;  // the calling thread's only
};

}  // namespace

PipelineSummary ratePaths(const std::vector<std::filesystem::path>& paths,
                          const core::ObserverTables& tables, const core::LevelRatio& ratios,
                          const PipelineSettings& settings, std::ostream& out, std::ostream& err) {
    Pipeline pipeline(tables, ratios, settings, out, err);
    return pipeline.run(paths);
}

}  // namespace tinta::rate
