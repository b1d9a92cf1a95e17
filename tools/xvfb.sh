# Sourced by the session scripts: start_xvfb FIRST_DISPLAY starts a private Xvfb (1920x1080, or
# VELKARO_SCREEN given as WIDTHxHEIGHT) on the first free display from FIRST_DISPLAY on and sets
# DISPLAY and xvfb_pid. Two scripts
# starting at the same moment may pick the same number; the loser's Xvfb finds the lock
# taken and exits, and it tries the next number.
start_xvfb() {
    local display=$1
    while :; do
        while [ -e /tmp/.X$display-lock ] || [ -e /tmp/.X11-unix/X$display ]; do display=$((display + 1)); done
        Xvfb :$display -screen 0 ${VELKARO_SCREEN:-1920x1080}x24 -nolisten tcp >/dev/null 2>&1 &
        xvfb_pid=$!
        for _ in $(seq 100); do
            [ -e /tmp/.X11-unix/X$display ] && break
            kill -0 $xvfb_pid 2>/dev/null || break
            sleep 0.05
        done
        if kill -0 $xvfb_pid 2>/dev/null && [ "$(tr -d ' ' < /tmp/.X$display-lock 2>/dev/null)" = "$xvfb_pid" ]; then
            export DISPLAY=:$display
            return 0
        fi
        kill $xvfb_pid 2>/dev/null
        display=$((display + 1))
    done
}
