#!/usr/bin/env bash
# Checks the layering of the sources: a lower layer never includes a higher
# one. The layers, lowest first:
#   platform <- foundation (core) <- foundation/widgets <- reports <- app
# Every project include is path-qualified from the project root
# ("foundation/uQmGlobals.h"), and the foundation core includes no Qt Widgets
# or Qt Print Support header. tests/, bench/, fuzz/ and tools/ may include anything,
# but their includes are path-qualified too.
#   scripts/check-layers.sh           checks the whole tree
#   scripts/check-layers.sh FILE...   checks the named files (paths from the root)
# Prints one line per violation and exits non-zero when there is any.
set -euo pipefail
cd "$(dirname "$0")/.."

QT_DIR="${QM_QT_INCLUDE_DIR:-/usr/include/x86_64-linux-gnu/qt6}"

LAYER_NAMES=("platform" "foundation core" "foundation widgets" "reports" "app")

# Sets RANK to the layer of the file $1 (an index of LAYER_NAMES), empty for
# folders outside the layers.
layer_rank() {
    case "$1" in
        platform/*) RANK=0 ;;
        foundation/widgets/*) RANK=2 ;;
        foundation/*) RANK=1 ;;
        reports/*) RANK=3 ;;
        app/*) RANK=4 ;;
        *) RANK="" ;;
    esac
}

if [ $# -gt 0 ]; then
    files=("$@")
else
    mapfile -t files < <(find platform foundation reports app tests bench fuzz tools \
        -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort)
fi

failures=0
fail() {
    echo "$1"
    failures=$((failures + 1))
}

# One line per include: file, line number, kind (< or ") and target.
while IFS=$'\t' read -r file lineno kind target; do
    layer_rank "$file"
    rank="$RANK"
    if [ "$kind" = "<" ]; then
        # The foundation core builds without Qt Widgets.
        if [ "$rank" = 1 ] && [ -d "$QT_DIR" ]; then
            name="${target#QtWidgets/}"
            name="${name#QtPrintSupport/}"
            if [ -e "$QT_DIR/QtWidgets/$name" ] || [ -e "$QT_DIR/QtPrintSupport/$name" ] ||
                [[ "$target" == QtWidgets/* || "$target" == QtPrintSupport/* ]]; then
                fail "$file:$lineno: the foundation core includes the widget header <$target>"
            fi
        fi
        continue
    fi
    [[ "$target" == *.moc ]] && continue
    if [ ! -f "$target" ]; then
        fail "$file:$lineno: \"$target\" is not a path from the project root"
        continue
    fi
    [ -n "$rank" ] || continue
    layer_rank "$target"
    if [ -z "$RANK" ]; then
        fail "$file:$lineno: ${LAYER_NAMES[$rank]} includes \"$target\" from outside the layers"
    elif [ "$RANK" -gt "$rank" ]; then
        fail "$file:$lineno: ${LAYER_NAMES[$rank]} includes \"$target\" of the higher layer ${LAYER_NAMES[$RANK]}"
    fi
done < <(awk '
    match($0, /^[ \t]*#[ \t]*include[ \t]*[<"][^">]+[">]/) {
        s = substr($0, RSTART, RLENGTH)
        sub(/^[ \t]*#[ \t]*include[ \t]*/, "", s)
        printf "%s\t%d\t%s\t%s\n", FILENAME, FNR, substr(s, 1, 1), substr(s, 2, length(s) - 2)
    }' "${files[@]}")

if [ "$failures" -gt 0 ]; then
    echo "check-layers: $failures include(s) break the layering" >&2
    exit 1
fi
echo "check-layers: ${#files[@]} files, layering holds"
