// The main window's light's page (shown over the report in Still mode) and
// "Open measured file…" (on the welcome page): Form1's handlers beside the
// road of one analysis in form1.cpp.
#include <QFile>
#include <QPushButton>
#include <QStringList>

#include "files/measured/import_file.h"
#include "files/today.h"
#include "report/page.h"
#include "ui/form1.h"
#include "ui/light_page.h"

namespace tinta::ui {

namespace {

// Imports a chosen file's lights and analyses the first of them, and swaps the canvas between the
// finished report and a page drawn from the same light. The swap rests on three members kept in
// step: m_pageShown says which picture is up, m_reportPicture holds the report while it is
// covered, and m_pageData keeps what the page is drawn from. That data comes from the light,
// tables and ratios the analysis left in the window, so showLightPage needs one to have run.
QString fromCore(const core::Error& error) { return QString::fromStdString(error.message); }

}  // namespace

void Form1::onOpenMeasured() {
    if (m_screenMode != ScreenMode::Welcome) return;
    const QString path = m_platform.openFileName();
    if (path.isEmpty()) return;
    // Stored as "tinta-rate import" stores it, so that it is listed among
    // the stored lights from now on, then analysed like a picked one.
    const core::Result<std::vector<files::ImportedLight>> imported = files::importLightsOf(
        QFile::encodeName(path).toStdString(), m_folders.dataFolder(), m_importNames);
    // Leaving here, ahead of the "close" command, keeps the welcome page and its music as they
    // were.
    if (!imported) {
        tellProblem(fromCore(imported.error()) + QStringLiteral("\n\nNothing was stored."));
        return;
    }
    const std::vector<files::ImportedLight>& lights = imported.value();
    QStringList notes;
    for (const files::ImportedLight& light : lights) {
        for (const std::string& note : light.notes) {
            notes << QString::fromStdString(light.name + ": " + note);
        }
    }
    if (lights.size() > 1 || !notes.isEmpty()) {
        QString text = QStringLiteral(
                           "%1 lights of the file are stored; %2 is analysed now, the "
                           "others are among the stored lights.")
                           .arg(lights.size())
                           .arg(QString::fromStdString(lights.front().name));
        // With a single light there are no "others" to speak of, so the sentence is dropped and
        // the box holds the notes alone.
        if (lights.size() == 1) text.clear();
        if (!notes.isEmpty()) text += (text.isEmpty() ? "" : "\n\n") + notes.join('\n');
        m_platform.messageBox(text, Icon::Information, Buttons::Ok);
    }
    m_mmControl1.setCommand("close");
    runAnalysis(lights.front().fileName);
}

void Form1::placeLightPageButton() {
    // Both the text and the visibility are derived from state, so this has to run after
    // m_pageShown or m_screenMode changes.
    m_lightPage->setText(m_pageShown ? QStringLiteral("Back to the report")
                                     : QStringLiteral("The light's page"));
    m_lightPage->setVisible(m_screenMode == ScreenMode::Still);
}

void Form1::onLightPage() {
    if (m_screenMode != ScreenMode::Still) return;
    if (m_pageShown) {
        leaveLightPage();
    } else {
        showLightPage();
    }
}

const report::PageData* Form1::lightPageData() {
    // Built on the first request and then reused, so switching back and forth does not rebuild it.
    // A new light needs m_pageData emptied first, or its page would show the previous one. A
    // failed build leaves it empty, and the next press tries again.
    if (!m_pageData) {
        const report::LightSource source =
            lightPageSource(m_lightName, m_folders.dataFolder() / (m_lightFileStem + ".spd"),
                            m_lightValues, m_measurement ? &*m_measurement : nullptr);
        core::Result<report::PageData> page =
            report::buildPageData(source, m_tables, m_ratios, files::todayUtc());
        if (!page) {
            tellProblem(QStringLiteral("The page of the light %1 cannot be drawn: %2")
                            .arg(m_lightName, fromCore(page.error())));
            return nullptr;
        }
        m_pageData = std::move(page).value();
    }
    return &*m_pageData;
}

void Form1::showLightPage() {
    const report::PageData* page = lightPageData();
    if (page == nullptr) return;
    // Kept before setPicture puts the page in its place; afterwards the report could not be
    // brought back.
    m_reportPicture = m_canvas.image();
    m_canvas.setPicture(lightPagePicture(*page, m_canvas.image().size()));
    m_pageShown = true;
    placeLightPageButton();
}

void Form1::leaveLightPage() {
    // A second call would otherwise put the emptied m_reportPicture on the canvas.
    if (!m_pageShown) return;
    m_canvas.setPicture(m_reportPicture);
    m_reportPicture = QImage();
    m_pageShown = false;
    placeLightPageButton();
}

}  // namespace tinta::ui
