#!/usr/bin/env bash
# Builds the program and all tests with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test. Exits non-zero when a test
# fails. Extra arguments go to ctest (for example: -L foundation).
#
# The layers are shared libraries in this build and the debug information
# holds line tables only (-g1: file and line in every sanitizer report), which
# keeps the build of a hundred test programs within a small machine's reach.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/step-time.sh

scripts/install-deps.sh

BUILD_DIR="${QM_TEST_BUILD_DIR:-build/test}"
JOBS="${QM_JOBS:-$(nproc)}"

configure_and_build() {
    cmake -S . -B "$BUILD_DIR" -G Ninja \
        -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" \
        -DQM_SANITIZE=ON -DQM_SHARED_LIBS=ON || return
    cmake --build "$BUILD_DIR" -j "$JOBS"
}
qm_step "build" configure_and_build
qm_step "tests" ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" "$@"
