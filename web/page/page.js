// The page around the game: the address's parameters become the game's command line, a loading bar
// shows while the code and data arrive, and the loading screen goes once the first frame is drawn.
'use strict';

(function () {
  const loading = document.getElementById('loading');
  const fill = loading.querySelector('.fill');
  const status = loading.querySelector('.status');

  // Only these parameters reach the game, and only in their own shapes.
  function argumentsFromAddress(search) {
    const params = new URLSearchParams(search);
    const args = [];
    const flag = (name) => ['1', 'true', 'yes', ''].includes(params.get(name));
    const autoplay = params.has('autoplay') && flag('autoplay');
    if (autoplay) args.push('--autoplay');
    const seed = params.get('seed');
    if (seed !== null && /^\d{1,19}$/.test(seed)) args.push('--seed', seed);
    const levels = params.get('levels');
    if (autoplay && levels !== null && /^[1-9]\d{0,5}$/.test(levels)) args.push('--levels', levels);
    const lang = params.get('lang');
    if (lang === 'en' || lang === 'zh-CHS') args.push('--lang', lang);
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
    if (fraction !== null) fill.style.width = Math.round(Math.max(0, Math.min(1, fraction)) * 100) + '%';
    if (text) status.textContent = text;
  }

  window.Module = {
    canvas: document.getElementById('canvas'),
    arguments: argumentsFromAddress(location.search),
    print: (text) => console.log(text),
    // The game's log goes to stderr; its lines are the game's to judge, not the page's errors.
    printErr: (text) => console.warn(text),
    // emscripten reports the data package's download as "… (done/total)".
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m) show(Number(m[1]) / Number(m[2]), 'Loading…');
      else if (text) show(null, 'Starting…');
    },
    onFirstFrame: () => {
      // Since the navigation started: download, compilation, data and the game's start-up together.
      window.quorvelFirstFrameMs = performance.now();
      loading.remove();
    },
    onGameEnd: (code) => {
      window.quorvelEnded = code;
      if (code !== 0 && loading.isConnected) {
        loading.classList.add('failed');
        show(null, 'Quorvel could not start here (the console says why).');
      }
    },
    onAbort: (what) => {
      loading.classList.add('failed');
      show(null, 'Quorvel stopped: ' + what);
    },
  };
})();
