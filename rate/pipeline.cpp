// rate/pipeline.cpp
#include "rate/pipeline.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <utility>

#include "rate/batch.h"
#include "rate/gather.h"
#include "rate/light_input.h"
#include "rate/name_set.h"
#include "rate/output.h"
#include "rate/parallel.h"
#include "rate/safe_name.h"

namespace tinta::rate {
namespace {

// Single files named on the command line handed to a worker together.
constexpr std::size_t kNamedFilesPerPiece = 16;

// A piece's place in the output: the pieces of the input in order, and the
// parts a worker hands on of one of them (the chunks of a table in one of
// its files) in order within it.
struct Key {
    std::size_t sequence = 0;
    std::size_t part = 0;
    auto operator<=>(const Key&) const = default;
};

// A piece waiting for a worker.  The last part of a piece says so: the
// writer then goes on to the next piece.
struct Queued {
    InputPiece piece;
    bool last = true;
};

// A loop a worker runs on every worker that is free: the layout of a wide
// table it reads, say.  Indices are taken one at a time; done counts those
// finished.  Shared, so that a worker that comes late and finds nothing
// left to take still holds it.
struct SharedLoop {
    std::size_t count = 0;
    const std::function<void(std::size_t)>* work = nullptr;
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};

    // Runs indices until none is left; whether it finished the last one.
    bool run() {
        bool last = false;
        for (std::size_t i = next++; i < count; i = next++) {
            (*work)(i);
            last = ++done == count;
        }
        return last;
    }
};

// What a worker made of a part, written when every earlier part is.
struct ItemResult {
    std::string out;
    std::string err;
    bool anyRow = false;
    bool anyFailed = false;
    std::size_t luvKept = 0;
    std::size_t lights = 0;
    bool last = true;
};

Key nextKey(Key key, bool last) {
    return last ? Key{key.sequence + 1, 0} : Key{key.sequence, key.part + 1};
}

class Pipeline {
public:
    Pipeline(const core::ObserverTables& tables, const core::LevelRatio& ratios,
             const PipelineSettings& settings, std::ostream& out, std::ostream& err)
        : m_tables(tables),
          m_ratios(ratios),
          m_settings(settings),
          m_out(out),
          m_err(err),
          m_maxInFlight(std::size_t(std::max(settings.jobs, 1)) * 16),
          m_maxPartsInFlight(std::size_t(std::max(settings.jobs, 1)) * 4 + 4) {}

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
                // Files named one by one go to the workers a few together,
                // as a folder's do.
                InputPiece named;
                const auto take = [&](InputPiece piece) {
                    const bool oneFile = piece.files.size() == 1 && piece.lights.empty();
                    if (oneFile && named.files.size() < kNamedFilesPerPiece) {
                        if (named.files.empty()) named.source = piece.source;
                        named.files.push_back(std::move(piece.files.front()));
                        return true;
                    }
                    if (!named.files.empty() && !submit(std::exchange(named, {}))) return false;
                    if (oneFile) {
                        named = std::move(piece);
                        return true;
                    }
                    return submit(std::move(piece));
                };
                bool going = rating;
                for (const std::filesystem::path& path : paths) {
                    going = going && gatherPieces(path, take);
                }
                if (going && !named.files.empty()) submit(std::move(named));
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

    // Queues piece once fewer than m_maxInFlight pieces wait or are
    // unwritten and the rated ones wait with less than kMaxHeldBytes of
    // output; false when the output failed and the run is to end.
    bool submit(InputPiece piece) {
        std::unique_lock lock(m_mutex);
        m_roomFreed.wait(lock, [&] {
            return m_outputFailed || (m_submitted - m_writeKey.sequence < m_maxInFlight &&
                                      m_heldBytes < kMaxHeldBytes);
        });
        if (m_outputFailed) return false;
        m_queue.emplace(Key{m_submitted++, 0}, Queued{std::move(piece), true});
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
        std::unique_lock lock(m_mutex);
        while (true) {
            // A busy worker may still queue the parts of a file it reads.
            m_queued.wait(lock, [&] {
                return !m_loops.empty() || !m_queue.empty() || (m_inputDone && m_busy == 0);
            });
            if (!m_loops.empty()) {
                helpLoop(lock);
                continue;
            }
            if (m_queue.empty()) {
                m_queued.notify_all();
                return;
            }
            auto first = m_queue.begin();
            const Key key = first->first;
            Queued item = std::move(first->second);
            m_queue.erase(first);
            ++m_busy;
            lock.unlock();
            if (!item.piece.files.empty()) {
                readFiles(key, item.piece);
            } else {
                rateAndStore(key, item.piece, item.last);
            }
            lock.lock();
            if (--m_busy == 0 && m_inputDone) m_queued.notify_all();
        }
    }

    // Takes indices of the first shared loop, under lock, until it has none
    // left, and lets the loop's owner know if this finished its last index.
    void helpLoop(std::unique_lock<std::mutex>& lock) {
        const std::shared_ptr<SharedLoop> loop = m_loops.front();
        lock.unlock();
        const bool finished = loop->run();
        lock.lock();
        std::erase(m_loops, loop);
        if (finished) m_loopDone.notify_all();
    }

    // Runs work(i) for i = 0 ... count - 1 on this worker and on every other
    // that is free or becomes free meanwhile, returning when all are done.
    // Workers start no thread for it: they are there already, waiting.
    void runShared(std::size_t count, const std::function<void(std::size_t)>& work) {
        if (count == 0) return;
        const auto loop = std::make_shared<SharedLoop>();
        loop->count = count;
        loop->work = &work;
        {
            const std::lock_guard lock(m_mutex);
            m_loops.push_back(loop);
        }
        m_queued.notify_all();
        loop->run();
        std::unique_lock lock(m_mutex);
        std::erase(m_loops, loop);
        m_loopDone.wait(lock, [&] { return loop->done == count; });
    }

    // Waits until ready(), under lock, rating meanwhile the queued parts of
    // the piece before part at: a worker that reads a file waits for its own
    // earlier parts (the turn at the gamut file names, room for more), which
    // the other workers may all be too busy, or waiting for later turns, to
    // take.  Those parts come before what it waits for, so none of them
    // waits for it in turn.
    template <typename Ready>
    void waitHelping(std::unique_lock<std::mutex>& lock, Key at, Ready ready) {
        while (!ready()) {
            auto found = m_queue.lower_bound(Key{at.sequence, 0});
            if (found != m_queue.end() && found->first < at) {
                const Key key = found->first;
                Queued item = std::move(found->second);
                m_queue.erase(found);
                lock.unlock();
                rateAndStore(key, item.piece, item.last);
                lock.lock();
                continue;
            }
            m_progress.wait(lock);
        }
    }

    // Queues a part that a worker read of sequence's file, once few enough
    // of that piece's parts are queued or unwritten.
    void submitPart(Key key, InputPiece piece) {
        std::unique_lock lock(m_mutex);
        waitHelping(lock, key, [&] {
            const std::size_t written = m_writeKey.sequence > key.sequence    ? key.part
                                        : m_writeKey.sequence == key.sequence ? m_writeKey.part
                                                                              : 0;
            return m_outputFailed || key.part - written < m_maxPartsInFlight;
        });
        m_queue.emplace(key, Queued{std::move(piece), false});
        m_queued.notify_one();
    }

    // Opens and reads the files of piece on this worker, rating the lights
    // of measured files and records here and queueing the chunks of a
    // table as parts of their own, in order.
    void readFiles(Key key, InputPiece& piece) {
        InputPiece gathered;
        gathered.source = piece.source;
        const auto flush = [&](bool last) {
            rateAndStore(key, gathered, last);
            key = nextKey(key, false);
            gathered.lights.clear();
        };
        try {
            const auto take = [&](InputPiece part) {
                if (!part.partOfFile) {
                    for (LightInput& light : part.lights)
                        gathered.lights.push_back(std::move(light));
                    return !outputFailed();
                }
                if (!gathered.lights.empty()) flush(false);
                submitPart(key, std::move(part));
                key = nextKey(key, false);
                return !outputFailed();
            };
            // A wide table's layout is found on every worker that is free.
            const files::ParallelFor parallel =
                [this](std::size_t count, const std::function<void(std::size_t)>& work) {
                    runShared(count, work);
                };
            for (const std::filesystem::path& file : piece.files) {
                if (!readFilePieces(file, take, parallel,
                                    std::size_t(std::max(m_settings.jobs, 1)))) {
                    break;
                }
            }
        } catch (const std::exception& e) {
            // Out of memory while reading a file: what was read is rated,
            // the rest of the piece's files are reported together.
            LightInput failed;
            failed.source = piece.source;
            failed.problem =
                core::fail(std::string("these files cannot all be read: ") +
                           (dynamic_cast<const std::bad_alloc*>(&e) ? "out of memory" : e.what()));
            gathered.lights.push_back(std::move(failed));
        }
        flush(true);
    }

    // The gamut file of each light of the part at key, empty for none, given
    // out in output order: the first light of a file name gets it, later
    // ones a note.
    std::vector<std::filesystem::path> claimLuvFiles(Key key, bool last,
                                                     std::vector<LightInput>& lights,
                                                     std::vector<std::string>& notes) {
        std::unique_lock lock(m_mutex);
        waitHelping(lock, key, [&] { return m_claimTurn == key; });
        // The turn passes on whatever happens, or every later part would wait for ever.
        struct PassTurn {
            Pipeline& pipeline;
            Key next;
            ~PassTurn() {
                pipeline.m_claimTurn = next;
                pipeline.m_progress.notify_all();
            }
        } passTurn{*this, nextKey(key, last)};
        std::vector<std::filesystem::path> targets(lights.size());
        for (std::size_t i = 0; i < lights.size(); ++i) {
            if (lights[i].problem) continue;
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

    void passClaimTurn(Key key, bool last) {
        std::unique_lock lock(m_mutex);
        waitHelping(lock, key, [&] { return m_claimTurn == key; });
        m_claimTurn = nextKey(key, last);
        m_progress.notify_all();
    }

    void report(ItemResult& result, const LightInput& light, const Outcome& outcome) {
        result.err += outcomeMessage(light, outcome);
        result.anyFailed = result.anyFailed || outcome.problem.has_value();
    }

    void rateAndStore(Key key, InputPiece& piece, bool last) {
        ItemResult result = process(key, piece, last);
        result.last = last;
        const std::lock_guard lock(m_mutex);
        m_heldBytes += result.out.size() + result.err.size();
        m_results.emplace(key, std::move(result));
        // The writer waits for the next result in output order only.
        if (key == m_writeKey) m_resultsChanged.notify_one();
    }

    ItemResult process(Key key, InputPiece& item, bool last) {
        const bool rows = !item.chunk.text.empty();
        ItemResult result;
        bool claimed = false;
        try {
            if (outputFailed()) {
                if (m_settings.luvFolder) passClaimTurn(key, last);
                return result;
            }
            readTableBlock(item);
            std::vector<LightInput>& lights = item.lights;
            if (!item.chunk.text.empty()) {
                appendTableRows(item.chunk.text, item.chunk.firstLine, item.source, lights);
                std::string().swap(item.chunk.text);
            }
            std::vector<std::string> notes(lights.size());
            std::vector<std::filesystem::path> targets;
            if (m_settings.luvFolder) {
                claimed = true;
                targets = claimLuvFiles(key, last, lights, notes);
            } else {
                targets.resize(lights.size());
            }
            for (std::size_t i = 0; i < lights.size(); ++i) {
                Outcome outcome = rateEntry(lights[i], targets[i], m_tables, m_ratios,
                                            m_settings.metrics, false, m_settings.quantity);
                if (!outcome.problem && !notes[i].empty()) {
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
            if (m_settings.luvFolder && !claimed) passClaimTurn(key, last);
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
                    return m_results.contains(m_writeKey) ||
                           (m_inputDone && m_writeKey.sequence == m_submitted);
                });
                auto found = m_results.find(m_writeKey);
                if (found == m_results.end()) break;
                result = std::move(found->second);
                m_results.erase(found);
                m_heldBytes -= result.out.size() + result.err.size();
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
            m_writeKey = nextKey(m_writeKey, result.last);
            m_roomFreed.notify_one();
            m_progress.notify_all();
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
        m_progress.notify_all();
    }

    const core::ObserverTables& m_tables;
    const core::LevelRatio& m_ratios;
    const PipelineSettings& m_settings;
    std::ostream& m_out;
    std::ostream& m_err;
    // Pieces queued or unwritten: enough that a worker held up on one piece
    // (a slow file, a descheduled thread) does not leave the others without
    // work for many pieces' time; the output the rated ones hold waiting for
    // it is bounded apart, by kMaxHeldBytes.
    const std::size_t m_maxInFlight;
    static constexpr std::size_t kMaxHeldBytes = std::size_t{32} << 20;
    // Parts of one piece queued or unwritten: a part waits in memory only
    // as its unread block or chunk and then as its output text, so the
    // window is wide enough that a worker held up on one part does not
    // keep the others from the next.
    const std::size_t m_maxPartsInFlight;

    std::mutex m_mutex;  // guards everything below
    // Each wait has its own condition, so that an event wakes only the
    // threads it concerns: workers wait for m_queued (or the input's end),
    // the writer for the next result in order (or the end), the reader for
    // room among the pieces in flight (or a failed output), and a worker
    // for its turn at the gamut file names or for room for a file's parts
    // on m_progress, which each turn and each written part wakes.
    std::condition_variable m_queued, m_resultsChanged, m_roomFreed, m_progress;
    std::map<Key, Queued> m_queue;  // taken first to last
    // Loops that free workers help with before they take a piece; their
    // owners wait for m_loopDone.
    std::vector<std::shared_ptr<SharedLoop>> m_loops;
    std::condition_variable m_loopDone;
    std::map<Key, ItemResult> m_results;
    std::size_t m_submitted = 0;  // pieces, each of one part or more
    std::size_t m_heldBytes = 0;  // of the output of results not yet written
    std::size_t m_busy = 0;       // workers with a piece or part
    Key m_writeKey;               // the next part to write
    Key m_claimTurn;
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
