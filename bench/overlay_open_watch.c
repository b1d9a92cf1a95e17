/* Times, from outside the programs, how long a screen overlay takes to reach the X display: from a
 * key press (sent through XTest, as a keyboard would) or from the start of a command, to the
 * MapNotify of a new top-level window that covers the whole screen.
 *
 *   overlay_open_watch key KEYSYM [TIMEOUT_MS]      press and release the key
 *   overlay_open_watch run TIMEOUT_MS COMMAND ARGS   start the command (not waited for)
 *   overlay_open_watch down-to N TIMEOUT_MS          wait until at most N screen-sized windows
 *                                                    are mapped (the overlay has closed)
 *   overlay_open_watch count                         the screen-sized windows mapped now
 *
 * Prints the milliseconds on standard output; exits with 1 after the time-out. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

/* A window may be gone by the time it is asked about (an overlay closing): it then covers nothing. */
static int ignore_error(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    return 0;
}

/* A window counts once it covers the whole screen; an overlay may be mapped first and sized
 * after, so a ConfigureNotify of a mapped window counts as well. */
static int covers_screen(Display* d, Window w, int sw, int sh) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return 0;
    return a.map_state == IsViewable && a.width >= sw && a.height >= sh;
}

/* Screen-sized windows mapped now; they are not what the run waits for. */
static int count_covering(Display* d, Window root, int sw, int sh, Window* out, int max) {
    Window r, p, *kids = NULL;
    unsigned n = 0;
    int found = 0;
    if (!XQueryTree(d, root, &r, &p, &kids, &n)) return 0;
    for (unsigned i = 0; i < n; ++i)
        if (covers_screen(d, kids[i], sw, sh) && found < max) out[found++] = kids[i];
    if (kids) XFree(kids);
    return found;
}

static int in_list(Window w, const Window* list, int n) {
    for (int i = 0; i < n; ++i)
        if (list[i] == w) return 1;
    return 0;
}

/* The events that have arrived: the milliseconds since `start` at which the new screen-sized
 * window was seen, or -1 while it has not come. */
static double poll_new_covering(Display* d, int sw, int sh, const Window* before, int nbefore, double start) {
    while (XPending(d)) {
        XEvent e;
        XNextEvent(d, &e);
        Window w = 0;
        if (e.type == MapNotify) w = e.xmap.window;
        else if (e.type == ConfigureNotify) w = e.xconfigure.window;
        if (w && !in_list(w, before, nbefore) && covers_screen(d, w, sw, sh)) return now_ms() - start;
    }
    return -1;
}

static int wait_for_new_covering(Display* d, int sw, int sh, const Window* before, int nbefore,
                                  double start, double timeout) {
    while (now_ms() - start < timeout) {
        const double seen = poll_new_covering(d, sw, sh, before, nbefore, start);
        if (seen >= 0) {
            printf("%.1f\n", seen);
            return 0;
        }
        usleep(200);
    }
    return 1;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s key KEYSYM [TIMEOUT_MS] | run TIMEOUT_MS COMMAND... | down-to N TIMEOUT_MS | count\n", argv[0]);
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "no display\n");
        return 2;
    }
    XSetErrorHandler(ignore_error);
    const Window root = DefaultRootWindow(d);
    const int sw = DisplayWidth(d, DefaultScreen(d)), sh = DisplayHeight(d, DefaultScreen(d));
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);
    Window before[64];
    const int nbefore = count_covering(d, root, sw, sh, before, 64);

    if (strcmp(argv[1], "key") == 0) {
        const double timeout = argc > 3 ? atof(argv[3]) : 20000;
        const KeyCode code = XKeysymToKeycode(d, XStringToKeysym(argv[2]));
        if (!code) {
            fprintf(stderr, "no key %s\n", argv[2]);
            return 2;
        }
        const double start = now_ms();
        XTestFakeKeyEvent(d, code, True, CurrentTime);
        XFlush(d);
        /* Held for 60 ms: the program polls its keys every 20 ms. An overlay that comes while
         * the key is held is timed when it comes, not at the release. */
        double seen = -1;
        while (now_ms() - start < 60) {
            if (seen < 0) seen = poll_new_covering(d, sw, sh, before, nbefore, start);
            usleep(200);
        }
        XTestFakeKeyEvent(d, code, False, CurrentTime);
        /* Taken in by the server before this program ends, so the release is never lost. */
        XSync(d, False);
        if (seen >= 0) {
            printf("%.1f\n", seen);
            return 0;
        }
        return wait_for_new_covering(d, sw, sh, before, nbefore, start, timeout);
    }
    if (strcmp(argv[1], "run") == 0 && argc > 3) {
        const double timeout = atof(argv[2]);
        const double start = now_ms();
        pid_t pid;
        if (posix_spawnp(&pid, argv[3], NULL, NULL, argv + 3, environ) != 0) {
            fprintf(stderr, "cannot start %s\n", argv[3]);
            return 2;
        }
        return wait_for_new_covering(d, sw, sh, before, nbefore, start, timeout);
    }
    if (strcmp(argv[1], "down-to") == 0 && argc > 3) {
        /* Waits until at most N screen-sized windows are mapped (the overlay closed). */
        const int most = atoi(argv[2]);
        const double timeout = atof(argv[3]), start = now_ms();
        Window now[64];
        while (now_ms() - start < timeout) {
            if (count_covering(d, root, sw, sh, now, 64) <= most) {
                printf("%.1f\n", now_ms() - start);
                return 0;
            }
            usleep(2000);
        }
        return 1;
    }
    if (strcmp(argv[1], "count") == 0) {
        printf("%d\n", nbefore);
        return 0;
    }
    fprintf(stderr, "unknown command %s\n", argv[1]);
    return 2;
}
