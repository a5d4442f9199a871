// ui/fonts.cpp
#include "ui/fonts.h"

#include <QStringList>

namespace tinta::ui {

namespace {

// Gives three face names a fallback list and builds fonts by face and weight. The requested face
// name stays in the font, so Qt consults the fallbacks when it resolves it.
const QString kArialBlack = QStringLiteral("Arial Black");

}  // namespace

void installFontSubstitutions() {
    const QStringList sans = {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
    for (const QString& face :
         {QStringLiteral("Arial"), kArialBlack, QStringLiteral("MS Sans Serif")}) {
        // Earlier entries go first, leaving these two in this order.
        QFont::removeSubstitutions(face);
        QFont::insertSubstitutions(face, sans);
    }
}

QFont faceFont(const QString& face, bool bold) {
    QFont font(face);
    if (face.compare(kArialBlack, Qt::CaseInsensitive) == 0) {
        font.setWeight(QFont::Black);
    } else {
        font.setWeight(bold ? QFont::Bold : QFont::Normal);
    }
    return font;
}

}  // namespace tinta::ui
