// The main window: its controls, its events, the guard every handler runs
// through, and the welcome page.
#include "ui/form1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cmath>
#include <exception>

#include "files/folders.h"
#include "files/observer_tables.h"
#include "ui/fonts.h"
#include "ui/pages.h"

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

// Shows the canvas image; the buttons and the list lie above it.
class CanvasView : public QWidget {
public:
    CanvasView(const Canvas& canvas, QWidget* parent) : QWidget(parent), m_canvas(canvas) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, m_canvas.image());
    }

private:
    const Canvas& m_canvas;
};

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
    m_command1 = makeButton("Command1", "Continue", 600, 2172);
    m_command2 = makeButton("Command2", "Save", 3360, 972);
    m_command3 = makeButton("Command3", "Exit", 4920, 972);
    m_command4 = makeButton("Command4", "Back", 6480, 972);
    setTabOrder(m_command1, m_command2);
    setTabOrder(m_command2, m_command3);
    setTabOrder(m_command3, m_command4);

    m_file1 = new QListWidget(this);
    m_file1->setObjectName(QStringLiteral("File1"));
    QFont listFont = faceFont(QStringLiteral("Arial"), false);
    listFont.setPointSizeF(9);
    m_file1->setFont(listFont);
    place(m_file1, 3240, 1080, 2412, 3744);
    m_file1->hide();

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(1000);

    connect(m_command1, &QPushButton::clicked, this, [this] { guarded([this] { onContinue(); }); });
    connect(m_command2, &QPushButton::clicked, this, [this] { guarded([this] { onSave(); }); });
    connect(m_command3, &QPushButton::clicked, this, [this] { guarded([this] { onExit(); }); });
    connect(m_command4, &QPushButton::clicked, this, [this] { guarded([this] { onBack(); }); });
    const auto picked = [this](QListWidgetItem* item) {
        guarded([this, item] { onFileClicked(item); });
    };
    connect(m_file1, &QListWidget::itemClicked, this, picked);
    connect(m_file1, &QListWidget::itemActivated, this, picked);
    connect(m_timer1, &QTimer::timeout, this, [this] { onTimer(); });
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
    // page.  Should that fail as well, "Exit" is left usable.
    m_timer1->stop();
    try {
        tellProblem(QStringLiteral("Something went wrong inside Tinta (%1). "
                                   "Tinta goes back to its first page.")
                        .arg(what));
        showWelcome();
    } catch (...) {
        setButtons({m_command3}, true);
    }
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
        m_timer1->stop();
        m_mmControl1.setCommand("close");
    }
    event->accept();
}

void Form1::keyPressEvent(QKeyEvent* event) {
    // Enter presses "Continue", the window's default button, when it can be
    // pressed; QPushButton's own default only works inside a dialog.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (m_command1->isEnabled()) m_command1->click();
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
    m_canvas.clear();
    m_timer1->stop();
    setButtons({m_command2, m_command4, m_command1, m_command3}, false);

    const char* piece = m_clock.weekday() > 5 ? "zz1.mid" : "zz0.mid";
    m_mmControl1.setFileName(m_folders.installFolder() / piece);
    m_mmControl1.setNotify(false);
    m_mmControl1.setWait(false);
    m_mmControl1.setCommand("open");
    m_mmControl1.setCommand("play");

    const core::Status prepared = files::prepareDataFolder(m_folders);
    drawWelcomePage(m_canvas);
    if (!prepared) {
        tellProblem(QString::fromStdString(prepared.error().message) +
                    QStringLiteral("\n\nTinta goes on, but new lights cannot be stored and "
                                   "nothing can be saved until the folder can be made."));
    }

    if (m_screenMode <= 0) {
        loadTables();
    } else {
        m_screenMode = kWelcome;
    }
    setButtons({m_command1, m_command3}, true);
}

bool Form1::loadTables() {
    core::Result<core::ObserverTables> tables =
        files::loadObserverTables(m_folders.installFolder());
    if (!tables) {
        tellProblem(QString::fromStdString(tables.error().message) +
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
