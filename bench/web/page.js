// The web page's figures beside the native program's: the page's size (the
// WebAssembly compressed as a web server sends it), the time from
// navigation to the main menu on a local server, a frame's and a figure's
// cost in the page, and the CPU of a page at rest. Needs scripts/web's page
// and scripts/build's native build (whose benchmarks give the native
// figures). Usage: node bench/web/page.js [runs]
'use strict';

const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const driver = require('../../tests/web/page_driver.js');

const runs = Number(process.argv[2] || 7);

function median(values) {
  const v = [...values].sort((a, b) => a - b);
  return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
}

// A line of a native benchmark's output, or null when it cannot be run.
function nativeLine(program, args, pattern) {
  const exe = path.join(driver.nativeDir, program);
  if (!fs.existsSync(exe)) return null;
  const r = spawnSync(exe, args, { encoding: 'utf8', timeout: 120000 });
  const line = (r.stdout || '').split('\n').find((l) => pattern.test(l));
  return line || null;
}

function number(line, pattern) {
  const m = line && line.match(pattern);
  return m ? Number(m[1]) : null;
}

async function main() {
  // Size.
  const kb = (n) => (n / 1024).toFixed(0) + ' KiB';
  const wasm = fs.readFileSync(path.join(driver.pageDir, 'zuteku.wasm'));
  const files = ['zuteku.wasm', 'zuteku.js', 'zuteku.data', 'page.js', 'index.html', 'style.css'];
  let all = 0, allGz = 0;
  for (const f of files) {
    const bytes = fs.readFileSync(path.join(driver.pageDir, f));
    all += bytes.length;
    allGz += zlib.gzipSync(bytes, { level: 9 }).length;
  }
  const wasmGz = zlib.gzipSync(wasm, { level: 9 }).length, wasmBr = zlib.brotliCompressSync(wasm).length;
  console.log(`page size: WebAssembly ${kb(wasm.length)}, gzip ${kb(wasmGz)}, brotli ${kb(wasmBr)}; ` +
              `the whole page ${kb(all)}, gzip ${kb(allGz)}`);

  await driver.serve();
  try {
    await driver.withBrowser(async (browser) => {
      // Navigation to the main menu: a fresh context (nothing cached, nothing
      // kept) each time; the time of the frame that shows the menu.
      const loads = [];
      for (let i = 0; i < runs; ++i) {
        const context = await browser.createBrowserContext();
        const p = await context.newPage();
        await p.goto('about:blank');
        const start = Date.now();
        await p.goto(driver.address());
        await p.waitForFunction(() => typeof page !== 'undefined' && page.frameAt !== undefined &&
                                    document.getElementById('status').textContent.includes('main menu'));
        const shown = await p.evaluate(() => performance.timeOrigin + page.frameAt);
        loads.push(shown - start);
        await context.close();
      }
      const nativeStart = nativeLine('bench_frame', [], /fresh process to the first frame/);
      const nativeStartMs = number(nativeStart, /median ([\d.]+) ms/);
      const loadMs = median(loads);
      console.log(`navigation to the main menu on a local server: median ${loadMs.toFixed(0)} ms over ${runs} loads` +
                  (nativeStartMs ? ` (native, a fresh process to its window's first frame: ${nativeStartMs} ms, ratio ${(loadMs / nativeStartMs).toFixed(1)})`
                                 : ' (native figure: build/bench_frame not there)'));

      const p = await driver.openPage(browser);
      // A frame: composing the display as it is, in the page's WebAssembly.
      const frameMs = await p.evaluate(() => Module._zuteku_page_frame_ms(200));
      const nativeFrame = nativeLine('bench_frame', [], /a few text cells, cursor/);
      const nativeFrameMs = number(nativeFrame, /mean ([\d.]+) ms/);
      console.log(`a frame composed in the page, the main menu with the cursor: mean ${frameMs.toFixed(3)} ms` +
                  (nativeFrameMs ? ` (native, planes with marks, a few text cells and the cursor: ${nativeFrameMs} ms, ratio ${(frameMs / nativeFrameMs).toFixed(1)})` : ''));

      // A figure: the second corner of a box frame clicked, to the frame
      // that shows the box.
      await driver.press(p, ['3', '3']);
      const figures = [];
      for (let i = 0; i < runs; ++i) {
        const x = 50 + 20 * i;
        await driver.clickDot(p, x, 60);
        const before = await p.evaluate(() => page.frames);
        await driver.clickDot(p, x + 100, 160);
        await p.waitForFunction((before) => page.frames > before && page.frameAt > page.inputAt, {}, before);
        figures.push(await p.evaluate(() => page.frameAt - page.inputAt));
      }
      const nativeMove = nativeLine('bench_frame', [], /pointer move to the frame that shows it/);
      const nativeMoveMs = number(nativeMove, /median ([\d.]+) ms/);
      const figureMs = median(figures);
      console.log(`a box frame, the click to the frame that shows it: median ${figureMs.toFixed(1)} ms over ${runs}` +
                  (nativeMoveMs ? ` (native window, a pointer move to the frame that shows it: median ${nativeMoveMs} ms, ratio ${(figureMs / nativeMoveMs).toFixed(1)})` : ''));
      await driver.clickDot(p, 0, 0, 'right');

      // At rest: the page at a menu for some seconds, the browser's own
      // count of the page's task time.
      await driver.settle(p);
      const cdp = await p.createCDPSession();
      await cdp.send('Performance.enable');
      const task = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
      const t0 = await task(), w0 = Date.now();
      await new Promise((r) => setTimeout(r, 5000));
      const share = ((await task()) - t0) / ((Date.now() - w0) / 1000) * 100;
      const nativeIdle = nativeLine('bench_idle_cpu', ['3'], /main menu/);
      console.log(`a page at rest at a menu: ${share.toFixed(2)}% of a core (the page's main-thread tasks over 5 s)` +
                  (nativeIdle ? `; native window: ${nativeIdle.trim()}` : '; native figure: build/bench_idle_cpu needs Xvfb'));
    });
  } finally {
    driver.stop();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
