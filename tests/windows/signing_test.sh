#!/usr/bin/env bash
# Signing as a release is signed, with a throwaway self-signed certificate made here: the
# build's own sign-file signs both exes (copies, so the build stays as it is) and, through
# installer.nsi's !finalize and !uninstfinalize, the installer and the uninstaller inside it,
# which makensis only ever holds in passing: a wrapper around sign-file verifies each file it
# was handed at once. osslsigncode verify, trusting the throwaway certificate, must find a
# valid signature on all four. Windows' own check of the signature is not run: Wine has none.
#   signing_test.sh MAKENSIS INSTALLER_NSI ICON VERSION SIGN_FILE PROGRAM_EXE... README
set -euo pipefail
makensis=$1 nsi=$2 icon=$3 version=$4 signFile=$5
shift 5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Tarnwell throwaway signer" \
  -addext "extendedKeyUsage=codeSigning" -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -out "$work/cert.pfx" \
  -passout pass:throwaway-password
export TARNWELL_SIGN_CERT=$work/cert.pfx TARNWELL_SIGN_PASSWORD=throwaway-password

verify() {
  osslsigncode verify -CAfile "$work/cert.pem" -in "$1" >"$work/verify.log" 2>&1 ||
    fail "no valid signature on $(basename "$1"): $(cat "$work/verify.log")"
  echo "signed: $(basename "$1")"
}

mkdir "$work/stage"
defines=()
for file in "$@"; do
  cp "$file" "$work/stage/"
  case $file in
  *.exe)
    "$signFile" "$work/stage/$(basename "$file")"
    verify "$work/stage/$(basename "$file")"
    [ "$(basename "$file")" = tarnwell.exe ] && defines+=(-DWINDOW)
    ;;
  esac
done
# What makensis hands to SIGN: the installer, and a temporary uninstaller.
cat >"$work/sign-and-verify" <<WRAPPER
#!/usr/bin/env bash
set -euo pipefail
"$signFile" "\$1"
osslsigncode verify -CAfile "$work/cert.pem" -in "\$1" >/dev/null 2>&1 || exit 1
echo "\$1" >>"$work/handed"
WRAPPER
chmod +x "$work/sign-and-verify"
"$makensis" -V2 -DVERSION="$version" -DSTAGE="$work/stage" -DICON="$icon" \
  -DOUTFILE="$work/tarnwell-setup.exe" -DSIGN="$work/sign-and-verify" "${defines[@]}" "$nsi" ||
  fail "makensis failed"
# Each file makensis hands over is verified there at once; the uninstaller is gone after.
[ "$(wc -l <"$work/handed")" -eq 2 ] || fail "makensis had $(wc -l <"$work/handed") files signed, not 2"
echo "signed: the uninstaller and the installer, as makensis wrote them"
verify "$work/tarnwell-setup.exe"
echo "ok"
