#!/bin/sh
# Checks typehost.dll's export directory and imports:
#   check_export_table.sh OBJDUMP DLL
# The module name is typehost.dll, every export is present under its undecorated name, and the
# library imports no MinGW runtime DLL (it is linked statically).
set -eu
objdump=$1
dll=$2
dump=$("$objdump" -p "$dll")
fail=0
echo "$dump" | grep -q "^Name .*typehost.dll$" || { echo "module name is not typehost.dll"; fail=1; }
for name in GetSyncPathAsync LoadFontsByFilesAsync UnloadFontsByFilesAsync GetLocalFonts \
            WritePsUserConfig; do
    echo "$dump" | grep -Eq "^[[:space:]]+\[ *[0-9]+\] $name$" ||
        { echo "export missing or decorated: $name"; fail=1; }
done
if echo "$dump" | grep -E "^[[:space:]]+\[ *[0-9]+\] _Z"; then
    echo "C++-decorated export"
    fail=1
fi
if echo "$dump" | grep -Ei "DLL Name: (libstdc\+\+|libgcc|libwinpthread)"; then
    echo "imports a MinGW runtime DLL"
    fail=1
fi
echo "$dump" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p'
exit $fail
