#pragma once

// The program's version stamp: shown in captions and compared with the one an account set was last
// written by.
inline constexpr char kSoftVersion[] = "Ver15.0809";
