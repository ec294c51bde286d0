// The browser's side of the web backend, linked into quorvel.js (emcc --js-library).
//
// The data folder lives in memory (emscripten's file system) over an IndexedDB mount (IDBFS): the page
// loads it before main() runs (web/page/quorvel.js). The desktop's atomic replace is "write the
// temporary file, fsync it, rename it over the old one, fsync the folder"; here each fsync of a file of
// that mount asks for the folder to be written to IndexedDB. One write runs at a time, on a later turn
// of the event loop (so never in the middle of the game's write), and writes every changed file in one
// IndexedDB transaction: a closed tab leaves the old files or the new ones, never a half-written one.

mergeInto(LibraryManager.library, {
  $QuorvelData__deps: ['$FS', '$IDBFS', '$ENV'],
  // Mounted and read before main() runs; the tests reach it as Module.quorvelData.
  $QuorvelData__postset: "Module['quorvelData'] = QuorvelData; addOnPreRun(QuorvelData.mount);",
  $QuorvelData: {
    running: false,
    again: false,
    failures: 0,
    waiters: [],
    // Set once the page has read IndexedDB: until then a write would replace what it holds with
    // nothing.
    ready: false,

    // The game's data folder is DataFolder's default, $XDG_DATA_HOME/quorvel, on the IndexedDB mount;
    // the authored data is where the page's data package put it.
    mount: function() {
      ENV['XDG_DATA_HOME'] = '/data';
      ENV['QUORVEL_ASSETS'] = '/assets';
      FS.mkdir('/data');
      FS.mount(IDBFS, {}, '/data');
      addRunDependency('quorvel-data');
      FS.syncfs(true, function(error) {
        if (error) {
          // No IndexedDB (a private window may refuse it): the game runs, its saves last for the visit.
          console.warn('quorvel: no saved data could be read from IndexedDB: ' + error);
        }
        QuorvelData.ready = !error;
        removeRunDependency('quorvel-data');
      });
      // Files the game does not fsync (its log) still reach IndexedDB when the player leaves the page.
      document.addEventListener('visibilitychange', function() {
        if (document.visibilityState === 'hidden') QuorvelData.persistSoon();
      });
    },

    isPersistent: function(stream) {
      return !!(stream && stream.node && stream.node.mount && stream.node.mount.type === IDBFS);
    },

    persistSoon: function() {
      if (!QuorvelData.ready) return;
      if (QuorvelData.running) {
        QuorvelData.again = true;
        return;
      }
      QuorvelData.running = true;
      setTimeout(QuorvelData.persistNow, 0);
    },

    persistNow: function() {
      QuorvelData.again = false;
      FS.syncfs(false, function(error) {
        if (error) {
          QuorvelData.failures++;
          console.warn('quorvel: the data folder could not be written to IndexedDB: ' + error);
        }
        if (QuorvelData.again) {
          setTimeout(QuorvelData.persistNow, 0);
          return;
        }
        QuorvelData.running = false;
        var waiters = QuorvelData.waiters;
        QuorvelData.waiters = [];
        waiters.forEach(function(resolve) { resolve(); });
      });
    },

    // Resolves once everything fsynced so far is in IndexedDB (tests wait on it before a reload).
    whenWritten: function() {
      if (!QuorvelData.running) return Promise.resolve();
      return new Promise(function(resolve) { QuorvelData.waiters.push(resolve); });
    },
  },

  fd_sync__deps: ['$QuorvelData'],
  fd_sync: function(fd) {
    var stream = FS.getStream(fd);
    if (!stream) return {{{ cDefine('EBADF') }}};
    if (QuorvelData.isPersistent(stream)) QuorvelData.persistSoon();
    return stream.stream_ops && stream.stream_ops.fsync ? -stream.stream_ops.fsync(stream) : 0;
  },

  __syscall_fdatasync__deps: ['$QuorvelData'],
  __syscall_fdatasync: function(fd) {
    var stream = FS.getStream(fd);
    if (!stream) return -{{{ cDefine('EBADF') }}};
    if (QuorvelData.isPersistent(stream)) QuorvelData.persistSoon();
    return 0;
  },

  quorvel_element_offset: function(selector, left, top) {
    var element = document.querySelector(UTF8ToString(selector));
    var rect = element ? element.getBoundingClientRect() : {left: 0, top: 0};
    {{{ makeSetValue('left', 0, 'rect.left', 'double') }}};
    {{{ makeSetValue('top', 0, 'rect.top', 'double') }}};
  },

  // The sound device's state: 0 none opened, 1 suspended (no gesture yet), 2 running.
  quorvel_sound_state__deps: ['$AL'],
  quorvel_sound_state: function() {
    var context = AL.currentCtx;
    if (!context || !context.audioCtx) return 0;
    return context.audioCtx.state === 'running' ? 2 : 1;
  },

  // Whether WebGL runs on a software rasterizer (a machine without a GPU), asked of a throwaway canvas
  // before the game's context exists: multisampling there costs two to three times the frame.
  quorvel_software_gl: function() {
    try {
      var gl = document.createElement('canvas').getContext('webgl2');
      if (!gl) return 0;
      var info = gl.getExtension('WEBGL_debug_renderer_info');
      var name = info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER);
      var lose = gl.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext();
      return /SwiftShader|llvmpipe|softpipe/i.test(String(name)) ? 1 : 0;
    } catch (e) {
      return 0;
    }
  },

  // The page keeps the screen awake while the game asks (a level in play).
  quorvel_keep_awake: function(on) {
    if (Module['onKeepAwake']) Module['onKeepAwake'](!!on);
  },

  // A vibration as the browser plays one: milliseconds on, off, on, …
  quorvel_vibrate: function(pattern, count) {
    if (!Module['onVibrate']) return;
    var list = [];
    for (var i = 0; i < count; ++i) list.push({{{ makeGetValue('pattern', 'i * 4', 'i32') }}});
    Module['onVibrate'](list);
  },

  // While the page is hidden the game sleeps: no frames (so no game time) and no sound. The browser
  // stops animation frames there anyway; the main loop is paused too so the frame after the return
  // does not count the time away, and the sound device is suspended so nothing plays on.
  $QuorvelVisibility__deps: ['$Browser', '$AL'],
  $QuorvelVisibility: {
    watch: function() {
      document.addEventListener('visibilitychange', function() {
        var hidden = document.visibilityState === 'hidden';
        if (Browser.mainLoop.func) {
          if (hidden) Browser.mainLoop.pause();
          else Browser.mainLoop.resume();
        }
        var context = AL.currentCtx && AL.currentCtx.audioCtx;
        if (context) {
          if (hidden) context.suspend();
          else context.resume();
        }
        Module['quorvelHidden'] = hidden;
      });
    },
  },
  quorvel_watch_visibility__deps: ['$QuorvelVisibility'],
  quorvel_watch_visibility: function() {
    QuorvelVisibility.watch();
  },

  quorvel_first_frame: function() {
    if (Module['onFirstFrame']) Module['onFirstFrame']();
  },

  quorvel_game_end: function(status) {
    if (Module['onGameEnd']) Module['onGameEnd'](status);
  },

  quorvel_browser_language__deps: ['$stringToNewUTF8'],
  quorvel_browser_language: function() {
    var list = navigator.languages;
    var name = (list && list.length ? list[0] : navigator.language) || '';
    return stringToNewUTF8(name);
  },
});
