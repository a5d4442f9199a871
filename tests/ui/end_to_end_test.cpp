// The whole road with the real window and the real dialogues, answered as a
// user would: a first start, a light typed in, the report, the turning view,
// Save, then a stored light picked from the list after "Back".
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "core/rating.h"
#include "files/observer_tables.h"
#include "files/spd_file.h"
#include "form_support.h"
#include "ui/qt_platform.h"

namespace tinta::ui::formtest {
namespace {

namespace fs = std::filesystem;

// Answers the modal boxes as they open, in the order expected, checking
// each one's title, icon and text; and clicks an entry of File1 when the
// list is offered.
class DialogAnswerer : public QObject {
public:
    // A modal box runs its own event loop inside the click that opened it, so the test cannot go
    // on to answer it. This timer still fires in that loop and looks for a box every 2 ms; the
    // answers must therefore be queued before the click.
    explicit DialogAnswerer(Form1& form) : m_form(form) {
        connect(&m_timer, &QTimer::timeout, this, [this] { look(); });
        m_timer.start(2);
    }

    void expectMessage(const QString& text, QMessageBox::Icon icon,
                       QMessageBox::StandardButton press) {
        m_expected.push_back({false, text, icon, press, {}, false});
    }
    // The icon and the button only fill their places here; look() reads the label and the reply
    // for an input box.
    void expectInput(const QString& label, const QString& reply) {
        m_expected.push_back({true, label, QMessageBox::NoIcon, QMessageBox::Ok, reply, false});
    }
    // The file dialog, answered with path.
    void expectFile(const QString& path) {
        // The path travels in the text field, and the last flag sends it to the file dialog's
        // branch.
        m_expected.push_back({false, path, QMessageBox::NoIcon, QMessageBox::Ok, {}, true});
    }
    // offered is the whole list in the order it must be shown, not just the entry to click. A name
    // that is not empty marks the pick as still to be made.
    void pickWhenOffered(const QString& name, QStringList offered) {
        m_pick = name;
        m_offered = std::move(offered);
    }
    // Asserted after a click, this catches a box that never opened: its entry would still be in
    // the queue.
    [[nodiscard]] bool done() const { return m_expected.empty() && m_pick.isEmpty(); }

private:
    // input and file tell the three kinds of box apart; with both false, a message box is
    // expected.
    struct Expected {
        bool input;
        QString text;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton press;
        QString reply;
        bool file = false;
    };

    // Runs at each tick of the timer. The list is looked at first because it is part of the form
    // and not a modal box, so activeModalWidget() would not report it.
    void look() {
        if (!m_pick.isEmpty()) pickIfOffered();
        QWidget* modal = QApplication::activeModalWidget();
        // A box can still be the active one for a tick after its answer, and must not use up the
        // next entry too. m_answered is a QPointer, which turns null when the box is deleted, so a
        // later box at the same address is not taken for the old one.
        if (modal == nullptr || modal == m_answered) return;
        m_answered = modal;
        if (m_expected.empty()) {
            ADD_FAILURE() << "unexpected dialogue";
            // Closing the box lets the click that opened it return; left open, it would hang the
            // test instead of failing it.
            modal->close();
            return;
        }
        // A copy, since pop_front() destroys the entry that a reference would point to.
        const Expected expected = m_expected.front();
        m_expected.pop_front();
        EXPECT_EQ(modal->windowTitle(), QStringLiteral("Tinta"));
        // The kind of box and the kind expected must both match; otherwise control falls through
        // to the last branch, which reports the mismatch.
        if (auto* files = qobject_cast<QFileDialog*>(modal); files != nullptr && expected.file) {
            files->selectFile(expected.text);
            static_cast<QDialog*>(files)->accept();  // public in QDialog
        } else if (auto* box = qobject_cast<QMessageBox*>(modal);
                   box != nullptr && !expected.input && !expected.file) {
            EXPECT_EQ(box->text().toStdString(), expected.text.toStdString());
            EXPECT_EQ(box->icon(), expected.icon) << expected.text.toStdString();
            // A box that offers No is a question, and its default button must be Yes.
            if (box->button(QMessageBox::No) != nullptr) {
                EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Yes));
            }
            ASSERT_NE(box->button(expected.press), nullptr) << expected.text.toStdString();
            box->button(expected.press)->click();
        } else if (auto* dialog = qobject_cast<QInputDialog*>(modal);
                   dialog != nullptr && expected.input) {
            EXPECT_EQ(dialog->labelText().toStdString(), expected.text.toStdString());
            // The field must open empty, so nothing from the band before is carried into the next
            // one.
            EXPECT_TRUE(dialog->textValue().isEmpty());
            dialog->setTextValue(expected.reply);
            dialog->accept();
        } else {
            ADD_FAILURE() << "another dialogue than " << expected.text.toStdString();
            modal->close();
        }
    }

    void pickIfOffered() {
        auto* list = m_form.findChild<QListWidget*>(QStringLiteral("File1"));
        // Not offered yet: m_pick stays set and the next tick tries again.
        if (!list->isVisible()) return;
        QStringList shown;
        for (int row = 0; row < list->count(); ++row) shown << list->item(row)->text();
        EXPECT_EQ(shown, m_offered);
        const QList<QListWidgetItem*> items = list->findItems(m_pick, Qt::MatchExactly);
        // Cleared before the click, so that a tick arriving while the click is handled does not
        // pick a second time. A failed check below does not repeat either.
        m_pick.clear();
        ASSERT_EQ(items.size(), 1);
        // visualItemRect() is in the viewport's coordinates, so the click goes to the viewport and
        // not to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(items.front()).center());
    }

    Form1& m_form;
    QTimer m_timer;
    std::deque<Expected> m_expected;
    QPointer<QWidget> m_answered;
    QString m_pick;
    QStringList m_offered;
};

// The gamut file's lines as the store holds them: L*, u*, v* per point.
std::string storeLines(const core::GamutStore& store) {
    std::string text;
    // Level n stands for L* 10 * (n + 1), so index 0 is written as 10 and index 4 as 50. A level
    // without points adds no line. The line ends are CR LF because the text is compared with the
    // saved file as a whole.
    for (int n = 0; n < core::kLevels; ++n) {
        for (int p = 0; p < store.count[n]; ++p) {
            text += std::to_string(10 * (n + 1)) + "," + std::to_string(store.GamutU[n][p]) + "," +
                    std::to_string(store.GamutV[n][p]) + "\r\n";
        }
    }
    return text;
}

// Turns twips, 1440 to the inch, into the nearest pixel at the primary screen's resolution: at 96
// dpi, (630, 6500) is pixel (42, 433).
QColor imageAtTwips(const QImage& image, int xTwips, int yTwips) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return image.pixelColor(
        static_cast<int>(std::lround(xTwips * screen->logicalDotsPerInchX() / 1440.0)),
        static_cast<int>(std::lround(yTwips * screen->logicalDotsPerInchY() / 1440.0)));
}

TEST(EndToEnd, TypedLightReportSaveThenAStoredLightAfterBack) {
    installFontSubstitutions();
    QTemporaryDir root;
    const files::Folders folders{fs::path(root.path().toStdString())};
    // The supplied files must be in place before the form is made, as it reads its tables at the
    // start.
    ASSERT_TRUE(files::installSuppliedFiles(folders).ok());
    const fs::path lightA = fs::path(TINTA_LIGHTS_DIR) / "CIE-A.spd";
    const core::Result<core::Spectrum> spectrumA = files::loadSpectrumFile(lightA);
    ASSERT_TRUE(spectrumA.ok());

    QtPlatform platform;
    FixedClock clock;
    // The form owns the player, but the log is shared, so the test can still read what was played.
    auto music = std::make_shared<std::vector<std::string>>();
    Form1 form(folders, platform, clock, std::make_unique<LoggingPlayer>(music));
    // Set only now because the form takes the platform in its constructor, so neither can be given
    // the other at once.
    platform.setDialogParent(&form);
    auto* timer = form.findChild<QTimer*>(QStringLiteral("Timer1"));
    timer->setInterval(24 * 3600 * 1000);  // the test ticks by hand
    // Emits the timer's own signal by name, so the form's handler runs just as at a real tick,
    // without waiting for one.
    const auto tick = [&] { QMetaObject::invokeMethod(timer, "timeout"); };
    const auto button = [&](int n) {
        return form.findChild<QPushButton*>(QStringLiteral("Command%1").arg(n));
    };
    DialogAnswerer answer(form);

    // First start: the data folder is made and the welcome page is up.
    form.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(fs::exists(folders.firstRunMarker()));
    EXPECT_EQ(form.screenMode(), ScreenMode::Welcome);

    // A new light, typed as the 39 values of CIE illuminant A.
    answer.expectMessage(QStringLiteral("LARGER Display ?"), QMessageBox::Question,
                         QMessageBox::Yes);
    answer.expectInput(QStringLiteral("NAME your Spectral Power Data please:"),
                       QStringLiteral("lamp"));
    const QStringList typed =
        QString::fromStdString(readText(lightA)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The loop below indexes typed by band - 1, so the count has to be right first. SkipEmptyParts
    // drops the empty piece after the last line end.
    ASSERT_EQ(typed.size(), 39);
    for (int band = 1; band <= 39; ++band) {
        answer.expectInput(QStringLiteral("ENTER the Spectral Power Data\nat ") +
                               wavelengthLabel(band) + QStringLiteral(": "),
                           typed[band - 1]);
    }
    // This one click runs through 41 boxes, the question, the name and the 39 bands, and returns
    // once they are answered.
    QTest::mouseClick(button(1), Qt::LeftButton);
    ASSERT_TRUE(answer.done());
    const core::Result<core::Spectrum> stored =
        files::loadSpectrumFile(folders.dataFolder() / "lamp.spd");
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored.value(), spectrumA.value());
    EXPECT_EQ(form.screenMode(), ScreenMode::Rotating);
    EXPECT_TRUE(timer->isActive());
    // The button is off when the view starts to turn and is on again after the three ticks below.
    EXPECT_FALSE(button(1)->isEnabled());

    // The view turns; Enter stops it.
    for (int n = 0; n < 3; ++n) tick();
    EXPECT_EQ(form.viewIndex(), 3);
    EXPECT_TRUE(button(1)->isEnabled());
    QTest::keyClick(&form, Qt::Key_Return);
    EXPECT_EQ(form.screenMode(), ScreenMode::Still);
    EXPECT_FALSE(timer->isActive());

    // Save: the picture and the gamut.
    answer.expectMessage(QStringLiteral("Screen Display saved to c:\\zzzzz\\*.BMP"),
                         QMessageBox::Information, QMessageBox::Ok);
    answer.expectMessage(QStringLiteral("Gamut L*u*v* saved to c:\\zzzzz\\*.TXT"),
                         QMessageBox::Information, QMessageBox::Ok);
    QTest::mouseClick(button(2), Qt::LeftButton);
    ASSERT_TRUE(answer.done());
    EXPECT_FALSE(button(2)->isEnabled());

    const QImage picture(QString::fromStdString((folders.dataFolder() / "lamp_3723.bmp").string()));
    ASSERT_FALSE(picture.isNull());
    const QImage& canvas = form.canvas().image();
    EXPECT_EQ(picture.size(), canvas.size());
    // Both are brought to one format, since QImage counts images of different formats as unequal
    // even when their pixels agree.
    EXPECT_EQ(picture.convertToFormat(QImage::Format_RGB32),
              canvas.convertToFormat(QImage::Format_RGB32));

    const core::Result<core::ObserverTables> tables =
        files::loadObserverTables(folders.installFolder());
    ASSERT_TRUE(tables.ok());
    // Rates the same light without the window, to give the swatch's colour and the gamut file
    // something independent to be checked against.
    const core::Result<core::LightRating> rating =
        core::rateLight(spectrumA.value(), tables.value(), core::loadLevelRatios());
    ASSERT_TRUE(rating.ok());
    const core::LightColorimetry& light = rating.value().colorimetry;
    EXPECT_EQ(imageAtTwips(picture, 630, 6500), QColor(light.red, light.green, light.blue));

    const std::string luv = readText(folders.dataFolder() / "lamp_Luv.txt");
    EXPECT_EQ(luv, storeLines(form.gamutStore()));
    // The file must equal both the form's own store and the separate rating, so an error shared by
    // the form and its file would still show.
    EXPECT_EQ(luv, storeLines(rating.value().store));

    // Back, with the tables spoilt on disk: they were read once, at the
    // start, so the stored light below is rated exactly as before.
    std::ofstream(folders.installFolder() / "xstimuli.txt", std::ios::trunc) << "spoilt\r\n";
    QTest::mouseClick(button(4), Qt::LeftButton);
    EXPECT_EQ(form.screenMode(), ScreenMode::Welcome);

    // Put there before the click, so that the list offers this file beside the lamp.spd stored
    // earlier.
    fs::copy_file(lightA, folders.dataFolder() / "CIE-A.spd");
    answer.expectMessage(QStringLiteral("LARGER Display ?"), QMessageBox::Question,
                         QMessageBox::No);
    answer.expectMessage(QStringLiteral("New SPD ?"), QMessageBox::Question, QMessageBox::No);
    answer.pickWhenOffered(QStringLiteral("CIE-A.spd"),
                           {QStringLiteral("CIE-A.spd"), QStringLiteral("lamp.spd")});
    QTest::mouseClick(button(1), Qt::LeftButton);
    ASSERT_TRUE(answer.done());
    EXPECT_EQ(form.lightName(), QStringLiteral("CIE-A"));
    EXPECT_EQ(form.screenMode(), ScreenMode::Rotating);
    // The light picked from the list must give the same gamut as the same 39 values typed by hand.
    EXPECT_EQ(storeLines(form.gamutStore()), luv);

    tick();
    // The index goes on from the 3 reached before Back; it does not start again at 0.
    EXPECT_EQ(form.viewIndex(), 4);
    form.close();
    EXPECT_EQ(music->back(), "close");
}

// A meter's export opened through the real file dialog reaches its page,
// which Save writes as a PDF with the numbers tinta-rate gives the export.
TEST(EndToEnd, AMeterExportOpenedThroughTheFileDialogReachesItsPage) {
    installFontSubstitutions();
    QTemporaryDir root;
    const files::Folders folders{fs::path(root.path().toStdString())};
    ASSERT_TRUE(files::installSuppliedFiles(folders).ok());
    QtPlatform platform;
    FixedClock clock;
    // The log is not kept here, as this test does not look at the music.
    Form1 form(folders, platform, clock,
               std::make_unique<LoggingPlayer>(std::make_shared<std::vector<std::string>>()));
    platform.setDialogParent(&form);
    auto* timer = form.findChild<QTimer*>(QStringLiteral("Timer1"));
    timer->setInterval(24 * 3600 * 1000);
    DialogAnswerer answer(form);
    form.show();
    QCoreApplication::processEvents();

    const fs::path meter = fs::path(TINTA_LIGHTS_DIR) / "meters" / "meter-led.xls";
    // The file dialog opens first and the question follows once a file is chosen, so the answers
    // are queued in that order.
    answer.expectFile(QString::fromStdString(meter.string()));
    answer.expectMessage(QStringLiteral("LARGER Display ?"), QMessageBox::Question,
                         QMessageBox::Yes);
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("OpenMeasuredFile")),
                      Qt::LeftButton);
    ASSERT_TRUE(answer.done());
    EXPECT_EQ(form.lightName(), QStringLiteral("meter-led"));
    // One tick by hand turns the view, then Enter stops it; P is pressed only once the view stands
    // still.
    QMetaObject::invokeMethod(timer, "timeout");
    QTest::keyClick(&form, Qt::Key_Return);
    ASSERT_EQ(form.screenMode(), ScreenMode::Still);
    QTest::keyClick(&form, Qt::Key_P);
    // The page must be up before Save is clicked, because Save then writes the page as a PDF. The
    // two messages remain those of the first test.
    ASSERT_TRUE(form.lightPageShown());

    answer.expectMessage(QStringLiteral("Screen Display saved to c:\\zzzzz\\*.BMP"),
                         QMessageBox::Information, QMessageBox::Ok);
    answer.expectMessage(QStringLiteral("Gamut L*u*v* saved to c:\\zzzzz\\*.TXT"),
                         QMessageBox::Information, QMessageBox::Ok);
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
    ASSERT_TRUE(answer.done());
    const fs::path pdf = folders.dataFolder() / "meter-led_3723.pdf";
    const fs::path text = folders.dataFolder() / "page.txt";
    // The quotes keep a path with spaces in one piece for the shell. A result other than 0, as
    // when pdftotext is not installed, ends the test here.
    ASSERT_EQ(std::system(("pdftotext '" + pdf.string() + "' '" + text.string() + "'").c_str()), 0);
    const std::string page = readText(text);
    // tinta-rate --metrics on the export: cct 3554, ra 79.6, rf 75.3,
    // capacity 0.80; the page rounds Ra and Rf to whole numbers.
    for (const char* expected : {"meter-led", "3554 K", "Ra", "80", "Rf", "75", "0.80",
                                 "meter MK350N", "wavelength in nm"}) {
        EXPECT_NE(page.find(expected), std::string::npos) << expected;
    }
    form.close();
}

}  // namespace
}  // namespace tinta::ui::formtest
