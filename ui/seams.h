// ui/seams.h
#pragma once
#include <QString>

namespace tinta::ui {

// The icon a message box shows.  Warning is for failures the program reports
// and then goes on from.
enum class Icon { Question, Information, Warning };
enum class Buttons { Ok, YesNo };
enum class Answer { Ok, Yes, No };

// The dialogues and the event pump.  Every box is modal and titled "Tinta".
class Platform {
public:
    virtual ~Platform() = default;

    // Shows text with icon and buttons; Yes is the default of YesNo.  Returns
    // the button pressed (closing a YesNo box from its frame counts as No).
    virtual Answer messageBox(const QString& text, Icon icon, Buttons buttons) = 0;

    // A one-line input box that opens empty.  prompt may hold a line break
    // ("\r\n").  Returns the typed text, or empty text on Cancel.
    virtual QString inputBox(const QString& prompt) = 0;

    // The file dialog of "Open measured file…": the path of the file the
    // user picked, or empty text on Cancel.
    virtual QString openFileName() = 0;

    // Processes the pending window events once and returns.
    virtual void pumpEvents() = 0;

    // Processes window events, sleeping until at least one has arrived: the
    // wait of the file pick, which would otherwise spin.
    virtual void waitForEvents() = 0;
};

// The local time of day and the day of the week.
class Clock {
public:
    virtual ~Clock() = default;
    [[nodiscard]] virtual double secondsSinceMidnight() const = 0;  // 0 <= s < 86400
    [[nodiscard]] virtual int weekday() const = 0;                  // Sunday = 1 ... Saturday = 7
};

}  // namespace tinta::ui
