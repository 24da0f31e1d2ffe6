; The Windows installer: the programs into Program Files, a Start menu folder and an
; uninstaller that Add/Remove Programs lists. cmake/windows_package.cmake runs makensis
; with VERSION, STAGE (the folder the zip holds), ICON, OUTFILE, when the window is built,
; WINDOW, and, when a certificate is named, SIGN: the script that signs a file in place.
Unicode true
; Its pages drawn at the screen's DPI, not scaled up blurred.
ManifestDPIAware true
; A 64-bit installer for 64-bit programs: Program Files and the registry without
; redirection, and it runs on a 64-bit-only Wine.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "FileFunc.nsh"

!ifdef SIGN
  ; The installer once it is written, and the uninstaller before it goes into the installer.
  !finalize '"${SIGN}" "%1"'
  !uninstfinalize '"${SIGN}" "%1"'
!endif

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarnwell"
!define START_MENU "$SMPROGRAMS\Tarnwell"

Name "Tarnwell ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Tarnwell"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Tarnwell"
VIAddVersionKey "CompanyName" "Tarnwell"
VIAddVersionKey "FileDescription" "Tarnwell installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Tarnwell developers"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; A running program's exe cannot be replaced or removed: Windows holds it open, and the
; old one would stay. Opening it for writing fails the same way, so the technician is asked
; to close it first; a silent install or uninstall stops instead.
!macro AWAIT_CLOSED PREFIX
Function ${PREFIX}AwaitClosed
  Exch $R0
  Push $R1
  IfFileExists "$INSTDIR\$R0" 0 closed
  retry:
  ClearErrors
  FileOpen $R1 "$INSTDIR\$R0" a
  IfErrors 0 opened
  MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$R0 is running. Close it, then choose Retry." \
    /SD IDCANCEL IDRETRY retry
  SetErrorLevel 3
  Quit
  opened:
  FileClose $R1
  closed:
  Pop $R1
  Pop $R0
FunctionEnd
!macroend
!insertmacro AWAIT_CLOSED ""
!insertmacro AWAIT_CLOSED "un."

Section
  ; The Start menu entries for every user of the machine, as the programs are.
  SetShellVarContext all
  Push "tarnwell.exe"
  Call AwaitClosed
  Push "tarnwell-cli.exe"
  Call AwaitClosed
  SetOutPath "$INSTDIR"
  File "${STAGE}/README.txt"
  File "${STAGE}/tarnwell-cli.exe"
  CreateDirectory "${START_MENU}"
!ifdef WINDOW
  File "${STAGE}/tarnwell.exe"
  CreateShortcut "${START_MENU}\Tarnwell.lnk" "$INSTDIR\tarnwell.exe"
  !define DISPLAY_ICON "$INSTDIR\tarnwell.exe"
!else
  !define DISPLAY_ICON "$INSTDIR\tarnwell-cli.exe"
!endif
  ; tarnwell-cli.exe is a console program: its entry opens a Command Prompt where it is.
  CreateShortcut "${START_MENU}\Tarnwell command line.lnk" "$SYSDIR\cmd.exe" \
    '/k cd /d "$INSTDIR" && tarnwell-cli --help' "${DISPLAY_ICON}"
  CreateShortcut "${START_MENU}\Tarnwell README.lnk" "$INSTDIR\README.txt"

  WriteUninstaller "$INSTDIR\Uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Tarnwell"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Tarnwell"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "${DISPLAY_ICON}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  ; Apps and Features shows the size from here, in KiB.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Push "tarnwell.exe"
  Call un.AwaitClosed
  Push "tarnwell-cli.exe"
  Call un.AwaitClosed
  ; File by file, never the whole folder: it may be one the technician chose and filled.
  Delete "$INSTDIR\tarnwell.exe"
  Delete "$INSTDIR\tarnwell-cli.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  Delete "${START_MENU}\Tarnwell.lnk"
  Delete "${START_MENU}\Tarnwell command line.lnk"
  Delete "${START_MENU}\Tarnwell README.lnk"
  RMDir "${START_MENU}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
