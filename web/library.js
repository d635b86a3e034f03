// JavaScript of the emscripten runtime that SDL2's browser audio calls by name from its own
// inline JavaScript, where the linker cannot see the use: kept by depending on it here.
mergeInto(LibraryManager.library, {
  haul_web_keep_sdl_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  haul_web_keep_sdl_helpers: function() {},
});
