// The page around the game: downloads with a progress bar, the WebGL2 check, the canvas size,
// touches and the mouse, and page life. The game itself is lockdown.js + lockdown.wasm, or their
// wasm SIMD twins lockdown-simd.js + lockdown-simd.wasm, with lockdown.data.
(function (root) {
  'use strict';

  // Widest aspect the game is laid out for: a wider viewport (landscape, tablets) gets bars at
  // the sides; a narrower one (most phones) is filled.
  var PORTRAIT_ASPECT = 9 / 16;
  // The game's two builds, sharing the templates: wasm SIMD for every browser that has it, the
  // plain one for the rest (Safari before 16.4 and other older browsers).
  var BUILDS = {
    simd: { js: 'lockdown-simd.js', wasm: 'lockdown-simd.wasm', data: 'lockdown.data' },
    plain: { js: 'lockdown.js', wasm: 'lockdown.wasm', data: 'lockdown.data' }
  };
  // The smallest module with a SIMD instruction: one function () -> v128 returning
  // i32x4.splat(i32.const 0). A browser without wasm SIMD finds it invalid.
  var SIMD_PROBE = [
    0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00,  // "\0asm", version 1
    0x01, 0x05, 0x01, 0x60, 0x00, 0x01, 0x7b,        // types: () -> v128
    0x03, 0x02, 0x01, 0x00,                          // one function of that type
    0x0a, 0x08, 0x01, 0x06, 0x00, 0x41, 0x00, 0xfd, 0x11, 0x0b  // its body: i32.const 0, i32x4.splat, end
  ];
  // Query options the page passes on to the game; the game's option parser checks the values.
  var PAGE_OPTIONS = ['seed', 'level', 'region', 'gdpr', 'ad-latency', 'fill-rate'];
  var TOUCH = { down: 0, move: 1, up: 2, cancel: 3 };

  // CSS size and drawing-buffer size of the canvas for a viewport (CSS pixels) and a device
  // pixel ratio, which may be fractional (2.625 on many phones).
  function fitCanvas(viewWidth, viewHeight, dpr) {
    var ratio = dpr > 0 && isFinite(dpr) ? dpr : 1;
    var h = Math.max(1, viewHeight);
    var w = Math.max(1, Math.min(viewWidth, h * PORTRAIT_ASPECT));
    return {
      cssWidth: w,
      cssHeight: h,
      width: Math.max(1, Math.round(w * ratio)),
      height: Math.max(1, Math.round(h * ratio))
    };
  }

  // A client point (CSS pixels from the top left of the page) as a canvas pixel with the origin
  // at the bottom left, as the engine takes touches.
  function toCanvas(clientX, clientY, rect, width, height) {
    var sx = rect.width > 0 ? width / rect.width : 1;
    var sy = rect.height > 0 ? height / rect.height : 1;
    return { x: (clientX - rect.left) * sx, y: height - (clientY - rect.top) * sy };
  }

  // The game's arguments from the page's query: only the listed options, each once.
  function pageArguments(search) {
    var params = new URLSearchParams(search || '');
    var args = [];
    PAGE_OPTIONS.forEach(function (name) {
      var v = params.get(name);
      if (v !== null && v !== '') args.push('--' + name, v);
    });
    return args;
  }

  // Which build the page loads: 'simd' where `wasm` (the browser's WebAssembly) validates the
  // probe, else 'plain'; `build=plain` in the query keeps to the plain build on any browser (the
  // only choice the query has). A probe that throws, or no WebAssembly at all, means plain.
  function chooseBuild(search, wasm) {
    try {
      if (new URLSearchParams(search || '').get('build') === 'plain') return 'plain';
      return wasm && wasm.validate(new Uint8Array(SIMD_PROBE)) === true ? 'simd' : 'plain';
    } catch (e) {
      return 'plain';
    }
  }

  // Finger ids for the page's touch identifiers: the lowest free small number, kept while the
  // finger is down.
  function FingerMap() {
    this.ids = new Map();
  }
  FingerMap.prototype.acquire = function (identifier) {
    if (this.ids.has(identifier)) return this.ids.get(identifier);
    var used = new Set(this.ids.values());
    var id = 0;
    while (used.has(id)) id++;
    this.ids.set(identifier, id);
    return id;
  };
  FingerMap.prototype.release = function (identifier) {
    var id = this.ids.get(identifier);
    this.ids.delete(identifier);
    return id;
  };

  var core = {
    fitCanvas: fitCanvas, toCanvas: toCanvas, pageArguments: pageArguments, FingerMap: FingerMap,
    chooseBuild: chooseBuild, BUILDS: BUILDS, SIMD_PROBE: SIMD_PROBE
  };
  if (typeof module !== 'undefined' && module.exports) module.exports = core;
  if (typeof document === 'undefined') return;

  // ---------------------------------------------------------------- the page

  var canvas = document.getElementById('canvas');
  var frame = document.getElementById('frame');
  var loading = document.getElementById('loading');
  var barFill = document.getElementById('bar-fill');
  var loadingText = document.getElementById('loading-text');
  var Module = null;  // the game, once its script runs
  var app = 0;        // its handle for the calls below
  var build = 'plain';
  var FILES = BUILDS.plain;  // the chosen build's files

  function showMessage(text) {
    loading.hidden = true;
    document.getElementById('message-text').textContent = text;
    document.getElementById('message').hidden = false;
  }

  function hasWebGL2() {
    try {
      var probe = document.createElement('canvas');
      return !!(root.WebGL2RenderingContext && probe.getContext('webgl2'));
    } catch (e) {
      return false;
    }
  }

  // --- size: the canvas fills the viewport at the device pixel ratio, letterboxed to portrait

  var dprQuery = null;
  function layout() {
    var vv = root.visualViewport;
    var vw = vv ? vv.width : root.innerWidth;
    var vh = vv ? vv.height : root.innerHeight;
    var fit = fitCanvas(vw, vh, root.devicePixelRatio || 1);
    frame.style.width = fit.cssWidth + 'px';
    frame.style.height = fit.cssHeight + 'px';
    if (canvas.width !== fit.width) canvas.width = fit.width;
    if (canvas.height !== fit.height) canvas.height = fit.height;
    if (app) Module._ld_resize(app, fit.width, fit.height);
    watchPixelRatio();
  }
  // A moved window or a zoom changes the ratio without a resize event.
  function watchPixelRatio() {
    var dpr = root.devicePixelRatio || 1;
    if (dprQuery && dprQuery.dpr === dpr) return;
    if (dprQuery) dprQuery.mq.removeEventListener('change', layout);
    var mq = root.matchMedia('(resolution: ' + dpr + 'dppx)');
    mq.addEventListener('change', layout);
    dprQuery = { dpr: dpr, mq: mq };
  }

  // --- touches: every finger goes to the engine, which orders them; the game reads the first

  var fingers = new FingerMap();
  var mouseDown = false;
  var fed = 0;  // touches handed to the game, for the test hook
  function feed(kind, finger, clientX, clientY) {
    if (!app) return;
    fed++;
    var p = toCanvas(clientX, clientY, canvas.getBoundingClientRect(), canvas.width, canvas.height);
    Module._ld_touch(app, kind, finger, p.x, p.y);
  }
  function onTouch(e) {
    e.preventDefault();
    for (var i = 0; i < e.changedTouches.length; i++) {
      var t = e.changedTouches[i];
      if (e.type === 'touchstart') feed(TOUCH.down, fingers.acquire(t.identifier), t.clientX, t.clientY);
      else if (e.type === 'touchmove') {
        if (fingers.ids.has(t.identifier)) feed(TOUCH.move, fingers.ids.get(t.identifier), t.clientX, t.clientY);
      } else {
        var id = fingers.release(t.identifier);
        if (id !== undefined) feed(e.type === 'touchend' ? TOUCH.up : TOUCH.cancel, id, t.clientX, t.clientY);
      }
    }
  }
  // The mouse is finger 0 while no finger touches the screen.
  function onMouse(e) {
    if (e.button !== 0 && e.type !== 'mousemove') return;
    if (fingers.ids.size > 0) return;
    if (e.type === 'mousedown' && e.target === canvas) {
      e.preventDefault();
      mouseDown = true;
      feed(TOUCH.down, 0, e.clientX, e.clientY);
    } else if (e.type === 'mousemove' && mouseDown) {
      feed(TOUCH.move, 0, e.clientX, e.clientY);
    } else if (e.type === 'mouseup' && mouseDown) {
      mouseDown = false;
      feed(TOUCH.up, 0, e.clientX, e.clientY);
    }
  }
  // Fingers the page will never hear lift again (hidden page, lost focus) end as cancelled.
  function cancelAll() {
    fingers.ids.forEach(function (id) { feed(TOUCH.cancel, id, 0, 0); });
    fingers.ids.clear();
    if (mouseDown) feed(TOUCH.cancel, 0, 0, 0);
    mouseDown = false;
  }

  function prevent(e) { e.preventDefault(); }
  function installInput() {
    var opts = { passive: false };
    ['touchstart', 'touchmove', 'touchend', 'touchcancel'].forEach(function (t) {
      canvas.addEventListener(t, onTouch, opts);
    });
    canvas.addEventListener('mousedown', onMouse);
    root.addEventListener('mousemove', onMouse);
    root.addEventListener('mouseup', onMouse);
    root.addEventListener('blur', cancelAll);
    // Pull-to-refresh, pinch and double-tap zoom, the long-press menu, selection and dragging.
    document.addEventListener('touchmove', prevent, opts);
    document.addEventListener('gesturestart', prevent, opts);
    document.addEventListener('dblclick', prevent, opts);
    document.addEventListener('contextmenu', prevent);
    document.addEventListener('selectstart', prevent);
    document.addEventListener('dragstart', prevent);
  }

  // --- page life: hidden pauses the game and its timers; shown resumes without a time jump

  function setVisible(visible) {
    if (!app) return;
    if (!visible) cancelAll();
    Module._ld_page_visible(app, visible ? 1 : 0);
  }
  function installPageLife() {
    document.addEventListener('visibilitychange', function () { setVisible(!document.hidden); });
    root.addEventListener('pagehide', function () { setVisible(false); });
    root.addEventListener('pageshow', function () { setVisible(!document.hidden); });
  }

  // --- downloads with progress

  // `size`: the file's unpacked size when known; else Content-Length, which is right unless
  // the server compressed the file.
  function download(url, size, onBytes) {
    return fetch(url).then(function (response) {
      if (!response.ok) throw new Error(url + ': HTTP ' + response.status);
      var total = size || (response.headers.get('Content-Encoding') ? 0 : Number(response.headers.get('Content-Length')) || 0);
      onBytes(0, total);
      if (!response.body || !response.body.getReader) {
        return response.arrayBuffer().then(function (b) { onBytes(b.byteLength, total); return b; });
      }
      var reader = response.body.getReader();
      var chunks = [];
      var got = 0;
      function pump() {
        return reader.read().then(function (r) {
          if (r.done) {
            var out = new Uint8Array(got);
            var at = 0;
            chunks.forEach(function (c) { out.set(c, at); at += c.length; });
            return out.buffer;
          }
          chunks.push(r.value);
          got += r.value.length;
          onBytes(got, total);
          return pump();
        });
      }
      return pump();
    });
  }

  function fileSizes() {
    return fetch('files.json').then(function (r) { return r.ok ? r.json() : {}; }).catch(function () { return {}; });
  }

  function downloadAll(sizes) {
    var progress = {};
    function update() {
      var got = 0, total = 0;
      Object.keys(progress).forEach(function (k) { got += progress[k].got; total += Math.max(progress[k].total, progress[k].got); });
      var pct = total > 0 ? Math.min(100, Math.floor((got * 100) / total)) : 0;
      barFill.style.width = pct + '%';
      loading.setAttribute('aria-valuenow', String(pct));
      loadingText.textContent = 'Loading… ' + pct + '%';
    }
    function one(key) {
      progress[key] = { got: 0, total: 0 };
      return download(FILES[key], Number(sizes[FILES[key]]) || 0, function (got, total) {
        progress[key].got = got;
        progress[key].total = total;
        update();
      });
    }
    return Promise.all([one('js'), one('wasm'), one('data')]).then(function (b) {
      return { js: b[0], wasm: b[1], data: b[2] };
    });
  }

  // --- the test hook: the game's observable state and where a widget is on the page

  function testHook() {
    return {
      state: function () {
        return JSON.parse(Module.UTF8ToString(Module._ld_test_state(app)));
      },
      // Fixed frames from now on: plays `frames` frames with the touches fed so far. The
      // browser delivers input events on its own schedule, so a caller that has sent some
      // passes how many touches the page must have fed first; false (nothing played) when the
      // page has not seen them yet.
      step: function (frames, afterFed) {
        if (afterFed !== undefined && fed < afterFed) return false;
        Module._ld_test_step(app, frames);
        return true;
      },
      fed: function () { return fed; },
      // 'simd' or 'plain': the build the page chose and downloaded.
      build: function () { return build; },
      // Draws the game as it stands (stepped frames are not drawn, which keeps them fast).
      draw: function () { Module._ld_test_draw(app); },
      // The widget's rectangle in client CSS pixels, or null when it is not shown.
      widget: function (name) {
        var r = JSON.parse(Module.UTF8ToString(Module.ccall('ld_widget_rect', 'number', ['number', 'string'], [app, name])));
        if (!r) return null;
        var b = canvas.getBoundingClientRect();
        var sx = b.width / canvas.width, sy = b.height / canvas.height;
        var left = b.left + r[0] * sx, top = b.top + (canvas.height - r[1] - r[3]) * sy;
        return { left: left, top: top, width: r[2] * sx, height: r[3] * sy,
                 x: left + (r[2] * sx) / 2, y: top + (r[3] * sy) / 2 };
      },
      canvas: function () {
        return { width: canvas.width, height: canvas.height, css: canvas.getBoundingClientRect().toJSON() };
      }
    };
  }

  function start() {
    layout();
    root.addEventListener('resize', layout);
    if (root.visualViewport) root.visualViewport.addEventListener('resize', layout);
    root.addEventListener('orientationchange', layout);
    installInput();
    installPageLife();

    if (!hasWebGL2()) {
      showMessage('Lockdown Dash needs WebGL 2, which this browser does not offer or has turned off. ' +
                  'Please open it in a current Chrome, Firefox, Safari (15 or later) or Edge with hardware acceleration on.');
      return;
    }

    build = chooseBuild(root.location.search, root.WebAssembly);
    FILES = BUILDS[build];
    var ready;
    root.ldTestReady = new Promise(function (resolve) { ready = resolve; });
    fileSizes().then(downloadAll).then(function (files) {
      loadingText.textContent = 'Starting…';
      Module = root.Module = {
        canvas: canvas,
        arguments: pageArguments(root.location.search),
        wasmBinary: files.wasm,
        getPreloadedPackage: function () { return files.data; },
        print: function (t) { console.log(t); },
        printErr: function (t) { console.warn(t); },
        onAbort: function (what) { showMessage('The game stopped (' + what + '). Please reload the page.'); },
        ldFirstFrame: function () {
          app = Module.ldApp;
          performance.mark('ld-first-interactive');
          loading.hidden = true;
          layout();
          if (document.hidden) setVisible(false);
          root.ldTest = testHook();
          // A test that set this before the page loaded plays fixed frames from the first on.
          if (root.ldTestStepped === true) root.ldTest.step(0);
          ready();
        }
      };
      var script = document.createElement('script');
      script.src = URL.createObjectURL(new Blob([files.js], { type: 'text/javascript' }));
      script.onerror = function () { showMessage('The game could not start. Please reload the page.'); };
      document.body.appendChild(script);
    }).catch(function (err) {
      showMessage('The game could not be downloaded (' + err.message + '). Check the connection and reload the page.');
    });
  }

  start();
})(typeof window !== 'undefined' ? window : globalThis);
