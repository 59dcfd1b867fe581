#!/bin/sh
# Fails when plug-in code includes a header of the host's session.
root="$1"
found=$(grep -rnE '#include *[<"](host/session|session/)' \
  "$root/foundation" "$root/engine" "$root/actions" "$root/reports" "$root/registry" "$root/shell" 2>/dev/null)
if [ -n "$found" ]; then
  echo "plug-in code includes the host session:"
  echo "$found"
  exit 1
fi
# The dialog driver is how tests and the host program act as the user; the plug-in
# never drives its own dialogs through it.
found=$(grep -rnE '#include *[<"]ui/driver.h' \
  "$root/foundation" "$root/engine" "$root/actions" "$root/reports" "$root/registry" "$root/shell" 2>/dev/null)
if [ -n "$found" ]; then
  echo "plug-in code includes the host's dialog driver:"
  echo "$found"
  exit 1
fi
# The host's internal helpers (host/internal) are zamtk's own; the plug-in reaching
# them through the source tree would bypass the toolkit it stands on.
found=$(grep -rnE '#include *[<"](host/|internal/)' \
  "$root/foundation" "$root/engine" "$root/actions" "$root/reports" "$root/registry" "$root/shell" 2>/dev/null)
if [ -n "$found" ]; then
  echo "plug-in code includes host headers by their source path, or the host's internal ones:"
  echo "$found"
  exit 1
fi
exit 0
