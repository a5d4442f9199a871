// ui/fonts.h
#pragma once
#include <QFont>
#include <QString>

namespace tinta::ui {

// Makes the faces the program names draw in a proportional sans where they
// are not installed: "Arial", "Arial Black" and "MS Sans Serif" go to
// Liberation Sans (Arial's metric twin), then DejaVu Sans.  Without this,
// fontconfig gives "Arial Black" and "MS Sans Serif" whatever it likes best,
// a monospace face on a bare machine.  Call once after the QApplication
// exists; calling again changes nothing.
void installFontSubstitutions();

// The font for a face as the program names it, at the given weight.
// "Arial Black" is a heavy face whatever bold says; its substitute is drawn
// at the heaviest weight it has (Liberation Sans Bold).
[[nodiscard]] QFont faceFont(const QString& face, bool bold);

}  // namespace tinta::ui
