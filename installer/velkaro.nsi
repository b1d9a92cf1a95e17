; Velkaro's installer: a per-user install without administrator rights, in German.
;
; Built by tools/make-dist.sh, which passes:
;   VERSION   the program's version (major.minor.patch, from the build's project version)
;   FILES     the folder with the release's Velkaro.exe
;   ART       the folder of the generated artwork (icon, side picture)
;   OUTFILE   the setup program to write
;   SIGN_UNINSTALLER  (only for a signed release) the script that signs a program file in place
;   HEADER_FILE, STAMP_HEADER  a scratch file for the setup's header and the command that sets
;             the release's time stamp in it
;
; Switches of the setup program: /S installs silently, /DESKTOP also puts a shortcut on the
; desktop, /D=folder installs somewhere else. The uninstaller takes /S as well; it then keeps
; the settings.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
SetCompressorDictSize 8
ManifestDPIAware true
RequestExecutionLevel user
!ifdef STAMP_HEADER
    !packhdr "${HEADER_FILE}" '${STAMP_HEADER}'
!endif
!ifdef SIGN_UNINSTALLER
    ; The uninstaller is signed as it is written, before it is packed into the setup.
    !uninstfinalize 'bash "${SIGN_UNINSTALLER}" "%1"' = 0
!endif

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WinMessages.nsh

!define PRODUCT "Velkaro"
!define PUBLISHER "Tessarin"
!define WEBSITE "https://www.velkaro.de"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define SETTINGS_KEY "Software\${PRODUCT}"
; The class of the program's main window: there is one per running Velkaro of this user.
!define MAIN_WINDOW_CLASS "Velkaro.FrmVelkaro"
; wParam of the setup's WM_CLOSE (FrmVelkaro::kCloseForSetup), with the setup's process id in
; lParam: the program ends for a setup only while that setup still waits for it.
!define CLOSE_FOR_SETUP 0x56454C4B

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
; An update goes where the last install went.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1031 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1031 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "FileDescription" "${PRODUCT}-Setup"
VIAddVersionKey /LANG=1031 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1031 "LegalCopyright" "${PUBLISHER}"

!define MUI_ICON "${ART}/velkaro.ico"
!define MUI_UNICON "${ART}/velkaro.ico"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${ART}/installer.bmp"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC

!define MUI_WELCOMEPAGE_TEXT "$(WelcomeText)"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\Velkaro.exe"
!define MUI_FINISHPAGE_RUN_TEXT "$(RunText)"
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The assistant speaks the Windows display language: German on a German Windows, English on any
; other (the first language is the one taken when none matches).
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "German"

LangString WelcomeText ${LANG_GERMAN} "Dieser Assistent installiert ${PRODUCT} ${VERSION} für Ihr Benutzerkonto. \
Administratorrechte sind dafür nicht nötig.$\r$\n$\r$\n\
Läuft ${PRODUCT} gerade, wird es vor der Installation beendet. Ihre Einstellungen bleiben erhalten.$\r$\n$\r$\n\
Klicken Sie auf Weiter, um fortzufahren."
LangString WelcomeText ${LANG_ENGLISH} "This wizard installs ${PRODUCT} ${VERSION} for your user account. \
No administrator rights are needed.$\r$\n$\r$\n\
If ${PRODUCT} is running, it is closed before the installation. Your settings are kept.$\r$\n$\r$\n\
Click Next to continue."
LangString RunText ${LANG_GERMAN} "${PRODUCT} jetzt starten"
LangString RunText ${LANG_ENGLISH} "Start ${PRODUCT} now"
LangString Closing ${LANG_GERMAN} "${PRODUCT} wird beendet ..."
LangString Closing ${LANG_ENGLISH} "Closing ${PRODUCT} ..."
LangString StillRunning ${LANG_GERMAN} "${PRODUCT} läuft noch und konnte nicht beendet werden.$\r$\n$\r$\n\
Bitte beenden Sie ${PRODUCT} (Symbol im Infobereich, Menüpunkt „Beenden“) und klicken Sie auf Wiederholen."
LangString StillRunning ${LANG_ENGLISH} "${PRODUCT} is still running and could not be closed.$\r$\n$\r$\n\
Please exit ${PRODUCT} (icon in the notification area, menu item $\"Exit$\") and click Retry."
LangString StillRunningAbort ${LANG_GERMAN} "${PRODUCT} läuft noch."
LangString StillRunningAbort ${LANG_ENGLISH} "${PRODUCT} is still running."
LangString ShortcutComment ${LANG_GERMAN} "Bildschirmfotos aufnehmen"
LangString ShortcutComment ${LANG_ENGLISH} "Take screenshots"
LangString DesktopSection ${LANG_GERMAN} "Verknüpfung auf dem Desktop"
LangString DesktopSection ${LANG_ENGLISH} "Shortcut on the desktop"
LangString KeepSettings ${LANG_GERMAN} "Sollen Ihre ${PRODUCT}-Einstellungen erhalten bleiben?$\r$\n$\r$\n\
Wählen Sie Ja, wenn Sie ${PRODUCT} später wieder installieren möchten. Ihre Bilder bleiben in jedem Fall erhalten."
LangString KeepSettings ${LANG_ENGLISH} "Do you want to keep your ${PRODUCT} settings?$\r$\n$\r$\n\
Choose Yes if you want to install ${PRODUCT} again later. Your pictures are kept in any case."

; Ends a running Velkaro through its main window, the way its own "Beenden" does: the program
; stores its settings and removes its icon on the way out. Waits for the process to be gone,
; so its files can be replaced or removed. When it does not end (its preview asks about unsaved
; changes), the user may try again or cancel; a silent run cancels (exit code 2). Once this
; setup has ended, a later answer to that question no longer ends the program.
!macro CLOSE_RUNNING_PROGRAM un
Function ${un}CloseRunningProgram
    Push $0
    Push $1
    Push $2
    Push $3
    Push $4
    System::Call 'kernel32::GetCurrentProcessId() i .r4'
    retry:
    FindWindow $0 "${MAIN_WINDOW_CLASS}"
    ${DoWhile} $0 <> 0
        DetailPrint "$(Closing)"
        System::Call 'user32::GetWindowThreadProcessId(p r0, *i .r1)'
        ; SYNCHRONIZE: enough to wait for the end
        System::Call 'kernel32::OpenProcess(i 0x00100000, i 0, i r1) p .r2'
        System::Call 'user32::PostMessageW(p r0, i ${WM_CLOSE}, p ${CLOSE_FOR_SETUP}, p r4)'
        StrCpy $3 0  ; waits of 100 ms
        ${Do}
            ${If} $2 P<> 0
                System::Call 'kernel32::WaitForSingleObject(p r2, i 100) i .r1'
                ${IfThen} $1 = 0 ${|} ${Break} ${|}
            ${Else}
                ; Without a handle to the process, its window going counts.
                Sleep 100
                System::Call 'user32::IsWindow(p r0) i .r1'
                ${IfThen} $1 = 0 ${|} ${Break} ${|}
            ${EndIf}
            IntOp $3 $3 + 1
        ${LoopUntil} $3 >= 150
        ${If} $2 P<> 0
            System::Call 'kernel32::CloseHandle(p r2)'
        ${EndIf}
        ${If} $3 >= 150
            MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
                "$(StillRunning)" \
                /SD IDCANCEL IDRETRY retry
            Pop $4
            Pop $3
            Pop $2
            Pop $1
            Pop $0
            Abort "$(StillRunningAbort)"
        ${EndIf}
        FindWindow $0 "${MAIN_WINDOW_CLASS}"
    ${Loop}
    Pop $4
    Pop $3
    Pop $2
    Pop $1
    Pop $0
FunctionEnd
!macroend
!insertmacro CLOSE_RUNNING_PROGRAM ""
!insertmacro CLOSE_RUNNING_PROGRAM "un."

Section "${PRODUCT}" SecProgram
    SectionIn RO
    Call CloseRunningProgram

    SetOutPath "$INSTDIR"
    File "${FILES}/Velkaro.exe"
    ; The magnifier frame of older releases is part of the program now.
    Delete "$INSTDIR\Lupe.png"
    WriteUninstaller "$INSTDIR\Uninstall.exe"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\Velkaro.exe" "" "$INSTDIR\Velkaro.exe" 0 \
        SW_SHOWNORMAL "" "$(ShortcutComment)"

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "${WEBSITE}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Velkaro.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section /o "$(DesktopSection)" SecDesktop
    CreateShortcut "$DESKTOP\${PRODUCT}.lnk" "$INSTDIR\Velkaro.exe" "" "$INSTDIR\Velkaro.exe" 0 \
        SW_SHOWNORMAL "" "$(ShortcutComment)"
SectionEnd

; An update without the desktop shortcut removes the one an earlier install made.
Section "-DesktopUnticked"
    ${IfNot} ${SectionIsSelected} ${SecDesktop}
        Delete "$DESKTOP\${PRODUCT}.lnk"
    ${EndIf}
SectionEnd

Function .onInit
    ; The desktop shortcut is ticked when the user asks for it (/DESKTOP) or already has one.
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/DESKTOP" $1
    ${IfNot} ${Errors}
    ${OrIf} ${FileExists} "$DESKTOP\${PRODUCT}.lnk"
        SectionSetFlags ${SecDesktop} ${SF_SELECTED}
    ${EndIf}
FunctionEnd

Section "Uninstall"
    ; Asked first, before anything is gone; a silent run keeps the settings.
    MessageBox MB_YESNO|MB_ICONQUESTION \
        "$(KeepSettings)" \
        /SD IDYES IDYES settings_decided
    StrCpy $R0 "remove"
    settings_decided:

    Call un.CloseRunningProgram

    ; Only the files this installer put there (the magnifier frame an older release put beside
    ; the program too): the folder goes only when nothing else is in it.
    Delete "$INSTDIR\Velkaro.exe"
    Delete "$INSTDIR\Lupe.png"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    Delete "$DESKTOP\${PRODUCT}.lnk"

    ; The autostart entry goes only when it starts this install's program (with or without quotes).
    ReadRegStr $0 HKCU "${RUN_KEY}" "${PRODUCT}"
    ${If} $0 == "$INSTDIR\Velkaro.exe"
    ${OrIf} $0 == '"$INSTDIR\Velkaro.exe"'
        DeleteRegValue HKCU "${RUN_KEY}" "${PRODUCT}"
    ${EndIf}

    ${If} $R0 == "remove"
        DeleteRegKey HKCU "${SETTINGS_KEY}"
    ${EndIf}
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
