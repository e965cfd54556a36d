// A small client of Chromium's DevTools protocol over --remote-debugging-pipe (file
// descriptors 3 and 4, messages ended by a NUL byte), so no WebSocket library is needed.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

class Browser {
  /// `wrapper` runs the browser under a command that execs it (e.g. ['taskset', '-c', '3']).
  static launch({ binary = process.env.CORRAL_CHROMIUM || 'chromium', extraArgs = [], wrapper = [] } = {}) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'corral-chromium-'));
    const args = [
      '--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--remote-debugging-pipe', `--user-data-dir=${profile}`,
      '--no-first-run', '--no-default-browser-check', '--disable-extensions',
      '--window-size=360,640',
      ...extraArgs, 'about:blank',
    ];
    if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
    const command = [...wrapper, binary, ...args];
    const proc = spawn(command[0], command.slice(1), { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    return new Browser(proc, profile);
  }

  constructor(proc, profile) {
    this.proc = proc;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.stderr = '';
    this.exited = new Promise((resolve) => proc.on('exit', resolve));
    proc.stderr.on('data', (d) => { this.stderr = (this.stderr + d).slice(-20000); });
    let buf = Buffer.alloc(0);
    proc.stdio[4].on('data', (chunk) => {
      buf = Buffer.concat([buf, chunk]);
      let end;
      while ((end = buf.indexOf(0)) >= 0) {
        const msg = JSON.parse(buf.subarray(0, end).toString('utf8'));
        buf = buf.subarray(end + 1);
        this.dispatch(msg);
      }
    });
  }

  dispatch(msg) {
    if (msg.id !== undefined) {
      const p = this.pending.get(msg.id);
      if (!p) return;
      this.pending.delete(msg.id);
      if (msg.error) p.reject(new Error(`${p.method}: ${msg.error.message}`));
      else p.resolve(msg.result);
      return;
    }
    for (const l of this.listeners) l(msg);
  }

  send(method, params = {}, sessionId) {
    const id = this.nextId++;
    const msg = { id, method, params };
    if (sessionId) msg.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.proc.stdio[3].write(JSON.stringify(msg) + '\0');
    });
  }

  /// A new tab, attached, with Runtime and Page events on; in its own browser context (a
  /// profile of its own: empty storage) unless one is given.
  async newPage(browserContextId) {
    if (!browserContextId) ({ browserContextId } = await this.send('Target.createBrowserContext'));
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank', browserContextId });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, sessionId);
    page.targetId = targetId;
    page.browserContextId = browserContextId;
    await page.send('Runtime.enable');
    await page.send('Page.enable');
    return page;
  }

  async close() {
    try {
      await Promise.race([this.send('Browser.close'), new Promise((r) => setTimeout(r, 3000))]);
    } catch (e) { /* already gone */ }
    const timer = setTimeout(() => this.proc.kill('SIGKILL'), 5000);
    await this.exited;
    clearTimeout(timer);
    fs.rmSync(this.profile, { recursive: true, force: true });
  }
}

class Page {
  constructor(browser, sessionId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.console = [];  // { type, text }
    this.errors = [];
    browser.listeners.push((msg) => {
      if (msg.sessionId !== sessionId) return;
      if (msg.method === 'Runtime.consoleAPICalled') {
        const text = msg.params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || '')).join(' ');
        this.console.push({ type: msg.params.type, text });
      } else if (msg.method === 'Runtime.exceptionThrown') {
        this.errors.push(msg.params.exceptionDetails.exception?.description || msg.params.exceptionDetails.text);
      }
    });
  }

  send(method, params = {}) { return this.browser.send(method, params, this.sessionId); }

  /// A phone-sized screen: `width` x `height` CSS pixels at `scale` device pixels each.
  async phone(width = 360, height = 640, scale = 2) {
    await this.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: scale, mobile: true });
    await this.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  }

  /// The phone of the browser tests: 390 x 844 CSS pixels at ratio 3, touch.
  async bigPhone() { await this.phone(390, 844, 3); }

  async goto(url) {
    this.console = [];
    await this.send('Page.navigate', { url });
  }

  async reload() {
    this.console = [];
    await this.send('Page.reload', { ignoreCache: true });
  }

  async eval(expression) {
    const r = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.text}`);
    return r.result.value;
  }

  /// Waits until `expression` is truthy in the page; returns its value.
  async waitFor(expression, timeoutMs, what = expression) {
    const until = Date.now() + timeoutMs;
    for (;;) {
      let v;
      try { v = await this.eval(expression); } catch (e) { v = undefined; }  // page between loads
      if (v) return v;
      if (Date.now() > until) throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}`);
      await sleep(100);
    }
  }

  logLines() { return this.console.filter((c) => c.type === 'log').map((c) => c.text); }

  async screenshot() {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    return Buffer.from(data, 'base64');
  }

  /// One touch frame: `points` as [{ x, y, id }] in CSS pixels.
  touch(type, points) {
    return this.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  }

  key(key, code = key) {
    return Promise.all([
      this.send('Input.dispatchKeyEvent', { type: 'keyDown', key, code, windowsVirtualKeyCode: key === 'Escape' ? 27 : 0 }),
      this.send('Input.dispatchKeyEvent', { type: 'keyUp', key, code, windowsVirtualKeyCode: key === 'Escape' ? 27 : 0 }),
    ]);
  }
}

function sleep(ms) { return new Promise((r) => setTimeout(r, ms)); }

/// The project's own server (scripts/serve-web) on a free port of 127.0.0.1: compressed
/// files, their types and caching, as a player gets them. Resolves to { port, close, answers },
/// where `answers` collects { method, path, status, encoding, bytes } of every answer sent.
function serve(dir) {
  const script = path.resolve(__dirname, '../../scripts/serve-web');
  const proc = spawn('python3', [script, '--port', '0', dir], {
    stdio: ['ignore', 'ignore', 'pipe'], env: { ...process.env, CORRAL_SERVE_LOG: '1' },
  });
  const answers = [];
  return new Promise((resolve, reject) => {
    let err = '', said = '', port = 0;
    proc.stderr.on('data', (d) => {
      err += d;
      let end;
      while ((end = err.indexOf('\n')) >= 0) {
        const line = err.slice(0, end);
        err = err.slice(end + 1);
        const a = /^serve-web: (\S+) (\S+) (\d+) (\S+) (\d+)$/.exec(line);
        if (a) {
          answers.push({ method: a[1], path: a[2], status: Number(a[3]), encoding: a[4], bytes: Number(a[5]) });
          continue;
        }
        const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(line);
        if (m && !port) {
          port = Number(m[1]);
          resolve({ port, close: () => proc.kill(), answers });
        }
        said += `${line}\n`;
      }
    });
    proc.on('exit', (code) => reject(new Error(`serve-web exited (${code}): ${said}${err}`)));
  });
}

module.exports = { Browser, Page, serve, sleep };
