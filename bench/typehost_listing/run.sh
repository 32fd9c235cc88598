#!/bin/sh
# GetLocalFonts (typehost.dll under Wine) over N generated font files in the prefix's fonts
# folder, beside fc-scan (Linux) over the same files, measured in the same run.
#   bench/typehost_listing/run.sh [WINDOWS_BUILD_DIR] [N]
# WINDOWS_BUILD_DIR defaults to build/windows (cmake --preset windows); N to 1000.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/windows}" && pwd)
count=${2:-1000}
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=wine
wineserver=/usr/lib/wine/wineserver
[ -x "$wineserver" ] || wineserver=wineserver

cmake --build "$build" --target typehost typehost_listing_bench >"$build/typehost_listing_build.log" 2>&1 ||
    { cat "$build/typehost_listing_build.log" >&2; exit 1; }

work=$(mktemp -d /tmp/typehost-bench-XXXXXX)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
# No Linux fonts inside Wine: only the generated ones are listed.
printf '<?xml version="1.0"?>\n<fontconfig><cachedir>%s/fc-cache</cachedir></fontconfig>\n' \
    "$work" >"$work/fonts-none.conf"
export FONTCONFIG_FILE="$work/fonts-none.conf"
cleanup() {
    timeout 30 "$wineserver" -k >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

/usr/bin/python3 "$root/typehost/tests/fonts/make_test_fonts.py" --bench "$count" "$work/fonts"
timeout 300 "$wine" wineboot --init >/dev/null 2>&1 </dev/null
fonts="$WINEPREFIX/drive_c/windows/Fonts"
mkdir -p "$fonts"
cp "$work"/fonts/*.ttf "$fonts/"

# GetLocalFonts: best and median of 5 calls in one process (the first call runs on a cold cache).
result=$(timeout 600 "$wine" "$build/bin/typehost_listing_bench.exe" 5 2>/dev/null </dev/null)

# fc-scan over the same files, best of 5 runs of one process each.
best_fc=
for _ in 1 2 3 4 5; do
    start=$(date +%s%N)
    fc-scan --format '%{family}\n' "$fonts" >/dev/null
    stop=$(date +%s%N)
    ms=$(( (stop - start) / 1000000 ))
    if [ -z "$best_fc" ] || [ "$ms" -lt "$best_fc" ]; then best_fc=$ms; fi
done

echo "$result" | awk -v fc="$best_fc" -v n="$count" '{
    for (i = 1; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] }
    printf "GetLocalFonts: %d candidate files, %d entries, best %.1f ms (%.1f us/file), median %.1f ms\n",
        v["files"], v["entries"], v["best_ms"], 1000 * v["best_ms"] / v["files"], v["median_ms"]
    printf "fc-scan:       %d files, best %d ms (%.1f us/file)\n", n, fc, 1000 * fc / n
    if (fc > 0) printf "ratio GetLocalFonts / fc-scan per file: %.2f\n", (v["best_ms"] / v["files"]) / (fc / n)
}'
