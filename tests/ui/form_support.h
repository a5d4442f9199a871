// What the window tests share: a temporary root with the supplied files, a
// fixed clock, a music player that only keeps a log, scripted dialogues
// that fail loudly on any box they were not told to expect, and a harness
// that builds and shows the real Form1.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "files/folders.h"
#include "ui/fonts.h"
#include "ui/form1.h"
#include "ui/light_entry.h"
#include "ui/music.h"
#include "ui/seams.h"

namespace tinta::ui::formtest {

class FixedClock : public Clock {
public:
    double seconds = 3723.9;  // 01:02:03.9
    int day = 3;              // Tuesday

    [[nodiscard]] double secondsSinceMidnight() const override { return seconds; }
    [[nodiscard]] int weekday() const override { return day; }
};

// Every command the music control passes on, as "open <file>", "play",
// "close".
class LoggingPlayer : public MidiPlayer {
public:
    explicit LoggingPlayer(std::shared_ptr<std::vector<std::string>> log) : m_log(std::move(log)) {}
    bool open(const std::filesystem::path& midiFile) override {
        m_log->push_back("open " + midiFile.filename().string());
        return true;
    }
    bool play() override {
        m_log->push_back("play");
        return true;
    }
    void close() override { m_log->push_back("close"); }

private:
    std::shared_ptr<std::vector<std::string>> m_log;
};

// The dialogues a test expects, in order.  A message is matched whole, or by
// a fragment when `partial`; `during` runs while the box is "open".
class ScriptedPlatform : public Platform {
public:
    struct Step {
        bool input = false;
        QString text;
        bool partial = false;
        Answer answer = Answer::Ok;
        QString reply;
        std::function<void()> during;
        QStringList moreFragments;  // further fragments of a partial match
    };

    std::function<void()> onWait;  // the user's doing while the file pick waits
    std::vector<Icon> icons;       // the icon of every message shown

    void expectMessage(const QString& text, Answer answer = Answer::Ok,
                       std::function<void()> during = {}) {
        m_steps.push_back({false, text, false, answer, {}, std::move(during), {}});
    }
    // A warning that holds every fragment.
    void expectProblem(const QString& fragment, const QStringList& more = {}) {
        m_steps.push_back({false, fragment, true, Answer::Ok, {}, {}, more});
    }
    void expectInput(const QString& prompt, const QString& reply,
                     std::function<void()> during = {}) {
        m_steps.push_back({true, prompt, false, Answer::Ok, reply, std::move(during), {}});
    }
    // The name box and the 39 value boxes, every value typed as `value`.
    void expectNewLight(const QString& name, const QString& value = QStringLiteral("100")) {
        expectInput(QStringLiteral("NAME your Spectral Power Data please:"), name);
        for (int band = 1; band <= 39; ++band) expectInput(valuePrompt(band), value);
    }
    // "LARGER Display ?" and, when lights are stored, "New SPD ?".
    void expectStart(bool larger, std::optional<bool> newLight) {
        expectMessage(QStringLiteral("LARGER Display ?"), larger ? Answer::Yes : Answer::No);
        if (newLight) {
            expectMessage(QStringLiteral("New SPD ?"), *newLight ? Answer::Yes : Answer::No);
        }
    }
    [[nodiscard]] bool allShown() const { return m_steps.empty(); }

    Answer messageBox(const QString& text, Icon icon, Buttons) override {
        icons.push_back(icon);
        const std::optional<Step> step = next(false, text);
        return step ? step->answer : Answer::No;
    }
    QString inputBox(const QString& prompt) override {
        const std::optional<Step> step = next(true, prompt);
        return step ? step->reply : QString();
    }
    // The files the open dialog gives, in order; empty text is a Cancel.
    std::deque<QString> openAnswers;
    QString openFileName() override {
        if (openAnswers.empty()) {
            ADD_FAILURE() << "unexpected file dialog";
            return {};
        }
        QString answer = openAnswers.front();
        openAnswers.pop_front();
        return answer;
    }
    void pumpEvents() override { QCoreApplication::processEvents(); }
    void waitForEvents() override {
        if (onWait) {
            onWait();
        } else {
            ADD_FAILURE() << "the file pick waits, but the test does nothing";
            for (QWidget* window : QApplication::topLevelWidgets()) window->close();
        }
        QCoreApplication::processEvents();
    }

    ~ScriptedPlatform() override {
        for (const Step& step : m_steps)
            ADD_FAILURE() << "never shown: " << step.text.toStdString();
        for (const QString& file : openAnswers)
            ADD_FAILURE() << "file dialog never shown for " << file.toStdString();
    }

private:
    std::optional<Step> next(bool input, const QString& text) {
        if (m_steps.empty()) {
            ADD_FAILURE() << "unexpected " << (input ? "input box: " : "message: ")
                          << text.toStdString();
            return std::nullopt;
        }
        Step step = m_steps.front();
        m_steps.pop_front();
        EXPECT_EQ(step.input, input) << text.toStdString();
        if (step.partial) {
            for (const QString& fragment : QStringList{step.text} + step.moreFragments) {
                EXPECT_TRUE(text.contains(fragment))
                    << "'" << text.toStdString() << "' lacks '" << fragment.toStdString() << "'";
            }
        } else {
            EXPECT_EQ(text.toStdString(), step.text.toStdString());
        }
        if (step.during) step.during();
        return step;
    }

    std::deque<Step> m_steps;
};

inline std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The real Form1 on a temporary root that holds the supplied files.
class Harness {
public:
    explicit Harness(bool install = true) {
        installFontSubstitutions();
        folders.root = std::filesystem::path(root.path().toStdString());
        if (install) {
            EXPECT_TRUE(files::installSuppliedFiles(folders).ok());
        }
    }
    ~Harness() {
        if (form) form->close();
    }

    // Builds the window and shows it: the welcome page is drawn.
    Form1& show() {
        form = std::make_unique<Form1>(folders, platform, clock,
                                       std::make_unique<LoggingPlayer>(music));
        // Ticks come from the tests, never from the clock on the wall.
        timer()->setInterval(24 * 3600 * 1000);
        form->show();
        QCoreApplication::processEvents();
        return *form;
    }

    [[nodiscard]] QPushButton* button(int n) const {
        return form->findChild<QPushButton*>(QStringLiteral("Command%1").arg(n));
    }
    [[nodiscard]] QTimer* timer() const {
        return form->findChild<QTimer*>(QStringLiteral("Timer1"));
    }
    [[nodiscard]] QListWidget* list() const {
        return form->findChild<QListWidget*>(QStringLiteral("File1"));
    }
    void click(int n) const { QTest::mouseClick(button(n), Qt::LeftButton); }
    void tick() const { QMetaObject::invokeMethod(timer(), "timeout"); }

    // "Continue" on the welcome page with a new light of 100 everywhere.
    void analyseNewLight(const QString& name = QStringLiteral("lamp"), bool anyStored = false) {
        platform.expectStart(true, anyStored ? std::optional<bool>(true) : std::nullopt);
        platform.expectNewLight(name);
        click(1);
    }
    // Clicks the entry `name` of File1 while the pick waits.
    void pickOnWait(const QString& name) {
        platform.onWait = [this, name] {
            const QList<QListWidgetItem*> items = list()->findItems(name, Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1) << name.toStdString();
            const QRect rect = list()->visualItemRect(items.front());
            QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rect.center());
        };
    }

    // Enabled states of "Continue", "Save", "Exit", "Back".
    [[nodiscard]] std::string buttons() const {
        std::string states;
        for (int n = 1; n <= 4; ++n) states += button(n)->isEnabled() ? '1' : '0';
        return states;
    }

    QTemporaryDir root;
    files::Folders folders;
    FixedClock clock;
    std::shared_ptr<std::vector<std::string>> music = std::make_shared<std::vector<std::string>>();
    ScriptedPlatform platform;
    std::unique_ptr<Form1> form;
};

}  // namespace tinta::ui::formtest
