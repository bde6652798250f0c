// The one source of each precompiled-header target (cmake/DepotrixLibrary.cmake): CMake makes a target's
// precompiled header only for a target that compiles something.
