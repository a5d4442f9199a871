// ui/format_number.cpp
#include "ui/format_number.h"

#include "core/display_format.h"

namespace tinta::ui {

// Passes the pattern and the locale's decimal mark to the core formatter as UTF-8 text.
QString formatNumber(double value, const QString& pattern, const QLocale& locale) {
    return QString::fromStdString(
        core::formatDisplay(value, pattern.toStdString(), locale.decimalPoint().toStdString()));
}

}  // namespace tinta::ui
