; The per-user installer of Corvantis. Built by scripts/package.sh:
;   makensis -DBUILD_DIR=<folder of corvantis.exe and corvantis.chm> -DVERSION=x.y.z -DOUTFILE=<installer> corvantis.nsi
;
; Everything goes under the user's local application data, so the program's folder (which
; holds its cache and preference file) stays writable without administrator rights.
; The uninstaller asks before it deletes the cache and the preferences; run silently (/S) it
; keeps them, so that a silent uninstall never destroys what the user gathered.

Unicode true
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma

!define APP "Corvantis"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP}"

Name "${APP}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\${APP}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Corvantis"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${BUILD_DIR}\corvantis.exe"
  File "${BUILD_DIR}\corvantis.chm"
  File "${BUILD_DIR}\readme.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The program registers its COM class itself, in the user's classes
  ; (HKEY_CURRENT_USER\Software\Classes): this install needs no administrator rights.
  ExecWait '"$INSTDIR\corvantis.exe" /RegServerPerUser' $0
  StrCmp $0 "0" +2
    DetailPrint "Registering the COM class failed ($0)"

  ; The shortcut starts the program in its own folder: the cache and cvpf.dat live there.
  CreateDirectory "$SMPROGRAMS\${APP}"
  SetOutPath "$INSTDIR"
  CreateShortcut "$SMPROGRAMS\${APP}\${APP}.lnk" "$INSTDIR\corvantis.exe" "" "$INSTDIR\corvantis.exe" 0
  CreateShortcut "$SMPROGRAMS\${APP}\${APP} Help.lnk" "$INSTDIR\corvantis.chm"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  ExecWait '"$INSTDIR\corvantis.exe" /UnregServerPerUser'
  Delete "$INSTDIR\corvantis.exe"
  Delete "$INSTDIR\corvantis.chm"
  Delete "$INSTDIR\readme.txt"
  Delete "$SMPROGRAMS\${APP}\${APP}.lnk"
  Delete "$SMPROGRAMS\${APP}\${APP} Help.lnk"
  RMDir "$SMPROGRAMS\${APP}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"

  ; The user's data: asked for, kept when silent.
  IfFileExists "$INSTDIR\cache\*.*" ask 0
  IfFileExists "$INSTDIR\cvpf.dat" ask done
  ask:
  MessageBox MB_YESNO|MB_ICONQUESTION "Also remove the downloaded cache and your preferences?" /SD IDNO IDNO done
    RMDir /r "$INSTDIR\cache"
    Delete "$INSTDIR\cvpf.dat"
  done:
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
