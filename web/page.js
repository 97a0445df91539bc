// The page around the game: checks for WebAssembly, turns page parameters into the game's
// command-line options, keeps the data folder in IndexedDB, shows the loading bar, fits the
// canvas to the screen at the frame's aspect, offers full screen, and publishes the run
// report (window.crateredReport, the console, a "cratered-report" event) when a run ends.
'use strict';

(function () {
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const loadingFill = document.getElementById('loading-fill');
  const loadingText = document.getElementById('loading-text');
  const message = document.getElementById('message');
  const turnHint = document.getElementById('turn-hint');
  const fullscreenButton = document.getElementById('fullscreen');
  const dataFolder = '/persist';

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

  // Page parameters the game understands, as its command-line options. Values go to the
  // game's option parser as they are, which checks them as it does on the desktop.
  const valueOptions = { scene: '--scene', seed: '--seed', frames: '--frames', size: '--size', renderer: '--renderer' };
  const flagOptions = { autoplay: '--autoplay' };
  function argumentsFromPage() {
    const args = [];
    for (const [name, value] of new URLSearchParams(location.search)) {
      if (name in valueOptions) {
        args.push(valueOptions[name], value);
      } else if (name in flagOptions) {
        if (!/^(0|false|no|off)$/i.test(value)) args.push(flagOptions[name]);
      } else {
        console.warn('Cratered: page parameter "' + name + '" is not one the game knows; ignored');
      }
    }
    return args;
  }
  const args = argumentsFromPage();

  // The canvas keeps the frame's size in pixels; its display size fills the screen, aspect
  // kept. After a run, a still copy of its last frame takes its place.
  let shown = canvas;
  function fitCanvas() {
    const w = window.innerWidth, h = window.innerHeight;
    if (shown.width > 0 && shown.height > 0) {
      const scale = Math.min(w / shown.width, h / shown.height);
      shown.style.width = Math.floor(shown.width * scale) + 'px';
      shown.style.height = Math.floor(shown.height * scale) + 'px';
    }
    // The button sits at the bottom middle of the game, which menus and battles leave free.
    const box = shown.getBoundingClientRect();
    const side = Math.max(28, Math.min(44, box.width * 0.032));
    fullscreenButton.style.width = fullscreenButton.style.height = side + 'px';
    fullscreenButton.style.left = Math.round(box.left + box.width * 0.5 - side / 2) + 'px';
    fullscreenButton.style.top = Math.round(box.top + box.height * 0.985 - side) + 'px';
    const phone = Math.min(screen.width, screen.height) < 600;
    turnHint.hidden = !(phone && h > w);
  }
  const sizeMatch = /^(\d+)x(\d+)$/.exec(new URLSearchParams(location.search).get('size') || '');
  if (sizeMatch) {
    canvas.width = Number(sizeMatch[1]);
    canvas.height = Number(sizeMatch[2]);
  }
  window.addEventListener('resize', fitCanvas);
  window.addEventListener('orientationchange', fitCanvas);
  document.addEventListener('fullscreenchange', fitCanvas);
  new MutationObserver(fitCanvas).observe(canvas, { attributes: true, attributeFilter: ['width', 'height'] });
  fitCanvas();

  // Full screen, in landscape where the device allows locking it.
  const root = document.documentElement;
  const requestFullscreen = root.requestFullscreen || root.webkitRequestFullscreen;
  if (requestFullscreen) {
    fullscreenButton.hidden = false;
    fullscreenButton.addEventListener('click', () => {
      if (document.fullscreenElement || document.webkitFullscreenElement) {
        (document.exitFullscreen || document.webkitExitFullscreen).call(document);
        return;
      }
      Promise.resolve(requestFullscreen.call(root, { navigationUI: 'hide' }))
        .then(() => screen.orientation && screen.orientation.lock ? screen.orientation.lock('landscape') : null)
        .catch(() => {})
        .finally(() => canvas.focus());
    });
  }

  // Copies of the data folder to IndexedDB, one at a time; a request during a copy runs after it.
  let saving = false, saveAgain = false;
  function saveFiles() {
    if (!window.FS || !FS.syncfs) return;
    if (saving) { saveAgain = true; return; }
    saving = true;
    FS.syncfs(false, (error) => {
      saving = false;
      if (error) console.error('Cratered: cannot save progress in the browser:', error);
      if (saveAgain) { saveAgain = false; saveFiles(); }
    });
  }
  document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') saveFiles(); });
  window.addEventListener('pagehide', saveFiles);

  function mountDataFolder() {
    // The store lives in $XDG_DATA_HOME/cratered, as on the desktop.
    Module.ENV.XDG_DATA_HOME = dataFolder;
    FS.mkdir(dataFolder);
    FS.mount(FS.filesystems.IDBFS, {}, dataFolder);
    Module.addRunDependency('cratered-data-folder');
    FS.syncfs(true, (error) => {
      if (error) console.warn('Cratered: the browser keeps no saved progress here (' + error + '); playing without saves');
      Module.removeRunDependency('cratered-data-folder');
    });
  }

  function setProgress(done, total, text) {
    loadingFill.style.width = (total > 0 ? Math.min(100, 100 * done / total) : 0) + '%';
    loadingText.textContent = text;
  }

  window.crateredReport = null;
  window.Module = {
    canvas: canvas,
    arguments: args,
    preRun: [mountDataFolder],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    setStatus: (status) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(status || '');
      if (m) {
        const mb = (n) => (Number(n) / 1048576).toFixed(1);
        setProgress(Number(m[1]), Number(m[2]), 'Loading the battlefields… ' + mb(m[1]) + ' / ' + mb(m[2]) + ' MB');
      } else if (status) {
        loadingText.textContent = status.replace('...', '…');
      }
    },
    monitorRunDependencies: (left) => {
      if (left === 0) setProgress(1, 1, 'Starting…');
    },
    onRuntimeInitialized: () => {
      loading.hidden = true;
      fitCanvas();
      canvas.focus();
    },
    onAbort: (what) => showMessage('The game stopped because of an error (' + what + '). Reload the page to start again.'),
    crateredSaveFiles: saveFiles,
    // Frames run so far and the milliseconds of game work of each of the last 120 frames.
    crateredFrames: 0,
    crateredWorkMs: [],
    crateredFrameDone: (frames, workMs) => {
      Module.crateredFrames = frames;
      Module.crateredWorkMs.push(workMs);
      if (Module.crateredWorkMs.length > 120) Module.crateredWorkMs.shift();
    },
    crateredKeepLastFrame: () => {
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
      let report;
      try { report = JSON.parse(json); } catch (e) { report = { error: 'unreadable report', text: json }; }
      report.exitCode = exitCode;
      window.crateredReport = report;
      console.log('Cratered run report: ' + JSON.stringify(report));
      window.dispatchEvent(new CustomEvent('cratered-report', { detail: report }));
      saveFiles();
    },
  };

  const script = document.createElement('script');
  script.src = 'cratered.js';
  script.async = true;
  script.onerror = () => showMessage('The game could not be downloaded. Check the connection and reload the page.');
  document.body.appendChild(script);
})();
