#!/usr/bin/env bash
# Creates a new embedded Firebird database file and runs SQL scripts on it:
#   scripts/create-db.sh <database file> [script.sql ...]
# Refuses to touch a file that already exists.
set -euo pipefail

if [ $# -lt 1 ]; then
    echo "usage: $0 <database file> [script.sql ...]" >&2
    exit 2
fi
DB="$(realpath -m "$1")"
shift
if [ -e "$DB" ]; then
    echo "$DB already exists" >&2
    exit 1
fi

# The embedded engine keeps its lock files here; the default folder may not be
# writable for an ordinary user.
export FIREBIRD_LOCK="${FIREBIRD_LOCK:-${TMPDIR:-/tmp}/diagnostika-fb-lock-$(id -u)}"
mkdir -p "$FIREBIRD_LOCK"

mkdir -p "$(dirname "$DB")"
DB_SQL="${DB//\'/\'\'}"
echo "CREATE DATABASE '$DB_SQL' USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8;" |
    isql-fb -q -user SYSDBA
for script in "$@"; do
    isql-fb -q -bail -user SYSDBA -ch UTF8 -i "$script" "$DB"
done
