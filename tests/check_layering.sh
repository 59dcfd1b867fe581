#!/bin/sh
# Fails when plug-in code includes a header of the host's session.
root="$1"
found=$(grep -rnE '#include *[<"](host/session|session/)' \
  "$root/foundation" "$root/engine" "$root/shell" "$root/actions" "$root/reports" 2>/dev/null)
if [ -n "$found" ]; then
  echo "plug-in code includes the host session:"
  echo "$found"
  exit 1
fi
exit 0
