#!/usr/bin/env node
// Measures one level played by the built-in player, in the native window build (under Xvfb)
// and in headless Chromium, one after the other on the same machine, and prints both runs'
// figures. A measurement, not a test: nothing here passes or fails on a time.
//
//   node tests/web/level_frame_time.js [--level 17] [--page build-wasm/page] [--native build/src/app/corral]
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { Browser } = require('./cdp');

const args = process.argv.slice(2);
const opt = (name, def) => { const i = args.indexOf(name); return i >= 0 ? args[i + 1] : def; };
const root = path.resolve(__dirname, '../..');
const level = Number(opt('--level', '17'));
const pageDir = path.resolve(opt('--page', path.join(root, 'build-wasm/page')));
const native = path.resolve(opt('--native', path.join(root, 'build/src/app/corral')));

function nativeRun() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'corral-frame-time-'));
  const stats = path.join(dir, 'stats.json');
  const t0 = Date.now();
  execFileSync('xvfb-run', ['-a', '-s', '-screen 0 1280x1400x24', native, '--level', String(level), '--autoplay',
    '--levels', '1', '--data-dir', dir, '--stats', stats], { stdio: ['ignore', 'ignore', 'inherit'] });
  const s = JSON.parse(fs.readFileSync(stats, 'utf8'));
  fs.rmSync(dir, { recursive: true, force: true });
  return { ...s, real_seconds: (Date.now() - t0) / 1000 };
}

async function browserRun() {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
  const server = http.createServer((req, res) => {
    const name = new URL(req.url, 'http://127.0.0.1').pathname.replace(/^\/$/, '/index.html');
    fs.readFile(path.join(pageDir, path.normalize(name)), (err, data) => {
      if (err) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, { 'Content-Type': types[path.extname(name)] || 'application/octet-stream' });
      res.end(data);
    });
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const browser = Browser.launch();
  try {
    const page = await browser.newPage();
    await page.phone();
    const t0 = Date.now();
    await page.goto(`http://127.0.0.1:${server.address().port}/?level=${level}&autoplay=1&levels=1`);
    await page.waitFor('window.corralExit !== undefined', 30 * 60 * 1000, 'the end of the run');
    const s = await page.eval('window.corralStats');
    return { ...s, exit: await page.eval('window.corralExit'), real_seconds: (Date.now() - t0) / 1000 };
  } finally {
    await browser.close();
    server.close();
  }
}

(async () => {
  const n = nativeRun();
  const b = await browserRun();
  const row = (name, s) => ({
    run: name,
    frames: s.frames,
    'game s': +s.game_seconds.toFixed(1),
    'frame ms (engine, mean)': +s.frame_ms_mean.toFixed(2),
    'frame ms (engine, p99)': +s.frame_ms_p99.toFixed(2),
    'physics ms (mean)': +s.physics_ms_mean.toFixed(2),
    // A longer frame holds more fixed steps (0.02 s each): the cost of one step compares.
    'physics ms / fixed step': +(s.physics_ms_mean * s.frames / (s.game_seconds / 0.02)).toFixed(2),
    'whole frame ms (mean)': +(1000 * s.game_seconds / s.frames).toFixed(2),
    'bodies drawn': Math.round(s.bodies_drawn),
  });
  console.table([row('native window (Xvfb, llvmpipe)', n), row('headless chromium (swiftshader)', b)]);
  console.log(JSON.stringify({ level, native: n, browser: b }));
})().catch((e) => { console.error(e); process.exit(1); });
