// The main window: its controls, its events, the guard every handler runs
// through, the welcome page, the three modes of "Continue", the road of one
// analysis, "Save", "Exit", "Back" and the tick of the turning view.
#include "ui/form1.h"

#include <QApplication>
#include <QByteArray>
#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <exception>

#include "core/projection.h"
#include "core/rating.h"
#include "files/folders.h"
#include "files/gamut_export.h"
#include "files/observer_tables.h"
#include "files/spd_file.h"
#include "report/page.h"
#include "ui/canvas_view.h"
#include "ui/fonts.h"
#include "ui/report_page.h"
#include "ui/rotating_view.h"
#include "ui/screen_picture.h"
#include "ui/welcome_page.h"

namespace tinta::ui {

namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr int kClientWidthTwips = 8520;
constexpr int kClientHeightTwips = 8268;

double screenDpiX() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->logicalDotsPerInchX() : 96.0;
}

double screenDpiY() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->logicalDotsPerInchY() : 96.0;
}

int toPixels(int twips, double dpi) {
    return static_cast<int>(std::lround(twips * dpi / kTwipsPerInch));
}

QString fromCore(const core::Error& error) { return QString::fromStdString(error.message); }

}  // namespace

Form1::Form1(files::Folders folders, Platform& platform, const Clock& clock,
             std::unique_ptr<MidiPlayer> player, QWidget* parent)
    : QWidget(parent),
      m_folders(std::move(folders)),
      m_platform(platform),
      m_clock(clock),
      m_canvas(toPixels(kClientWidthTwips, screenDpiX()),
               toPixels(kClientHeightTwips, screenDpiY()), screenDpiX(), screenDpiY()),
      m_mmControl1(std::move(player)) {
    const double dpiX = screenDpiX();
    const double dpiY = screenDpiY();
    const auto place = [&](QWidget* widget, int left, int top, int width, int height) {
        widget->setGeometry(toPixels(left, dpiX), toPixels(top, dpiY), toPixels(width, dpiX),
                            toPixels(height, dpiY));
    };

    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Tinta"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(m_canvas.image().width(), m_canvas.image().height());

    m_canvasView = new CanvasView(m_canvas, this);
    m_canvasView->setObjectName(QStringLiteral("Canvas"));
    m_canvasView->setGeometry(0, 0, width(), height());
    m_canvas.setChangedCallback([view = m_canvasView] { view->update(); });

    QFont buttonFont = faceFont(QStringLiteral("Arial Black"), false);
    buttonFont.setPointSizeF(15);
    const auto makeButton = [&](const char* name, const char* caption, int left, int widthTwips) {
        auto* button = new QPushButton(QString::fromLatin1(caption), this);
        button->setObjectName(QString::fromLatin1(name));
        button->setFont(buttonFont);
        place(button, left, 7800, widthTwips, 408);
        return button;
    };
    m_continue = makeButton("Command1", "Continue", 600, 2172);
    m_save = makeButton("Command2", "Save", 3360, 972);
    m_exit = makeButton("Command3", "Exit", 4920, 972);
    m_back = makeButton("Command4", "Back", 6480, 972);
    setTabOrder(m_continue, m_save);
    setTabOrder(m_save, m_exit);
    setTabOrder(m_exit, m_back);

    m_storedLights = new QListWidget(this);
    m_storedLights->setObjectName(QStringLiteral("File1"));
    QFont listFont = faceFont(QStringLiteral("Arial"), false);
    listFont.setPointSizeF(9);
    m_storedLights->setFont(listFont);
    place(m_storedLights, 3240, 1080, 2412, 3744);
    m_storedLights->hide();

    // Top right, clear of the welcome page's squares and title and of the
    // report: "Open measured file…" on the welcome page, "The light's page"
    // in Still mode, each hidden otherwise.
    QFont cornerFont = faceFont(QStringLiteral("Arial"), false);
    cornerFont.setPointSizeF(10);
    const auto makeCornerButton = [&](const char* name, const QString& caption) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setFont(cornerFont);
        place(button, 5640, 240, 2640, 408);
        button->hide();
        return button;
    };
    m_openMeasured =
        makeCornerButton("OpenMeasuredFile", QStringLiteral("Open measured file\u2026"));
    m_lightPage = makeCornerButton("LightPage", QString());

    m_viewTimer = new QTimer(this);
    m_viewTimer->setObjectName(QStringLiteral("Timer1"));
    m_viewTimer->setInterval(1000);

    connect(m_continue, &QPushButton::clicked, this, [this] { guarded([this] { onContinue(); }); });
    connect(m_save, &QPushButton::clicked, this, [this] { guarded([this] { onSave(); }); });
    connect(m_exit, &QPushButton::clicked, this, [this] { guarded([this] { onExit(); }); });
    connect(m_back, &QPushButton::clicked, this, [this] { guarded([this] { onBack(); }); });
    const auto picked = [this](QListWidgetItem* item) {
        guarded([this, item] { onFileClicked(item); });
    };
    connect(m_storedLights, &QListWidget::itemClicked, this, picked);
    connect(m_storedLights, &QListWidget::itemActivated, this, picked);
    connect(m_viewTimer, &QTimer::timeout, this, [this] { onTimer(); });
    connect(m_lightPage, &QPushButton::clicked, this,
            [this] { guarded([this] { onLightPage(); }); });
    connect(m_openMeasured, &QPushButton::clicked, this,
            [this] { guarded([this] { onOpenMeasured(); }); });
}

Form1::~Form1() { m_mmControl1.setCommand("close"); }

void Form1::guarded(const std::function<void()>& handler) {
    if (m_closed) return;
    ++m_handlerDepth;
    try {
        handler();
    } catch (const std::exception& error) {
        recover(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        recover(QStringLiteral("an unknown error"));
    }
    --m_handlerDepth;
}

void Form1::recover(const QString& what) {
    // Back to the one state that needs nothing of the analysis: the welcome
    // page, from which "Continue" tries again (reading the tables again when
    // they are not in hand) and "Exit" ends Tinta, even when drawing the page
    // failed as well.
    m_viewTimer->stop();
    m_storedLights->hide();
    m_screenMode = ScreenMode::Welcome;
    m_pageShown = false;
    placeLightPageButton();
    try {
        tellProblem(QStringLiteral("Something went wrong inside Tinta (%1). "
                                   "Tinta goes back to its first page.")
                        .arg(what));
        showWelcome();
    } catch (...) {
    }
    setButtons({m_save, m_back}, false);
    setButtons({m_continue, m_exit}, true);
    m_openMeasured->show();
}

void Form1::tellProblem(const QString& text) {
    m_platform.messageBox(text, Icon::Warning, Buttons::Ok);
}

void Form1::setButtons(std::initializer_list<QPushButton*> buttons, bool enabled) {
    for (QPushButton* button : buttons) button->setEnabled(enabled);
}

void Form1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_shownOnce) return;
    m_shownOnce = true;
    // The first page is drawn once the window is on the screen, so that a
    // message box it raises has a window to stand on.
    QMetaObject::invokeMethod(
        this, [this] { guarded([this] { showWelcome(); }); }, Qt::QueuedConnection);
}

void Form1::closeEvent(QCloseEvent* event) {
    if (!m_closed) {
        // The frame's close button does what "Exit" does.  The flag also ends
        // the wait of a file pick that is under way.
        m_closed = true;
        m_viewTimer->stop();
        m_mmControl1.setCommand("close");
    }
    event->accept();
}

void Form1::keyPressEvent(QKeyEvent* event) {
    // Enter presses "Continue", the window's default button, when it can be
    // pressed; QPushButton's own default only works inside a dialog.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (m_continue->isEnabled()) m_continue->click();
        event->accept();
        return;
    }
    // P shows the light's page and takes it away again, as its button does;
    // Escape takes it away.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_P || (event->key() == Qt::Key_Escape && m_pageShown))) {
        if (m_lightPage->isVisible() && m_lightPage->isEnabled()) m_lightPage->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Form1::onTimer() {
    // A tick never draws over a dialogue, and never starts inside another
    // handler (nor inside itself while its events are pumped).
    if (m_handlerDepth > 0 || QApplication::activeModalWidget() != nullptr) return;
    guarded([this] { tickRotatingView(); });
}

void Form1::showWelcome() {
    m_pageShown = false;
    m_canvas.clear();
    m_viewTimer->stop();
    setButtons({m_save, m_back, m_continue, m_exit}, false);

    const char* piece = m_clock.weekday() > 5 ? "zz1.mid" : "zz0.mid";
    m_mmControl1.setFileName(m_folders.installFolder() / piece);
    m_mmControl1.setCommand("open");
    m_mmControl1.setCommand("play");

    const core::Status prepared = files::prepareDataFolder(m_folders);
    drawWelcomePage(m_canvas);
    if (!prepared) {
        tellProblem(fromCore(prepared.error()) +
                    QStringLiteral("\n\nTinta goes on, but new lights cannot be stored and "
                                   "nothing can be saved until the folder can be made."));
    }

    // The tables are read on the first page only: "Back" keeps the ones in
    // hand, so a table spoilt meanwhile changes nothing.
    if (m_screenMode == ScreenMode::Welcome) {
        loadTables();
    } else {
        m_screenMode = ScreenMode::Welcome;
    }
    setButtons({m_continue, m_exit}, true);
    m_openMeasured->show();
    placeLightPageButton();
}

void Form1::onContinue() {
    m_mmControl1.setCommand("close");
    switch (m_screenMode) {
        case ScreenMode::Still:
            // The view turns on the report, never over the page.
            leaveLightPage();
            m_screenMode = ScreenMode::Rotating;
            setButtons({m_save, m_exit, m_back, m_continue}, false);
            placeLightPageButton();
            m_viewTimer->start();
            return;
        case ScreenMode::Rotating:
            m_viewTimer->stop();
            m_screenMode = ScreenMode::Still;
            setButtons({m_continue, m_save, m_exit, m_back}, true);
            placeLightPageButton();
            return;
        case ScreenMode::Welcome:
            runAnalysis();
    }
}

void Form1::runAnalysis(const std::optional<std::string>& storedFile) {
    // Without the tables there is nothing to analyse with: read them again
    // (they may have been put right meanwhile) and stay on this page if not.
    if (!m_tablesLoaded && !loadTables()) return;

    setButtons({m_continue, m_exit}, false);
    m_openMeasured->hide();
    m_canvas.clear();
    m_screenMode = ScreenMode::Rotating;

    std::optional<ObtainedLight> light = obtainLight(storedFile);
    if (!light) {
        if (!m_closed) showWelcome();
        return;
    }
    m_lightName = light->light.name;
    m_lightFileStem = light->light.fileStem;
    m_measurement = std::move(light->light.measurement);
    m_lightValues = light->light.spectrum;
    m_pageData.reset();

    const double seconds = std::floor(m_clock.secondsSinceMidnight());
    m_runStamp = QString::number(static_cast<int>(std::clamp(seconds, 0.0, 86399.0)));

    // Everything is computed before anything is drawn, so a light the core
    // cannot rate gives a message instead of half a report.
    core::Result<core::LightRating> rating =
        core::rateLight(light->light.spectrum, m_tables, m_ratios);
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
    m_viewTimer->start();
}

void Form1::onSave() { saveScreenAndGamut(); }

void Form1::saveScreenAndGamut() {
    m_save->setEnabled(false);

    const std::filesystem::path screen =
        files::screenPath(m_folders, m_lightFileStem, m_runStamp.toStdString());
    const core::Status saved = saveScreenPicture(m_canvas.image(), screen);
    if (saved) {
        m_platform.messageBox(QStringLiteral("Screen Display saved to c:\\zzzzz\\*.BMP"),
                              Icon::Information, Buttons::Ok);
    } else {
        tellProblem(fromCore(saved.error()) + QStringLiteral("\n\nTinta goes on."));
    }

    // The light's page beside the picture, NAME_SECONDS.pdf, replaced as the
    // picture is.
    std::filesystem::path pdf = screen;
    pdf.replace_extension(".pdf");
    const report::PageData* page = lightPageData();
    const core::Status written =
        page != nullptr ? report::writePage(pdf, *page, report::PageFormat::Pdf, report::Paper::A4)
                        : core::fail("The light's page cannot be drawn, so " + pdf.string() +
                                     " was not written.");
    if (!written) tellProblem(fromCore(written.error()) + QStringLiteral("\n\nTinta goes on."));

    const core::Result<files::GamutWrite> gamut =
        files::writeGamutFile(files::gamutPath(m_folders, m_lightFileStem), m_store);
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
    m_viewTimer->stop();
    close();
}

void Form1::onBack() { showWelcome(); }

void Form1::tickRotatingView() {
    m_continue->setEnabled(false);
    if (m_viewIndex == core::kViews) m_viewIndex = 0;
    ++m_viewIndex;
    drawRotatingView(m_canvas, m_views, m_viewIndex);
    m_continue->setEnabled(true);
    // A "Continue" (or Enter) waiting here stops the view before the next
    // tick.
    m_platform.pumpEvents();
}

std::optional<Form1::ObtainedLight> Form1::obtainLight(
    const std::optional<std::string>& storedFile) {
    m_canvas.setForeColor(0, 0, 191);
    m_canvas.setFontSize(6);

    ObtainedLight obtained;
    obtained.displayScale = core::kLargerDisplay;
    if (m_platform.messageBox(QStringLiteral("LARGER Display ?"), Icon::Question, Buttons::YesNo) ==
        Answer::No) {
        obtained.displayScale = core::kSmallerDisplay;
    }

    if (storedFile) {
        std::optional<EnteredLight> stored =
            readStoredLight(m_platform, m_canvas, m_folders, *storedFile);
        if (!stored) return std::nullopt;
        obtained.light = std::move(*stored);
        return obtained;
    }
    const bool anyStored = !files::listSpectrumFiles(m_folders.dataFolder()).empty();
    if (!anyStored || m_platform.messageBox(QStringLiteral("New SPD ?"), Icon::Question,
                                            Buttons::YesNo) == Answer::Yes) {
        obtained.light = typeNewLight(m_platform, m_canvas, m_folders);
        return obtained;
    }
    const std::optional<std::string> file = pickStoredFile();
    if (!file) return std::nullopt;
    std::optional<EnteredLight> stored = readStoredLight(m_platform, m_canvas, m_folders, *file);
    if (!stored) return std::nullopt;
    obtained.light = std::move(*stored);
    return obtained;
}

std::optional<std::string> Form1::pickStoredFile() {
    m_pickedFile.reset();
    m_storedLights->setEnabled(true);
    m_storedLights->clear();
    // Each entry keeps the file name's bytes, so a name that is not UTF-8
    // (shown with a replacement character) still opens its own file.
    for (const std::string& name : files::listSpectrumFiles(m_folders.dataFolder())) {
        auto* item = new QListWidgetItem(QFile::decodeName(QByteArray::fromStdString(name)));
        item->setData(Qt::UserRole, QByteArray::fromStdString(name));
        m_storedLights->addItem(item);
    }
    m_storedLights->show();
    m_storedLights->setFocus();

    // The list's click handler ends the wait; so does closing the window.
    while (!m_pickedFile && !m_closed) m_platform.waitForEvents();
    m_storedLights->clear();  // parked until the next pick fills it afresh
    m_storedLights->setEnabled(false);
    if (m_closed) return std::nullopt;
    return m_pickedFile;
}

void Form1::onFileClicked(QListWidgetItem* item) {
    if (item == nullptr) return;
    m_pickedFile = item->data(Qt::UserRole).toByteArray().toStdString();
    m_storedLights->hide();
}

bool Form1::loadTables() {
    core::Result<core::ObserverTables> tables =
        files::loadObserverTables(m_folders.installFolder());
    if (!tables) {
        tellProblem(fromCore(tables.error()) +
                    QStringLiteral("\n\nNo light can be analysed until the table is put right. "
                                   "Tinta reads it again when you press Continue."));
        return false;
    }
    m_tables = std::move(tables).value();
    m_ratios = core::loadLevelRatios();
    m_tablesLoaded = true;
    return true;
}

}  // namespace tinta::ui
