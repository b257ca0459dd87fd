// The one source of the target that makes the precompiled header all the
// test code shares (tests/CMakeLists.txt); it holds nothing of its own.
