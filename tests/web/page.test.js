// The web page in headless Chromium, each behaviour beside the native
// program's headless run of the same steps: the page must give the same
// frame, planes and files as the machine does natively.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const driver = require('./page_driver.js');
const { root, kPlanesBytes, tempDir, withBrowser, openPage, settle, kept, pagePlanes, pageFrame, clickDot, press } = driver;
const nativeDir = driver.nativeDir;

test.before(() => driver.serve());
test.after(() => driver.stop());

// The native program headless, in a folder of its own, with the steps of
// `script`; it ends as the script is used up (status 3). Its screen file,
// last frame and folder.
function nativeRun(script, { files = {}, before = null } = {}) {
  const dir = tempDir('native');
  for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), bytes);
  const env = { ...process.env, HOME: dir, PC98_SCREEN: path.join(dir, 'screen.pc98'), PC98_SCRIPT: path.join(dir, 'steps.txt'),
                PC98_FRAME_OUT: path.join(dir, 'frame.ppm') };
  delete env.XDG_STATE_HOME;
  delete env.PC98_FONT;
  if (before) {
    const r = spawnSync(path.join(nativeDir, 'zuteku-screen'), before, { cwd: dir, env: env, encoding: 'utf8' });
    assert.equal(r.status, 0, r.stderr);
  }
  fs.writeFileSync(env.PC98_SCRIPT, script);
  const r = spawnSync(path.join(nativeDir, 'zuteku'), [], { cwd: dir, env: env, encoding: 'utf8' });
  assert.equal(r.status, 3, `native run: ${r.stderr}`);
  const ppm = fs.readFileSync(env.PC98_FRAME_OUT);
  const result = { dir: dir, planes: fs.readFileSync(env.PC98_SCREEN).subarray(0, kPlanesBytes),
                   frame: ppm.subarray(ppm.length - 640 * 400 * 3) };
  return result;
}

function setDots(planes) {
  let n = 0;
  for (const b of planes) for (let v = b; v; v &= v - 1) ++n;
  return n;
}

// Where two frames or plane sets differ first, for the message.
function firstDifference(a, b) {
  for (let i = 0; i < Math.min(a.length, b.length); ++i) if (a[i] !== b[i]) return i;
  return a.length === b.length ? -1 : Math.min(a.length, b.length);
}

function assertSameBytes(actual, expected, what) {
  const at = firstDifference(actual, expected);
  assert.ok(at < 0, `${what}: differs first at byte ${at} (${actual.length} and ${expected.length} bytes)`);
}

test('the main menu is drawn pixel for pixel as the native machine draws it', async () => {
  const native = nativeRun('');
  await withBrowser(async (browser) => {
    const p = await openPage(browser);
    const frame = await pageFrame(p);
    // Not a blank frame that happens to match a blank one.
    const colours = new Set();
    for (let i = 0; i < frame.length; i += 3) colours.add(frame.readUIntBE(i, 3));
    assert.ok(colours.size >= 3, 'the frame shows the menu');
    assertSameBytes(frame, native.frame, 'the main menu frame');
    assert.deepEqual(p.errors, []);
  });
});

// A box frame from (100,100) to (300,200) in the drawing menu, and back.
const kBoxSteps = ['3', '3'];
const kBoxScript = `key 3
key 3
mouse 100 100 x3
mouse 100 100 left
mouse 100 100 x3
mouse 300 200 x3
mouse 300 200 left
mouse 300 200 x3
mouse 300 200 right
mouse 300 200 x3
`;

// The steps of kBoxScript with real pointer events in the page: the box
// tool, its two corners, the right button back to the drawing menu.
async function drawBox(p) {
  await press(p, kBoxSteps);
  await clickDot(p, 100, 100);
  await clickDot(p, 300, 200);
  await clickDot(p, 300, 200, 'right');
  await settle(p);
}

test('a figure drawn with real pointer events gives the planes of the native run, and survives a reload', async () => {
  const native = nativeRun(kBoxScript);
  assert.ok(setDots(native.planes) > 0, 'the native run drew the box');
  await withBrowser(async (browser) => {
    const p = await openPage(browser);
    await drawBox(p);
    const planes = await pagePlanes(p);
    assertSameBytes(planes, native.planes, 'the planes after the box');

    await kept(p);
    await p.reload();
    await settle(p, 'main menu');
    assertSameBytes(await pagePlanes(p), native.planes, 'the planes after a reload');
    assert.deepEqual(p.errors, []);
  });
});

// Ctrl+Z and Ctrl+Y in the page, as in the window: the box goes and comes
// back, and the status line says what was undone.
test('Ctrl+Z takes the box back and Ctrl+Y brings it forward, said in the status line', async () => {
  const native = nativeRun(kBoxScript);
  await withBrowser(async (browser) => {
    const p = await openPage(browser);
    await drawBox(p);
    assertSameBytes(await pagePlanes(p), native.planes, 'the planes after the box');
    const chord = async (...keys) => {
      for (const k of keys) await p.keyboard.down(k);
      for (const k of keys.reverse()) await p.keyboard.up(k);
    };
    await chord('Control', 'z');
    await settle(p, 'undid: box 100,100-300,200');
    assert.equal(setDots(await pagePlanes(p)), 0, 'the box is still there after Ctrl+Z');
    await chord('Control', 'y');
    await settle(p, 'redid: box 100,100-300,200');
    assertSameBytes(await pagePlanes(p), native.planes, 'the planes after Ctrl+Y');
    await chord('Control', 'z');
    await settle(p, 'undid: box');
    await chord('Control', 'Shift', 'Z');
    await settle(p, 'redid: box 100,100-300,200');
    assertSameBytes(await pagePlanes(p), native.planes, 'the planes after Ctrl+Shift+Z');
    // The menu saw none of the keys: it still takes its own.
    await press(p, ['1']);
    await settle(p, 'free-hand curve');
    assert.deepEqual(p.errors, []);
  });
});

// The cat of the README: loaded, then captured as sprite data.
const catPng = fs.readFileSync(path.join(root, 'docs/cat.png'));
const kCaptureScript = `key 1
mouse 0 0 x2
mouse 0 0 left
mouse 15 15 x3
mouse 15 15 left
mouse 15 15
key y
key 1
type cat.tex
mouse 0 0 right
mouse 0 0
`;

async function dropPicture(p, name, bytes, type) {
  await p.evaluate(async (name, b64, type) => {
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const data = new DataTransfer();
    data.items.add(new File([bytes], name, { type: type }));
    const box = document.getElementById('screen');
    box.dispatchEvent(new DragEvent('dragover', { dataTransfer: data, bubbles: true, cancelable: true }));
    box.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  }, name, bytes.toString('base64'), type);
  await settle(p);
  await p.waitForFunction(() => page.keepTimer === null);
}

test('a dropped PNG loads as zuteku-screen load gives, and a capture downloads the native sprite data file', async () => {
  const native = nativeRun(kCaptureScript, { files: { 'cat.png': catPng }, before: ['load', 'cat.png'] });
  const nativeData = fs.readFileSync(path.join(native.dir, 'cat.tex'));
  const downloads = tempDir('downloads');
  await withBrowser(async (browser) => {
    const p = await openPage(browser);
    await dropPicture(p, 'cat.png', catPng, 'image/png');
    const loaded = await pagePlanes(p);
    assert.ok(setDots(loaded) > 0, 'the cat is on the screen');
    assertSameBytes(loaded, native.planes, 'the planes after the load');

    await press(p, ['1']);
    await clickDot(p, 0, 0);
    await clickDot(p, 15, 15);
    await press(p, ['y', '1']);
    await p.keyboard.type('cat.tex');
    await press(p, ['Enter']);
    await clickDot(p, 0, 0, 'right');
    await settle(p, 'main menu');
    await kept(p);

    const cdp = await p.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    await p.click('#file-list a[data-name="cat.tex"]');
    const file = path.join(downloads, 'cat.tex');
    for (let i = 0; i < 200 && !fs.existsSync(file); ++i) await new Promise((r) => setTimeout(r, 25));
    assertSameBytes(fs.readFileSync(file), nativeData, 'the downloaded cat.tex');
    assert.deepEqual(p.errors, []);
  });
});

test('a picture that does not decode is refused in the status line, the screen left as it was', async () => {
  await withBrowser(async (browser) => {
    const p = await openPage(browser);
    const before = await pagePlanes(p);
    await dropPicture(p, 'broken.png', catPng.subarray(0, 60), 'image/png');
    assert.match(await p.evaluate(() => document.getElementById('status').textContent), /broken\.png: not a picture/);
    assertSameBytes(await pagePlanes(p), before, 'the planes');
  });
});

// Sprite data chosen in the page's file list, then read by the restore menu
// and placed with its top left dot at (200,100).
const catDots = fs.readFileSync(path.join(root, 'docs/cat.dots'));
const kRestoreScript = `key 2
key 1
type cat.tex
mouse 200 100 x3
mouse 200 100 left
mouse 200 100 x3
`;

test('an uploaded sprite data file is read and placed as the native run places it', async () => {
  const native = nativeRun(kRestoreScript, { files: { 'cat.tex': catDots } });
  assert.ok(setDots(native.planes) > 0, 'the native run placed the cat');
  const upload = path.join(tempDir('upload'), 'cat.tex');
  fs.writeFileSync(upload, catDots);
  await withBrowser(async (browser) => {
    const p = await openPage(browser);
    const input = await p.$('#upload');
    await input.uploadFile(upload);
    await p.waitForSelector('#file-list a[data-name="cat.tex"]');
    await press(p, ['2', '1']);
    await p.keyboard.type('cat.tex');
    await press(p, ['Enter']);
    await clickDot(p, 200, 100);
    await settle(p);
    assertSameBytes(await pagePlanes(p), native.planes, 'the planes after the restore');
    assert.deepEqual(p.errors, []);
  });
});

test('the MS-DOS entry says there is no shell in a browser and goes back to its menu; Q ends the run', async () => {
  await withBrowser(async (browser) => {
    const p = await openPage(browser);
    await press(p, ['8']);
    await settle(p, 'no shell');
    await press(p, ['a']);
    await settle(p, 'main menu');
    await p.keyboard.press('q');
    await p.waitForSelector('#ended:not([hidden])');
    assert.equal(await p.evaluate(() => page.status), 0);
    assert.deepEqual(p.errors, []);
  });
});

test('marks left on the screen by a page that went away are taken off when the page comes back', async () => {
  await withBrowser(async (browser) => {
    const p = await openPage(browser);
    const blank = await pagePlanes(p);
    await press(p, ['3', '8']);  // the grid on, in the drawing menu
    const grid = await pagePlanes(p);
    assert.ok(setDots(grid) > setDots(blank), 'the grid shows');
    // A picture under the grid would make it come off wrong: refused.
    await dropPicture(p, 'cat.png', catPng, 'image/png');
    assert.match(await p.evaluate(() => document.getElementById('status').textContent), /cat\.png: not put on the screen/);
    assertSameBytes(await pagePlanes(p), grid, 'the planes after the refused drop');
    await p.evaluate(() => page.keep());
    await kept(p);
    await p.reload();
    await settle(p, 'main menu');
    assertSameBytes(await pagePlanes(p), blank, 'the planes after the reload');
    assert.deepEqual(p.errors, []);
  });
});
