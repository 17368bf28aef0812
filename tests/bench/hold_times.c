/* Preloaded into the program by the navigation benchmark (LD_PRELOAD), never built
 * into it: records how long the window holds each navigation, from the window's rule
 * reading the navigation's action (the first thing it does with a navigation) to the
 * window letting the navigation go on. Each hold is one line "START END" in the file
 * that TOLVAN_HOLD_TIMES names, in seconds of the monotonic clock (Python's
 * time.monotonic()). The program's own output is left as it is.
 */

#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <webkit2/webkit2.h>

/* When the hold under way began, 0 when none is. Both functions run on the main thread only. */
static double hold_start;

static double now(void)
{
    struct timespec time;
    clock_gettime(CLOCK_MONOTONIC, &time);
    return time.tv_sec + time.tv_nsec / 1e9;
}

static void* real(char const* name)
{
    void* function = dlsym(RTLD_NEXT, name);
    if (!function) {
        fprintf(stderr, "hold_times: no %s to wrap\n", name);
        abort();
    }
    return function;
}

WebKitNavigationAction* webkit_navigation_policy_decision_get_navigation_action(WebKitNavigationPolicyDecision* decision)
{
    static WebKitNavigationAction* (*get)(WebKitNavigationPolicyDecision*);
    if (!get)
        get = real("webkit_navigation_policy_decision_get_navigation_action");
    if (!hold_start)
        hold_start = now();
    return get(decision);
}

void webkit_policy_decision_use(WebKitPolicyDecision* decision)
{
    static void (*use)(WebKitPolicyDecision*);
    if (!use)
        use = real("webkit_policy_decision_use");
    if (hold_start) {
        char const* path = getenv("TOLVAN_HOLD_TIMES");
        FILE* file = path ? fopen(path, "a") : NULL;
        if (file) {
            fprintf(file, "%.6f %.6f\n", hold_start, now());
            fclose(file);
        }
        hold_start = 0;
    }
    use(decision);
}
