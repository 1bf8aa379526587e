// The browser platform layer's JavaScript side (engine/platform/web/WebMain.cpp, DataDirectory.cpp).
mergeInto(LibraryManager.library, {
  // The data directory changed: the page writes it back to IndexedDB (web/index.html).
  brawl_web_persist: function () {
    if (Module['brawlPersist']) Module['brawlPersist']();
  },
  // SDL's Emscripten audio, built from its Debian source rather than as Emscripten's port, calls these
  // runtime helpers without declaring them; depending on them here keeps them in the build.
  brawl_web_sdl_support__deps: ['$autoResumeAudioContext', '$dynCall'],
  brawl_web_sdl_support: function () {},
});
