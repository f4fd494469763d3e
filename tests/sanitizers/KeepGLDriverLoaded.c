/* Linked into every program of the sanitizer build only.
 *
 * Mesa loads its software driver when the first GL context is made and
 * unloads it when the window library terminates, before LeakSanitizer scans
 * the process. Memory the driver still references from its own globals then
 * looks leaked, with stacks into an unmapped library that no suppression can
 * name. Opening the driver once more with RTLD_NODELETE keeps it mapped until
 * the process ends, so that memory stays reachable. */
#include <dlfcn.h>

__attribute__((constructor)) static void keepGLDriverLoaded(void)
{
    (void)dlopen(MESA_SWRAST_DRIVER, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
}
