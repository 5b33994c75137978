// The source of a target that exists only to make a precompiled header other
// targets share (cmake/QxHelpers.cmake); it holds no code of its own.
