#!/usr/bin/env bash
# Builds the program and starts it on its sample installation: the
# application folder build/run/app holds the executable, the sample INI files
# and the sample database (created by scripts/create-sample-db.sh from db/ when
# it does not exist yet).
# Settings the program writes back stay there between runs.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

# The build tree and the application folder lie side by side: the build tree
# has a folder "app" of its own (the app library), which must not be the
# application folder.
BUILD_DIR=build/run/build
APP_DIR=build/run/app
EXE_NAME=diagnostika

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQM_BUILD_TESTS=OFF -DQM_BUILD_BENCH=OFF -DQM_EXE_NAME="$EXE_NAME"
cmake --build "$BUILD_DIR" --target qm_program qm_sampledoc -j "${QM_JOBS:-$(nproc)}"

mkdir -p "$APP_DIR"
cp -f "$BUILD_DIR/bin/$EXE_NAME" "$APP_DIR/"
# Sample files are copied only when missing, so the program's own changes
# to its INI files are kept. The readable sources of documents
# (sample/sources) are no program files: they are built into the database.
tar -C sample --exclude=./sources -cf - . | tar -C "$APP_DIR" --skip-old-files -xf -

DB_FILE="$APP_DIR/$EXE_NAME.fdb"
if [ ! -e "$DB_FILE" ]; then
    QM_SAMPLEDOC="$BUILD_DIR/bin/qm_sampledoc" scripts/create-sample-db.sh "$DB_FILE"
fi

exec "$APP_DIR/$EXE_NAME" "$@"
