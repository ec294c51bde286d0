// The page around the game: the address's parameters become the game's command line, the game's own
// loading screen shows while the code and data arrive, and goes once the first frame is drawn. Around
// that it makes the page an app: the files of one build come from one cache (sw.js), the screen stays
// awake during a level, the phone vibrates when the game asks, the game sleeps while the page is hidden,
// and the first touch asks for the full screen.
'use strict';

(function () {
  const loading = document.getElementById('loading');
  const fill = loading.querySelector('.fill');
  const status = loading.querySelector('.status');
  // The build this page belongs to: every file it loads is asked for as this build's (sw.js serves them
  // from that build's cache), so a tab never runs half of one build and half of another.
  const build = document.querySelector('meta[name="quorvel-build"]').content;
  window.quorvelBuild = build;
  const own = (file) => file + '?build=' + encodeURIComponent(build);

  const params = new URLSearchParams(location.search);

  function language() {
    const asked = params.get('lang');
    if (asked === 'en' || asked === 'zh-CHS') return asked;
    const first = (navigator.languages && navigator.languages[0]) || navigator.language || '';
    return /^zh/i.test(first) ? 'zh-CHS' : 'en';
  }
  const lang = language();
  const texts = (window.quorvelTexts && window.quorvelTexts[lang]) || {};
  const tagline = loading.querySelector('.tagline');
  if (tagline && window.quorvelTexts) tagline.textContent = window.quorvelTexts.tagline[lang];
  document.documentElement.lang = lang === 'zh-CHS' ? 'zh-Hans' : 'en';
  // The game's own loading screen says nothing while it loads; the page's says only what goes wrong.

  // Only these parameters reach the game, and only in their own shapes.
  function argumentsFromAddress() {
    const args = [];
    const flag = (name) => ['1', 'true', 'yes', ''].includes(params.get(name));
    const autoplay = params.has('autoplay') && flag('autoplay');
    if (autoplay) args.push('--autoplay');
    const seed = params.get('seed');
    if (seed !== null && /^\d{1,19}$/.test(seed)) args.push('--seed', seed);
    const levels = params.get('levels');
    if (autoplay && levels !== null && /^[1-9]\d{0,5}$/.test(levels)) args.push('--levels', levels);
    const asked = params.get('lang');
    if (asked === 'en' || asked === 'zh-CHS') args.push('--lang', asked);
    // A configuration document from the page's own server only: a link must not point the game at
    // someone else's settings.
    const config = params.get('config-url');
    if (config !== null) {
      try {
        const target = new URL(config, location.href);
        if (target.origin === location.origin) args.push('--config-url', target.href);
        else console.warn('quorvel: config-url must be on ' + location.origin + '; ignored');
      } catch {
        console.warn('quorvel: config-url is not an address; ignored');
      }
    }
    return args;
  }

  function show(fraction, text) {
    if (fraction !== null) fill.style.width = Math.round(Math.max(0.04, Math.min(1, fraction)) * 100) + '%';
    if (text) status.textContent = text;
  }

  function fail(text) {
    loading.classList.add('failed');
    status.textContent = text;
  }

  // --- Like an app ---------------------------------------------------------------------------------

  // The screen stays on while a level is played (the game says when), and the lock is taken again when
  // the page comes back, as the browser drops it whenever the page is hidden.
  let wantAwake = false;
  let lock = null;
  async function updateWakeLock() {
    const want = wantAwake && document.visibilityState === 'visible';
    if (want && !lock && navigator.wakeLock) {
      try {
        lock = await navigator.wakeLock.request('screen');
        lock.addEventListener('release', () => { lock = null; });
        if (!wantAwake) updateWakeLock();
      } catch (e) {
        console.warn('quorvel: the screen cannot be kept awake here: ' + e.message);
      }
    } else if (!want && lock) {
      const held = lock;
      lock = null;
      await held.release().catch(() => {});
    }
  }
  document.addEventListener('visibilitychange', updateWakeLock);

  // The first touch asks for the full screen, where the browser allows it and the page is not already
  // an installed app's.
  function fullScreenOnFirstTouch(event) {
    if (event.pointerType !== 'touch') return;
    window.removeEventListener('pointerdown', fullScreenOnFirstTouch, true);
    const root = document.documentElement;
    if (document.fullscreenElement || !root.requestFullscreen || matchMedia('(display-mode: fullscreen)').matches)
      return;
    root.requestFullscreen({navigationUI: 'hide'}).catch(() => {});
  }
  window.addEventListener('pointerdown', fullScreenOnFirstTouch, true);

  // One build's files in one cache, after the game has started so that the first visit's downloads do
  // not wait behind the cache's copies of them.
  function keepForOffline() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register('sw.js').catch((e) => console.warn('quorvel: no offline copy: ' + e.message));
  }

  // --- The game --------------------------------------------------------------------------------------

  if (!document.createElement('canvas').getContext('webgl2')) {
    fail(texts.webNoWebGL || 'WebGL 2 is needed.');
    window.quorvelEnded = 'no-webgl2';
    return;
  }

  window.Module = {
    canvas: document.getElementById('canvas'),
    arguments: argumentsFromAddress(),
    locateFile: (file) => own(file),
    print: (text) => console.log(text),
    // The game's log goes to stderr; its lines are the game's to judge, not the page's errors.
    printErr: (text) => console.warn(text),
    // emscripten reports the data package's download as "… (done/total)".
    // The game's own bar starts again from its first notch, so the page's stays short of a fifth.
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m) show(0.04 + 0.14 * (Number(m[1]) / Number(m[2])), null);
      else if (text) show(0.18, null);
    },
    onFirstFrame: () => {
      // Since the navigation started: download, compilation, data and the game's start-up together.
      window.quorvelFirstFrameMs = performance.now();
      loading.remove();
      keepForOffline();
    },
    onGameEnd: (code) => {
      window.quorvelEnded = code;
      if (code !== 0 && loading.isConnected) fail(texts.webStopped || 'Quorvel stopped.');
    },
    onAbort: (what) => {
      fail((texts.webStopped || 'Quorvel stopped.') + ' (' + what + ')');
    },
    onKeepAwake: (on) => {
      wantAwake = on;
      updateWakeLock();
    },
    onVibrate: (pattern) => {
      if (navigator.vibrate) navigator.vibrate(pattern);
    },
  };

  const script = document.createElement('script');
  script.src = own('quorvel.js');
  script.async = true;
  document.body.appendChild(script);
})();
