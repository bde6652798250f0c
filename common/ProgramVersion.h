#pragma once

// The version stamp of this build, one for both programs built with it (Depotrix and Beaconry): shown
// in captions and compared with the one an account set was last written by.
inline constexpr char kSoftVersion[] = "Ver15.0809";
