// ui/qt_platform.h
#pragma once
#include "ui/seams.h"

class QWidget;

namespace tinta::ui {

// The real dialogues, QMessageBox, QInputDialog and QFileDialog, centred on parent once
// one is set.
class QtPlatform : public Platform {
public:
    void setDialogParent(QWidget* parent) { m_parent = parent; }

    Answer messageBox(const QString& text, Icon icon, Buttons buttons) override;
    QString inputBox(const QString& prompt) override;
    QString openFileName() override;
    void pumpEvents() override;
    void waitForEvents() override;

private:
    QWidget* m_parent = nullptr;
};

// The computer's clock and calendar, in local time.
class SystemClock : public Clock {
public:
    [[nodiscard]] double secondsSinceMidnight() const override;
    [[nodiscard]] int weekday() const override;
};

}  // namespace tinta::ui
