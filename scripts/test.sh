#!/usr/bin/env bash
# Builds the program and all tests with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test. Exits non-zero when a test
# fails. Extra arguments go to ctest (for example: -L foundation).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

BUILD_DIR="${QM_TEST_BUILD_DIR:-build/test}"
JOBS="${QM_JOBS:-$(nproc)}"

cmake -S . -B "$BUILD_DIR" -G Ninja \
    -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
    -DQM_SANITIZE=ON
cmake --build "$BUILD_DIR" -j "$JOBS"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" "$@"
