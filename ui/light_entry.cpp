// Asking for the light: the display size, a new light typed in value by
// value or a stored one picked from the list, and its listing.
#include "ui/light_entry.h"

#include <QListWidget>
#include <charconv>
#include <string>
#include <string_view>

#include "files/spd_file.h"
#include "ui/form1.h"
#include "ui/format_number.h"

namespace tinta::ui {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The reply without blanks at either end, when it is a decimal number:
// [+-] digits with at most one "." (at least one digit) [(E|e) [+-] digits].
std::optional<std::string> decimalNumber(const QString& reply) {
    const std::string text = reply.toStdString();
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::nullopt;
    const std::string number = text.substr(first, text.find_last_not_of(" \t") - first + 1);

    size_t i = 0;
    if (number[i] == '+' || number[i] == '-') ++i;
    int digits = 0, points = 0;
    for (; i < number.size() && (isDigit(number[i]) || number[i] == '.'); ++i) {
        (number[i] == '.' ? points : digits)++;
    }
    if (digits == 0 || points > 1) return std::nullopt;
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        ++i;
        if (i < number.size() && (number[i] == '+' || number[i] == '-')) ++i;
        const size_t exponentStart = i;
        while (i < number.size() && isDigit(number[i])) ++i;
        if (i == exponentStart) return std::nullopt;
    }
    if (i != number.size()) return std::nullopt;
    return number;
}

// For a number too large or too small for a double: whether it is too large.
// Its first significant digit stands at 10^order; order > 0 means huge.
bool beyondDoubleRange(std::string_view number) {
    const size_t e = number.find_first_of("eE");
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view digits = number.substr(e + 1);
        const bool negative = !digits.empty() && digits[0] == '-';
        if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.remove_prefix(1);
        for (const char c : digits) exponent = std::min(exponent * 10 + (c - '0'), 1'000'000'000LL);
        if (negative) exponent = -exponent;
    }
    std::string_view mantissa = number.substr(0, e);
    if (!mantissa.empty() && (mantissa[0] == '-' || mantissa[0] == '+')) mantissa.remove_prefix(1);
    const size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::string_view whole = mantissa.substr(0, point);
    const size_t lead = whole.find_first_not_of('0');
    if (lead != std::string_view::npos)
        return static_cast<long long>(whole.size() - lead) - 1 + exponent > 0;
    const std::string_view fraction = mantissa.substr(std::min(point + 1, mantissa.size()));
    const size_t zeros = std::min(fraction.find_first_not_of('0'), fraction.size());
    return -static_cast<long long>(zeros) - 1 + exponent > 0;
}

}  // namespace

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
    const std::optional<std::string> number = decimalNumber(reply);
    if (!number) return kLeast;

    // from_chars takes no "+"; a "-" needs no reading, it ends below 0.1.
    if ((*number)[0] == '-') return kLeast;
    const std::string_view digits =
        (*number)[0] == '+' ? std::string_view(*number).substr(1) : std::string_view(*number);
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error == std::errc::result_out_of_range) return beyondDoubleRange(digits) ? kMost : kLeast;
    if (error != std::errc() || end != digits.data() + digits.size()) return kLeast;
    if (value > 1e30) return kMost;  // beyond every clamp, and keeps the float conversion defined

    float power = static_cast<float>(value);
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
