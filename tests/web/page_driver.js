// Driving the web page in headless Chromium: its files served on
// localhost, a browser with an empty profile, and the page's own state read
// back (its frame, its planes, whether the program waits). Shared by the
// page's tests and its benchmark.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const root = path.resolve(__dirname, '../..');
const pageDir = path.join(root, process.env.ZUTEKU_WEB_BUILD || 'build-web');
const nativeDir = path.join(root, process.env.ZUTEKU_NATIVE_BUILD || 'build');
const kPlanesBytes = 4 * 32000;
const kScreenPath = '/home/web_user/.local/state/zuteku/screen.pc98';
const kFolder = '/home/web_user/files';

// The page's files, served as any static web server would.
const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };
let server = null, address = null;
async function serve() {
  server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/$/, '/index.html');
    const file = path.join(pageDir, path.normalize(name));
    fs.readFile(file, (err, data) => {
      if (err) {
        res.writeHead(404);
        res.end();
        return;
      }
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
      res.end(data);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  address = `http://127.0.0.1:${server.address().port}/`;
  return address;
}
function stop() {
  server.close();
}

function tempDir(what) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `zuteku-web-${what}-`));
}

// A browser of its own (an empty profile: nothing kept from another test).
async function withBrowser(fn) {
  const profile = tempDir('profile');
  const args = ['--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`, '--window-size=1400,1000'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
                                           args: args, defaultViewport: { width: 1400, height: 1000 } });
  try {
    return await fn(browser);
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

async function openPage(browser) {
  const p = await browser.newPage();
  p.errors = [];
  p.on('pageerror', (e) => p.errors.push(e.message));
  await p.goto(address);
  p.navigated = Date.now();
  await settle(p, 'main menu');
  return p;
}

// Until the program sleeps with nothing of the page's input left to take
// (and, when given, the status line says `status`), a few looks in a row.
async function settle(p, status) {
  let calm = 0;
  for (let i = 0; i < 400 && calm < 3; ++i) {
    const ok = await p.evaluate((status) => typeof page !== 'undefined' && page.running && page.sleeping &&
                                    Module._zuteku_page_input_queued() === 0 &&
                                    (!status || document.getElementById('status').textContent.includes(status)), status);
    calm = ok ? calm + 1 : 0;
    await new Promise((r) => setTimeout(r, 25));
  }
  assert.equal(calm, 3, `the page did not settle${status ? ' at ' + status : ''}: ` +
               await p.evaluate(() => document.getElementById('status').textContent));
}

// Until the page has put its files into IndexedDB.
async function kept(p) {
  await p.waitForFunction(() => page.keepTimer === null && page.keeping === null);
}

// The page's planes, as its screen file holds them.
async function pagePlanes(p) {
  const b64 = await p.evaluate((file) => {
    Module._zuteku_page_sync();
    const bytes = Module.FS.readFile(file);
    let s = '';
    for (let i = 0; i < 128000; i += 8192) s += String.fromCharCode(...bytes.subarray(i, Math.min(i + 8192, 128000)));
    return btoa(s);
  }, kScreenPath);
  return Buffer.from(b64, 'base64');
}

// The canvas's pixels, red, green and blue.
async function pageFrame(p) {
  const b64 = await p.evaluate(() => {
    const c = document.getElementById('canvas');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const rgb = new Uint8Array(d.length / 4 * 3);
    for (let i = 0, j = 0; i < d.length; i += 4) {
      rgb[j++] = d[i];
      rgb[j++] = d[i + 1];
      rgb[j++] = d[i + 2];
    }
    let s = '';
    for (let i = 0; i < rgb.length; i += 8192) s += String.fromCharCode(...rgb.subarray(i, i + 8192));
    return btoa(s);
  });
  return Buffer.from(b64, 'base64');
}

// A real click of the left or right button on screen dot (x, y).
async function clickDot(p, x, y, button = 'left') {
  const r = await p.evaluate(() => {
    const b = document.getElementById('canvas').getBoundingClientRect();
    return { left: b.left, top: b.top, w: b.width, h: b.height };
  });
  const px = r.left + (x + 0.5) * r.w / 640, py = r.top + (y + 0.5) * r.h / 400;
  await p.mouse.move(px - 3, py - 2, { steps: 2 });
  await p.mouse.move(px, py, { steps: 3 });
  await p.mouse.down({ button });
  await settle(p);
  await p.mouse.up({ button });
  await settle(p);
}

async function press(p, keys) {
  for (const k of keys) {
    await p.keyboard.press(k);
    await settle(p);
  }
}

module.exports = { address: () => address, root, pageDir, nativeDir, kPlanesBytes, kScreenPath, kFolder, serve, stop, tempDir, withBrowser, openPage,
                   settle, kept, pagePlanes, pageFrame, clickDot, press };
