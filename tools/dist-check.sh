#!/bin/bash
# Checks that the release files are reproducible: builds them a second time from a copy of the
# sources in another folder, in a build folder of its own, and compares them byte for byte with
# those of the Windows build (which it brings up to date first). A difference names the file.
#   tools/dist-check.sh BUILD      (BUILD/win is the configured Windows build)
# The second build keeps its folder (BUILD/dist-check), so a later check builds only what changed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}

# Both builds make their release files anew, for the commit checked out now.
other=$build/dist-check
rm -rf "$build/win/dist" "$other/Build/dist"
cmake --build "$build/win" --target dist >/dev/null

# The sources as git sees them (committed or not, ignored files left out), at another path.
rm -rf "$other/Quelle"
mkdir -p "$other/Quelle"
(cd "$root" && git ls-files -z --cached --others --exclude-standard |
    tar --null -T - --ignore-failed-read -cf - 2>/dev/null) | tar -xf - -C "$other/Quelle"
[ -f "$other/Build/CMakeCache.txt" ] || g="-G Ninja"
cmake -S "$other/Quelle" -B "$other/Build" ${g:-} -DCMAKE_TOOLCHAIN_FILE="$other/Quelle/cmake/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DVELKARO_TESTS=OFF >/dev/null
cmake --build "$other/Build" --target dist >/dev/null

first=$build/win/dist second=$other/Build/dist
differ=0
while IFS= read -r -d '' f; do
    name=${f#"$first"/}
    if ! cmp -s "$f" "$second/$name"; then
        echo "dist-check: $name differs between $first and $second" >&2
        differ=1
    fi
done < <(find "$first" -type f -print0 | sort -z)
[ "$(cd "$first" && find . -type f | sort)" = "$(cd "$second" && find . -type f | sort)" ] ||
    { echo "dist-check: the two builds made different files" >&2; differ=1; }
[ $differ = 0 ] || exit 1
echo "dist-check: both builds give the same release files:"
sed 's/^/    /' "$first/SHA256SUMS"
