# Sourced by the benchmark scripts inside their Wine session: set_value writes one value of
# Velkaro's store, and store_quiet_start the store of a start into the notification area with
# no splash, welcome or tips, Print Screen as the trigger, no preview and the window left as it
# is around a capture, in German (the scripts find its windows by their German titles); the
# capture mode (CapMode/Mode) is the script's.
set_value() { wine reg add "HKCU\\Software\\Velkaro\\$1" /v "$2" /d "$3" /f >/dev/null 2>&1; }
store_quiet_start() {
    set_value WindowPos ShowSplash 0
    set_value WindowPos ShowWelcome 1
    set_value WindowPos ShowTips 0
    set_value WindowPos StartMinimized 1
    set_value WindowPos Hide 0
    set_value WindowPos Show 0
    set_value Aktivierung Mode 0
    set_value Preview Show 0
    set_value CapMode MouseCap 0
    set_value Optionen Sprache de
}
