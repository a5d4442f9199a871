// What the window adds to the display patterns (tested in the core): the
// decimal mark of the user's locale.
#include "ui/format_number.h"

#include <gtest/gtest.h>

namespace tinta::ui {
namespace {

TEST(FormatNumber, UsesTheLocalesDecimalMark) {
    struct Case {
        QLocale::Language language;
        double value;
        const char* pattern;
        const char* text;
    };
    const Case cases[] = {
        {QLocale::C, 0.31256, "0.#00", "0.313"},
        {QLocale::German, 0.31256, "0.#00", "0,313"},
        {QLocale::German, 1234.56, "###0.0", "1234,6"},  // no grouping separator
        {QLocale::German, 1234567.8, "######", "1234568"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatNumber(c.value, QString::fromLatin1(c.pattern), QLocale(c.language)),
                  QString::fromLatin1(c.text));
    }
}

}  // namespace
}  // namespace tinta::ui
