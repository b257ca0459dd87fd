#!/usr/bin/env bash
# Creates the sample database: db/schema.sql, db/sample.sql, every
# db/sample.d/*.sql in name order, the extra scripts named on the command line,
# and last db/restart-generators.sql, which moves every generator past the
# largest key of its table. With QM_SAMPLEDOC naming the built qm_sampledoc
# (tools/sampledoc), the rich texts of sample/sources/catalogue are then
# written into the catalogue (scripts/run.sh does so; tests do without).
#   [QM_SAMPLEDOC=<qm_sampledoc>] scripts/create-sample-db.sh <database file> [extra.sql ...]
# Refuses to touch a file that already exists (see scripts/create-db.sh).
set -euo pipefail

if [ $# -lt 1 ]; then
    echo "usage: $0 <database file> [extra.sql ...]" >&2
    exit 2
fi
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
DB="$1"
shift

scripts=("$ROOT/db/schema.sql" "$ROOT/db/sample.sql")
# Name order does not depend on the locale.
while IFS= read -r -d '' f; do
    scripts+=("$f")
done < <(find "$ROOT/db/sample.d" -maxdepth 1 -type f -name '*.sql' -print0 2>/dev/null |
    LC_ALL=C sort -z)
scripts+=("$@" "$ROOT/db/restart-generators.sql")

"$ROOT/scripts/create-db.sh" "$DB" "${scripts[@]}"
if [ -n "${QM_SAMPLEDOC:-}" ]; then
    if ! "$QM_SAMPLEDOC" catalogue "$DB" "$ROOT/sample/sources/catalogue"; then
        rm -f "$DB"
        exit 1
    fi
fi
