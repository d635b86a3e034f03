/*
 * Diverts ALSA's error callback into the game's log for the lifetime of one object. The
 * constructor loads the library and installs the handler, which formats each report and forwards
 * it; the destructor undoes this.
 */
#include "AudioLibraryMessages.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace haul::app {

namespace {

// The callback has no user-data argument, so the log is reached through this one pointer. Two
// objects must not overlap: the first destroyed would clear it for both.
GameLog* g_log = nullptr;

extern "C" {
// ALSA's snd_lib_error_handler_t.
typedef void (*AlsaErrorHandler)(const char* file, int line, const char* function, int err, const char* fmt, ...);
typedef int (*AlsaSetErrorHandler)(AlsaErrorHandler handler);

void alsaError(const char* file, int line, const char* function, int err, const char* fmt, ...) {
    char text[1024];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    std::string message = std::string("ALSA lib ") + (file ? file : "?") + ":" + std::to_string(line) + ":(" +
                          (function ? function : "?") + ") " + text;
    // Codes may come negated: -2 and 2 both give the text of errno 2.
    if (err) message += std::string(": ") + std::strerror(err < 0 ? -err : err);
    if (g_log) g_log->library(message);
}
}

AlsaSetErrorHandler setHandler(void* library) {
    return library ? reinterpret_cast<AlsaSetErrorHandler>(dlsym(library, "snd_lib_error_set_handler")) : nullptr;
}

}  // namespace

AudioLibraryMessages::AudioLibraryMessages(GameLog& log) {
    // SDL opens the same library later and gets this copy, with the handler set.
    library_ = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (AlsaSetErrorHandler set = setHandler(library_)) {
        // Set before the handler, which may be called as soon as it is installed.
        g_log = &log;
        set(alsaError);
    }
}

AudioLibraryMessages::~AudioLibraryMessages() {
    // Null restores ALSA's default handler, which must happen before the library handle is closed.
    if (AlsaSetErrorHandler set = setHandler(library_)) set(nullptr);
    g_log = nullptr;
    if (library_) dlclose(library_);
}

}  // namespace haul::app
