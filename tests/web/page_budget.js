#!/usr/bin/env node
// What a phone player pays for the page, in headless chromium (SwiftShader: read the frame
// times as ratios): the bytes a cold load transfers, the first frame on emulated slow 4G
// (150 ms round trip, 1.6 Mbit/s down), and level 17's frame time at device pixel ratio 3
// against ratio 1 on a 390 x 844 phone.
//
// The frame times come from a chromium pinned to two cores (every thread of it) with vsync
// on, a phone-like CPU on which the frames run late: with all cores both ratios keep up with
// vsync and their ratio says nothing, and with vsync off the browser shows almost none of the frames
// the page draws (its display compositor starves), so those periods are not frames a player
// sees. Beside the wall-clock period of each frame the script gives the CPU time the whole
// browser spent per frame (every process of it, SwiftShader included), which vsync does not
// hide, and the same two figures for a page that only clears a canvas of the game's size:
// the browser's own cost at that ratio, so the page's own share can be told apart. Each
// figure is the median of several runs taken in turn.
//
//   node tests/web/page_budget.js [--page build-wasm/page] [--seconds 4] [--runs 3]
//                                 [--cpus 2 | --cpus all] [--uncapped] [--loads 3] [--load-only]
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { Browser, serve, sleep } = require('./cdp');

const args = process.argv.slice(2);
const opt = (name, def) => { const i = args.indexOf(name); return i >= 0 ? args[i + 1] : def; };
const root = path.resolve(__dirname, '../..');
const pageDir = path.resolve(opt('--page', path.join(root, 'build-wasm/page')));
const seconds = Number(opt('--seconds', '4'));
const runs = Math.max(1, Number(opt('--runs', '3')));
// Two cores: one leaves SwiftShader's many workers fighting over it, and with more, ratio 1
// keeps up with vsync here.
const cpus = opt('--cpus', '2');
const uncapped = args.includes('--uncapped');
const loads = Number(opt('--loads', '3'));  // cold loads on slow 4G (0: none, nor the local one)
const loadOnly = args.includes('--load-only');

/// The body size of `url` as the server sends it to a browser accepting only `encoding`.
function fetchSize(url, encoding) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers: { 'Accept-Encoding': encoding } }, (res) => {
      let n = 0;
      res.on('data', (d) => { n += d.length; });
      res.on('end', () => resolve(n));
    }).on('error', reject);
  });
}

const framesOf = 'typeof Module !== "undefined" && Module.calledRun ? Module.ccall("corral_probe_frames", "number", [], []) : 0';
// Scene width and height, drawable width and height, seconds in the game's own frames, the
// frame budget and the scene's samples per pixel (the probe writes all seven).
const renderOf = `(() => {
  const p = Module._malloc(56);
  const ok = Module.ccall("corral_probe_render", "number", ["number"], [p]);
  const v = Array.from(HEAPF64.subarray(p >> 3, (p >> 3) + 7));
  Module._free(p);
  return ok ? v : null;
})()`;

/// One first visit from an empty profile: when each file was asked for and ended, when the
/// runtime was up and the first frame drawn (seconds from the navigation's start), and the
/// bytes the server sent, the offline worker's own fetches included.
async function coldLoad(browser, server, origin, network) {
  const page = await browser.newPage();
  await page.phone(390, 844, 3);
  await page.send('Network.enable');
  if (network) await page.send('Network.emulateNetworkConditions', network);
  // Polled on every animation frame: the first one after the game's own.
  await page.send('Page.addScriptToEvaluateOnNewDocument', { source: `(function poll() {
    if (typeof Module !== "undefined" && Module.calledRun) {
      if (window.corralReadyAt === undefined) window.corralReadyAt = performance.now();
      if (Module.ccall("corral_probe_frames", "number", [], []) >= 1) { window.corralFirstFrameAt = performance.now(); return; }
    }
    requestAnimationFrame(poll);
  })();` });
  const requests = new Map();  // requestId -> { url, asked, ended }
  let t0 = null;
  const listener = (msg) => {
    if (msg.sessionId !== page.sessionId) return;
    const p = msg.params;
    if (msg.method === 'Network.requestWillBeSent' && !requests.has(p.requestId)) {
      if (t0 === null) t0 = p.timestamp;
      requests.set(p.requestId, { url: p.request.url, asked: p.timestamp });
    }
    if (msg.method === 'Network.loadingFinished' && requests.has(p.requestId)) requests.get(p.requestId).ended = p.timestamp;
  };
  browser.listeners.push(listener);
  const answered = server.answers.length;
  await page.goto(`${origin}/`);
  await page.waitFor('window.corralFirstFrameAt', 120000, 'the first frame');
  const [ready, firstFrame] = await page.eval('[window.corralReadyAt / 1000, window.corralFirstFrameAt / 1000]');
  await page.waitFor('navigator.serviceWorker.ready.then((r) => r.active.state === "activated")', 30000, 'the offline copy');
  await sleep(1000);  // late requests (icons) come in
  browser.listeners.splice(browser.listeners.indexOf(listener), 1);
  const timeline = [];
  for (const r of requests.values()) {
    const name = r.url.replace(origin, '') || '/';
    timeline.push({ name, asked: r.asked - t0, ended: r.ended === undefined ? null : r.ended - t0 });
  }
  const files = {};
  for (const a of server.answers.slice(answered)) {
    const f = files[a.path] || (files[a.path] = { bytes: 0, times: 0, encodings: new Set() });
    f.bytes += a.bytes;
    f.times += 1;
    f.encodings.add(a.encoding);
  }
  await browser.send('Target.disposeBrowserContext', { browserContextId: page.browserContextId });
  return { ready, firstFrame, timeline, files, total: Object.values(files).reduce((a, f) => a + f.bytes, 0) };
}

function printLoad(what, load) {
  console.log(`${what}:`);
  for (const r of load.timeline) {
    const ended = r.ended === null ? '-' : `${(1000 * r.ended).toFixed(0)} ms`;
    console.log(`  ${r.name.padEnd(28)} asked ${(1000 * r.asked).toFixed(0).padStart(5)} ms, ended ${ended.padStart(8)}`);
  }
  console.log(`  runtime ready ${(1000 * load.ready).toFixed(0)} ms, first frame ${(1000 * load.firstFrame).toFixed(0)} ms`);
  console.log('  sent by the server (body bytes; the page and its offline worker):');
  for (const [name, f] of Object.entries(load.files).sort()) {
    console.log(`    ${name.padEnd(28)} ${String(f.bytes).padStart(8)}  ${[...f.encodings].join('/')}${f.times > 1 ? `, ${f.times} times` : ''}`);
  }
  console.log(`    total                        ${String(load.total).padStart(8)} (${(load.total / 1024).toFixed(1)} KiB)`);
}

// ---- frame times ---------------------------------------------------------------------

/// The least busy `n` cores over half a second, for chromium's taskset.
async function idleCpus(n) {
  const read = () => fs.readFileSync('/proc/stat', 'utf8').split('\n').filter((l) => /^cpu\d/.test(l))
    .map((l) => { const f = l.split(/\s+/); return { cpu: f[0].slice(3), busy: f.slice(1, 8).reduce((a, b) => a + +b, 0) - f[4] - f[5] }; });
  const a = read();
  await sleep(500);
  const b = read();
  return b.map((x, i) => ({ cpu: x.cpu, busy: x.busy - a[i].busy })).sort((x, y) => x.busy - y.busy)
    .slice(0, n).map((x) => x.cpu).sort((x, y) => x - y);
}

/// The processes of a process's tree: pid -> { ppid, ticks of CPU }.
function processTree(pid) {
  const procs = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    let stat;
    try { stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8'); } catch (e) { continue; }  // gone meanwhile
    const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');  // from the state field on
    procs.set(Number(name), { ppid: Number(f[1]), ticks: Number(f[11]) + Number(f[12]) });
  }
  const tree = new Map([[pid, procs.get(pid) || { ticks: 0 }]]);
  for (let grew = true; grew;) {
    grew = false;
    for (const [p, info] of procs) if (!tree.has(p) && tree.has(info.ppid)) { tree.set(p, info); grew = true; }
  }
  return tree;
}

/// CPU seconds (user + system) of a process and all its descendants.
function treeCpuSeconds(pid) {
  let ticks = 0;
  for (const info of processTree(pid).values()) ticks += info.ticks;
  return ticks / 100;  // USER_HZ
}

/// "0-2,5" as "0,1,2,5".
const cpuList = (text) => text.split(',').flatMap((part) => {
  const [a, b = a] = part.split('-').map(Number);
  return Array.from({ length: b - a + 1 }, (_, i) => a + i);
}).sort((x, y) => x - y).join(',');

/// Every thread of the browser onto `cpus`: SwiftShader's workers set their own affinity
/// when they start (all on core 0, whatever taskset gave the process), so the pin is laid
/// again over each thread once the page draws. Returns the cores the threads may use.
function pinThreads(pid, cpus) {
  const allowed = new Set();
  for (const p of processTree(pid).keys()) {
    try {
      execFileSync('taskset', ['-a', '-p', '-c', cpus.join(','), String(p)], { stdio: 'ignore' });
      for (const t of fs.readdirSync(`/proc/${p}/task`)) {
        const m = /Cpus_allowed_list:\s*(\S+)/.exec(fs.readFileSync(`/proc/${p}/task/${t}/status`, 'utf8'));
        if (m) allowed.add(cpuList(m[1]));
      }
    } catch (e) { /* gone meanwhile */ }
  }
  return [...allowed];
}

/// Frames the browser's display compositor drew and swapped during `run()`.
async function presentedDuring(browser, run) {
  let swaps = 0, listener;
  const done = new Promise((resolve) => {
    listener = (msg) => {
      if (msg.method === 'Tracing.dataCollected') swaps += msg.params.value.filter((e) => e.name === 'Display::DrawAndSwap').length;
      if (msg.method === 'Tracing.tracingComplete') resolve();
    };
    browser.listeners.push(listener);
  });
  await browser.send('Tracing.start', { traceConfig: { includedCategories: ['viz'] }, transferMode: 'ReportEvents' });
  const result = await run();
  await browser.send('Tracing.end');
  await done;
  browser.listeners.splice(browser.listeners.indexOf(listener), 1);
  return { ...result, presented: swaps };
}

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); const m = s.length >> 1; return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2; };

/// One page at one ratio: frames it drew, frames the browser showed, CPU per frame, and for
/// the game the scene's sizes as the frame budget chose them.
async function measure(browser, origin, ratio, url, frames, game, pinned) {
  const page = await browser.newPage();
  await page.phone(390, 844, ratio);
  await page.goto(`${origin}${url}`);
  await page.waitFor(`(${frames}) >= 30`, 120000, url);
  const allowed = pinned ? pinThreads(browser.proc.pid, pinned) : [];
  await sleep(6000);  // the scene's resolution (and the canvas's) settles for this screen
  const scenes = new Map(), canvases = new Map();
  const r = await presentedDuring(browser, async () => {
    const c0 = treeCpuSeconds(browser.proc.pid), tc0 = Date.now();
    const f0 = await page.eval(frames), g0 = game ? await page.eval(renderOf) : null, t0 = Date.now();
    while (Date.now() < t0 + seconds * 1000) {
      await sleep(200);
      if (!game) continue;
      const [w, h, cw, ch] = await page.eval(renderOf);
      scenes.set(`${w}x${h}`, (scenes.get(`${w}x${h}`) || 0) + 1);
      canvases.set(`${cw}x${ch}`, (canvases.get(`${cw}x${ch}`) || 0) + 1);
    }
    const f1 = await page.eval(frames), g1 = game ? await page.eval(renderOf) : null, t1 = Date.now();
    const c1 = treeCpuSeconds(browser.proc.pid), tc1 = Date.now();
    const n = Math.max(1, f1 - f0), wallMs = (t1 - t0) / n;
    // The cores the browser kept busy, over the window of the two CPU readings, times the period.
    const busy = (1000 * (c1 - c0)) / (tc1 - tc0);
    return { wallMs, cpuMs: busy * wallMs, frames: n, seconds: (t1 - t0) / 1000,
             scriptMs: game ? (1000 * (g1[4] - g0[4])) / n : null, canvas: game ? [g1[2], g1[3]] : null,
             budget: game ? g1[5] : null };
  });
  r.presentedMs = (1000 * r.seconds) / Math.max(1, r.presented);
  r.allowed = allowed;
  r.scenes = [...scenes.keys()];
  r.canvases = [...canvases.keys()];
  await browser.send('Target.disposeBrowserContext', { browserContextId: page.browserContextId });
  return r;
}

async function frameTimes(origin) {
  const pinned = cpus === 'all' ? null : await idleCpus(Number(cpus));
  const browser = Browser.launch({
    wrapper: pinned ? ['taskset', '-c', pinned.join(',')] : [],
    extraArgs: uncapped ? ['--disable-frame-rate-limit', '--disable-gpu-vsync'] : [],
  });
  const results = { game3: [], game1: [], clear3: [], clear1: [] };
  try {
    for (let i = 0; i < runs; ++i) {
      const gameFrames = framesOf;
      results.game3.push(await measure(browser, origin, 3, '/?level=17', gameFrames, true, pinned));
      results.game1.push(await measure(browser, origin, 1, '/?level=17', gameFrames, true, pinned));
      // The clear-only page gets the backing store the game chose at each ratio.
      const [w3, h3] = results.game3[i].canvas, [w1, h1] = results.game1[i].canvas;
      const clear = (w, h) => `/clear_page.html?w=${w}&h=${h}`;
      results.clear3.push(await measure(browser, origin, 3, clear(w3, h3), 'window.clearFrames || 0', false, pinned));
      results.clear1.push(await measure(browser, origin, 1, clear(w1, h1), 'window.clearFrames || 0', false, pinned));
    }
  } finally {
    await browser.close();
  }
  const m = {};
  for (const [k, rs] of Object.entries(results)) {
    m[k] = {};
    for (const f of ['wallMs', 'presentedMs', 'cpuMs', 'scriptMs']) m[k][f] = rs[0][f] === null ? null : median(rs.map((r) => r[f]));
    m[k].canvas = rs[0].canvas;
    m[k].scenes = [...new Set(rs.flatMap((r) => r.scenes))];
    m[k].canvases = [...new Set(rs.flatMap((r) => r.canvases))];
    m[k].budget = rs[0].budget;
  }
  const allowed = [...new Set(Object.values(results).flat().flatMap((r) => r.allowed))];
  return { pinned, allowed, m };
}

function printFrameTimes({ pinned, allowed, m }) {
  const where = pinned ? `pinned to ${pinned.length} core(s) (${pinned.join(',')})` : 'on all cores';
  console.log(`level 17 frame time, chromium ${where}, vsync ${uncapped ? 'off' : 'on'}, median of ${runs} run(s) of ${seconds} s:`);
  if (pinned && (allowed.length !== 1 || allowed[0] !== cpuList(pinned.join(',')))) {
    console.log(`  (some of the browser's threads were not held to those cores: ${allowed.join(' / ')})`);
  }
  const ms = (x) => (x === null ? '-' : `${x.toFixed(1)} ms`).padStart(9);
  const x = (a, b) => `${(a / b).toFixed(2)}x`.padStart(7);
  const row = (name, a, b) => console.log(`  ${name.padEnd(34)} ${ms(a)} ${ms(b)} ${x(a, b)}`);
  console.log(`  ${''.padEnd(34)} ${'ratio 3'.padStart(9)} ${'ratio 1'.padStart(9)} ${'3 / 1'.padStart(7)}`);
  row('game: period of its frames', m.game3.wallMs, m.game1.wallMs);
  row('game: period of frames shown', m.game3.presentedMs, m.game1.presentedMs);
  row('game: browser CPU per frame', m.game3.cpuMs, m.game1.cpuMs);
  row('game: its own script per frame', m.game3.scriptMs, m.game1.scriptMs);
  row('clear-only page: period', m.clear3.wallMs, m.clear1.wallMs);
  row('clear-only page: CPU per frame', m.clear3.cpuMs, m.clear1.cpuMs);
  row('game less clear-only: CPU per frame', m.game3.cpuMs - m.clear3.cpuMs, m.game1.cpuMs - m.clear1.cpuMs);
  for (const [r, k] of [[3, 'game3'], [1, 'game1']]) {
    console.log(`  ratio ${r}: canvas ${m[k].canvases.join(', ')} (sampled every 200 ms), scene as the frame budget chose it: ${m[k].scenes.join(', ')}; budget ${(1000 * m[k].budget).toFixed(1)} ms`);
  }
  const held = (k) => Math.abs(m[k].wallMs - 1000 / 60) < 0.5;
  if (held('game1')) console.log('  (ratio 1 is held at the display\'s 60 Hz: give chromium fewer cores for a period ratio)');
  console.log(`ratio 3 against ratio 1: ${(m.game3.wallMs / m.game1.wallMs).toFixed(2)}x (frame period), ` +
              `${(m.game3.cpuMs / m.game1.cpuMs).toFixed(2)}x (browser CPU per frame)`);
}

async function main() {
  if (!fs.existsSync(path.join(pageDir, 'index.html'))) {
    console.error(`page_budget: no page in ${pageDir} (run scripts/build-web)`);
    process.exit(2);
  }
  if (!(runs >= 1 && seconds > 0 && (cpus === 'all' || Number(cpus) >= 1))) {
    console.error('page_budget: --runs and --cpus take a count of at least 1 (or --cpus all), --seconds a time');
    process.exit(2);
  }
  // The page as built with the clear-only page beside it, from one server.
  const served = fs.mkdtempSync(path.join(os.tmpdir(), 'corral-budget-'));
  fs.cpSync(pageDir, served, { recursive: true, preserveTimestamps: true });
  fs.copyFileSync(path.join(__dirname, 'clear_page.html'), path.join(served, 'clear_page.html'));
  const server = await serve(served);
  const origin = `http://127.0.0.1:${server.port}`;
  try {
    // Every file of the page as the server sends it with brotli and with gzip.
    const sizes = { br: 0, gzip: 0 };
    console.log('page files as served (body bytes):        brotli      gzip');
    for (const f of fs.readdirSync(pageDir).filter((n) => !/\.(gz|br)$/.test(n)).sort()) {
      const row = {};
      for (const enc of ['br', 'gzip']) {
        const r = await fetchSize(`${origin}/${f}`, enc);
        row[enc] = r;
        sizes[enc] += r;
      }
      console.log(`  ${f.padEnd(36)} ${String(row.br).padStart(9)} ${String(row.gzip).padStart(9)}`);
    }
    console.log(`  ${'total'.padEnd(36)} ${String(sizes.br).padStart(9)} ${String(sizes.gzip).padStart(9)}`);
    const browser = Browser.launch();
    try {
      if (loads > 0) printLoad('cold load, local', await coldLoad(browser, server, origin, null));
      const slow4g = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };
      for (let i = 0; i < loads; ++i) printLoad('cold load, slow 4G (150 ms, 1.6 Mbit/s)', await coldLoad(browser, server, origin, slow4g));
    } finally {
      await browser.close();
    }
    if (loadOnly) return;
    printFrameTimes(await frameTimes(origin));
  } finally {
    server.close();
    fs.rmSync(served, { recursive: true, force: true });
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
