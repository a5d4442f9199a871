// The display patterns of the window's numbers.
#include "ui/format_number.h"

#include <gtest/gtest.h>

namespace tinta::ui {
namespace {

TEST(FormatNumber, RoundsHalvesAwayFromZeroUnderEachPattern) {
    struct Case {
        double value;
        const char* pattern;
        const char* text;
    };
    const QLocale c(QLocale::C);
    const Case cases[] = {
        {0.31256, "0.#00", "0.313"},
        {0.05, "0.#00", "0.050"},
        {0.3127f, "0.#00", "0.313"},
        {287.4, "###", "287"},
        {0.4, "###", ""},
        {-0.4, "###", ""},
        {0.5, "###", "1"},
        {1234567.8, "######", "1234568"},
        {-1530.5, "######", "-1531"},
        {12345678, "#######", "12345678"},
        {0, "#######", ""},
        {1.2345, "0.00", "1.23"},
        {1.005f, "0.00", "1.01"},  // the float reads 1.005, a half
        {0.004, "0.00", "0.00"},
        {-0.004, "0.00", "0.00"},
        {9.996, "0.00", "10.00"},
        {100, "###0.0", "100.0"},
        {2.25, "###0.0", "2.3"},
        {-2.25, "###0.0", "-2.3"},
        {0.04, "###0.0", "0.0"},
        {999.95, "###0.0", "1000.0"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.value << " under " << k.pattern);
        EXPECT_EQ(formatNumber(k.value, QString::fromLatin1(k.pattern), c),
                  QString::fromLatin1(k.text));
    }
}

TEST(FormatNumber, UsesTheLocalesDecimalMark) {
    const QLocale german(QLocale::German);
    EXPECT_EQ(formatNumber(0.31256, QStringLiteral("0.#00"), german), QStringLiteral("0,313"));
    EXPECT_EQ(formatNumber(1234.56, QStringLiteral("###0.0"), german), QStringLiteral("1234,6"));
    EXPECT_EQ(formatNumber(1234567.8, QStringLiteral("######"), german), QStringLiteral("1234568"));
}

}  // namespace
}  // namespace tinta::ui
