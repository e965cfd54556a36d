#!/usr/bin/env node
// What a phone player pays for the page, in one run of headless chromium (SwiftShader: read the
// frame times as ratios): the bytes a cold load transfers, the first frame on emulated slow 4G
// (150 ms round trip, 1.6 Mbit/s down), and level 17's frame time at device pixel ratio 3
// against ratio 1 on a 390 x 844 phone.
//
//   node tests/web/page_budget.js [--page build-wasm/page] [--seconds 4]
'use strict';
const fs = require('fs');
const path = require('path');
const { Browser, serve, sleep } = require('./cdp');

const args = process.argv.slice(2);
const opt = (name, def) => { const i = args.indexOf(name); return i >= 0 ? args[i + 1] : def; };
const root = path.resolve(__dirname, '../..');
const pageDir = path.resolve(opt('--page', path.join(root, 'build-wasm/page')));
const seconds = Number(opt('--seconds', '4'));


const framesOf = 'typeof Module !== "undefined" && Module.calledRun ? Module.ccall("corral_probe_frames", "number", [], []) : 0';

async function coldLoad(browser, origin, network) {
  const page = await browser.newPage();
  await page.phone(390, 844, 3);
  await page.send('Network.enable');
  await page.send('Network.setCacheDisabled', { cacheDisabled: true });
  if (network) await page.send('Network.emulateNetworkConditions', network);
  const bytes = new Map();
  const urls = new Map();
  browser.listeners.push((msg) => {
    if (msg.sessionId !== page.sessionId) return;
    if (msg.method === 'Network.requestWillBeSent') urls.set(msg.params.requestId, msg.params.request.url);
    if (msg.method === 'Network.loadingFinished') bytes.set(msg.params.requestId, msg.params.encodedDataLength);
  });
  const t0 = Date.now();
  await page.goto(`${origin}/`);
  await page.waitFor(`${framesOf} >= 1`, 120000, 'the first frame');
  const firstFrame = (Date.now() - t0) / 1000;
  await sleep(2000);  // the offline worker fetches its copy
  const files = {};
  for (const [id, n] of bytes) {
    const name = (urls.get(id) || '?').replace(origin, '') || '/';
    files[name] = (files[name] || 0) + n;
  }
  await browser.send('Target.disposeBrowserContext', { browserContextId: page.browserContextId });
  return { firstFrame, files, total: Object.values(files).reduce((a, b) => a + b, 0) };
}

async function frameTime(browser, origin, ratio) {
  const page = await browser.newPage();
  await page.phone(390, 844, ratio);
  await page.goto(`${origin}/?level=17`);
  await page.waitFor(`${framesOf} >= 30`, 60000, 'level 17');
  await sleep(3000);  // the scene's resolution settles for this screen
  const f0 = await page.eval(framesOf), t0 = Date.now();
  await sleep(seconds * 1000);
  const f1 = await page.eval(framesOf), t1 = Date.now();
  const scene = await page.eval('[Module.canvas.width, Module.canvas.height]');
  await browser.send('Target.disposeBrowserContext', { browserContextId: page.browserContextId });
  return { ms: (t1 - t0) / Math.max(1, f1 - f0), canvas: scene };
}

async function main() {
  if (!fs.existsSync(path.join(pageDir, 'index.html'))) {
    console.error(`page_budget: no page in ${pageDir} (run scripts/build-web)`);
    process.exit(2);
  }
  const server = await serve(pageDir);
  const origin = `http://127.0.0.1:${server.port}`;
  const browser = Browser.launch();
  try {
    // Every file of the page as the server sends it (the offline worker fetches them all on a
    // first load, partly outside the tab's own requests counted below).
    let all = 0;
    console.log('page files as served gzipped (PNGs as they are):');
    for (const f of fs.readdirSync(pageDir).filter((n) => !/\.(gz|br)$/.test(n)).sort()) {
      const gz = path.join(pageDir, `${f}.gz`);
      const n = fs.statSync(fs.existsSync(gz) ? gz : path.join(pageDir, f)).size;
      all += n;
      console.log(`  ${f.padEnd(28)} ${n}`);
    }
    console.log(`  total                        ${all} (${(all / 1000).toFixed(1)} kB)`);
    const cold = await coldLoad(browser, origin, null);
    console.log('cold load, bytes transferred (headers included):');
    for (const [name, n] of Object.entries(cold.files).sort()) console.log(`  ${name.padEnd(28)} ${n}`);
    console.log(`  total                        ${cold.total} (${(cold.total / 1024).toFixed(1)} KiB)`);
    console.log(`first frame, local: ${cold.firstFrame.toFixed(2)} s`);
    const slow4g = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };
    const slow = await coldLoad(browser, origin, slow4g);
    console.log(`first frame, slow 4G (150 ms, 1.6 Mbit/s): ${slow.firstFrame.toFixed(2)} s`);
    const r3 = await frameTime(browser, origin, 3);
    const r1 = await frameTime(browser, origin, 1);
    console.log(`level 17 frame time at ratio 3: ${r3.ms.toFixed(1)} ms (canvas ${r3.canvas.join('x')})`);
    console.log(`level 17 frame time at ratio 1: ${r1.ms.toFixed(1)} ms (canvas ${r1.canvas.join('x')})`);
    console.log(`ratio 3 against ratio 1: ${(r3.ms / r1.ms).toFixed(2)}x`);
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
