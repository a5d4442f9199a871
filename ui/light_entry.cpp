// Asking for the light: the display size, a new light typed in value by
// value or a stored one picked from the list, and its listing.
#include "ui/light_entry.h"

#include <QListWidget>
#include <string>
#include <string_view>

#include "core/number_grammar.h"
#include "files/spd_file.h"
#include "ui/form1.h"
#include "ui/format_number.h"

namespace tinta::ui {

QString wavelengthLabel(int band) {
    return QString::number(370 + 10 * band) + QStringLiteral(" nm ");
}

QString valuePrompt(int band) {
    return QStringLiteral("ENTER the Spectral Power Data\r\nat ") + wavelengthLabel(band) +
           QStringLiteral(": ");
}

float acceptPower(const QString& reply) {
    constexpr float kLeast = 0.1f;
    constexpr float kMost = 9999.9f;
    const std::string text = reply.trimmed().toStdString();
    float power = 0;
    const core::NumberStatus status = core::parseNumber(text, power);
    // A number too large for single precision is beyond the clamp at either end.
    if (status == core::NumberStatus::TooLarge) return text.front() == '-' ? kLeast : kMost;
    if (status != core::NumberStatus::Number) return kLeast;
    if (power < kLeast) power = kLeast;
    if (power > kMost) power = kMost;
    return power;
}

void printListingHead(Canvas& canvas, const QString& lightName) {
    canvas.printLine({tab(2), QStringLiteral("SPD NAME >  "), lightName});
    canvas.printLine({tab(2), QStringLiteral("Wavelength  Power/10nm")});
}

void printListingLine(Canvas& canvas, const QString& label, float value) {
    canvas.printLine({tab(2), label, QStringLiteral("         "),
                      formatNumber(value, QStringLiteral("###0.0"))});
}

std::optional<Form1::ObtainedLight> Form1::obtainLight() {
    m_canvas.setForeColor(0, 0, 191);
    m_canvas.setFontSize(6);

    ObtainedLight light;
    light.displayScale = core::kLargerDisplay;
    if (m_platform.messageBox(QStringLiteral("LARGER Display ?"), Icon::Question, Buttons::YesNo) ==
        Answer::No) {
        light.displayScale = core::kSmallerDisplay;
    }

    const bool anyStored = !files::listSpectrumFiles(m_folders.dataFolder()).empty();
    if (!anyStored || m_platform.messageBox(QStringLiteral("New SPD ?"), Icon::Question,
                                            Buttons::YesNo) == Answer::Yes) {
        light.spectrum = typeNewLight();
        return light;
    }
    const std::optional<core::Spectrum> stored = pickStoredLight();
    if (!stored) return std::nullopt;
    light.spectrum = *stored;
    return light;
}

std::optional<core::Spectrum> Form1::pickStoredLight() {
    m_pickedFile.clear();
    m_file1->setEnabled(true);
    m_file1->clear();
    for (const std::string& name : files::listSpectrumFiles(m_folders.dataFolder())) {
        m_file1->addItem(QString::fromStdString(name));
    }
    m_file1->show();
    m_file1->setFocus();

    // The list's click handler ends the wait; so does closing the window.
    while (m_pickedFile.isEmpty() && !m_closed) m_platform.waitForEvents();
    if (m_closed) return std::nullopt;

    m_lightName = m_pickedFile.left(m_pickedFile.size() - 4);
    core::Result<core::Spectrum> spectrum =
        files::loadSpectrum(m_folders, m_pickedFile.toStdString());
    m_file1->clear();  // parked until the next pick fills it afresh
    m_file1->setEnabled(false);
    if (!spectrum) {
        tellProblem(QString::fromStdString(spectrum.error().message) +
                    QStringLiteral("\n\nPick another light, or put the file right."));
        return std::nullopt;
    }

    m_canvas.setCursorY(0);
    printListingHead(m_canvas, m_lightName);
    for (int band = 1; band <= core::kBands; ++band) {
        printListingLine(m_canvas, wavelengthLabel(band), spectrum.value()[band - 1]);
    }
    return spectrum.value();
}

void Form1::onFileClicked(QListWidgetItem* item) {
    if (item == nullptr) return;
    m_pickedFile = item->text();
    m_file1->hide();
}

core::Spectrum Form1::typeNewLight() {
    const QString reply =
        m_platform.inputBox(QStringLiteral("NAME your Spectral Power Data please:"));
    m_lightName = QString::fromStdString(files::newLightName(m_folders, reply.toStdString()));
    const std::filesystem::path path = files::spectrumPath(m_folders, m_lightName.toStdString());
    printListingHead(m_canvas, m_lightName);

    core::Spectrum spectrum{};
    for (int band = 1; band <= core::kBands; ++band) {
        spectrum[band - 1] = acceptPower(m_platform.inputBox(valuePrompt(band)));
        printListingLine(m_canvas, wavelengthLabel(band), spectrum[band - 1]);
    }

    const core::Status stored = files::storeSpectrum(path, spectrum);
    if (!stored) {
        tellProblem(QStringLiteral("The light %1 was not stored: %2\n\nIt is analysed now, but "
                                   "it will not be offered among the stored lights.")
                        .arg(m_lightName, QString::fromStdString(stored.error().message)));
    }
    return spectrum;
}

}  // namespace tinta::ui
