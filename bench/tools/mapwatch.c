/* Start-up time to the first window on screen: starts a program and waits for
 * the X server to report that it mapped a top-level window (MapNotify on the
 * root window), which is exact where polling for the window is not; then
 * for the first frame painted into a mapped top-level window (a DAMAGE
 * report: the program's first picture of its contents reaching the server).
 *   mapwatch COMMAND [ARGS...]
 * Prints the milliseconds from just before the program starts to each of the
 * two events, "MAPPED FRAME", then ends the program. Needs DISPLAY and the
 * DAMAGE extension; without a window manager every top-level window is a
 * child of the root window. Each top-level window is watched from its
 * creation, so that a frame painted right after the map is never missed; Qt
 * windows have no background of their own, so the server paints nothing
 * into them that would count as a frame. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>

extern char **environ;

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/* The top-level windows seen so far: those mapped count for a frame. */
#define MAX_WINDOWS 64
static Window windows[MAX_WINDOWS];
static int mappedFlags[MAX_WINDOWS];
static int windowCount;

static int find(Window w)
{
    for (int i = 0; i < windowCount; i++)
        if (windows[i] == w)
            return i;
    return -1;
}

static int ignoreErrors(Display *display, XErrorEvent *error)
{
    /* A window gone before its damage object was made: nothing to watch. */
    (void)display;
    (void)error;
    return 0;
}

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: %s COMMAND [ARGS...]\n", argv[0]);
        return 2;
    }
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "mapwatch: no X display\n");
        return 2;
    }
    int damageEvent, damageError;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        fprintf(stderr, "mapwatch: the X server has no DAMAGE extension\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, True);

    pid_t child;
    const double start = now_ms();
    if (posix_spawnp(&child, argv[1], NULL, NULL, argv + 1, environ) != 0) {
        perror(argv[1]);
        return 2;
    }
    double mapped = -1, frame = -1;
    struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
    while (frame < 0 && now_ms() - start < 20000) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == CreateNotify && windowCount < MAX_WINDOWS &&
                event.xcreatewindow.parent == DefaultRootWindow(display)) {
                windows[windowCount] = event.xcreatewindow.window;
                mappedFlags[windowCount++] = 0;
                XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
                XFlush(display);
            } else if (event.type == MapNotify) {
                const double t = now_ms();
                if (mapped < 0)
                    mapped = t;
                const int i = find(event.xmap.window);
                if (i >= 0)
                    mappedFlags[i] = 1;
            } else if (event.type == damageEvent + XDamageNotify) {
                const XDamageNotifyEvent *damage = (const XDamageNotifyEvent *)&event;
                const int i = find(damage->drawable);
                if (i >= 0 && mappedFlags[i] && frame < 0)
                    frame = now_ms();
                XDamageSubtract(display, damage->damage, None, None);
            }
        }
        if (frame < 0 && waitpid(child, NULL, WNOHANG) == child) {
            fprintf(stderr, "mapwatch: %s ended without painting a window\n", argv[1]);
            return 1;
        }
        if (frame < 0)
            poll(&fd, 1, 100);
    }
    kill(child, SIGTERM);
    waitpid(child, NULL, 0);
    XCloseDisplay(display);
    if (frame < 0) {
        fprintf(stderr, "mapwatch: no window painted within 20 s\n");
        return 1;
    }
    printf("%.3f %.3f\n", mapped - start, frame - start);
    return 0;
}
