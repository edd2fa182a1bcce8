// The page around the machine: shows its frames and status line, hands it
// the keyboard and the pointer, keeps its files in the browser, and lists
// the working folder.
'use strict';

const kHome = '/home/web_user';
const kFolder = kHome + '/files';
const kWidth = 640, kHeight = 400;

const canvas = document.getElementById('canvas');
const screenBox = document.getElementById('screen');
const context = canvas.getContext('2d', { alpha: false });
const image = context.createImageData(kWidth, kHeight);

var Module = {
  canvas: canvas,
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  page: null,
  onExit: (status) => page.ended(status),
};
// The runtime ends a run that exits while resumed from a wait by throwing
// its exit status out of the wait: that is the end, not an error.
window.addEventListener('unhandledrejection', (e) => {
  if (e.reason && e.reason.name === 'ExitStatus') e.preventDefault();
});

const page = {
  running: false,
  sleeping: false,  // the program waits, for input or time
  wakeUp: null,
  keepTimer: null,
  keeping: null,
  keepAgain: false,

  // Called by the machine (pc98/web/page_calls.cpp).
  showStatus(text) {
    document.getElementById('status').textContent = text;
  },
  showFrame(rgba) {
    image.data.set(rgba);
    context.putImageData(image, 0, 0);
    page.frames = (page.frames || 0) + 1;
    page.frameAt = performance.now();
  },
  pictureChanged() { page.keepSoon(); },
  idle() {
    page.running = true;
    page.keepSoon();
  },
  sleep(ms) {
    page.sleeping = true;
    return new Promise((resolve) => {
      let timer = null;
      const done = () => {
        if (timer !== null) clearTimeout(timer);
        page.wakeUp = null;
        page.sleeping = false;
        resolve();
      };
      page.wakeUp = done;
      if (ms >= 0) timer = setTimeout(done, ms);
    });
  },

  wake() {
    if (page.wakeUp) page.wakeUp();
  },

  // The files kept in the browser: the screen file written back from its
  // mapping, then the home folder into IndexedDB. One at a time; a request
  // during one makes another after it.
  keepSoon() {
    if (page.keepTimer === null) page.keepTimer = setTimeout(() => { page.keepTimer = null; page.keep(); }, 500);
  },
  keep() {
    if (page.keeping) {
      page.keepAgain = true;
      return page.keeping;
    }
    if (Module._zuteku_page_sync) Module._zuteku_page_sync();
    page.keeping = new Promise((resolve) => {
      Module.FS.syncfs(false, (err) => {
        if (err) console.error('zuteku: the files could not be kept:', err);
        page.keeping = null;
        page.listFiles();
        if (page.keepAgain) {
          page.keepAgain = false;
          page.keep().then(resolve);
        } else {
          resolve();
        }
      });
    });
    return page.keeping;
  },

  ended(status) {
    if (!page.running && page.status !== undefined) return;
    page.running = false;
    document.getElementById('ended').hidden = false;
    page.keep();
    page.status = status;
  },

  // The working folder beside the screen.
  listFiles() {
    const list = document.getElementById('file-list');
    let names = [];
    try {
      names = Module.FS.readdir(kFolder).filter((n) => n !== '.' && n !== '..');
    } catch (e) { return; }
    names.sort();
    const items = [];
    for (const name of names) {
      const path = kFolder + '/' + name;
      const st = Module.FS.stat(path);
      if (!Module.FS.isFile(st.mode)) continue;
      const li = document.createElement('li');
      const a = document.createElement('a');
      a.textContent = name;
      a.dataset.name = name;
      a.addEventListener('click', () => page.download(name, Module.FS.readFile(path), 'application/octet-stream'));
      const size = document.createElement('span');
      size.className = 'size';
      size.textContent = st.size + ' B';
      li.append(a, size);
      items.push(li);
    }
    list.replaceChildren(...items);
  },
  download(name, bytes, type) {
    const url = URL.createObjectURL(new Blob([bytes], { type: type }));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  },
  // A picture dropped on the screen, as zuteku-screen load puts it there:
  // decoded by the browser as the file has it (no colour management, no
  // premultiplied alpha), at the top left corner, its dark dots set.
  async loadPicture(file) {
    let bitmap;
    try {
      bitmap = await createImageBitmap(file, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    } catch (e) {
      page.say(file.name + ': not a picture the browser can read');
      return;
    }
    const w = bitmap.width, h = bitmap.height;
    const cw = Math.min(w, kWidth), ch = Math.min(h, kHeight);
    const c = new OffscreenCanvas(cw, ch);
    const cx = c.getContext('2d');
    cx.drawImage(bitmap, 0, 0);
    const pixels = cx.getImageData(0, 0, cw, ch).data;
    const at = Module._malloc(pixels.length);
    Module.HEAPU8.set(pixels, at);
    const put = Module.ccall('zuteku_page_put_picture', 'number', ['number', 'number', 'number', 'number', 'number', 'string'],
                             [at, w, h, cw, ch, file.name]);
    Module._free(at);
    const said = Module.UTF8ToString(Module._zuteku_page_said());
    if (said) page.say(said);
    if (put === 0) page.keepSoon();
    page.wake();
  },
  // A message of the page's own, in the status line until the next change.
  say(text) {
    console.warn(text);
    document.getElementById('status').textContent = text;
  },
  // The screen's picture as a PNG download, as zuteku-screen save writes it.
  savePicture() {
    const at = Module._malloc(kWidth * kHeight * 4);
    Module._zuteku_page_picture(at);
    const pixels = new ImageData(new Uint8ClampedArray(Module.HEAPU8.slice(at, at + kWidth * kHeight * 4).buffer), kWidth, kHeight);
    Module._free(at);
    const c = document.createElement('canvas');
    c.width = kWidth;
    c.height = kHeight;
    c.getContext('2d').putImageData(pixels, 0, 0);
    c.toBlob((blob) => blob.arrayBuffer().then((b) => page.download('zuteku.png', new Uint8Array(b), 'image/png')), 'image/png');
  },
  async upload(files) {
    for (const file of files) {
      const name = file.name.replace(/[\/\\]/g, '_');
      Module.FS.writeFile(kFolder + '/' + name, new Uint8Array(await file.arrayBuffer()));
    }
    await page.keep();
  },
};
Module.page = page;

// The keyboard: the page's own keys first (Alt+Enter full screen, Ctrl+Z
// undo, Ctrl+Y and Ctrl+Shift+Z redo), then the machine's.
const heldCodes = new Set();
function pageKey(e) {
  const ctrl = e.ctrlKey || e.metaKey;
  if (e.altKey && !ctrl && e.key === 'Enter') {
    if (!e.repeat) toggleFullscreen();
    return true;
  }
  if (ctrl && !e.altKey && (e.code === 'KeyZ' || e.code === 'KeyY')) {
    historyStep(e.code === 'KeyY' || e.shiftKey ? +1 : -1);
    return true;
  }
  return false;
}

// Undo (-1) and redo (+1) of the picture: the window's keys for the
// picture history, handed to the machine as the window hands them.
function historyStep(step) {
  Module.ccall('zuteku_page_history_step', null, ['number'], [step]);
  page.wake();
}

// The browser keeps its own keys: the function keys, those with the system
// key, and reloading, closing and opening tabs and windows, the address.
function browserKey(e) {
  if (e.metaKey || /^F\d+$/.test(e.code)) return true;
  return e.ctrlKey && ['KeyR', 'KeyW', 'KeyT', 'KeyN', 'KeyL', 'Tab'].includes(e.code);
}

document.addEventListener('keydown', (e) => {
  if (e.target instanceof HTMLInputElement || !page.running || browserKey(e)) return;
  e.preventDefault();
  if (pageKey(e)) return;
  heldCodes.add(e.code);
  Module.ccall('zuteku_page_key', null, ['string', 'string', 'number', 'number'], [e.code, e.key, 1, e.repeat ? 1 : 0]);
  // The text a key types: one character, not with Ctrl or the like.
  if ([...e.key].length === 1 && !e.ctrlKey && !e.metaKey && !e.altKey)
    Module.ccall('zuteku_page_text', null, ['string'], [e.key]);
  page.wake();
});
document.addEventListener('keyup', (e) => {
  if (e.target instanceof HTMLInputElement || !heldCodes.has(e.code)) return;
  e.preventDefault();
  heldCodes.delete(e.code);
  Module.ccall('zuteku_page_key', null, ['string', 'string', 'number', 'number'], [e.code, e.key, 0, 0]);
  page.wake();
});
// Keys held when the page loses the keyboard are let go.
window.addEventListener('blur', () => {
  for (const code of heldCodes) Module.ccall('zuteku_page_key', null, ['string', 'string', 'number', 'number'], [code, '', 0, 0]);
  heldCodes.clear();
  page.wake();
});

// The pointer over the canvas as the screen dot under it; while a button is
// held the canvas keeps the pointer, so dots beside the screen are clamped
// by the driver as in the window.
function pointerDot(e) {
  const r = canvas.getBoundingClientRect();
  return [Math.floor((e.clientX - r.left) * kWidth / r.width), Math.floor((e.clientY - r.top) * kHeight / r.height)];
}
function sendPointer(e) {
  if (!Module._zuteku_page_pointer) return;
  const [x, y] = pointerDot(e);
  Module._zuteku_page_pointer(x, y);
}
canvas.addEventListener('pointermove', (e) => {
  const events = e.getCoalescedEvents ? e.getCoalescedEvents() : [];
  sendPointer(events.length ? events[events.length - 1] : e);
  page.wake();
});
canvas.addEventListener('pointerdown', (e) => {
  e.preventDefault();
  screenBox.focus();
  canvas.setPointerCapture(e.pointerId);
  sendPointer(e);
  if (Module._zuteku_page_button) Module._zuteku_page_button(e.button, 1);
  page.wake();
});
canvas.addEventListener('pointerup', (e) => {
  page.inputAt = performance.now();
  sendPointer(e);
  if (Module._zuteku_page_button) Module._zuteku_page_button(e.button, 0);
  page.wake();
});
canvas.addEventListener('contextmenu', (e) => e.preventDefault());

// Size: the largest whole scale that fits, square dots or 4:3.
const fourByThree = document.getElementById('four-by-three');
fourByThree.checked = new URLSearchParams(location.search).get('aspect') === '4:3';
function fit() {
  const full = document.fullscreenElement === screenBox;
  const w = full ? window.innerWidth : screenBox.clientWidth;
  const h = full ? window.innerHeight : window.innerHeight - screenBox.getBoundingClientRect().top - 80;
  const shape = fourByThree.checked ? 480 : 400;
  const s = Module._zuteku_page_fit_scale ? Module._zuteku_page_fit_scale(w, h, fourByThree.checked ? 1 : 0)
                                          : Math.max(1, Math.min(Math.floor(w / kWidth), Math.floor(h / shape)));
  canvas.style.width = kWidth * s + 'px';
  canvas.style.height = shape * s + 'px';
  if (!full) screenBox.style.height = shape * s + 'px';
}
function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else screenBox.requestFullscreen();
}
window.addEventListener('resize', fit);
document.addEventListener('fullscreenchange', fit);
fourByThree.addEventListener('change', fit);
document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
document.getElementById('save-png').addEventListener('click', () => page.savePicture());
document.getElementById('restart').addEventListener('click', () => location.reload());
Module.postRun = [fit, () => page.listFiles()];
fit();

// Files in: chosen, or dropped on the folder's list.
const filesBox = document.getElementById('files');
document.getElementById('upload').addEventListener('change', (e) => page.upload(e.target.files));
for (const [box, onDrop] of [[filesBox, (files) => page.upload(files)], [screenBox, (files) => page.loadPicture(files[0])]]) {
  box.addEventListener('dragover', (e) => { e.preventDefault(); box.classList.add('drop'); });
  box.addEventListener('dragleave', () => box.classList.remove('drop'));
  box.addEventListener('drop', (e) => {
    e.preventDefault();
    box.classList.remove('drop');
    if (e.dataTransfer.files.length) onDrop(e.dataTransfer.files);
  });
}

// The picture is kept when the page goes away or out of sight.
document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') page.keep(); });
window.addEventListener('pagehide', () => page.keep());
