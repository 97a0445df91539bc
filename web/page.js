// The page around the game: checks for WebAssembly, turns page parameters into the game's
// command-line options, downloads the game (one loading bar over all its bytes), makes sure
// this tab owns the save (saves.js), sizes the game to the screen's shape, asks to turn a phone
// held upright, pauses and silences the game while hidden, and publishes the run report
// (window.crateredReport, the console, a "cratered-report" event) when a run ends.
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);
  const canvas = $('canvas');
  const stage = $('stage');
  const loading = $('loading');
  const loadingFill = $('loading-fill');
  const loadingText = $('loading-text');
  const message = $('message');
  const elsewhere = $('elsewhere');
  const turn = $('turn');
  const fullscreenButton = $('fullscreen');
  const dataFolder = '/persist';
  // The game's files under their content-hashed names, with their sizes (written by the build).
  const files = window.crateredFiles || {};
  const timings = window.crateredTimings = { start: performance.now() };

  function showMessage(text) {
    message.textContent = text;
    message.hidden = false;
    loading.hidden = true;
  }

  // The game is built for WebAssembly with its vector (SIMD) instructions; this tiny module
  // (one function using them) validates only where both are there.
  const simdProbe = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0,
                                    65, 0, 253, 15, 253, 98, 11]);
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    showMessage('Cratered runs on WebAssembly, which this browser does not support. ' +
                'Please open the page in a current version of Chrome, Firefox, Safari or Edge.');
    return;
  }
  if (!WebAssembly.validate(simdProbe)) {
    showMessage('Cratered needs WebAssembly SIMD, which this browser does not support yet. ' +
                'Please update it (Chrome or Edge 91, Firefox 89, Safari 16.4 or newer).');
    return;
  }

  // The service worker keeps the game's files for the next visits, also offline.
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('sw.js').catch((e) => console.warn('Cratered: no offline copy (' + e + ')'));
  }

  // Page parameters the game understands, as its command-line options. Values go to the
  // game's option parser as they are, which checks them as it does on the desktop.
  const params = new URLSearchParams(location.search);
  const valueOptions = { scene: '--scene', seed: '--seed', frames: '--frames', size: '--size', renderer: '--renderer' };
  // `host` hosts an online duel on the level `scene` at once (for tests: players press CREATE ROOM).
  const flagOptions = { autoplay: '--autoplay', host: '--online-host' };
  // The relay of online duels: `relay=ws://HOST:PORT/` (wss:// on an https page), else the page's
  // own host at /relay, where a deployment's reverse proxy forwards WebSocket upgrades to it.
  const secure = location.protocol === 'https:';
  function relayAddress() {
    const own = location.host ? (secure ? 'wss://' : 'ws://') + location.host + '/relay' : null;
    if (!params.has('relay')) return own;
    let given = null;
    try { given = new URL(params.get('relay')); } catch (e) { /* not an address */ }
    if (given && (given.protocol === 'wss:' || (given.protocol === 'ws:' && !secure)) && !given.username && !given.password) {
      return given.href;
    }
    console.warn('Cratered: page parameter "relay" is not a ' + (secure ? 'wss://' : 'ws:// or wss://') +
                 ' address; using ' + (own || "the game's default"));
    return own;
  }
  // A friend's invitation: `room=CODE` joins that room at once. Only a code of the relay's
  // alphabet gets through; anything else is ignored (and never shown).
  const roomCode = /^[ABCDEFGHJKLMNPQRSTUVWXYZ23456789]{6}$/;
  function roomToJoin() {
    if (!params.has('room')) return null;
    const code = params.get('room').trim().toUpperCase();
    if (roomCode.test(code)) return code;
    console.warn('Cratered: page parameter "room" is not a room code (six letters and digits); ignored');
    return null;
  }
  function argumentsFromPage() {
    const args = [];
    const relay = relayAddress();
    if (relay) args.push('--relay', relay);
    const room = roomToJoin();
    if (room) args.push('--online-join', room);
    for (const [name, value] of params) {
      if (name === 'relay' || name === 'room') {
        continue;
      } else if (name in valueOptions) {
        args.push(valueOptions[name], value);
      } else if (name in flagOptions) {
        if (!/^(0|false|no|off)$/i.test(value)) args.push(flagOptions[name]);
      } else {
        console.warn('Cratered: page parameter "' + name + '" is not one the game knows; ignored');
      }
    }
    return args;
  }

  // --- The screen -------------------------------------------------------------------------
  // The game is sized once, when it starts, to the shape of the stage (the screen less its
  // safe-area insets): 720 pixels high, as wide as the shape asks (from 4:3 to 21:9), so a
  // phone's screen is filled. The canvas's display size then fills the stage, aspect kept.
  const phone = () => Math.min(screen.width, screen.height) < 600 || matchMedia('(pointer: coarse)').matches;
  const upright = () => phone() && window.innerHeight > window.innerWidth;
  function gameSize() {
    const box = stage.getBoundingClientRect();
    const aspect = Math.min(21 / 9, Math.max(4 / 3, box.width / Math.max(1, box.height)));
    return [Math.round(720 * aspect / 2) * 2, 720];
  }

  // Full screen, in landscape where the device allows locking it. On a phone the first touch
  // asks for it (a phone game fills the screen); with a mouse, a button at the bottom middle,
  // shown while the mouse moves, switches it.
  const root = document.documentElement;
  const requestFullscreen = root.requestFullscreen || root.webkitRequestFullscreen;
  const inFullscreen = () => !!(document.fullscreenElement || document.webkitFullscreenElement) ||
                             matchMedia('(display-mode: fullscreen)').matches;
  function enterFullscreen() {
    if (!requestFullscreen || inFullscreen()) return;
    Promise.resolve(requestFullscreen.call(root, { navigationUI: 'hide' }))
      .then(() => screen.orientation && screen.orientation.lock ? screen.orientation.lock('landscape') : null)
      .catch(() => {})
      .finally(() => canvas.focus());
  }
  fullscreenButton.addEventListener('click', () => {
    if (inFullscreen()) (document.exitFullscreen || document.webkitExitFullscreen).call(document);
    else enterFullscreen();
  });
  canvas.addEventListener('touchend', () => { if (matchMedia('(pointer: coarse)').matches) enterFullscreen(); });
  let buttonTimer = 0;
  document.addEventListener('mousemove', (e) => {
    if (!requestFullscreen || (e.sourceCapabilities && e.sourceCapabilities.firesTouchEvents)) return;
    fullscreenButton.hidden = false;
    clearTimeout(buttonTimer);
    buttonTimer = setTimeout(() => { fullscreenButton.hidden = true; }, 2500);
  });

  let shown = canvas;
  function fitCanvas() {
    const box = stage.getBoundingClientRect();
    if (shown.width > 0 && shown.height > 0) {
      const scale = Math.min(box.width / shown.width, box.height / shown.height);
      shown.style.width = Math.round(shown.width * scale) + 'px';
      shown.style.height = Math.round(shown.height * scale) + 'px';
    }
    const game = shown.getBoundingClientRect();
    const side = 44;
    fullscreenButton.style.left = Math.round(game.left + game.width * 0.5 - side / 2) + 'px';
    fullscreenButton.style.top = Math.round(game.top + game.height - side - 4) + 'px';
    turn.hidden = !upright();
    pauseFor('upright', upright());
    followShape();
  }
  // A running game takes the stage's new shape (a phone turned, the browser's bars gone in
  // full screen), once the screen has settled.
  let shapeTimer = 0;
  function followShape() {
    clearTimeout(shapeTimer);
    shapeTimer = setTimeout(() => {
      if (!running || upright() || params.has('size') || params.has('autoplay') || !Module._cratered_resize) return;
      const [w, h] = gameSize();
      if (w !== Module.crateredSize[0] || h !== Module.crateredSize[1]) {
        Module.crateredSize = [w, h];
        Module._cratered_resize(w, h);
      }
    }, 250);
  }
  window.addEventListener('resize', fitCanvas);
  window.addEventListener('orientationchange', fitCanvas);
  document.addEventListener('fullscreenchange', fitCanvas);
  new MutationObserver(fitCanvas).observe(canvas, { attributes: true, attributeFilter: ['width', 'height'] });

  // No scrolling, zooming, selecting or long-press menu: the page is the game.
  for (const type of ['contextmenu', 'gesturestart', 'dblclick', 'selectstart']) {
    document.addEventListener(type, (e) => e.preventDefault());
  }
  document.addEventListener('touchmove', (e) => { if (e.touches.length > 1 || e.target === document.body) e.preventDefault(); },
                            { passive: false });

  // --- Pausing --------------------------------------------------------------------------
  // The game pauses (no frames, no sound) while any reason holds: the tab is hidden, a phone
  // is held upright, or another tab took the save over.
  const pauses = new Set();
  let running = false;  // the game's frame loop runs (from main's start to the run's end)
  let paused = false;
  function audioContext() { return window.Module && Module.SDL2 && Module.SDL2.audioContext; }
  function pauseFor(reason, on) {
    if (on) pauses.add(reason); else pauses.delete(reason);
    if (!running || !Module.pauseMainLoop || paused === pauses.size > 0) return;
    paused = pauses.size > 0;
    const audio = audioContext();
    if (paused) {
      Module.pauseMainLoop();
      if (audio && audio.state === 'running') audio.suspend();
    } else {
      Module.resumeMainLoop();
      if (audio && audio.state === 'suspended') audio.resume().catch(() => {});
    }
  }
  document.addEventListener('visibilitychange', () => {
    const hidden = document.visibilityState === 'hidden';
    // An online battle lets the other player know at once (the game drops its connection).
    if (hidden) connectionDoubtful();
    pauseFor('hidden', hidden);
  });
  // The network went: an online battle reconnects as soon as it is back rather than wait for
  // its socket to notice.
  window.addEventListener('offline', connectionDoubtful);
  function connectionDoubtful() {
    if (running && Module._cratered_connection_doubtful) Module._cratered_connection_doubtful();
  }
  pauseFor('hidden', document.visibilityState === 'hidden');

  // --- Downloads --------------------------------------------------------------------------
  // The game's script, WebAssembly and data, fetched together; the bar counts all their bytes.
  const downloads = ['cratered.js', 'cratered.wasm', 'cratered.data'];
  const urlOf = (name) => (files[name] && files[name].url) || name;
  const total = downloads.reduce((sum, name) => sum + ((files[name] && files[name].bytes) || 0), 0);
  let received = 0;
  function setProgress(done, all, text) {
    loadingFill.style.width = (all > 0 ? Math.min(100, 100 * done / all) : 0) + '%';
    loadingText.textContent = text;
  }
  function showDownloaded() {
    const mb = (n) => (n / 1048576).toFixed(1);
    setProgress(received, total, 'Loading the battlefields… ' + mb(received) + ' / ' + mb(total) + ' MB');
  }
  async function download(name) {
    const response = await fetch(urlOf(name));
    if (!response.ok) throw new Error(name + ': ' + response.status);
    if (!response.body || !response.body.getReader) {
      const whole = await response.arrayBuffer();
      received += whole.byteLength;
      showDownloaded();
      return whole;
    }
    const reader = response.body.getReader();
    const parts = [];
    let length = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      length += value.length;
      received += value.length;
      showDownloaded();
    }
    const whole = new Uint8Array(length);
    let at = 0;
    for (const part of parts) { whole.set(part, at); at += part.length; }
    return whole.buffer;
  }

  // --- The save -------------------------------------------------------------------------
  function askToPlayHere(text) {
    loading.hidden = true;
    $('elsewhere-text').textContent = text;
    elsewhere.hidden = false;
    return new Promise((resolve) => {
      $('play-here').onclick = () => { elsewhere.hidden = true; loading.hidden = running; resolve(true); };
    });
  }
  function saveTakenOver() {
    pauseFor('elsewhere', true);
    askToPlayHere('Cratered is now open in another tab, which keeps your progress.').then(() => {
      sessionStorage.setItem('cratered-take-over', '1');
      location.reload();
    });
  }
  function claimSave() {
    const takeOver = sessionStorage.getItem('cratered-take-over') === '1';
    sessionStorage.removeItem('cratered-take-over');
    return CrateredSaves.claim(
      () => takeOver ? Promise.resolve(true)
                     : askToPlayHere('Cratered is already open in another tab or window.'),
      saveTakenOver);
  }

  function mountDataFolder() {
    // The store lives in $XDG_DATA_HOME/cratered, as on the desktop.
    Module.ENV.XDG_DATA_HOME = dataFolder;
    FS.mkdir(dataFolder);
    FS.mount(FS.filesystems.IDBFS, {}, dataFolder);
    Module.addRunDependency('cratered-data-folder');
    FS.syncfs(true, (error) => {
      if (error) console.warn('Cratered: the browser keeps no saved progress here (' + error + '); playing without saves');
      CrateredSaves.restoreKeptStore();
      Module.removeRunDependency('cratered-data-folder');
    });
  }

  // --- The game -------------------------------------------------------------------------
  // Log lines keep their level in the console (the game marks warnings and errors).
  function printLogLine(text) {
    if (text.startsWith('error: ')) console.error(text);
    else if (text.startsWith('warning: ')) console.warn(text);
    else console.info(text);
  }

  function startGame(wasm, data, script) {
    const args = argumentsFromPage();
    const given = /^(\d+)x(\d+)$/.exec(params.get('size') || '');
    const size = given ? [Number(given[1]), Number(given[2])] : gameSize();
    if (!given) args.push('--size', size[0] + 'x' + size[1]);
    window.crateredReport = null;
    window.Module = {
      canvas: canvas,
      arguments: args,
      // The game's frame size (the canvas's own pixels may differ: WebGL draws at the screen's).
      crateredSize: size,
      wasmBinary: wasm,
      locateFile: (path) => urlOf(path),
      getPreloadedPackage: () => data,
      preRun: [mountDataFolder],
      print: (text) => console.log(text),
      printErr: printLogLine,
      setStatus: () => {},
      onRuntimeInitialized: () => {
        loading.hidden = true;
        fitCanvas();
        canvas.focus();
      },
      // After main has started the frame loop, which can now be paused.
      postRun: [() => {
        running = true;
        pauseFor('hidden', document.visibilityState === 'hidden');
        fitCanvas();
      }],
      onAbort: (what) => showMessage('The game stopped because of an error (' + what + '). Reload the page to start again.'),
      crateredSaveFiles: (storeFile) => CrateredSaves.save(storeFile),
      crateredSaveBusy: () => CrateredSaves.busy(),
      crateredFrameHeld: () => { CrateredSaves.stats.heldFrames++; },
      // Frames run so far and the milliseconds of game work of each of the last 120 frames.
      crateredFrames: 0,
      crateredWorkMs: [],
      crateredFrameDone: (frames, workMs) => {
        if (!timings.firstFrame) timings.firstFrame = performance.now();
        Module.crateredFrames = frames;
        Module.crateredWorkMs.push(workMs);
        if (Module.crateredWorkMs.length > 120) Module.crateredWorkMs.shift();
      },
      crateredKeepLastFrame: () => {
        running = false;  // the frame loop has ended
        if (shown !== canvas || !canvas.width || !canvas.height) return;
        const still = document.createElement('canvas');
        still.id = 'last-frame';
        still.width = canvas.width;
        still.height = canvas.height;
        still.getContext('2d').drawImage(canvas, 0, 0);
        canvas.parentNode.insertBefore(still, canvas);
        canvas.hidden = true;
        shown = still;
        fitCanvas();
      },
      crateredRunEnded: (json, exitCode) => {
        running = false;
        let report;
        try { report = JSON.parse(json); } catch (e) { report = { error: 'unreadable report', text: json }; }
        report.exitCode = exitCode;
        window.crateredReport = report;
        console.log('Cratered run report: ' + JSON.stringify(report));
        window.dispatchEvent(new CustomEvent('cratered-report', { detail: report }));
      },
    };
    setProgress(1, 1, 'Starting…');
    const element = document.createElement('script');
    element.src = URL.createObjectURL(new Blob([script], { type: 'text/javascript' }));
    document.body.appendChild(element);
  }

  // A phone held upright waits with the "turn your phone" picture: the game's size follows
  // the screen's shape when it starts.
  function whenLandscape() {
    return new Promise((resolve) => {
      const check = () => { if (!upright()) { window.removeEventListener('resize', check); resolve(); } };
      window.addEventListener('resize', check);
      check();
    });
  }

  fitCanvas();
  showDownloaded();
  const downloaded = Promise.all(downloads.map(download));
  Promise.all([downloaded, claimSave()])
    .then(async ([[script, wasm, data], owner]) => {
      if (!owner) return;
      timings.downloaded = performance.now();
      await whenLandscape();
      startGame(wasm, data, new TextDecoder().decode(script));
    })
    .catch((e) => {
      console.error('Cratered: download failed:', e);
      showMessage('The game could not be downloaded. Check the connection and reload the page.');
    });
})();
