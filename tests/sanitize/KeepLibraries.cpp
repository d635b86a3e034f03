// Sanitizer builds only: keeps every dynamically loaded library in memory until exit.
//
// SDL loads the GL and EGL drivers (and their helpers) with dlopen and unloads them at
// shutdown. Their allocations that are never freed are then reported by LeakSanitizer with
// "<unknown module>" frames, which no suppression can match. With dlclose a no-op the frames
// keep their library names, so tests/sanitize/lsan.supp can name exactly those libraries and
// every leak of our own code is still reported.
#ifdef HAUL_SANITIZE
extern "C" int dlclose(void*) { return 0; }
#endif
