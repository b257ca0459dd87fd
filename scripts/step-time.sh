# Sourced by the build and test scripts: runs one step of the work and says
# how long it took. Under .ci/run (QM_STEP_TIMES names a file) the time is
# also kept there, so that the run ends with the time of each of its steps.
#   qm_step "<name>" command args...
qm_step() {
    local name=$1
    shift
    local start=$SECONDS status=0
    "$@" || status=$?
    local took=$((SECONDS - start))
    echo "== $name: $((took / 60)) min $((took % 60)) s"
    if [ -n "${QM_STEP_TIMES:-}" ]; then
        printf '%s\t%s\t%s\n' "$name" "$took" "$status" >>"$QM_STEP_TIMES"
    fi
    return $status
}
