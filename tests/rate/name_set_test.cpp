// tests/rate/name_set_test.cpp: the gamut file names a run has given out.
#include "rate/name_set.h"

#include <gtest/gtest.h>

#include <string>

namespace tinta::rate {
namespace {

TEST(NameSet, TellsNamesApartEvenWhenTheirHashesAgree) {
    NameSet names;
    EXPECT_TRUE(names.insert("lamp_Luv.txt", 42));
    EXPECT_TRUE(names.insert("other_Luv.txt", 42));  // a collision keeps both files
    EXPECT_FALSE(names.insert("lamp_Luv.txt", 42));
    EXPECT_TRUE(names.insert(""));
    EXPECT_FALSE(names.insert(""));
    // Through the table's growth, every name is kept and found again.
    for (int i = 0; i < 5000; ++i) EXPECT_TRUE(names.insert(std::to_string(i), i % 7));
    for (int i = 0; i < 5000; ++i) EXPECT_FALSE(names.insert(std::to_string(i), i % 7));
    EXPECT_FALSE(names.insert("other_Luv.txt", 42));
}

}  // namespace
}  // namespace tinta::rate
