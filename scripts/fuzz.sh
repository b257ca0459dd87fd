#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (AddressSanitizer and
# UBSan) in a build folder of their own, writes the seed corpora and runs each
# target for a bounded time. Fails on any crash, leak, timeout or memory
# blow-up and prints the input that caused it; keep such an input under
# tests/data/fuzz/<folder>/ so that the ordinary tests replay it.
#   QM_FUZZ_SECONDS   seconds per target (default 60; CI runs each for 30)
#   QM_FUZZ_TARGETS   targets to run (default: all)
#   QM_JOBS           targets run at once (default: the number of cores)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/step-time.sh

scripts/install-deps.sh

BUILD_DIR="${QM_FUZZ_BUILD_DIR:-build/fuzz}"
JOBS="${QM_JOBS:-$(nproc)}"
SECONDS_EACH="${QM_FUZZ_SECONDS:-60}"

# target executable, folder of its seeds, dictionary and kept inputs
TARGETS=(
    "QmFuzzRichStream richstream"
    "QmFuzzBlobCodec blobcodec"
    "QmFuzzIniFile ini"
    "QmFuzzTextRoutines text"
    "QmFuzzClipboardImport import"
    "QmFuzzQuickAnswers quick"
    "QmFuzzZipDirect zipdirect"
    "QmFuzzDocumentFiles docfiles"
    "QmFuzzNewsFeed news"
    "QmFuzzHelp help"
    "QmFuzzUserWords words"
)

# Line tables are all the debug information a crash report needs.
build_targets() {
    cmake -S . -B "$BUILD_DIR" -G Ninja \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" \
        -DQM_FUZZ=ON -DQM_WERROR=OFF || return
    cmake --build "$BUILD_DIR" -j "$JOBS" --target qm_fuzz_all
}
qm_step "fuzzing build" build_targets

SEEDS="$BUILD_DIR/seeds"
rm -rf "$SEEDS" "$BUILD_DIR/corpus" "$BUILD_DIR/artifacts" "$BUILD_DIR/status"
mkdir -p "$BUILD_DIR/status"
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/fuzz/qm_fuzz_seeds" "$SEEDS" sample

export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
# Temporary files (INI files written back, the import's database) in memory
# where the machine has it: a sync to a real disk would slow every run.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi
export ASAN_OPTIONS="detect_leaks=1:intercept_tls_get_addr=0:allocator_may_return_null=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# One target: its corpus from the seeds and the kept inputs, its log, and a
# status file that says whether it passed.
fuzz_one() {
    local target=$1 folder=$2
    local corpus="$BUILD_DIR/corpus/$folder"
    local artifacts="$BUILD_DIR/artifacts/$folder/"
    mkdir -p "$corpus" "$artifacts"
    cp -r "$SEEDS/$folder/." "$corpus/" 2>/dev/null || true
    cp -r "tests/data/fuzz/$folder/." "$corpus/" 2>/dev/null || true
    local dict=()
    [ -s "fuzz/dict/$folder.dict" ] && dict=(-dict="fuzz/dict/$folder.dict")
    local status=0
    "$BUILD_DIR/fuzz/qm_fuzz_$target" "$corpus" "${dict[@]}" \
        -max_total_time="$SECONDS_EACH" \
        -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=2048 -max_len=65536 \
        -artifact_prefix="$artifacts" -print_final_stats=1 >"$BUILD_DIR/$folder.log" 2>&1 || status=$?
    echo "$status" >"$BUILD_DIR/status/$target"
}

# Reports one target that has ended: its figures, or its log's end and the
# inputs that made it fail.
report_one() {
    local target=$1 folder=$2
    local log="$BUILD_DIR/$folder.log"
    echo "== $target: ${SECONDS_EACH}s"
    if [ "$(cat "$BUILD_DIR/status/$target" 2>/dev/null)" = "0" ]; then
        grep -E "^stat::number_of_executed_units|^Done" "$log" || true
        return 0
    fi
    echo "!! $target failed; the end of its log:"
    tail -n 60 "$log"
    local input
    for input in "$BUILD_DIR/artifacts/$folder/"*; do
        [ -f "$input" ] || continue
        echo "!! reproducer $input (keep it as tests/data/fuzz/$folder/$(basename "$input")):"
        base64 "$input" | head -c 4000
        echo
    done
    return 1
}

# The targets run side by side, as many at once as there are jobs: each is
# one process on one core.
run_targets() {
    local entry target folder running=0
    for entry in "${SELECTED[@]}"; do
        read -r target folder <<<"$entry"
        if [ "$running" -ge "$JOBS" ]; then
            wait -n || true
            running=$((running - 1))
        fi
        echo "== fuzzing $target for ${SECONDS_EACH}s"
        fuzz_one "$target" "$folder" &
        running=$((running + 1))
    done
    wait
}

SELECTED=()
for entry in "${TARGETS[@]}"; do
    read -r target folder <<<"$entry"
    if [ -n "${QM_FUZZ_TARGETS:-}" ] && [[ " $QM_FUZZ_TARGETS " != *" $target "* ]]; then
        continue
    fi
    SELECTED+=("$entry")
done
qm_step "fuzzing" run_targets

failed=()
for entry in "${SELECTED[@]}"; do
    read -r target folder <<<"$entry"
    report_one "$target" "$folder" || failed+=("$target")
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzzing failed: ${failed[*]}"
    exit 1
fi
echo "fuzzing passed"
