// The real dialogues and the computer's clock.
#include "ui/qt_platform.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QTime>

namespace tinta::ui {

namespace {

const QString kTitle = QStringLiteral("Tinta");

QMessageBox::Icon qtIcon(Icon icon) {
    switch (icon) {
        case Icon::Question:
            return QMessageBox::Question;
        case Icon::Information:
            return QMessageBox::Information;
        case Icon::Warning:
            break;
    }
    return QMessageBox::Warning;
}

}  // namespace

Answer QtPlatform::messageBox(const QString& text, Icon icon, Buttons buttons) {
    QMessageBox box(qtIcon(icon), kTitle, text, QMessageBox::NoButton, m_parent);
    if (buttons == Buttons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        // Esc or the frame's close button then counts as pressing No, so dismissing a question
        // never agrees to it.
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
    }
    box.exec();
    // A box with only OK answers Ok however it was closed; a YesNo box answers Yes just when that
    // very button was clicked, and No otherwise.
    if (buttons == Buttons::Ok) return Answer::Ok;
    return box.clickedButton() == box.button(QMessageBox::Yes) ? Answer::Yes : Answer::No;
}

QString QtPlatform::inputBox(const QString& prompt) {
    QInputDialog dialog(m_parent);
    dialog.setWindowTitle(kTitle);
    dialog.setInputMode(QInputDialog::TextInput);
    // A label breaks its lines at "\n"; a lone "\r" would show as a glyph.
    QString label = prompt;
    label.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    dialog.setLabelText(label);
    dialog.setTextValue(QString());
    // Cancel gives the same empty text as OK on an empty field, so a caller cannot tell the two
    // apart.
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.textValue();
}

QString QtPlatform::openFileName() {
    // Every layout is told from its content, so "All files" is offered
    // too: a meter's export may have any extension.
    return QFileDialog::getOpenFileName(
        m_parent, kTitle, QDir::homePath(),
        QStringLiteral("Spectra (*.spdx *.xml *.xls *.csv *.txt *.tsv *.spd);;All files (*)"));
}

void QtPlatform::pumpEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void QtPlatform::waitForEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Dividing by 1000.0 keeps the milliseconds: the last one of the day, 86399999, gives 86399.999,
// still below 86400.
double SystemClock::secondsSinceMidnight() const {
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

// The remainder moves Sunday to the front: 7 % 7 + 1 = 1, while Monday's 1 gives 2 and Saturday's
// 6 gives 7.
int SystemClock::weekday() const {
    // Qt counts Monday = 1 ... Sunday = 7.
    return QDate::currentDate().dayOfWeek() % 7 + 1;
}

}  // namespace tinta::ui
