#!/usr/bin/env node
// End-to-end tests of the browser build in headless Chromium, driven in real time through
// the DevTools protocol: the built-in player wins level 1 with the native run's exact log,
// the resume level survives a reload, the field is drawn, real touches and the mouse steer,
// escape is the back key only as on a phone, a hidden page stands still.
//
//   node tests/web/web_test.js --page build-wasm/page --native build/src/app/corral [--filter TEXT]
'use strict';
const assert = require('assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { Browser, serve, sleep } = require('./cdp');
const { decodePng } = require('./png');
const zlib = require('zlib');

const args = process.argv.slice(2);
const opt = (name, def) => { const i = args.indexOf(name); return i >= 0 ? args[i + 1] : def; };
const root = path.resolve(__dirname, '../..');
const pageDir = path.resolve(opt('--page', path.join(root, 'build-wasm/page')));
const native = path.resolve(opt('--native', path.join(root, 'build/src/app/corral')));
const filter = opt('--filter', '');
const shots = path.join(path.dirname(pageDir), 'test-shots');


// ---- the page's probes ----
const probe = {
  // A UI object's rectangle in the page's CSS pixels (x, y from the top left) and whether it
  // shows, or null.
  rect: (page, name) => page.eval(`(() => {
    const p = Module._malloc(16);
    const found = Module.ccall("corral_probe_rect", "number", ["string", "number"], [${JSON.stringify(name)}, p]);
    const [x, y, w, h] = Array.from(HEAPF32.subarray(p >> 2, (p >> 2) + 4));
    Module._free(p);
    if (!found) return null;
    const c = Module.canvas, box = c.getBoundingClientRect(), kx = box.width / c.width, ky = box.height / c.height;
    return { x: box.left + x * kx, y: box.top + (c.height - y - h) * ky, w: w * kx, h: h * ky, shown: found === 1 };
  })()`),
  scene: (page) => page.eval('Module.ccall("corral_probe_scene", "number", [], [])'),
  frames: (page) => page.eval('Module.ccall("corral_probe_frames", "number", [], [])'),
  time: (page) => page.eval('Module.ccall("corral_probe_time", "number", [], [])'),
  setting: (page, key) => page.eval(`Module.ccall("corral_probe_setting", "number", ["string", "number"], [${JSON.stringify(key)}, -1])`),
  position: (page, name) => page.eval(`(() => {
    const p = Module._malloc(12);
    const found = Module.ccall("corral_probe_position", "number", ["string", "number"], [${JSON.stringify(name)}, p]);
    const v = found ? Array.from(HEAPF32.subarray(p >> 2, (p >> 2) + 3)) : null;
    Module._free(p);
    return v;
  })()`),
};

async function tap(page, name) {
  const r = await probe.rect(page, name);
  assert.ok(r && r.shown, `${name} shows`);
  const at = { x: r.x + r.w / 2, y: r.y + r.h / 2, id: 1 };
  await page.touch('touchStart', [at]);
  await sleep(50);
  await page.touch('touchEnd', []);
}

async function running(page, frames = 10, timeoutMs = 30000) {
  await page.waitFor(`typeof Module !== "undefined" && Module.calledRun && Module.ccall("corral_probe_frames", "number", [], []) >= ${frames}`,
    timeoutMs, `${frames} frames of the game`);
}

const tests = [];
const test = (name, fn) => tests.push({ name, fn });

// The trace's events that say what the game did, in order: scene loads, delayed calls,
// routines and images (not sounds or ads, which depend on the host's audio and network).
function playEvents(text) {
  const kinds = new Set(['scene_load', 'call', 'routine', 'image']);
  return text.split('\n').filter(Boolean).map((l) => JSON.parse(l)).filter((e) => kinds.has(e.event))
    .map((e) => ({ t: e.t, what: [e.event, e.index ?? '', e.object ?? '', e.class ?? '', e.op ?? '', e.name ?? '', e.shown ?? ''].join(' ') }));
}

test('the built-in player wins level 1 as natively, frame time for frame time, and the resume level survives a reload', async (ctx) => {
  const frameTime = 0.02;
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'corral-native-'));
  const expectedLog = execFileSync(native, ['--headless', '--level', '1', '--autoplay', '--levels', '1', '--seed', '1',
    '--frame-time', String(frameTime), '--trace', path.join(dir, 'trace.jsonl'), '--data-dir', dir], { encoding: 'utf8' })
    .split('\n').filter(Boolean);
  const expected = playEvents(fs.readFileSync(path.join(dir, 'trace.jsonl'), 'utf8'));
  assert.ok(expected.some((e) => e.what.startsWith('routine')) && expected.some((e) => e.what.startsWith('call')));

  const page = await ctx.page(`?level=1&autoplay=1&levels=1&seed=1&frametime=${frameTime}&trace=1`);
  await page.waitFor('window.corralExit !== undefined', 180000, 'the end of the run');
  assert.strictEqual(await page.eval('window.corralExit'), 0);
  assert.deepStrictEqual(page.logLines(), expectedLog);
  const got = playEvents(await page.eval('FS.readFile("/corral-trace.jsonl", { encoding: "utf8" })'));
  assert.deepStrictEqual(got.map((e) => e.what), expected.map((e) => e.what));
  const late = got.map((e, i) => [e.what, e.t, expected[i].t]).filter(([, a, b]) => Math.abs(a - b) > frameTime + 1e-6);
  assert.deepStrictEqual(late, [], 'events more than one frame apart in game time');
  assert.match(await page.eval('localStorage.getItem("corral.settings")'), /^HighLevel=2$/m);

  await page.reload(ctx.url(''));
  await running(page);
  assert.strictEqual(await probe.setting(page, 'HighLevel'), 2);
  assert.strictEqual(await probe.scene(page), 0);  // the start menu
  await page.touch('touchStart', [{ x: 180, y: 280, id: 1 }]);  // "Play" resumes at level 2
  await page.touch('touchEnd', []);
  await page.waitFor('Module.ccall("corral_probe_scene", "number", [], []) === 2', 5000, 'level 2');
});

test('a screenshot of level 1 shows the field, its bodies and the collector', async (ctx) => {
  const page = await ctx.page('?level=1');
  await running(page, 30);
  const png = await page.screenshot();
  fs.mkdirSync(shots, { recursive: true });
  fs.writeFileSync(path.join(shots, 'level1.png'), png);
  const img = decodePng(png);
  assert.deepStrictEqual([img.width, img.height], [720, 1280]);
  const count = (x0, y0, x1, y1, test) => {
    let n = 0;
    for (let y = y0; y < y1; y += 2) for (let x = x0; x < x1; x += 2) if (test(img.pixel(x, y))) ++n;
    return n;
  };
  const blue = ([r, g, b]) => b > 180 && r < 120 && g < 140;
  const green = ([r, g, b]) => g > 60 && g > r + 40 && g > b + 20;  // level 1's bodies, lit or in shade
  const ground = ([r, g, b]) => r > 190 && g > 200 && b > 220;
  // The collector stands at the bottom middle, the stage's bodies ahead of it, the ground
  // around both.
  assert.ok(count(260, 820, 460, 1020, blue) > 1000, 'collector');
  assert.ok(count(100, 380, 620, 880, green) > 1000, 'bodies');
  assert.ok(count(100, 300, 620, 1200, ground) > 30000, 'ground');
});

test('a resized screen is drawn in its device pixels, portrait on a wide screen', async (ctx) => {
  const page = await ctx.page('?level=1');
  await running(page);
  for (const { w, h, scale, mobile, canvas } of [
    { w: 540, h: 960, scale: 1.5, mobile: true, canvas: [810, 1440] },  // a bigger phone
    { w: 1280, h: 800, scale: 1, mobile: false, canvas: [450, 800] },  // a desktop window
  ]) {
    await page.send('Emulation.setDeviceMetricsOverride', { width: w, height: h, deviceScaleFactor: scale, mobile });
    const frames = await probe.frames(page);
    await page.waitFor(`Module.ccall("corral_probe_frames", "number", [], []) > ${frames + 5}`, 10000);
    assert.deepStrictEqual(await page.eval('[Module.canvas.width, Module.canvas.height]'), canvas);
    const img = decodePng(await page.screenshot());
    const left = Math.round((img.width - canvas[0]) / 2);
    // The collector where it stands on the phone's screen, at this screen's scale.
    const [r, g, b] = img.pixel(left + Math.round(canvas[0] * 0.5), Math.round(canvas[1] * 0.715));
    assert.ok(b > 180 && r < 120 && g < 140, `collector colour at ${w}x${h}: ${[r, g, b]}`);
  }
});

for (const how of ['touch', 'mouse']) {
  test(`a ${how} drag steers the collector forward and sideways`, async (ctx) => {
    const page = await ctx.page('?level=1');
    await running(page);
    const before = await probe.position(page, 'Collector');
    const from = { x: 180, y: 560 }, to = { x: 240, y: 430 };
    const at = (k) => ({ x: from.x + (to.x - from.x) * k, y: from.y + (to.y - from.y) * k });
    const steps = 15;
    if (how === 'touch') {
      await page.touch('touchStart', [{ ...from, id: 1 }]);
      for (let i = 1; i <= steps; ++i) { await sleep(30); await page.touch('touchMove', [{ ...at(i / steps), id: 1 }]); }
      await page.touch('touchEnd', []);
    } else {
      const mouse = (type, p, buttons) => page.send('Input.dispatchMouseEvent', { type, ...p, button: 'left', buttons, clickCount: 1 });
      await mouse('mousePressed', from, 1);
      for (let i = 1; i <= steps; ++i) { await sleep(30); await mouse('mouseMoved', at(i / steps), 1); }
      await mouse('mouseReleased', to, 0);
    }
    await sleep(300);
    const after = await probe.position(page, 'Collector');
    assert.ok(after[2] > before[2] + 0.5, `forward: z ${before[2]} -> ${after[2]}`);
    assert.ok(after[0] > before[0] + 0.2, `right: x ${before[0]} -> ${after[0]}`);
  });
}

test('with two fingers down only the first one steers', async (ctx) => {
  const page = await ctx.page('?level=1');
  await running(page);
  const a = { x: 120, y: 560, id: 7 }, b = { x: 240, y: 560, id: 3 };
  const start = await probe.position(page, 'Collector');
  await page.touch('touchStart', [a]);
  await page.touch('touchStart', [a, b]);
  for (let i = 1; i <= 10; ++i) { await sleep(30); await page.touch('touchMove', [a, { ...b, y: b.y - 12 * i }]); }
  await sleep(200);
  const second = await probe.position(page, 'Collector');
  assert.ok(Math.abs(second[2] - start[2]) < 0.01, `the second finger steered: z ${start[2]} -> ${second[2]}`);
  for (let i = 1; i <= 10; ++i) { await sleep(30); await page.touch('touchMove', [{ ...a, y: a.y - 12 * i }, { ...b, y: b.y - 120 }]); }
  await page.touch('touchEnd', []);
  await sleep(200);
  const first = await probe.position(page, 'Collector');
  assert.ok(first[2] > second[2] + 0.3, `the first finger did not steer: z ${second[2]} -> ${first[2]}`);
});

// Chromium lets a page start sound at the end of a touch (touchend, pointerup), not at its
// start: the first drag's pops before the finger lifts stay silent however the page asks.
test('the first touch makes the sound ready, its end starts it, and every body swallowed after that pops', async (ctx) => {
  const page = await ctx.page('?level=1');
  await running(page);
  assert.strictEqual(await page.eval('window.corralAudio.ctx'), null);  // no sound before a gesture
  const drag = async (from, to, steps) => {
    await page.touch('touchStart', [{ ...from, id: 1 }]);
    for (let i = 1; i <= steps; ++i) {
      await sleep(50);
      await page.touch('touchMove', [{ x: from.x + (to.x - from.x) * i / steps, y: from.y + (to.y - from.y) * i / steps, id: 1 }]);
    }
    await page.touch('touchEnd', []);
    await sleep(300);
  };
  await drag({ x: 180, y: 600 }, { x: 180, y: 560 }, 4);
  assert.strictEqual(await page.eval('window.corralAudio.ctx.state'), 'running');
  const before = page.logLines().filter((l) => l.startsWith('Counter...')).length;
  const playedBefore = await page.eval('window.corralAudio.played');
  await drag({ x: 180, y: 600 }, { x: 150, y: 250 }, 40);
  const swallowed = page.logLines().filter((l) => l.startsWith('Counter...')).length - before;
  assert.ok(swallowed > 0, 'the drag swallowed nothing');
  assert.strictEqual(await page.eval('window.corralAudio.played') - playedBefore, swallowed);
});

test('steering into a hostile body vibrates the phone and ends the run', async (ctx) => {
  const page = await ctx.page('?level=2');
  await running(page);
  await page.eval(`window.corralVibrations = [];
    navigator.vibrate = (ms) => { window.corralVibrations.push(ms); return true; }`);
  const target = await probe.position(page, 'Hostile');
  // A finger that keeps steering towards the body, as a player would.
  let finger = { x: 180, y: 560, id: 1 };
  await page.touch('touchStart', [finger]);
  for (let i = 0; i < 200 && !(await page.eval('window.corralVibrations.length')); ++i) {
    const c = await probe.position(page, 'Collector');
    const clamp = (v) => Math.max(-12, Math.min(12, v));
    finger = { ...finger, x: finger.x + clamp(20 * (target[0] - c[0])), y: finger.y - clamp(20 * (target[2] - c[2])) };
    await page.touch('touchMove', [finger]);
    await sleep(30);
  }
  await page.touch('touchEnd', []);
  assert.deepStrictEqual(await page.eval('window.corralVibrations'), [400]);
  await sleep(1600);  // the game-over window comes 1.1 s after the hit
  const png = await page.screenshot();
  fs.mkdirSync(shots, { recursive: true });
  fs.writeFileSync(path.join(shots, 'game-over.png'), png);
  const img = decodePng(png);
  const win = await probe.rect(page, 'GameOverBackGround');
  assert.ok(win && win.shown, 'the game-over window shows');
  let panel = 0, samples = 0;
  const k = img.width / 360;  // screenshot pixels per CSS pixel
  for (let y = win.y * k; y < (win.y + win.h) * k; y += 4) for (let x = win.x * k; x < (win.x + win.w) * k; x += 4) {
    const [r, g, b] = img.pixel(Math.floor(x), Math.floor(y));
    ++samples;
    if (r < 60 && g < 60 && b < 90) ++panel;
  }
  assert.ok(panel > samples / 2, `the game-over window covers the field (${panel} dark of ${samples} samples)`);
});

for (const { query, back } of [{ query: '?level=1&platform=android', back: true }, { query: '?level=1', back: false }]) {
  test(`escape ${back ? 'is' : 'is not'} the back key with ${query}`, async (ctx) => {
    const page = await ctx.page(query);
    await running(page);
    await page.key('Escape');
    await sleep(500);
    assert.strictEqual(page.logLines().includes('Pressed Android Back Button.'), back);
    if (!back) return;
    // The window it opens links to the store: the address goes unchanged to a new tab.
    await page.eval(`window.corralOpened = []; window.open = ((open) => (url, target) => {
      window.corralOpened.push([url, target]);
      return open.call(window, url, target);
    })(window.open)`);
    await tap(page, 'rateUsButton');
    await page.waitFor('window.corralOpened.length > 0', 5000, 'a new tab');
    assert.deepStrictEqual(await page.eval('window.corralOpened'), [['https://play.google.com/store/apps/details?id=com.corral.game', '_blank']]);
  });
}

test('options from the page address that do not fit are reported and the page plays on', async (ctx) => {
  const page = await ctx.page('?level=99&seed=x&levels=2');
  await running(page);
  const errors = page.console.filter((c) => c.type === 'error').map((c) => c.text);
  for (const what of ['level=99', 'seed=x', 'levels needs autoplay']) {
    assert.ok(errors.some((e) => e.includes(what)), `${what} reported in ${JSON.stringify(errors)}`);
  }
  assert.strictEqual(await probe.position(page, 'Collector'), null);  // the start menu
});

test('a hidden page stands still and comes back without a burst of game time', async (ctx) => {
  const page = await ctx.page('?level=1');
  await running(page);
  // The page's own visibility change, as the browser sends it when the tab goes to the back.
  const visibility = (hidden) => page.eval(`(() => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => ${hidden} });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "${hidden ? 'hidden' : 'visible'}" });
    document.dispatchEvent(new Event("visibilitychange"));
  })()`);
  await visibility(true);
  await sleep(100);
  const hiddenAt = await probe.time(page);
  await sleep(1000);
  assert.ok(await probe.time(page) - hiddenAt < 1e-9, 'game time went on while hidden');
  // Back: the first game frame (counted in the page, frame by frame) runs one ordinary
  // frame's time, not the second the page was away.
  await visibility(false);
  const back = await page.eval(`(async () => {
    const frames = () => Module.ccall("corral_probe_frames", "number", [], []);
    const start = frames();
    while (frames() < start + 1) await new Promise((r) => requestAnimationFrame(r));
    return Module.ccall("corral_probe_time", "number", [], []) - ${hiddenAt};
  })()`);
  assert.ok(back > 0 && back < 0.1, `the first frame back ran ${back} s of game time`);
});

// ---- the phone's web game: 390 x 844 CSS pixels at ratio 3, touch ----

async function phonePage(ctx, query, before) {
  const page = await ctx.page(query, { phone: 'big', before });
  await running(page);
  return page;
}

test('on a phone a tap on Play opens the stored level and a touch drag steers it', async (ctx) => {
  const page = await phonePage(ctx, '');
  assert.strictEqual(await probe.scene(page), 0);
  // The screen's own pixels: the UI is drawn at ratio 3.
  assert.deepStrictEqual(await page.eval('[Module.canvas.width, Module.canvas.height]'), [1170, 2532]);
  await tap(page, 'PlayButton');
  await page.waitFor('Module.ccall("corral_probe_scene", "number", [], []) === 1', 10000, 'level 1');
  await running(page, (await probe.frames(page)) + 10);
  const before = await probe.position(page, 'Collector');
  const from = { x: 195, y: 700 }, steps = 15;
  await page.touch('touchStart', [{ ...from, id: 1 }]);
  for (let i = 1; i <= steps; ++i) { await sleep(30); await page.touch('touchMove', [{ x: from.x + 4 * i, y: from.y - 8 * i, id: 1 }]); }
  await page.touch('touchEnd', []);
  await sleep(300);
  const after = await probe.position(page, 'Collector');
  assert.ok(after[2] > before[2] + 0.5 && after[0] > before[0] + 0.2, `steered ${before} -> ${after}`);
});

// Scene width and height, drawable width and height, seconds in the game's frames, budget,
// the scene's samples per pixel.
const renderProbe = (page) => page.eval(`(() => {
  const p = Module._malloc(56);
  const ok = Module.ccall("corral_probe_render", "number", ["number"], [p]);
  const v = Array.from(HEAPF64.subarray(p >> 3, (p >> 3) + 7));
  Module._free(p);
  return ok ? v : null;
})()`);

test('on a dense phone the UI keeps three device pixels per CSS pixel through level 17, and only the scene follows the budget the probe reports', async (ctx) => {
  const page = await phonePage(ctx, '?level=17');
  const scenes = new Set(), drawables = new Set(), samples = new Set();
  let budget = 0;
  for (let i = 0; i < 24; ++i) {  // six seconds
    await sleep(250);
    const [sw, sh, dw, dh, , b, n] = await renderProbe(page);
    drawables.add(`${dw}x${dh}`);
    scenes.add(`${sw}x${sh}`);
    samples.add(n);
    assert.ok(n === 1 || n === 4, `${n} samples per scene pixel: four, or one once they gave way`);
    assert.ok(sw >= 390 && sw <= dw && sh >= 844 && sh <= dh, `scene ${sw}x${sh} in drawable ${dw}x${dh}`);
    assert.ok(Math.abs(sw / sh - dw / dh) < 0.01, `scene ${sw}x${sh} keeps the screen's shape`);
    budget = b;
  }
  assert.deepStrictEqual([...drawables], ['1170x2532'], 'the drawable, and with it the UI');
  assert.deepStrictEqual(await page.eval('[Module.canvas.width, Module.canvas.height]'), [1170, 2532]);
  assert.ok(budget > 1 / 250 && budget <= 1 / 60 + 1e-9, `budget ${budget} s: the display's refresh`);
  console.log(`      scene sizes the budget chose: ${[...scenes].join(', ')}; samples ${[...samples].join(', ')}; budget ${(1000 * budget).toFixed(1)} ms`);
});

test('Exit shows "Thanks for playing", and Play starts a fresh run', async (ctx) => {
  const page = await phonePage(ctx, '?level=1&platform=android');
  await page.key('Escape');  // the back key opens the rate-us window, which has an Exit button
  await page.waitFor('Module.ccall("corral_probe_frames", "number", [], []) > 0', 1000);
  await sleep(300);
  await tap(page, 'ExitButton2');
  await page.waitFor('document.getElementById("thanks").classList.contains("on")', 5000, 'the thanks card');
  assert.ok(page.logLines().includes('Exit Game...'));
  assert.match(await page.eval('document.getElementById("thanks").innerText'), /Thanks for playing/);
  const box = await page.eval('(() => { const r = document.getElementById("again").getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()');
  await page.touch('touchStart', [{ x: box[0], y: box[1], id: 1 }]);
  await page.touch('touchEnd', []);
  await page.waitFor('typeof Module !== "undefined" && Module.calledRun && !document.getElementById("thanks").classList.contains("on")', 15000, 'a fresh page');
  await running(page, 10);
  assert.strictEqual(await probe.scene(page), 1);
});

test('a lost WebGL context is rebuilt when restored, and play goes on', async (ctx) => {
  const page = await phonePage(ctx, '?level=1');
  await page.eval('window.corralLose = Module.canvas.getContext("webgl2").getExtension("WEBGL_lose_context"); corralLose.loseContext()');
  await sleep(500);
  const lostAt = await probe.frames(page);
  await page.eval('corralLose.restoreContext()');
  await page.waitFor(`Module.ccall("corral_probe_frames", "number", [], []) > ${lostAt + 20}`, 10000, 'frames after the restore');
  assert.strictEqual(await page.eval('Module.canvas.getContext("webgl2").isContextLost()'), false);
  const img = decodePng(await page.screenshot());
  const c = await probe.position(page, 'Collector');
  assert.ok(c, 'the level runs');
  // The collector is drawn again where it stands (its blue at the bottom middle).
  let blue = 0;
  for (let y = Math.floor(img.height * 0.65); y < img.height * 0.8; y += 6)
    for (let x = Math.floor(img.width * 0.35); x < img.width * 0.65; x += 6) {
      const [r, g, b] = img.pixel(x, y);
      if (b > 180 && r < 120 && g < 140) ++blue;
    }
  assert.ok(blue > 200, `the collector is drawn after the restore (${blue} blue samples)`);
  assert.ok(!page.console.some((m) => m.type === 'error'), 'no errors');
});

test('a phone turned sideways shows a card and the game stands still until it is upright', async (ctx) => {
  const page = await phonePage(ctx, '?level=1');
  await page.phone(844, 390, 3);
  await page.waitFor('document.getElementById("turn").classList.contains("on")', 5000, 'the turn card');
  await sleep(300);
  const t0 = await probe.time(page);
  await sleep(800);
  assert.ok(await probe.time(page) - t0 < 1e-9, 'game time went on behind the card');
  await page.bigPhone();
  await page.waitFor('!document.getElementById("turn").classList.contains("on")', 5000, 'the card gone');
  const t1 = await probe.time(page);
  await sleep(800);
  assert.ok(await probe.time(page) > t1 + 0.3, 'the game stayed still upright');
});

// Chromium's back gesture and button skip an entry pushed without a user action since the
// last navigation (headless chromium does not, so the test checks the pushes' activation).
test('on Android every back gesture after a touch is the back key and the game stays, through the browser\'s own back navigation', async (ctx) => {
  const ua = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36';
  const page = await phonePage(ctx, '?level=1', async (p) => {
    await p.send('Emulation.setUserAgentOverride', { userAgent: ua });
    await p.send('Page.addScriptToEvaluateOnNewDocument', { source: `window.corralPushes = [];
      history.pushState = ((push) => function(...a) {
        window.corralPushes.push(navigator.userActivation.isActive);
        return push.apply(this, a);
      })(history.pushState);` });
  });
  const before = await page.send('Page.getNavigationHistory');
  const back = async () => {
    const h = await page.send('Page.getNavigationHistory');
    assert.ok(h.currentIndex > before.currentIndex, 'no entry of the page to go back from');
    await page.send('Page.navigateToHistoryEntry', { entryId: h.entries[h.currentIndex - 1].id });
    await sleep(500);
  };
  const backKeys = () => page.logLines().filter((l) => l === 'Pressed Android Back Button.').length;
  assert.strictEqual((await probe.rect(page, 'rateUs')).shown, false);
  for (let i = 1; i <= 3; ++i) {
    await page.touch('touchStart', [{ x: 30, y: 420, id: 1 }]);
    await page.touch('touchEnd', []);
    await sleep(200);
    await back();
    assert.strictEqual(backKeys(), i, `back gesture ${i} reached the game`);
    assert.ok(await probe.position(page, 'Collector'), `still on the level after back gesture ${i}`);
    assert.strictEqual((await page.send('Page.getNavigationHistory')).currentIndex, before.currentIndex);
  }
  assert.strictEqual((await probe.rect(page, 'rateUs')).shown, true);
  assert.deepStrictEqual(await page.eval('window.corralPushes'), [true, true, true], 'every entry pushed in a user action');
});

test('the page installs: manifest, icons, an active service worker, and an offline reload opens the start menu', async (ctx) => {
  const page = await phonePage(ctx, '');
  const m = await page.eval('fetch("manifest.webmanifest").then((r) => r.json())');
  assert.strictEqual(m.display, 'standalone');
  assert.strictEqual(m.orientation, 'portrait');
  assert.ok(m.name && m.short_name && m.theme_color && m.background_color && m.start_url);
  const sizes = await page.eval(`Promise.all(${JSON.stringify(m.icons)}.map(async (i) => {
    const b = await (await fetch(i.src)).blob();
    const img = await createImageBitmap(b);
    return [i.sizes, i.purpose, img.width, img.height];
  }))`);
  assert.deepStrictEqual(sizes, [['192x192', 'any', 192, 192], ['512x512', 'any', 512, 512], ['512x512', 'maskable', 512, 512]]);
  assert.ok(await page.eval('fetch("favicon.ico").then((r) => r.ok)'));
  assert.strictEqual(await page.eval('navigator.serviceWorker.ready.then((r) => r.active.state)'), 'activated');
  await page.waitFor('navigator.serviceWorker.controller || (location.reload(), false)', 10000, 'the page under its worker');
  await running(page, 5);
  await page.send('Network.enable');
  await page.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await page.reload(ctx.url(''));
  await running(page, 10);
  assert.strictEqual(await probe.scene(page), 0);
  assert.strictEqual(await page.eval('navigator.onLine'), false);
});

test('storage that refuses writes shows "Progress cannot be saved in this browser" once, and play goes on', async (ctx) => {
  const page = await phonePage(ctx, '', (p) => p.send('Page.addScriptToEvaluateOnNewDocument', {
    source: 'Storage.prototype.setItem = function() { throw new DOMException("full", "QuotaExceededError"); };',
  }));
  await tap(page, 'SoundToggle');  // a switch stores its state
  await page.waitFor('getComputedStyle(document.getElementById("notice")).display !== "none"', 5000, 'the notice');
  assert.strictEqual(await page.eval('document.getElementById("notice").textContent'), 'Progress cannot be saved in this browser');
  await sleep(300);
  await tap(page, 'SoundToggle');
  await sleep(300);
  assert.strictEqual(await page.eval('window.corralStorageNoticed'), true);
  assert.strictEqual(await probe.setting(page, 'SOUND'), 1, 'the setting stays right in memory');
  await tap(page, 'PlayButton');
  await page.waitFor('Module.ccall("corral_probe_scene", "number", [], []) === 1', 10000, 'play goes on');
});

// ---- serving and loading ----

/// One GET of `url` with `headers`: status, headers and the body as sent.
function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
    }).on('error', reject);
  });
}

const decode = (r) => ({ br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync }[r.headers['content-encoding']] || ((b) => b))(r.body);

test('serve-web sends brotli when it is accepted, gzip otherwise, copies made from the present content only, and never an uncompressed file to a browser asking for a compression', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'corral-serve-'));
  const wasm = Buffer.from(Array.from({ length: 40000 }, (_, i) => (i * 7919) % 251));
  const html = Buffer.from(`<!doctype html><title>t</title>${'<p>corral</p>'.repeat(500)}`);
  const write = (name, data, secondsAgo) => {
    fs.writeFileSync(path.join(dir, name), data);
    const t = Date.now() / 1000 - secondsAgo;
    fs.utimesSync(path.join(dir, name), t, t);
  };
  write('index.wasm', wasm, 10);
  // A .br left by an older build and newer than the file (a time check takes it), and a
  // current .gz that is older than the file (a time check refuses it).
  write('index.wasm.br', zlib.brotliCompressSync(Buffer.from('an older build')), 0);
  write('index.wasm.gz', zlib.gzipSync(wasm), 20);
  // As the brotli tool leaves it: the source's time cut to whole seconds, so older.
  const htmlBr = zlib.brotliCompressSync(html);
  write('index.html', html, 10.5);
  write('index.html.br', htmlBr, 11);
  write('icon.png', Buffer.from('not compressed again'), 10);
  const server = await serve(dir);
  const url = (name) => `http://127.0.0.1:${server.port}/${name}`;
  try {
    for (const [name, accept, encoding, content, asOnDisk] of [
      ['index.wasm', 'br', 'br', wasm],  // the stale .br is not sent: compressed here
      ['index.wasm', 'gzip, deflate, br', 'br', wasm],
      ['index.wasm', '*', 'br', wasm],
      ['index.wasm', 'gzip', 'gzip', wasm, 'index.wasm.gz'],
      ['index.wasm', 'br;q=0, gzip', 'gzip', wasm, 'index.wasm.gz'],
      ['index.wasm', 'identity', undefined, wasm],
      ['index.wasm', '', undefined, wasm],
      ['index.html', 'br', 'br', html, 'index.html.br'],
      ['index.html', 'gzip', 'gzip', html],  // no .gz beside it: compressed here
      ['icon.png', 'br, gzip', undefined, Buffer.from('not compressed again')],
    ]) {
      const r = await get(url(name), { 'Accept-Encoding': accept });
      const what = `${name} with Accept-Encoding "${accept}"`;
      assert.strictEqual(r.status, 200, what);
      assert.strictEqual(r.headers['content-encoding'], encoding, what);
      assert.ok(decode(r).equals(content), `${what}: the content`);
      if (asOnDisk) assert.ok(r.body.equals(fs.readFileSync(path.join(dir, asOnDisk))), `${what}: the build's own copy`);
      assert.strictEqual(Number(r.headers['content-length']), r.body.length, what);
      assert.strictEqual(r.headers.vary, 'Accept-Encoding', what);
    }
    assert.strictEqual((await get(url('index.wasm'))).headers['content-type'], 'application/wasm');
    assert.strictEqual((await get(url('index.wasm.br'))).status, 404);
    // Revalidation follows the content: the same bytes are a 304, new bytes a new answer.
    const first = await get(url('index.wasm'), { 'Accept-Encoding': 'br' });
    assert.strictEqual((await get(url('index.wasm'), { 'Accept-Encoding': 'br', 'If-None-Match': first.headers.etag })).status, 304);
    const rebuilt = Buffer.concat([wasm, Buffer.from('rebuilt')]);
    write('index.wasm', rebuilt, 0);
    const again = await get(url('index.wasm'), { 'Accept-Encoding': 'br', 'If-None-Match': first.headers.etag });
    assert.strictEqual(again.status, 200);
    assert.ok(decode(again).equals(rebuilt), 'the rebuilt content');
    const gz = await get(url('index.wasm'), { 'Accept-Encoding': 'gzip' });
    assert.strictEqual(gz.headers['content-encoding'], 'gzip', 'the .gz of the old content is not sent either');
    assert.ok(decode(gz).equals(rebuilt));
  } finally {
    server.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('a first visit on slow 4G asks for the wasm with the document, fetches every file once (the offline worker keeps the page\'s own), and the big icons only when asked', async (ctx) => {
  const requests = new Map();  // requestId -> { url, asked, ended, initiator }
  const answered = ctx.server.answers.length;
  const page = await ctx.page('', {
    phone: 'big',
    before: async (p) => {
      p.browser.listeners.push((msg) => {
        if (msg.sessionId !== p.sessionId) return;
        const e = msg.params;
        if (msg.method === 'Network.requestWillBeSent') requests.set(e.requestId, { url: e.request.url, asked: e.timestamp, initiator: e.initiator });
        if (msg.method === 'Network.loadingFinished' && requests.has(e.requestId)) requests.get(e.requestId).ended = e.timestamp;
      });
      await p.send('Network.enable');
      await p.send('Network.emulateNetworkConditions', { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 });
    },
  });
  await running(page, 5);
  const find = (name) => [...requests.values()].find((r) => new URL(r.url).pathname === `/${name}`);
  const js = find('index.js'), wasm = find('index.wasm');
  assert.ok(js && wasm, 'index.js and index.wasm loaded by the page');
  assert.ok(wasm.asked < js.ended, 'the wasm waited for index.js');
  const by = (wasm.initiator.stack?.callFrames || []).map((f) => new URL(f.url).pathname);
  assert.ok(by.length && by.every((p) => p === '/'), `the wasm asked for by the document itself, not by ${by}`);
  await page.waitFor('navigator.serviceWorker.controller', 30000, 'the offline worker');
  await sleep(500);
  const sent = ctx.server.answers.slice(answered).filter((a) => a.status === 200).map((a) => a.path);
  const twice = sent.filter((p, i) => sent.indexOf(p) !== i);
  assert.deepStrictEqual(twice, [], `files sent twice in ${sent}`);
  assert.ok(sent.includes('/') && sent.includes('/index.wasm') && sent.includes('/sw.js'), `sent: ${sent}`);
  assert.deepStrictEqual(sent.filter((p) => /icon-.*512/.test(p)), [], 'big icons before anyone asked');
  // Asked for (as an install prompt does), an icon is kept for offline use.
  assert.strictEqual(await page.eval('fetch("icon-512.png").then((r) => r.status)'), 200);
  await page.waitFor('caches.match("icon-512.png").then((r) => !!r)', 5000, 'the icon kept');
});

test('a new build\'s offline worker takes no stale copy from the HTTP cache', async (ctx) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'corral-update-'));
  fs.cpSync(pageDir, dir, { recursive: true });
  const server = await serve(dir);
  try {
    const origin = `http://127.0.0.1:${server.port}`;
    const page = await ctx.page('', { phone: 'big' });
    await page.goto(`${origin}/`);
    await running(page, 5);
    await page.waitFor('navigator.serviceWorker.controller', 30000, 'the offline worker');
    // The next build: index.js changes, the worker names its hash and a new cache. The old
    // index.js still sits in the browser's HTTP cache.
    const js = fs.readFileSync(path.join(dir, 'index.js'));
    const next = Buffer.concat([js, Buffer.from('\n// the next build\n')]);
    fs.writeFileSync(path.join(dir, 'index.js'), next);
    const sri = (b) => `sha256-${require('crypto').createHash('sha256').update(b).digest('base64')}`;
    const sw = fs.readFileSync(path.join(dir, 'sw.js'), 'utf8');
    const cache = /const CACHE = '([^']+)'/.exec(sw)[1];
    fs.writeFileSync(path.join(dir, 'sw.js'), sw.replace(cache, `${cache}-next`).replace(sri(js), sri(next)));
    for (const f of ['index.js', 'sw.js']) for (const ext of ['.br', '.gz']) fs.rmSync(path.join(dir, f + ext), { force: true });
    await page.eval('navigator.serviceWorker.getRegistration().then((r) => r.update())');
    // Active once it has replaced the old cache.
    await page.waitFor(`caches.keys().then((k) => k.join() === ${JSON.stringify(`${cache}-next`)})`, 20000, 'the next build\'s worker');
    const kept = await page.eval(`caches.open(${JSON.stringify(`${cache}-next`)}).then((c) => c.match("index.js")).then((r) => r.text())`);
    assert.ok(kept.endsWith('// the next build\n'), 'the next build\'s cache holds the old index.js');
  } finally {
    server.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

// ---- a third party's audit ----

const lighthouseCli = path.join(__dirname, 'node_modules/lighthouse/cli/index.js');

/// Lighthouse's mobile audit of the page at `url`, with its own chromium (headless, on
/// SwiftShader, as the tests' own). Resolves to its JSON report.
function lighthouse(url) {
  const out = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'corral-lighthouse-')), 'report.json');
  const flags = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
  const chromium = process.env.CORRAL_CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  execFileSync(process.execPath, [lighthouseCli, url, '--quiet', '--output=json', `--output-path=${out}`,
    '--only-categories=performance,accessibility,best-practices,seo', `--chrome-flags=${flags.join(' ')}`],
  { env: { ...process.env, CHROME_PATH: chromium }, stdio: ['ignore', 'ignore', 'inherit'], timeout: 240000 });
  const report = JSON.parse(fs.readFileSync(out, 'utf8'));
  fs.rmSync(path.dirname(out), { recursive: true, force: true });
  return report;
}

test('Lighthouse\'s mobile audit: accessibility at least 0.9, best practices and SEO 1 (performance reported)', async (ctx) => {
  assert.ok(fs.existsSync(lighthouseCli), `${lighthouseCli} is missing (scripts/setup --web-tests installs it)`);
  const report = lighthouse(ctx.url(''));
  assert.strictEqual(report.runtimeError, undefined, `Lighthouse could not run: ${JSON.stringify(report.runtimeError)}`);
  const failed = (category) => category.auditRefs.filter((a) => a.weight > 0).map((a) => report.audits[a.id])
    .filter((a) => a.score !== null && a.score < 1)
    .map((a) => `${a.id} (${a.score}${a.displayValue ? `, ${a.displayValue}` : ''})`);
  const scores = {};
  for (const [id, c] of Object.entries(report.categories)) {
    scores[id] = c.score;
    console.log(`      lighthouse ${id}: ${c.score}${failed(c).length ? `; below 1: ${failed(c).join(', ')}` : ''}`);
  }
  const m = (id) => report.audits[id].displayValue;
  console.log(`      lighthouse metrics: FCP ${m('first-contentful-paint')}, LCP ${m('largest-contentful-paint')}, TBT ${m('total-blocking-time')}, SI ${m('speed-index')}`);
  const bar = { accessibility: 0.9, 'best-practices': 1, seo: 1 };
  const low = Object.entries(bar).filter(([id, min]) => !(scores[id] >= min))
    .map(([id, min]) => `${id} ${scores[id]} < ${min}: ${failed(report.categories[id]).join(', ')}`);
  assert.deepStrictEqual(low, [], 'categories below the bar');
  assert.notStrictEqual(scores.performance, null, `no performance score: ${report.audits['largest-contentful-paint'].errorMessage}`);
});

async function main() {
  for (const f of [path.join(pageDir, 'index.html'), native]) {
    if (!fs.existsSync(f)) { console.error(`web tests: ${f} is missing (build it first)`); process.exit(2); }
  }
  const server = await serve(pageDir);
  const origin = `http://127.0.0.1:${server.port}`;
  const browser = Browser.launch();
  let failed = 0, ran = 0;
  try {
    for (const t of tests) {
      if (filter && !t.name.includes(filter)) continue;
      ++ran;
      const pages = [];
      const ctx = {
        server,
        browser,
        url: (query) => `${origin}/${query}`,
        async page(query, { phone, before } = {}) {
          const page = await browser.newPage();
          pages.push(page);
          if (phone === 'big') await page.bigPhone(); else await page.phone();
          if (before) await before(page);
          page.reload = async (url) => { page.console = []; await page.send('Page.navigate', { url }); };
          await page.goto(ctx.url(query));
          return page;
        },
      };
      const t0 = Date.now();
      try {
        await t.fn(ctx);
        for (const p of pages) assert.deepStrictEqual(p.errors, [], 'exceptions in the page');
        console.log(`PASS  ${t.name} (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
      } catch (e) {
        ++failed;
        console.log(`FAIL  ${t.name}\n      ${String(e.stack || e).split('\n').join('\n      ')}`);
        for (const p of pages) {
          const tail = p.console.slice(-15).map((c) => `      [${c.type}] ${c.text}`).join('\n');
          if (tail) console.log(`      last console lines:\n${tail}`);
        }
      } finally {
        for (const p of pages) await browser.send('Target.disposeBrowserContext', { browserContextId: p.browserContextId }).catch(() => {});
      }
    }
  } finally {
    await browser.close();
    server.close();
  }
  console.log(`web: ${ran - failed} passed, ${failed} failed`);
  process.exit(failed || ran === 0 ? 1 : 0);
}

main().catch((e) => { console.error(e); process.exit(2); });
