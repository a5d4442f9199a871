// Asking for the light: a new light typed in value by value or a stored one
// read, and its listing.
#include "ui/light_entry.h"

#include <QByteArray>
#include <QFile>
#include <string>

#include "core/number_grammar.h"
#include "files/measured/companion.h"
#include "files/spd_file.h"
#include "ui/format_number.h"

namespace tinta::ui {

// Produces an EnteredLight in one of two ways, by prompting for each value or by reading a stored
// file, and prints the same listing on the canvas for both. Bands count from 1 in labels, prompts
// and loops, while the spectrum is indexed from 0, hence band - 1 at each access. Typed replies
// pass through acceptPower, so a bad one becomes a usable value instead of stopping the entry.
// Trouble with files is told in a message box, and only an unreadable stored light leaves the
// caller without a result.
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
    // The status decides before power is used: "1e60" is too large and gives 9999.9, "-1e60" gives
    // 0.1, and "abc" is no number and gives 0.1.
    const core::NumberStatus status = core::parseNumber(text, power);
    // A number too large for single precision is beyond the clamp at either end.
    if (status == core::NumberStatus::TooLarge) return text.front() == '-' ? kLeast : kMost;
    if (status != core::NumberStatus::Number) return kLeast;
    // "0" and "-5" are raised to 0.1 and "12000" is cut to 9999.9, so a typed power is always
    // above zero.
    if (power < kLeast) power = kLeast;
    if (power > kMost) power = kMost;
    return power;
}

void printListingHead(Canvas& canvas, const QString& lightName) {
    canvas.printLine({tab(2), QStringLiteral("SPD NAME >  "), lightName});
    canvas.printLine({tab(2), QStringLiteral("Wavelength  Power/10nm")});
}

// Only the text is rounded: 12.34 is listed as 12.3, while the spectrum keeps the value as
// accepted.
void printListingLine(Canvas& canvas, const QString& label, float value) {
    canvas.printLine({tab(2), label, QStringLiteral("         "),
                      formatNumber(value, QStringLiteral("###0.0"))});
}

EnteredLight typeNewLight(Platform& platform, Canvas& canvas, const files::Folders& folders) {
    const QString reply =
        platform.inputBox(QStringLiteral("NAME your Spectral Power Data please:"));
    EnteredLight light;
    light.fileStem = files::newLightName(folders, reply.toStdString());
    // Taken from the stem that newLightName returned, not from the raw reply, so the listing shows
    // the name the file is stored under.
    light.name = QString::fromStdString(light.fileStem);
    printListingHead(canvas, light.name);

    for (int band = 1; band <= core::kBands; ++band) {
        light.spectrum[band - 1] = acceptPower(platform.inputBox(valuePrompt(band)));
        printListingLine(canvas, wavelengthLabel(band), light.spectrum[band - 1]);
    }

    // Storing waits until all the bands are in, so an entry broken off midway leaves no partial
    // file from here.
    const core::Status stored =
        files::storeSpectrum(files::spectrumPath(folders, light.fileStem), light.spectrum);
    if (!stored) {
        platform.messageBox(QStringLiteral("The light %1 was not stored: %2\n\nIt is analysed "
                                           "now, but it will not be offered among the stored "
                                           "lights.")
                                .arg(light.name, QString::fromStdString(stored.error().message)),
                            Icon::Warning, Buttons::Ok);
    }
    return light;
}

std::optional<EnteredLight> readStoredLight(Platform& platform, Canvas& canvas,
                                            const files::Folders& folders,
                                            const std::string& fileName) {
    core::Result<files::StoredLight> stored =
        files::loadStoredLight(folders.dataFolder() / fileName);
    // Returns before the canvas is touched, so a failed read leaves the earlier picture and cursor
    // in place.
    if (!stored) {
        platform.messageBox(QString::fromStdString(stored.error().message) +
                                QStringLiteral("\n\nPick another light, or put the file right."),
                            Icon::Warning, Buttons::Ok);
        return std::nullopt;
    }
    EnteredLight light;
    // Counts on a name that ends in the four-character extension: "lamp.spd" has 8 characters and
    // keeps the first 4.
    light.fileStem = fileName.substr(0, fileName.size() - 4);  // without ".spd"
    // The decoded name is for display only. Paths must be built from fileStem, since bytes that
    // are not UTF-8 may not survive the decoding.
    light.name = QFile::decodeName(QByteArray::fromStdString(light.fileStem));
    light.spectrum = stored.value().values;
    light.measurement = std::move(stored.value().measurement);
    if (!stored.value().note.empty()) {
        platform.messageBox(QStringLiteral("The light %1: %2\n\nIt is analysed from its "
                                           "stored values alone.")
                                .arg(light.name, QString::fromStdString(stored.value().note)),
                            Icon::Warning, Buttons::Ok);
    }

    // Done after the message boxes and only for a light that was read; typeNewLight, by contrast,
    // prints from wherever the cursor stands.
    canvas.setCursorY(0);
    printListingHead(canvas, light.name);
    for (int band = 1; band <= core::kBands; ++band) {
        printListingLine(canvas, wavelengthLabel(band), light.spectrum[band - 1]);
    }
    return light;
}

}  // namespace tinta::ui
