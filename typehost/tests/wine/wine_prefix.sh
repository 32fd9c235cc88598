#!/bin/sh
# Throw-away Wine prefix for the typehost tests.
#   wine_prefix.sh start EMULATOR...   fresh prefix, booted, with a resident wineserver
#   wine_prefix.sh stop  EMULATOR...   shuts wine down (wineserver -k)
# All output of wine goes to /dev/null: its background services outlive this script and would
# otherwise hold CTest's output pipe open.
set -eu
action=$1
shift
case "$WINEPREFIX" in
    /tmp/typehost-wine-*) ;;
    *) echo "refusing WINEPREFIX outside /tmp/typehost-wine-*: $WINEPREFIX" >&2; exit 1 ;;
esac
case "$action" in
    start)
        timeout 30 "$WINESERVER" -k >/dev/null 2>&1 </dev/null || true
        rm -rf "$WINEPREFIX"
        mkdir -p "$WINEPREFIX"
        # A persistent server keeps the booted services alive between the test programs.
        "$WINESERVER" -p >/dev/null 2>&1 </dev/null
        "$@" wineboot --init >/dev/null 2>&1 </dev/null
        # No X server here: the null display driver lets hidden windows exist, which COM's
        # single-threaded apartments need for calls between processes. It takes effect once the
        # prefix's services restart.
        "$@" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1 </dev/null
        timeout 30 "$WINESERVER" -k >/dev/null 2>&1 </dev/null || true
        "$WINESERVER" -p >/dev/null 2>&1 </dev/null
        "$@" wineboot >/dev/null 2>&1 </dev/null
        echo "wine prefix ready: $WINEPREFIX"
        ;;
    stop)
        timeout 30 "$WINESERVER" -k >/dev/null 2>&1 </dev/null || true
        echo "wine stopped: $WINEPREFIX"
        ;;
    *)
        echo "usage: $0 start|stop EMULATOR..." >&2
        exit 2
        ;;
esac
