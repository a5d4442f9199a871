// What the buttons and the timer do: the three modes of "Continue", the road
// of one analysis, "Save", "Exit", "Back" and the tick of the turning view.
#include <QImage>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "core/projection.h"
#include "core/rating.h"
#include "files/gamut_export.h"
#include "ui/form1.h"
#include "ui/pages.h"

namespace tinta::ui {

namespace {

QString pathText(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

QString fromCore(const core::Error& error) { return QString::fromStdString(error.message); }

}  // namespace

void Form1::onContinue() {
    m_mmControl1.setCommand("close");
    switch (m_screenMode) {
        case kStill:
            m_screenMode = kRotating;
            setButtons({m_command2, m_command3, m_command4, m_command1}, false);
            m_timer1->start();
            return;
        case kRotating:
            m_timer1->stop();
            m_screenMode = kStill;
            setButtons({m_command1, m_command2, m_command3, m_command4}, true);
            return;
        default:
            runAnalysis();
    }
}

void Form1::runAnalysis() {
    // Without the tables there is nothing to analyse with: read them again
    // (they may have been put right meanwhile) and stay on this page if not.
    if (!m_tablesLoaded && !loadTables()) return;

    setButtons({m_command1, m_command3}, false);
    m_canvas.clear();
    m_screenMode = kRotating;

    const std::optional<ObtainedLight> light = obtainLight();
    if (!light) {
        if (!m_closed) showWelcome();
        return;
    }

    const double seconds = std::floor(m_clock.secondsSinceMidnight());
    m_runStamp = QString::number(static_cast<int>(std::clamp(seconds, 0.0, 86399.0)));

    // Everything is computed before anything is drawn, so a light the core
    // cannot rate gives a message instead of half a report.
    core::Result<core::LightRating> rating = core::rateLight(light->spectrum, m_tables, m_ratios);
    core::ViewSet views;
    core::Status projected = core::success();
    if (rating) projected = core::projectViews(rating.value().store, light->displayScale, views);
    if (!rating || !projected) {
        tellProblem(QStringLiteral("The light %1 cannot be analysed: %2")
                        .arg(m_lightName, fromCore(!rating ? rating.error() : projected.error())));
        showWelcome();
        return;
    }

    drawReportHeader(m_canvas, rating.value().colorimetry, m_lightName, m_runStamp);
    drawReportTable(m_canvas, rating.value().summary);
    m_store = rating.value().store;
    m_views = views;
    m_timer1->start();
}

void Form1::onSave() { saveScreenAndGamut(); }

void Form1::saveScreenAndGamut() {
    m_command2->setEnabled(false);

    const std::filesystem::path screen =
        files::screenPath(m_folders, m_lightName.toStdString(), m_runStamp.toStdString());
    if (m_canvas.snapshot().save(pathText(screen), "BMP")) {
        m_platform.messageBox(QStringLiteral("Screen Display saved to c:\\zzzzz\\*.BMP"),
                              Icon::Information, Buttons::Ok);
    } else {
        tellProblem(QStringLiteral("The screen could not be saved as %1. Check that the folder "
                                   "exists and has room; Tinta goes on.")
                        .arg(pathText(screen)));
    }

    const core::Result<files::GamutWrite> gamut =
        files::writeGamutFile(files::gamutPath(m_folders, m_lightName.toStdString()), m_store);
    if (!gamut) {
        tellProblem(fromCore(gamut.error()) + QStringLiteral("\n\nTinta goes on."));
    } else if (gamut.value() == files::GamutWrite::Written) {
        m_platform.messageBox(QStringLiteral("Gamut L*u*v* saved to c:\\zzzzz\\*.TXT"),
                              Icon::Information, Buttons::Ok);
    }
}

void Form1::onExit() {
    m_mmControl1.setCommand("close");
    m_closed = true;
    m_timer1->stop();
    close();
}

void Form1::onBack() { showWelcome(); }

void Form1::tickRotatingView() {
    m_command1->setEnabled(false);
    if (m_viewIndex == core::kViews) m_viewIndex = 0;
    ++m_viewIndex;
    drawRotatingView(m_canvas, m_views, m_viewIndex);
    m_command1->setEnabled(true);
    // A "Continue" (or Enter) waiting here stops the view before the next
    // tick.
    m_platform.pumpEvents();
}

}  // namespace tinta::ui
