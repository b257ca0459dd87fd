#!/usr/bin/env bash
# Runs the database tests against a Firebird server, as several workplaces
# use the program (DBName "host:/path"), and the tests of two workplaces on
# one database.
#
# The server is one of our own, started here and stopped on every way out:
# Debian's firebird3.0-server (installed when missing), listening on
# 127.0.0.1 only, on a free port, with its own configuration, security
# database and lock folder in a temporary folder, and a SYSDBA password made
# for this run only. Nothing of the machine's own Firebird set-up is read or
# changed. The tests learn the server from QM_TEST_SERVER ("localhost/<port>")
# and the password from QM_TEST_SERVER_PASSWORD; the password is never
# printed.
#
# Extra arguments go to ctest (the default selects the label "server").
# "--run command..." runs that command against the server instead (the
# benchmark: scripts/test-server.sh --run build/bench/bench/qm_bench answer_toggles).
set -euo pipefail
cd "$(dirname "$0")/.."

started=$SECONDS
BUILD_DIR="${QM_TEST_BUILD_DIR:-build/test}"
JOBS="${QM_JOBS:-$(nproc)}"

if ! dpkg-query -W -f='${Status}' firebird3.0-server 2>/dev/null | grep -q "install ok installed"; then
    echo "Installing: firebird3.0-server"
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then
        SUDO="sudo"
    fi
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq firebird3.0-server >/dev/null
fi

RUN_COMMAND=0
if [ "${1:-}" = "--run" ]; then
    RUN_COMMAND=1
    shift
else
    # Builds what is missing (the tests are listed, not run); the times of
    # this build belong to the server step.
    QM_STEP_TIMES="" scripts/test.sh -N -L server
fi

SERVER=/usr/sbin/firebird
ENGINE=$(dpkg-query -L firebird3.0-server-core | grep '/plugins/libEngine12.so$' | head -n 1)
FB_HOME=$(dirname "$(dirname "$ENGINE")")
[ -x "$SERVER" ] && [ -d "$FB_HOME" ] || { echo "test-server: no Firebird server found" >&2; exit 1; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/qm-fbserver.XXXXXX")
SERVER_PID=""

stop_server() {
    if [ -n "$SERVER_PID" ] && kill -0 "$SERVER_PID" 2>/dev/null; then
        kill -TERM "$SERVER_PID" 2>/dev/null || true
        for _ in $(seq 1 100); do
            kill -0 "$SERVER_PID" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$SERVER_PID" 2>/dev/null || true
        wait "$SERVER_PID" 2>/dev/null || true
    fi
    SERVER_PID=""
    rm -rf "$WORK"
}
trap stop_server EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# A free port above the well-known ones.
port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
PORT=""
for _ in $(seq 1 50); do
    candidate=$((20000 + RANDOM % 30000))
    if ! port_in_use "$candidate"; then
        PORT=$candidate
        break
    fi
done
[ -n "$PORT" ] || { echo "test-server: no free port" >&2; exit 1; }

# The server's own root: the engine's files from the package, our own
# configuration and security database.
for item in plugins intl UDF lib firebird.msg plugins.conf; do
    if [ -e "$FB_HOME/$item" ]; then
        ln -s "$FB_HOME/$item" "$WORK/$item"
    fi
done
mkdir -p "$WORK/lock" "$WORK/tmp"
: >"$WORK/databases.conf"
cat >"$WORK/firebird.conf" <<EOF
RemoteBindAddress = 127.0.0.1
RemoteServicePort = $PORT
SecurityDatabase = $WORK/security3.fdb
AuthServer = Srp
UserManager = Srp
UdfAccess = None
TempDirectories = $WORK/tmp
EOF
export FIREBIRD="$WORK" FIREBIRD_LOCK="$WORK/lock" FIREBIRD_TMP="$WORK/tmp"

PASSWORD=$(head -c 64 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 24)
[ ${#PASSWORD} -ge 16 ] || { echo "test-server: no random password" >&2; exit 1; }
SECURITY_SQL=/usr/share/firebird/3.0/security.sql
{
    echo "CREATE DATABASE '$WORK/security3.fdb';"
} | isql-fb -q -user SYSDBA >/dev/null
isql-fb -q -bail -user SYSDBA -i "$SECURITY_SQL" "$WORK/security3.fdb" >/dev/null
# The password goes through standard input, never on a command line, and
# isql's output is not shown (it could repeat the statement).
printf "CREATE OR ALTER USER SYSDBA PASSWORD '%s' USING PLUGIN Srp;\nCOMMIT;\n" "$PASSWORD" |
    isql-fb -q -bail -user SYSDBA "$WORK/security3.fdb" >/dev/null 2>&1 ||
    { echo "test-server: the SYSDBA password could not be set" >&2; exit 1; }

"$SERVER" -e "$WORK" -el "$WORK/lock" >"$WORK/server.log" 2>&1 &
SERVER_PID=$!
for _ in $(seq 1 200); do
    port_in_use "$PORT" && break
    kill -0 "$SERVER_PID" 2>/dev/null || break
    sleep 0.1
done
if ! port_in_use "$PORT"; then
    echo "test-server: the server did not start" >&2
    cat "$WORK/server.log" >&2
    exit 1
fi
echo "test-server: Firebird server on 127.0.0.1:$PORT (pid $SERVER_PID), ready after $((SECONDS - started)) s"

# The tests use their own lock folders and the engine's standard root; only
# the server keeps ours.
unset FIREBIRD FIREBIRD_LOCK FIREBIRD_TMP
export QM_TEST_SERVER="localhost/$PORT" QM_TEST_SERVER_PASSWORD="$PASSWORD"
status=0
if [ $RUN_COMMAND -eq 1 ]; then
    "$@" || status=$?
else
    if [ $# -eq 0 ]; then
        set -- -L server
    fi
    ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" "$@" || status=$?
fi
echo "test-server: server tests took $((SECONDS - started)) s in total"
exit $status
