// The main window driven offscreen with scripted dialogues: its controls, the
// welcome page, the mode machine, the Enter key, the ticks, and what happens
// when a file cannot be read or written.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QScreen>
#include <cmath>
#include <csignal>
#include <filesystem>

#include "form_support.h"

namespace tinta::ui::formtest {
namespace {

namespace fs = std::filesystem;

// Both texts are matched whole, so the window must show this path letter for letter, whatever data
// folder the test really saves into.
const QString kScreenSaved = QStringLiteral("Screen Display saved to c:\\zzzzz\\*.BMP");
const QString kGamutSaved = QStringLiteral("Gamut L*u*v* saved to c:\\zzzzz\\*.TXT");

double dpiX() { return QGuiApplication::primaryScreen()->logicalDotsPerInchX(); }
double dpiY() { return QGuiApplication::primaryScreen()->logicalDotsPerInchY(); }
// A twip is 1/1440 inch, so at 96 dpi a width of 8520 becomes 568 pixels, and a height of 8268
// gives 551.2 and rounds to 551. Horizontal lengths need dpiX and vertical ones dpiY, as the two
// may differ.
int px(int twips, double dpi) { return static_cast<int>(std::lround(twips * dpi / 1440.0)); }

// The canvas colour at a point given in twips.
QColor canvasAt(const Form1& form, int xTwips, int yTwips) {
    return form.canvas().image().pixelColor(px(xTwips, dpiX()), px(yTwips, dpiY()));
}

// Checking the gap as well as the square rules out a canvas that is simply red all over. At 96 dpi
// the two points are pixels (25, 62) and (38, 62).
bool welcomePageShown(const Form1& form) {
    // The middle of the first red square, and the gap right of it.
    return canvasAt(form, 375, 925) == QColor(255, 0, 0) &&
           canvasAt(form, 575, 925) == form.canvas().backgroundColor();
}

// Sends Return to the focused widget, as a real keyboard would, and falls back to the window
// itself when nothing in it has the focus. The const_cast is there because keyClick takes a
// non-const widget.
void pressEnter(const Form1& form) {
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr || target->window() != &form) target = const_cast<Form1*>(&form);
    QTest::keyClick(target, Qt::Key_Return);
}

TEST(Form1Window, HasItsControlsAtTheirPlacesInTwips) {
    Harness h;
    ScriptedPlatform platform;
    // Built by hand rather than with show(), which stretches the timer interval to 24 hours and
    // would spoil the check for 1000 ms below. Declared last, the form is destroyed before the
    // platform and the clock it was given.
    Form1 form(h.folders, platform, h.clock, std::make_unique<LoggingPlayer>(h.music));

    EXPECT_EQ(form.windowTitle(), QStringLiteral("Tinta"));
    EXPECT_EQ(form.size(), QSize(px(8520, dpiX()), px(8268, dpiY())));
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_FALSE(form.windowFlags() &
                 (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(form.canvas().image().size(), form.size());

    struct Control {
        const char* name;
        const char* caption;
        int left, width;
    };
    // All four buttons share a top of 7800 and a height of 408 twips, so they end at 8208, just
    // inside the window height of 8268.
    const Control buttons[] = {{"Command1", "Continue", 600, 2172},
                               {"Command2", "Save", 3360, 972},
                               {"Command3", "Exit", 4920, 972},
                               {"Command4", "Back", 6480, 972}};
    for (const Control& c : buttons) {
        SCOPED_TRACE(c.name);
        const auto* button = form.findChild<QPushButton*>(QString::fromLatin1(c.name));
        // ASSERT rather than EXPECT: it leaves the test before the null pointer would be used in
        // the lines after it.
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromLatin1(c.caption));
        EXPECT_EQ(button->geometry(), QRect(px(c.left, dpiX()), px(7800, dpiY()),
                                            px(c.width, dpiX()), px(408, dpiY())));
        EXPECT_EQ(button->font().pointSizeF(), 15);
    }
    const auto* list = form.findChild<QListWidget*>(QStringLiteral("File1"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isHidden());
    EXPECT_EQ(list->geometry(),
              QRect(px(3240, dpiX()), px(1080, dpiY()), px(2412, dpiX()), px(3744, dpiY())));
    const auto* timer = form.findChild<QTimer*>(QStringLiteral("Timer1"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 1000);
    EXPECT_FALSE(timer->isActive());
}

TEST(Form1Welcome, PlaysTheDaysPieceAndOffersContinueAndExit) {
    struct Case {
        int weekday;
        const char* piece;
    };
    // Days count from Sunday as 1, so 5 and 6 are the two sides of the change from Thursday's
    // piece to Friday's, and 7 and 1 the two sides of the change back.
    for (const Case c :
         {Case{1, "zz0.mid"}, Case{5, "zz0.mid"}, Case{6, "zz1.mid"}, Case{7, "zz1.mid"}}) {
        SCOPED_TRACE(c.weekday);
        Harness h;
        // The day must be set before show(), because the piece is chosen while the window starts.
        h.clock.day = c.weekday;
        const Form1& form = h.show();
        // The whole log is compared, so a second "open" or an early "close" fails too.
        EXPECT_EQ(*h.music, (std::vector<std::string>{std::string("open ") + c.piece, "play"}));
        EXPECT_EQ(h.buttons(), "1010");
        EXPECT_FALSE(h.timer()->isActive());
        EXPECT_EQ(form.screenMode(), ScreenMode::Welcome);
        EXPECT_TRUE(welcomePageShown(form));
        EXPECT_TRUE(fs::is_directory(h.folders.dataFolder()));
        EXPECT_TRUE(fs::exists(h.folders.firstRunMarker()));
    }
}

// The stages a run goes through, in order. Starting is the time before the first tick, when no
// button works although the timer runs; the first tick leads to Turning, where only "Continue"
// works.
enum class State { Welcome, Starting, Turning, Still };

// Walks a fresh harness to the state by the same steps a user takes, stopping at the first match.
// The steps build on each other: the click that leads to Still works only because the tick before
// it has enabled "Continue".
void reach(Harness& h, State state) {
    h.show();
    if (state == State::Welcome) return;
    h.analyseNewLight();
    if (state == State::Starting) return;
    h.tick();
    if (state == State::Turning) return;
    h.click(1);
}

TEST(ModeMachine, EachButtonInEachState) {
    struct Row {
        State state;
        int button;
        std::optional<ScreenMode> mode;  // none: the window has closed
        const char* buttons;
        bool timer;
        std::function<void(Harness&)> dialogs;
    };
    // No light is stored yet in a fresh harness, so "New SPD ?" is not asked; nullopt says so.
    const auto newLight = [](Harness& h) {
        h.platform.expectStart(true, std::nullopt);
        h.platform.expectNewLight(QStringLiteral("lamp"));
    };
    // A save switches "Save" itself off: the buttons go from "1111" to "1011" in the row that uses
    // this.
    const auto saved = [](Harness& h) {
        h.platform.expectMessage(kScreenSaved);
        h.platform.expectMessage(kGamutSaved);
    };
    const Row rows[] = {
        {State::Welcome, 1, ScreenMode::Rotating, "0000", true, newLight},
        {State::Welcome, 2, ScreenMode::Welcome, "1010", false, {}},
        {State::Welcome, 3, std::nullopt, "", false, {}},
        {State::Welcome, 4, ScreenMode::Welcome, "1010", false, {}},
        {State::Starting, 1, ScreenMode::Rotating, "0000", true, {}},
        {State::Starting, 3, ScreenMode::Rotating, "0000", true, {}},
        {State::Turning, 1, ScreenMode::Still, "1111", false, {}},
        {State::Turning, 2, ScreenMode::Rotating, "1000", true, {}},
        {State::Turning, 3, ScreenMode::Rotating, "1000", true, {}},
        {State::Turning, 4, ScreenMode::Rotating, "1000", true, {}},
        {State::Still, 1, ScreenMode::Rotating, "0000", true, {}},
        {State::Still, 2, ScreenMode::Still, "1011", false, saved},
        {State::Still, 3, std::nullopt, "", false, {}},
        {State::Still, 4, ScreenMode::Welcome, "1010", false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message()
                     << "state " << static_cast<int>(row.state) << ", Command" << row.button);
        Harness h;
        reach(h, row.state);
        // Queued only after reach(), which runs dialogues of its own: steps are taken strictly in
        // order, so earlier ones would be used up on the way to the state.
        if (row.dialogs) row.dialogs(h);
        // Read before the click, since the click may change it: "Continue" on the welcome page is
        // on before and off after. A click on a disabled button does nothing, so the music is
        // checked only for usable ones.
        const bool usable = h.button(row.button)->isEnabled();
        h.click(row.button);
        EXPECT_TRUE(h.platform.allShown());
        if (usable && (row.button == 1 || row.button == 3)) {
            EXPECT_EQ(h.music->back(), "close");  // every Continue and Exit closes the music
        }
        // Closing only hides the window; the harness still owns the form, so asking it for its
        // visibility is valid. The row's other expectations have no meaning then.
        if (!row.mode) {
            EXPECT_FALSE(h.form->isVisible());
            continue;
        }
        EXPECT_TRUE(h.form->isVisible());
        EXPECT_EQ(h.form->screenMode(), *row.mode);
        EXPECT_EQ(h.buttons(), row.buttons);
        EXPECT_EQ(h.timer()->isActive(), row.timer);
    }
}

TEST(ModeMachine, NothingIsUsableWhileTheLightIsEntered) {
    Harness h;
    h.show();
    // The lambda runs inside the message box, while the click further down is still being handled,
    // so it sees the window halfway: the mode has already changed but the timer has not started.
    h.platform.expectMessage(QStringLiteral("LARGER Display ?"), Answer::Yes, [&] {
        EXPECT_EQ(h.music->back(), "close");
        EXPECT_EQ(h.form->screenMode(), ScreenMode::Rotating);
        EXPECT_EQ(h.buttons(), "0000");
        EXPECT_FALSE(h.timer()->isActive());
        // A tick arriving now must not draw over the box.
        const QImage before = h.form->canvas().image();
        h.tick();
        EXPECT_EQ(h.form->viewIndex(), 0);
        EXPECT_EQ(h.form->canvas().image(), before);
    });
    h.platform.expectNewLight(QStringLiteral("lamp"));
    h.click(1);
    EXPECT_TRUE(h.platform.allShown());
}

TEST(ModeMachine, ViewIndexRunsOnAcrossStopsAndAnalyses) {
    Harness h;
    // The run stamp is the seconds since midnight cut down, not rounded: 5.7 gives "5", and the
    // default 3723.9 gives the 3723 in the names of saved files.
    h.clock.seconds = 5.7;
    h.show();
    h.analyseNewLight();
    EXPECT_EQ(h.form->runStamp(), QStringLiteral("5"));
    // The index is 0 only before the first tick; after 12 it wraps to 1, not to 0.
    for (int view : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1}) {
        h.tick();
        EXPECT_EQ(h.form->viewIndex(), view);
    }
    for (int n = 0; n < 4; ++n) h.tick();
    EXPECT_EQ(h.form->viewIndex(), 5);
    h.click(1);  // stop
    h.click(4);  // back
    // The first analysis has stored its light, so "New SPD ?" is now asked, hence true. Using the
    // name "lamp" again gives "lamp+".
    h.analyseNewLight(QStringLiteral("lamp"), true);
    h.tick();
    // Neither stopping, going back nor a new analysis resets the index: it stood at 5, so the next
    // tick makes it 6.
    EXPECT_EQ(h.form->viewIndex(), 6);
    EXPECT_EQ(h.form->lightName(), QStringLiteral("lamp+"));
}

TEST(EnterKey, PressesContinueOnlyWhenItIsUsable) {
    Harness h;
    h.show();
    h.platform.expectStart(true, std::nullopt);
    h.platform.expectNewLight(QStringLiteral("lamp"));
    pressEnter(*h.form);  // on the welcome page: a new analysis
    EXPECT_TRUE(h.platform.allShown());
    EXPECT_EQ(h.form->screenMode(), ScreenMode::Rotating);

    pressEnter(*h.form);  // before the first tick "Continue" is off
    EXPECT_EQ(h.form->screenMode(), ScreenMode::Rotating);
    EXPECT_TRUE(h.timer()->isActive());

    // The tick is what enables "Continue", so the same key that did nothing a moment ago now stops
    // the rotation.
    h.tick();
    pressEnter(*h.form);
    EXPECT_EQ(h.form->screenMode(), ScreenMode::Still);
    EXPECT_FALSE(h.timer()->isActive());

    h.button(3)->setFocus();  // Enter still means "Continue", not the focused "Exit"
    pressEnter(*h.form);
    EXPECT_TRUE(h.form->isVisible());
    EXPECT_EQ(h.form->screenMode(), ScreenMode::Rotating);
    EXPECT_TRUE(h.timer()->isActive());
}

TEST(Tables, BackDoesNotReadThemAgain) {
    Harness h;
    h.show();
    // Spoil a table after the start: only a second reading would notice.
    std::ofstream(h.folders.installFolder() / "xstimuli.txt", std::ios::trunc) << "spoilt\r\n";
    // The stream above was a temporary, closed at the end of its statement, so the spoilt text is
    // already on disk when the analysis starts.
    h.analyseNewLight();
    h.tick();
    h.click(1);
    h.click(4);
    EXPECT_EQ(h.form->screenMode(), ScreenMode::Welcome);
    EXPECT_TRUE(welcomePageShown(*h.form));
    // The two closes come from the two "Continue" clicks, one starting the analysis and one
    // stopping it; "Back" then opens and plays the piece anew.
    EXPECT_EQ(h.music->size(), 6U);  // open, play, close, close, open, play

    h.analyseNewLight(QStringLiteral("lamp"), true);
    EXPECT_TRUE(h.platform.allShown());
    EXPECT_EQ(h.form->screenMode(), ScreenMode::Rotating);
    EXPECT_TRUE(h.timer()->isActive());
}

// A broken table leaves the first page with "Continue" and "Exit": each
// "Continue" reads the tables again, so once the table is put right the
// analysis goes ahead.  A table that is a folder is refused by name like a
// missing one.
TEST(Tables, ABrokenTableIsReportedAndContinueReadsItAgain) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> spoil;
        QString message;  // a fragment of the message
    };
    const Case cases[] = {
        {"missing", [](const fs::path& table) { fs::remove(table); },
         QStringLiteral("ystimuli.txt")},
        {"a folder",
         [](const fs::path& table) {
             // The file has to go first, as a directory cannot be created under a name that a file
             // holds.
             fs::remove(table);
             fs::create_directory(table);
         },
         QStringLiteral("ystimuli.txt")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        const fs::path table = h.folders.installFolder() / "ystimuli.txt";
        c.spoil(table);
        // Queued before show(), because the tables are read, and the problem reported, while the
        // window starts.
        h.platform.expectProblem(c.message);
        h.show();
        EXPECT_EQ(h.buttons(), "1010");

        // No "LARGER Display ?" is queued, so the test also demands that the broken table is
        // reported before any question about the display.
        h.platform.expectProblem(c.message);
        h.click(1);
        EXPECT_EQ(h.form->screenMode(), ScreenMode::Welcome);
        EXPECT_EQ(h.buttons(), "1010");
        EXPECT_TRUE(welcomePageShown(*h.form));

        // remove_all copes with both cases: it deletes the folder and is content when nothing is
        // there.
        fs::remove_all(table);
        ASSERT_TRUE(files::installSuppliedFiles(h.folders).ok());  // put right
        h.analyseNewLight();
        EXPECT_TRUE(h.platform.allShown());
        EXPECT_EQ(h.form->screenMode(), ScreenMode::Rotating);
    }
}

// The message names the file and says what is wrong with it, in the
// system's words where the system refused.
TEST(StoredLight, AnUnreadableFileGivesAMessageAndTheWelcomePage) {
    struct Case {
        const char* what;
        // Runs during the wait, just before the click on the entry, so the file is already listed
        // when it vanishes.
        std::function<void(const fs::path&)> spoilWhilePicking;
        QStringList message;  // fragments of the message
    };
    const Case cases[] = {
        {"too short", [](const fs::path&) {}, {QStringLiteral("broken.spd")}},
        {"gone before it is read",
         [](const fs::path& file) { fs::remove(file); },
         {QStringLiteral("broken.spd"), QStringLiteral("No such file or directory")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        h.show();
        const fs::path file = h.folders.dataFolder() / "broken.spd";
        // Two values are too few for a light, which is entered as 39. The file is written after
        // show(), so the list must be filled when the pick begins, not when the window starts.
        std::ofstream(file, std::ios::binary) << "1\r\n2\r\n";
        h.platform.expectStart(true, false);
        h.pickOnWait(QStringLiteral("broken.spd"));
        // A copy of the handler is needed: onWait is replaced next, and a wrapper calling onWait
        // itself would call itself without end.
        const auto pick = h.platform.onWait;
        h.platform.onWait = [&] {
            c.spoilWhilePicking(file);
            pick();
        };
        h.platform.expectProblem(c.message.front(), c.message.mid(1));
        h.click(1);
        EXPECT_TRUE(h.platform.allShown());
        EXPECT_EQ(h.form->screenMode(), ScreenMode::Welcome);
        EXPECT_EQ(h.buttons(), "1010");
        EXPECT_TRUE(welcomePageShown(*h.form));
        EXPECT_TRUE(h.list()->isHidden());

        // A good light shows that the failure left nothing behind that blocks the next pick. The
        // pickOnWait() below also replaces the spoiling handler.
        fs::copy_file(fs::path(TINTA_LIGHTS_DIR) / "CIE-A.spd",
                      h.folders.dataFolder() / "CIE-A.spd");
        h.platform.expectStart(false, false);
        h.pickOnWait(QStringLiteral("CIE-A.spd"));
        h.click(1);
        EXPECT_EQ(h.form->screenMode(), ScreenMode::Rotating);
        EXPECT_EQ(h.form->lightName(), QStringLiteral("CIE-A"));
    }
}

TEST(StoredLight, ANameThatIsNotUtf8IsOpenedAndSavedByItsBytes) {
    Harness h;
    h.show();
    const std::string stem = "lamp\xff";  // Latin-1 "lamp\u00ff", not UTF-8
    fs::copy_file(fs::path(TINTA_LIGHTS_DIR) / "CIE-A.spd",
                  h.folders.dataFolder() / (stem + ".spd"));
    h.platform.expectStart(true, false);
    h.pickOnWait(QStringLiteral("lamp\uFFFD.spd"));  // shown with a replacement character
    h.click(1);
    EXPECT_EQ(h.form->screenMode(), ScreenMode::Rotating);
    EXPECT_EQ(h.form->lightName(), QStringLiteral("lamp\uFFFD"));

    h.tick();
    h.click(1);
    h.platform.expectMessage(kScreenSaved);
    h.platform.expectMessage(kGamutSaved);
    h.click(2);
    EXPECT_TRUE(h.platform.allShown());
    // The file names keep the raw byte, though the light's name on screen has the replacement
    // character; a name built from the screen text would not match.
    EXPECT_TRUE(fs::is_regular_file(h.folders.dataFolder() / (stem + "_3723.bmp")));
    EXPECT_TRUE(fs::is_regular_file(h.folders.dataFolder() / (stem + "_Luv.txt")));
    fs::remove_all(h.folders.dataFolder());  // QTemporaryDir cannot remove such names
}

// A disk that fills up during Save (here: a file size limit of 256 bytes,
// which the picture and the gamut file both exceed) leaves neither a truncated
// file nor a partial one behind.
TEST(Save, ASaveThatRunsOutOfRoomLeavesNoFile) {
    Harness h;
    reach(h, State::Still);
    // The three files fail one by one in this order, so a failure with one must not keep the next
    // from being tried, and no "saved" message may appear.
    h.platform.expectProblem(QStringLiteral("lamp_3723.bmp"));
    h.platform.expectProblem(QStringLiteral("lamp_3723.pdf"));
    h.platform.expectProblem(QStringLiteral("lamp_Luv.txt"));
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be put back
    // without special rights.
    small.rlim_cur = 256;
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);  // a failed write, not a signal
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    h.click(2);
    // The limit holds for the whole process, so it is lifted before anything else is checked or
    // written, and ahead of the signal handler that guards it.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    EXPECT_TRUE(h.platform.allShown());
    EXPECT_EQ(h.form->screenMode(), ScreenMode::Still);

    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(h.folders.dataFolder()))
        left.push_back(entry.path().filename().string());
    // The light itself was stored while reaching the state, before the limit was set, so it alone
    // must remain.
    EXPECT_EQ(left, std::vector<std::string>{"lamp.spd"});
}

TEST(StoredLight, ClosingTheWindowEndsTheWaitForAPick) {
    Harness h;
    h.show();
    // The content does not matter, as nothing is picked; the file is there so that a stored light
    // exists and "New SPD ?" is asked.
    std::ofstream(h.folders.dataFolder() / "lamp.spd") << "1\r\n";
    h.platform.expectStart(true, false);
    h.platform.onWait = [&] { h.form->close(); };
    h.click(1);
    EXPECT_FALSE(h.form->isVisible());
    EXPECT_EQ(h.music->back(), "close");
}

TEST(NewLight, ALightThatCannotBeStoredIsAnalysedAndSavingSaysWhatFailed) {
    Harness h;
    h.show();
    // Removed after show(), so that the window starts normally and only the later writes find no
    // folder.
    fs::remove_all(h.folders.dataFolder());
    h.platform.expectStart(true, std::nullopt);
    h.platform.expectNewLight(QStringLiteral("lamp"));
    // This box comes after the 39 values, and the analysis still goes ahead: the light lives on in
    // memory though it has no file.
    h.platform.expectProblem(QStringLiteral("was not stored"));
    h.click(1);
    EXPECT_TRUE(h.platform.allShown());
    EXPECT_EQ(h.form->screenMode(), ScreenMode::Rotating);
    EXPECT_TRUE(h.timer()->isActive());

    h.tick();
    h.click(1);
    // The folder is still missing, so each of the three files is reported by name, and the window
    // stays open in Still.
    h.platform.expectProblem(QStringLiteral("lamp_3723.bmp"));
    h.platform.expectProblem(QStringLiteral("lamp_3723.pdf"));
    h.platform.expectProblem(QStringLiteral("lamp_Luv.txt"));
    h.click(2);
    EXPECT_TRUE(h.platform.allShown());
    EXPECT_TRUE(h.form->isVisible());
    EXPECT_EQ(h.form->screenMode(), ScreenMode::Still);
}

}  // namespace
}  // namespace tinta::ui::formtest
