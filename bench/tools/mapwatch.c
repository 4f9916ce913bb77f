/* Start-up time to the first window on screen: starts a program and waits for
 * the X server to report that it mapped a top-level window (MapNotify on the
 * root window), which is exact where polling for the window is not.
 *   mapwatch COMMAND [ARGS...]
 * Prints the milliseconds from just before the program starts to that event,
 * then ends the program. Needs DISPLAY; without a window manager every
 * top-level window is a child of the root window. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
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
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, True);

    pid_t child;
    const double start = now_ms();
    if (posix_spawnp(&child, argv[1], NULL, NULL, argv + 1, environ) != 0) {
        perror(argv[1]);
        return 2;
    }
    double mapped = -1;
    struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
    while (mapped < 0 && now_ms() - start < 20000) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && mapped < 0)
                mapped = now_ms();
        }
        if (mapped < 0 && waitpid(child, NULL, WNOHANG) == child) {
            fprintf(stderr, "mapwatch: %s ended without mapping a window\n", argv[1]);
            return 1;
        }
        if (mapped < 0)
            poll(&fd, 1, 100);
    }
    kill(child, SIGTERM);
    waitpid(child, NULL, 0);
    XCloseDisplay(display);
    if (mapped < 0) {
        fprintf(stderr, "mapwatch: no window within 20 s\n");
        return 1;
    }
    printf("%.3f\n", mapped - start);
    return 0;
}
