#pragma once

#include <array>

constexpr int kPinyinLevel2Rows = 32;    // lead bytes 0xD8..0xF7
constexpr int kPinyinLevel2Columns = 94; // trail bytes 0xA1..0xFE

extern const std::array<const char *, kPinyinLevel2Rows> kPinyinLevel2Table;
