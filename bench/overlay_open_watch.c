/* Times, from outside the programs, how long a screen overlay takes to reach the X display: from a
 * key press (sent through XTest, as a keyboard would) or from the start of a command, to the
 * MapNotify of a new top-level window that covers the whole screen.
 *
 *   overlay_open_watch key KEYSYM [TIMEOUT_MS]      press and release the key
 *   overlay_open_watch run TIMEOUT_MS COMMAND ARGS   start the command (not waited for)
 *   overlay_open_watch down-to N TIMEOUT_MS          wait until at most N screen-sized windows
 *                                                    are mapped (the overlay has closed)
 *   overlay_open_watch count                         the screen-sized windows mapped now
 *   overlay_open_watch settle KEYS screen|window QUIET_MS [TIMEOUT_MS]
 *                                                    press the keys (a keysym, or keysyms joined
 *                                                    by "+", held together), wait for the new
 *                                                    screen-sized window (screen) or the new
 *                                                    top-level window of at least 400 x 300 that
 *                                                    is not screen-sized (window), and then until
 *                                                    its pixels have not changed for QUIET_MS
 *
 * Prints the milliseconds on standard output (for settle: to the window's last change of
 * pixels, the quiet time not counted); exits with 1 after the time-out. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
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

/* --- settle: a window mapped and its pixels at rest ------------------------------------------
 * The X server's damage reports (on the root window, which takes in every top-level window)
 * say where something was drawn; the drawn part is read back and compared with the copy kept
 * of the window's pixels, so drawing the same pixels again is no change. */

typedef struct {
    Window w;
    int x, y, width, height; /* on the screen, clipped to it */
    unsigned char* pixels;   /* 4 bytes a pixel, rows of `width` */
    double mapped, changed;  /* ms since the press */
} Target;

static int want_window(Display* d, Window w, int sw, int sh, int screen_sized, XWindowAttributes* a) {
    if (!XGetWindowAttributes(d, w, a) || a->map_state != IsViewable) return 0;
    const int covers = a->width >= sw && a->height >= sh;
    return screen_sized ? covers : !covers && a->width >= 400 && a->height >= 300;
}

/* Reads the screen's rectangle into rows of 4-byte pixels (the server's 32-bit ZPixmap of a
 * depth-24 screen, as Xvfb's); 0 when it cannot. */
static int read_area(Display* d, Window root, int x, int y, int w, int h, unsigned char* out, int out_stride) {
    XImage* img = XGetImage(d, root, x, y, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
    if (!img) return 0;
    const int ok = img->bits_per_pixel == 32;
    for (int row = 0; ok && row < h; ++row)
        memcpy(out + (size_t)row * out_stride, img->data + (size_t)row * img->bytes_per_line, (size_t)w * 4);
    XDestroyImage(img);
    return ok;
}

static void take_target(Display* d, Window root, Target* t, Window w, const XWindowAttributes* a, int sw, int sh,
                        double at) {
    t->w = w;
    t->x = a->x < 0 ? 0 : a->x;
    t->y = a->y < 0 ? 0 : a->y;
    t->width = (a->x + a->width > sw ? sw : a->x + a->width) - t->x;
    t->height = (a->y + a->height > sh ? sh : a->y + a->height) - t->y;
    free(t->pixels);
    t->pixels = malloc((size_t)t->width * t->height * 4);
    if (!t->pixels || !read_area(d, root, t->x, t->y, t->width, t->height, t->pixels, t->width * 4)) {
        fprintf(stderr, "cannot read the window's pixels\n");
        exit(2);
    }
    if (t->mapped < 0) t->mapped = at;
    t->changed = at;
}

/* A damaged rectangle of the screen: compared with the kept pixels where it meets the window. */
static void look_at(Display* d, Window root, Target* t, int x, int y, int w, int h, double at) {
    const int x0 = x > t->x ? x : t->x, y0 = y > t->y ? y : t->y;
    const int x1 = x + w < t->x + t->width ? x + w : t->x + t->width;
    const int y1 = y + h < t->y + t->height ? y + h : t->y + t->height;
    if (x1 <= x0 || y1 <= y0) return;
    const int cw = x1 - x0, ch = y1 - y0;
    unsigned char* now = malloc((size_t)cw * ch * 4);
    if (!now || !read_area(d, root, x0, y0, cw, ch, now, cw * 4)) {
        free(now);
        return;
    }
    int differs = 0;
    for (int row = 0; row < ch; ++row) {
        unsigned char* kept = t->pixels + ((size_t)(y0 - t->y + row) * t->width + (x0 - t->x)) * 4;
        if (memcmp(kept, now + (size_t)row * cw * 4, (size_t)cw * 4) != 0) {
            memcpy(kept, now + (size_t)row * cw * 4, (size_t)cw * 4);
            differs = 1;
        }
    }
    free(now);
    if (differs) t->changed = at;
}

static int settle(Display* d, Window root, int sw, int sh, const Window* before, int nbefore, const char* keys,
                  int screen_sized, double quiet, double timeout) {
    int damage_event, damage_error;
    if (!XDamageQueryExtension(d, &damage_event, &damage_error)) {
        fprintf(stderr, "the display has no DAMAGE extension\n");
        return 2;
    }
    XDamageCreate(d, root, XDamageReportRawRectangles);
    KeyCode codes[4];
    int ncodes = 0;
    char keyList[128];
    snprintf(keyList, sizeof keyList, "%s", keys);
    for (char* name = strtok(keyList, "+"); name && ncodes < 4; name = strtok(NULL, "+")) {
        codes[ncodes] = XKeysymToKeycode(d, XStringToKeysym(name));
        if (!codes[ncodes++]) {
            fprintf(stderr, "no key %s\n", name);
            return 2;
        }
    }
    XSync(d, False);
    Target t = {0, 0, 0, 0, 0, NULL, -1, -1};
    const double start = now_ms();
    for (int i = 0; i < ncodes; ++i) XTestFakeKeyEvent(d, codes[i], True, CurrentTime);
    XFlush(d);
    int released = 0;
    while (now_ms() - start < timeout) {
        /* Held for 60 ms (the program polls its keys every 20 ms), released in reverse order. */
        if (!released && now_ms() - start >= 60) {
            for (int i = ncodes - 1; i >= 0; --i) XTestFakeKeyEvent(d, codes[i], False, CurrentTime);
            XSync(d, False);
            released = 1;
        }
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            const double at = now_ms() - start;
            Window w = 0;
            if (e.type == MapNotify) w = e.xmap.window;
            else if (e.type == ConfigureNotify) w = e.xconfigure.window;
            if (w && !in_list(w, before, nbefore) && (!t.w || w == t.w)) {
                XWindowAttributes a;
                if (want_window(d, w, sw, sh, screen_sized, &a)) take_target(d, root, &t, w, &a, sw, sh, at);
            } else if (e.type == damage_event + XDamageNotify && t.w) {
                const XDamageNotifyEvent* de = (const XDamageNotifyEvent*)&e;
                look_at(d, root, &t, de->area.x, de->area.y, de->area.width, de->area.height, at);
            }
        }
        if (released && t.w && now_ms() - start - t.changed >= quiet) {
            printf("%.1f\n", t.changed);
            free(t.pixels);
            return 0;
        }
        usleep(500);
    }
    free(t.pixels);
    return 1;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s key KEYSYM [TIMEOUT_MS] | run TIMEOUT_MS COMMAND... | down-to N TIMEOUT_MS | count | "
                "settle KEYS screen|window QUIET_MS [TIMEOUT_MS]\n", argv[0]);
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
    if (strcmp(argv[1], "settle") == 0 && argc > 4) {
        const int screen_sized = strcmp(argv[3], "screen") == 0;
        if (!screen_sized && strcmp(argv[3], "window") != 0) {
            fprintf(stderr, "settle: screen or window, not %s\n", argv[3]);
            return 2;
        }
        return settle(d, root, sw, sh, before, nbefore, argv[2], screen_sized, atof(argv[4]),
                      argc > 5 ? atof(argv[5]) : 30000);
    }
    if (strcmp(argv[1], "count") == 0) {
        printf("%d\n", nbefore);
        return 0;
    }
    fprintf(stderr, "unknown command %s\n", argv[1]);
    return 2;
}
