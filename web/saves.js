// Progress in the browser: one tab at a time owns the save (a Web Lock), and the owner copies
// the game's data folder (mounted on IndexedDB) after every frame that committed a store write.
// The copy to IndexedDB takes a few milliseconds and a page that unloads meanwhile loses it, so
// the store file also goes to web storage at once, inside the frame that committed (a
// synchronous write the browser keeps whatever the page does next); a start takes whichever
// copy holds the later commit (SQLite counts commits in the file's header).
// A tab that finds the save taken asks whether to play here; taking over makes the other tab
// stop its game and finish its last copy before this one reads the save, so newer progress is
// never overwritten by an older tab.
'use strict';

window.CrateredSaves = (function () {
  const lockName = 'cratered-save';
  const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('cratered-save') : null;
  const stats = { saves: 0, failures: 0, lastMs: 0, maxMs: 0, heldFrames: 0 };
  // What the store held when the copy in IndexedDB was taken (JSON; the tests compare it).
  let copying = null;
  stats.savedEntries = null;
  let owner = false;
  let saving = false, saveAgain = false, savingSince = 0;
  let onLost = null;
  const idle = [];  // called once no copy is running

  const keptKey = 'cratered-store';

  // The commits an SQLite file has counted (its header's file change counter).
  function commitsIn(bytes) {
    return bytes && bytes.length >= 28 ? ((bytes[24] << 24) | (bytes[25] << 16) | (bytes[26] << 8) | bytes[27]) >>> 0 : -1;
  }

  function keepStoreFile(path) {
    try {
      const bytes = FS.readFile(path);
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      localStorage.setItem(keptKey, JSON.stringify({ path: path, data: btoa(text) }));
    } catch (e) {
      stats.keepFailures = (stats.keepFailures || 0) + 1;
    }
  }

  // After IndexedDB has been read into the data folder, before the game opens its store: a
  // store file kept in web storage with later commits than the folder's replaces it.
  function restoreKeptStore() {
    let kept;
    try { kept = JSON.parse(localStorage.getItem(keptKey) || 'null'); } catch (e) { kept = null; }
    if (!kept || !kept.path || !kept.data) return;
    const text = atob(kept.data);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    let current = null;
    try { current = FS.readFile(kept.path); } catch (e) { current = null; }
    if (commitsIn(bytes) > commitsIn(current)) {
      FS.mkdirTree(kept.path.replace(/\/[^/]*$/, ''));
      FS.writeFile(kept.path, bytes);
      stats.restoredFromWebStorage = true;
      console.info('Cratered: the last commits came back from web storage');
    }
  }

  // Copies of the data folder to IndexedDB, one at a time; a request during a copy runs after it.
  // IDBFS writes every changed file of one copy in a single IndexedDB transaction.
  function save(storeFile) {
    if (!owner || !window.FS || !FS.syncfs) return;
    if (storeFile) keepStoreFile(storeFile);
    if (saving) { saveAgain = true; return; }
    saving = true;
    savingSince = performance.now();
    copying = entries();
    FS.syncfs(false, (error) => {
      const ms = performance.now() - savingSince;
      saving = false;
      if (error) {
        stats.failures++;
        console.error('Cratered: cannot save progress in the browser:', error);
      } else {
        stats.saves++;
        stats.lastMs = ms;
        stats.maxMs = Math.max(stats.maxMs, ms);
        stats.savedEntries = copying;
      }
      if (saveAgain && owner) { saveAgain = false; save(); return; }
      saveAgain = false;
      while (idle.length) idle.shift()();
    });
  }

  function entries() {
    return window.Module && Module._cratered_store_entries ? Module.UTF8ToString(Module._cratered_store_entries()) : null;
  }

  // The game holds its next frame while a copy runs; a copy that hangs (a browser fault) stops
  // holding it after three seconds, so the game never freezes.
  function busy() { return saving && performance.now() - savingSince < 3000; }

  function whenIdle() {
    return new Promise((resolve) => { if (saving) idle.push(resolve); else resolve(); });
  }

  // Another tab took the save over: stop saving, let the copy that runs finish, then tell it.
  function lost() {
    if (!owner) return;
    owner = false;
    saveAgain = false;
    whenIdle().then(() => {
      if (channel) channel.postMessage({ released: true });
      if (onLost) onLost();
    });
  }

  // Waits until a tab that held the save has finished its last copy (or a second has passed).
  function released() {
    return new Promise((resolve) => {
      if (!channel) { resolve(); return; }
      const timer = setTimeout(done, 1000);
      function done() { clearTimeout(timer); channel.removeEventListener('message', heard); resolve(); }
      function heard(event) { if (event.data && event.data.released) done(); }
      channel.addEventListener('message', heard);
    });
  }

  let release = null;  // lets the held lock go
  function hold(options) {
    return new Promise((resolve) => {
      navigator.locks.request(lockName, options, (lock) => {
        if (!lock) { resolve(false); return undefined; }
        owner = true;
        resolve(true);
        return new Promise((done) => { release = done; });  // held until the page goes
      }).catch((e) => {
        if (e && e.name === 'AbortError' && !owner) resolve(false);  // a wait that timed out
        else lost();  // a steal by another tab rejects the held request
      });
    });
  }

  // Waits up to `ms` for the lock: the page this one replaces in the same tab (a reload) lets
  // it go as it unloads, a moment after this page starts.
  function holdWithin(ms) {
    const stop = new AbortController();
    const timer = setTimeout(() => stop.abort(), ms);
    return hold({ signal: stop.signal }).finally(() => clearTimeout(timer));
  }

  // A page that goes lets the save go at once; one that comes back from the browser's
  // back-forward cache starts again, to claim it anew.
  window.addEventListener('pagehide', () => {
    owner = false;
    if (release) release();
  });
  window.addEventListener('pageshow', (event) => { if (event.persisted) location.reload(); });

  // Resolves true when this tab owns the save. `ask()` is called when another tab has it and
  // resolves true to take it over (false: leave it there). `whenLost` runs when another
  // tab takes it away later.
  async function claim(ask, whenLost) {
    onLost = whenLost;
    if (!navigator.locks) { owner = true; return true; }  // no Web Locks: nothing to coordinate with
    if (await hold({ ifAvailable: true }) || await holdWithin(2000)) return true;
    if (!(await ask())) return false;
    const otherTabDone = released();
    const took = await hold({ steal: true });
    await otherTabDone;
    return took;
  }

  return { claim, save, busy, stats, entries, restoreKeptStore, isOwner: () => owner };
})();
