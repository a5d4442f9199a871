// ui/form1.h
#pragma once
#include <QImage>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "core/projection.h"
#include "core/records.h"
#include "core/solid.h"
#include "files/folders.h"
#include "files/free_name.h"
#include "files/measured/measured.h"
#include "report/page_data.h"
#include "ui/canvas.h"
#include "ui/light_entry.h"
#include "ui/music.h"
#include "ui/seams.h"

class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTimer;

namespace tinta::ui {

// What "Continue" does next: start an analysis (Welcome), turn the view
// (Still) or stop it (Rotating, also while a light is entered).
enum class ScreenMode { Welcome, Still, Rotating };

// The main window: a fixed-size window whose client area is the canvas, the
// four buttons "Continue", "Save", "Exit", "Back" along the bottom, the list
// File1 that is shown while a stored light is picked, the one-second Timer1,
// the invisible music control MMControl1, "Open measured file…", shown
// on the welcome page only, which imports a measured file into the data
// folder and analyses it, and "The light's page", shown in Still mode, which
// (as the P key does) shows everything Tinta knows of the light on one page
// and takes it away again.  It owns the state that lives
// from one analysis to the next.  Every handler runs through one guard, so a
// surprise becomes a message box instead of reaching the event loop.
//
// The welcome page is shown on the first showing of the window.  Closing the
// window from its frame does what "Exit" does.
class Form1 : public QWidget {
    Q_OBJECT

public:
    // folders: where the supplied files and the user's files live.  platform
    // and clock must outlive the window.
    Form1(files::Folders folders, Platform& platform, const Clock& clock,
          std::unique_ptr<MidiPlayer> player, QWidget* parent = nullptr);
    ~Form1() override;

    [[nodiscard]] ScreenMode screenMode() const { return m_screenMode; }
    [[nodiscard]] int16_t viewIndex() const { return m_viewIndex; }
    [[nodiscard]] const QString& lightName() const { return m_lightName; }
    [[nodiscard]] const QString& runStamp() const { return m_runStamp; }
    [[nodiscard]] const Canvas& canvas() const { return m_canvas; }
    [[nodiscard]] const core::GamutStore& gamutStore() const { return m_store; }
    [[nodiscard]] bool lightPageShown() const { return m_pageShown; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct ObtainedLight {
        EnteredLight light;
        float displayScale = 0;
    };

    // Runs handler; an exception that escapes it stops the view and becomes
    // a message box.
    void guarded(const std::function<void()>& handler);
    void recover(const QString& what);
    void tellProblem(const QString& text);

    // The welcome page.
    void showWelcome();
    bool loadTables();
    void setButtons(std::initializer_list<QPushButton*> buttons, bool enabled);

    // The handlers.
    void onContinue();
    void onSave();
    void onExit();
    void onBack();
    void onTimer();
    void onFileClicked(QListWidgetItem* item);
    void onOpenMeasured();
    void onLightPage();

    // The light's page, in Still mode: shown over the report, whose picture
    // is kept so that leaving the page puts it back pixel for pixel.
    void showLightPage();
    void leaveLightPage();
    void placeLightPageButton();
    const report::PageData* lightPageData();

    // The road of one analysis.
    // storedFile: the data folder's file to analyse (a light just
    // imported), instead of asking for a new or a stored light.
    void runAnalysis(const std::optional<std::string>& storedFile = std::nullopt);
    std::optional<ObtainedLight> obtainLight(const std::optional<std::string>& storedFile);
    std::optional<std::string> pickStoredFile();
    void saveScreenAndGamut();
    void tickRotatingView();

    files::Folders m_folders;
    Platform& m_platform;
    const Clock& m_clock;

    Canvas m_canvas;
    QWidget* m_canvasView = nullptr;
    QPushButton* m_continue = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_exit = nullptr;
    QPushButton* m_back = nullptr;
    QListWidget* m_storedLights = nullptr;
    QTimer* m_viewTimer = nullptr;
    QPushButton* m_openMeasured = nullptr;  // on the welcome page only
    QPushButton* m_lightPage = nullptr;     // in Still mode only
    files::FreeNames m_importNames;
    MMControl m_mmControl1;

    ScreenMode m_screenMode = ScreenMode::Welcome;
    int16_t m_viewIndex = 0;
    std::optional<std::string> m_pickedFile;  // the picked name's bytes
    QString m_lightName;
    std::string m_lightFileStem;  // the stem of the light's files, as bytes
    std::optional<files::MeasuredSpectrum> m_measurement;  // an imported light's
    core::Spectrum m_lightValues{};                        // the 39 values analysed
    std::optional<report::PageData> m_pageData;            // of the last analysis, once drawn
    bool m_pageShown = false;
    QImage m_reportPicture;  // the report under the page while it is shown
    QString m_runStamp;
    bool m_tablesLoaded = false;
    core::ObserverTables m_tables;
    core::LevelRatio m_ratios{};
    core::GamutStore m_store;
    core::ViewSet m_views;

    bool m_shownOnce = false;
    bool m_closed = false;
    int m_handlerDepth = 0;  // handlers running, nested ones included
};

}  // namespace tinta::ui
