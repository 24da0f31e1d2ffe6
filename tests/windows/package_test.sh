#!/usr/bin/env bash
# The packages a technician gets, checked as one would use them under Wine:
#   package_test.sh zip ZIP VERSION BUILT_FILE...
#     the zip holds one folder, tarnwell-VERSION, with exactly the built files, byte for
#     byte, its README.txt in CRLF lines for Notepad, and its tarnwell-cli.exe starts from
#     where the zip was unpacked;
#   package_test.sh installer SETUP_EXE VERSION BUILT_FILE...
#     a silent install puts the files into the prefix's Program Files, the Start menu
#     entries (the window's when it is built) and an entry in Add/Remove Programs with its
#     size; the installed tarnwell-cli.exe starts; a second install while the installed
#     window runs stops and replaces nothing; the silent uninstall takes all of it away.
# BUILT_FILE are the files the packages must carry, as built (exes, README.txt).
set -euo pipefail
kind=$1 package=$2 version=$3
shift 3
here=$(dirname "$0")
: "${WINEPREFIX:?run through scripts/test-windows}"

fail() { echo "FAIL: $*"; exit 1; }

# Each built file at DIR under its own name, unchanged.
expect_files() {
  local dir=$1 file
  for file in "${built[@]}"; do
    cmp -s "$file" "$dir/$(basename "$file")" || fail "$(basename "$file") missing or not as built in $dir"
  done
}

# The installed or unpacked tarnwell-cli.exe runs and tells the version it was built as.
expect_cli_starts() {
  local exe=$1 printed
  printed=$("$here/wine-run" "$exe" --version 2>&1 | tr -d '\r') || fail "$exe --version failed: $printed"
  [ "$printed" = "tarnwell-cli $version" ] || fail "$exe --version printed '$printed'"
  echo "started: $printed"
}

built=("$@")
case $kind in
zip)
  work=$(mktemp -d "$WINEPREFIX/drive_c/tarnwell-zip-test-XXXXXX")
  trap 'rm -rf "$work"' EXIT
  folder=tarnwell-$version
  expected=$(for file in "${built[@]}"; do echo "$folder/$(basename "$file")"; done | sort)
  listed=$(cmake -E tar tf "$package" | grep -v '/$' | sort)
  [ "$listed" = "$expected" ] || fail "the zip holds"$'\n'"$listed"$'\n'"instead of"$'\n'"$expected"
  (cd "$work" && cmake -E tar xf "$package")
  expect_files "$work/$folder"
  readme=$work/$folder/README.txt
  [ "$(grep -c $'\r$' "$readme")" = "$(wc -l <"$readme")" ] || fail "README.txt has lines without CRLF"
  expect_cli_starts "C:\\$(basename "$work")\\$folder\\tarnwell-cli.exe"
  ;;
installer)
  key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarnwell'
  startMenu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tarnwell"
  # Where a technician's install goes, with the space in "Program Files" that the
  # uninstaller's registered command line has to survive. (Wine quotes an argument with a
  # space, and NSIS then takes no /D= for another folder.)
  target="$WINEPREFIX/drive_c/Program Files/Tarnwell"
  winTarget='C:\Program Files\Tarnwell'
  # The prefix is the tests' own: what a failed run left in it goes, before and after.
  remove_installation() {
    rm -rf "$target" "$startMenu"
    "$here/wine-run" reg delete "$key" /f >/dev/null 2>&1 || true
  }
  remove_installation
  trap remove_installation EXIT
  "$here/wine-run" "$package" /S || fail "the silent install ended with status $?"
  expect_files "$target"
  [ -f "$target/Uninstall.exe" ] || fail "no Uninstall.exe in $target"
  entries=("Tarnwell command line.lnk")
  for file in "${built[@]}"; do
    [ "$(basename "$file")" = tarnwell.exe ] && entries+=("Tarnwell.lnk")
  done
  for entry in "${entries[@]}"; do
    [ -f "$startMenu/$entry" ] || fail "no Start menu entry $entry in $startMenu"
  done
  registered=$("$here/wine-run" reg query "$key" 2>&1 | tr -d '\r')
  registered_value() { sed -n "s/^ *$1 *REG_SZ *//p" <<<"$registered"; }
  [ "$(registered_value UninstallString)" = "\"$winTarget\\Uninstall.exe\"" ] ||
    fail "Add/Remove Programs has no uninstaller, quoted: $registered"
  [ "$(registered_value DisplayVersion)" = "$version" ] ||
    fail "Add/Remove Programs shows no version $version: $registered"
  expect_cli_starts "$winTarget\\tarnwell-cli.exe"
  sizeKiB=$(sed -n 's/^ *EstimatedSize *REG_DWORD *//p' <<<"$registered")
  [ -n "$sizeKiB" ] && [ $((sizeKiB)) -ge $(( $(du -sk "$target" | cut -f1) / 2 )) ] ||
    fail "Add/Remove Programs has no size of the installation: $registered"

  # Over a running window the installer replaces nothing; silent, it stops with status 3
  # where it would ask the technician to close the window.
  if [ -f "$target/tarnwell.exe" ]; then
    "$here/wine-run" "$winTarget\\tarnwell.exe" >/dev/null 2>&1 &
    running=$!
    timeout 20 xdotool search --sync --onlyvisible --name '^Tarnwell$' >/dev/null ||
      fail "the installed tarnwell.exe did not start"
    status=0
    "$here/wine-run" "$package" /S || status=$?
    kill "$running" 2>/dev/null || true
    wait "$running" || true
    [ "$status" -eq 3 ] || fail "the installer over a running tarnwell.exe ended with status $status"
    echo "over a running tarnwell.exe: status $status"
  fi

  # The uninstaller runs a copy of itself from the temporary folder, so that it can delete
  # itself, and returns at once: what it removes is waited for.
  "$here/wine-run" "$winTarget\\Uninstall.exe" /S || fail "the silent uninstall ended with status $?"
  for _ in $(seq 300); do
    [ -e "$target" ] || [ -e "$startMenu" ] || break
    sleep 0.1
  done
  [ ! -e "$target" ] || fail "left behind after the uninstall: $(ls -A "$target")"
  [ ! -e "$startMenu" ] || fail "the Start menu entries are left behind"
  if "$here/wine-run" reg query "$key" >/dev/null 2>&1; then
    fail "Add/Remove Programs still lists Tarnwell"
  fi
  ;;
*)
  fail "unknown kind $kind"
  ;;
esac
echo "ok"
