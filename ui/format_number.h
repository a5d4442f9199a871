// ui/format_number.h
#pragma once
#include <QLocale>
#include <QString>

namespace tinta::ui {

// The text of value under one of the display patterns "0.#00", "0.00",
// "###0.0", "###", "######", "#######": rounded to the pattern's decimals,
// halves away from zero; all integer digits, no grouping; "0" before the
// mark only for the first three patterns (the others give empty text for a
// value that rounds to 0); the locale's decimal mark.
[[nodiscard]] QString formatNumber(double value, const QString& pattern,
                                   const QLocale& locale = QLocale::system());

}  // namespace tinta::ui
