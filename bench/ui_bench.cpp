// Times the window where a user waits on it, on the real Form1 with every
// dialogue answered at once: from the return of the last typed value to the
// report on the screen (storing the light, the analysis, drawing the report
// and painting the window), and one tick of the turning view with its
// repaint.  Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says
// otherwise; both paint into an image in memory, as the X11 platform does
// before it hands the image to the server.
//
//   build/bench/tinta_ui_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <memory>

#include "files/folders.h"
#include "files/spd_file.h"
#include "ui/fonts.h"
#include "ui/form1.h"

namespace tinta::ui {
namespace {

using Clock = std::chrono::steady_clock;

// Says Yes to every question and types a name and the values of one light;
// notes when the last value has been given back to the window.
class AnsweringPlatform : public Platform {
public:
    explicit AnsweringPlatform(const core::Spectrum& values) {
        for (const float value : values) m_values << QString::number(value);
    }

    int lightNumber = 0;
    Clock::time_point lastValueGiven{};

    Answer messageBox(const QString& text, Icon icon, Buttons) override {
        if (icon == Icon::Warning) std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        return Answer::Yes;
    }
    QString inputBox(const QString& prompt) override {
        if (prompt.startsWith(QStringLiteral("NAME"))) {
            m_next = 0;
            return QStringLiteral("L%1").arg(++lightNumber);
        }
        const QString value = m_values.at(m_next++);
        if (m_next == m_values.size()) lastValueGiven = Clock::now();
        return value;
    }
    QString openFileName() override { return {}; }
    void pumpEvents() override { QCoreApplication::processEvents(); }
    void waitForEvents() override { QCoreApplication::processEvents(); }

private:
    QStringList m_values;
    qsizetype m_next = 0;
};

class FixedClock : public ui::Clock {
public:
    [[nodiscard]] double secondsSinceMidnight() const override { return 3723; }
    [[nodiscard]] int weekday() const override { return 3; }
};

// The real window on a temporary root, shown, with its timer left to the
// benchmark.
struct Window {
    Window() : platform(light()) {
        folders.root = root.path().toStdString();
        if (!files::installSuppliedFiles(folders)) std::fprintf(stderr, "cannot install\n");
        form = std::make_unique<Form1>(folders, platform, clock, nullptr);
        timer()->setInterval(24 * 3600 * 1000);
        form->show();
        QCoreApplication::processEvents();
    }

    static core::Spectrum light() {
        const auto spectrum = files::loadSpectrumFile(TINTA_LIGHTS_DIR "/CIE-F2.spd");
        return spectrum ? spectrum.value() : core::Spectrum{};
    }
    [[nodiscard]] QPushButton* button(int n) const {
        return form->findChild<QPushButton*>(QStringLiteral("Command%1").arg(n));
    }
    [[nodiscard]] QTimer* timer() const {
        return form->findChild<QTimer*>(QStringLiteral("Timer1"));
    }
    void tick() const { QMetaObject::invokeMethod(timer(), "timeout"); }

    // "Continue" on the first page: a new light, typed, and its report.
    void analyse() const {
        button(1)->click();
        QCoreApplication::processEvents();  // the report reaches the screen
    }
    // Back to the first page: one tick, stop, "Back".
    void back() const {
        tick();
        button(1)->click();
        button(4)->click();
        QCoreApplication::processEvents();
    }

    QTemporaryDir root;
    files::Folders folders;
    FixedClock clock;
    AnsweringPlatform platform;
    std::unique_ptr<Form1> form;
};

void BM_ReportAfterLastValue(benchmark::State& state) {
    Window window;
    for (auto _ : state) {
        window.analyse();
        const auto drawn = Clock::now();
        state.SetIterationTime(
            std::chrono::duration<double>(drawn - window.platform.lastValueGiven).count());
        window.back();
    }
}
BENCHMARK(BM_ReportAfterLastValue)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RotatingViewTick(benchmark::State& state) {
    Window window;
    window.analyse();
    for (auto _ : state) window.tick();
}
BENCHMARK(BM_RotatingViewTick)->Unit(benchmark::kMillisecond);

// In Still mode: "The light's page" drawn over the report (the report
// library's drawing at the canvas's size, made a picture for the canvas),
// then the report put back.  The page's data are built on the first showing
// and kept: the first iteration holds that rating too.
void BM_LightPageShownAndLeft(benchmark::State& state) {
    Window window;
    window.analyse();
    window.tick();
    window.button(1)->click();
    auto* page = window.form->findChild<QPushButton*>(QStringLiteral("LightPage"));
    for (auto _ : state) {
        page->click();
        QCoreApplication::processEvents();  // the page reaches the screen
        page->click();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_LightPageShownAndLeft)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tinta::ui

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tinta::ui::installFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
