// Plays the web build through in headless Chromium with a phone's screen (844 x 390 CSS pixels in
// landscape, touch, pixel ratio 3), every press a touch on the page: the consent form, START, the
// garage, car 2, DRIVE, the city, a drift banked with the on-screen controls, then a reload, after
// which the banked total must still be stored. A screenshot of each step goes to build/web-test/.
// Then the same garage frame drawn here and by the desktop build offscreen is compared, and the
// city's frame time is measured. Exits non-zero on the first step that fails.
//   node web/test/phone.mjs            (./run test-web builds the page first)
import { spawn, execFileSync } from 'node:child_process';
import { appendFileSync, mkdirSync, mkdtempSync, rmSync, writeFileSync, readFileSync, readdirSync, statSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';
import { comparePictures, readPng } from './pictures.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '../..');
const out = path.join(repo, 'build/web-test');
const port = 8000 + (process.pid % 1000);
const phone = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };
const figures = {};

function chromium() {
  if (process.env.SKIDLINE_CHROMIUM) return process.env.SKIDLINE_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const file = path.join(dir, name);
      try {
        if (statSync(file).isFile()) return file;
      } catch {}
    }
  }
  throw new Error('no chromium on PATH (set SKIDLINE_CHROMIUM)');
}

const middle = ([x, y, w, h]) => [x + w / 2, y + h / 2];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function until(what, test, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > end) throw new Error(`${what}: not within ${seconds} s`);
    await sleep(100);
  }
}

class Game {
  constructor(page, name) {
    this.page = page;
    this.name = name;
    this.shots = 0;
    const log = path.join(out, `${name}-console.log`);
    writeFileSync(log, '');
    const keep = (line) => appendFileSync(log, line + '\n');
    page.on('console', (m) => keep(m.text()));
    page.on('pageerror', (e) => keep(`page error: ${e.message}`));
  }
  state() {
    return this.page.evaluate(() =>
      typeof Module !== 'undefined' && Module.calledRun ? JSON.parse(Module.ccall('skidline_state', 'string', [], [])) : null);
  }
  frames() { return this.page.evaluate(() => (typeof Module !== 'undefined' && Module.skidlineFrames) || 0); }
  stored(key) { return this.page.evaluate((k) => Module.ccall('skidline_stored_int', 'number', ['string'], [k]), key); }
  async rect(objectPath) {
    const text = await this.page.evaluate((p) => Module.ccall('skidline_element_rect', 'string', ['string'], [p]), objectPath);
    return text ? text.split(' ').map(Number) : null;
  }
  async waitFrames(count, seconds = 60) {
    const start = await this.frames();
    await until(`${count} frames`, async () => (await this.frames()) >= start + count, seconds);
  }
  async scene(name, seconds = 120) {
    await until(`scene '${name}'`, async () => (await this.state())?.scene === name, seconds);
    await this.waitFrames(3);
  }
  async shot(label) {
    const file = path.join(out, `${this.name}-${String(++this.shots).padStart(2, '0')}-${label}.png`);
    await this.page.screenshot({ path: file });
    console.log(`  screenshot ${path.relative(repo, file)}`);
  }
  // A finger on the middle of a box, held for `ms`, as a touch screen reports it to the page.
  async touch(box, ms = 120) {
    const finger = await this.page.touchscreen.touchStart(...middle(box));
    await sleep(ms);
    await finger.end();
    await this.waitFrames(2);
  }
  async press(objectPath) {
    const box = await until(`'${objectPath}' shown`, () => this.rect(objectPath), 30);
    console.log(`  touch '${objectPath}' at ${box.map(Math.round).join(' ')}`);
    await this.touch(box);
  }
  // Answers the consent form and closes advertisements (waiting out their countdowns) until
  // nothing has covered the game for two seconds.
  async clearCovers(seconds = 90) {
    const end = Date.now() + seconds * 1000;
    let clearSince = Date.now();
    while (Date.now() - clearSince < 2000) {
      if (Date.now() > end) throw new Error('the consent form or an advertisement stays on the screen');
      const s = await this.state();
      // An advertisement shows over a waiting form.
      if (s.ad?.close) {
        await this.shot('advertisement');
        await this.touch(s.ad.close);
      } else if (s.form && !s.ad) {
        await this.shot('consent-form');
        await this.touch(s.form.choices[0]);
      }
      if (s.form || s.ad) clearSince = Date.now();
      await sleep(250);
    }
  }
}

async function openPage(browser, viewport = phone) {
  const page = await browser.newPage();
  await page.emulate({
    viewport,
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36',
  });
  return page;
}

async function load(game, query = '') {
  const started = Date.now();
  await game.page.goto(`http://127.0.0.1:${port}/${query}`, { waitUntil: 'load' });
  await until('the first frame drawn', async () => (await game.frames()) > 0, 120);
  return (Date.now() - started) / 1000;
}

async function playThrough(browser) {
  const game = new Game(await openPage(browser), 'phone');
  console.log('phone: page load');
  figures.menuSeconds = await load(game);
  const isolated = await game.page.evaluate(() => window.crossOriginIsolated);
  if (!isolated) throw new Error('the page is not cross-origin isolated');
  await game.scene('menu');
  await game.shot('menu');

  console.log('phone: consent form, answered by a touch');
  const form = await until('the consent form', async () => (await game.state()).form, 30);
  await game.shot('consent-form');
  await game.touch(form.choices[0]);
  await until('the form closed', async () => !(await game.state()).form, 10);
  await game.shot('menu-after-consent');

  console.log('phone: START, the garage');
  await game.press('Canvas/Start');
  await game.scene('Garage');
  await game.clearCovers();
  await game.shot('garage');

  console.log('phone: car 2');
  await game.press('Canvas/Garage/NextCar');
  await until('car 2 chosen', async () => (await game.stored('car')) === 2, 10);
  await game.waitFrames(20);
  await game.shot('garage-car2');

  console.log('phone: DRIVE, the city');
  await game.press('Canvas/Garage/Drive');
  await game.scene('city', 180);
  await game.clearCovers();
  await game.waitFrames(30);
  await game.shot('city');

  figures.cityFrameMs = await frameTime(game, 120);

  console.log('phone: a drift, banked with the on-screen controls');
  const before = await game.stored('TotalScores');
  const savesBefore = await game.page.evaluate(() => Module.skidlineStorage.saves);
  const banked = await drift(game, await controlBoxes(game), before);
  console.log(`  banked total ${before} -> ${banked}`);
  await game.shot('drift-banked');
  // The periodic save (at most a second after the change) writes the database through to IndexedDB.
  await sleep(1500);
  await until('the save written through', () => game.page.evaluate((n) =>
    !Module.skidlineStorage.pending && Module.skidlineStorage.saves > n, savesBefore), 30);

  console.log('phone: reload');
  await game.page.reload({ waitUntil: 'load' });
  await until('the first frame after the reload', async () => (await game.frames()) > 0, 120);
  await game.scene('menu');
  const kept = await game.stored('TotalScores');
  await game.waitFrames(60);
  await game.shot('menu-after-reload');
  if (kept !== banked) throw new Error(`after the reload the stored total is ${kept}, not ${banked}`);
  if ((await game.state()).form) throw new Error('after the reload the consent form asks again');
  console.log(`  stored total after the reload: ${kept}`);

  console.log('phone: the page hidden is the game paused, shown again resumed');
  const other = await browser.newPage();
  await other.bringToFront();
  const hidden = await game.page.evaluate(() => document.visibilityState);
  const pausedWhileHidden = (await game.state()).paused;
  await game.page.bringToFront();
  await other.close();
  await game.waitFrames(5);
  // A return to the game may bring the app-open advertisement, as on a phone.
  await game.clearCovers();
  const resumed = !(await game.state()).paused;
  if (hidden !== 'hidden' || !pausedWhileHidden || !resumed)
    throw new Error(`page ${hidden}: paused ${pausedWhileHidden}; shown again: resumed ${resumed}`);
  await game.page.close();
}

// Where the on-screen controls are: the same layout rules as the game, from the screen height.
async function controlBoxes(game) {
  const { width, height } = await game.page.evaluate(() => ({ width: innerWidth, height: innerHeight }));
  const s = height / 720, margin = 36, gap = 20;
  const box = (fromRight, x, w, h) => [fromRight ? width - x * s - w * s : x * s, height - margin * s - h * s, w * s, h * s];
  return {
    left: box(false, margin, 150, 150),
    right: box(false, margin + 150 + gap, 150, 150),
    reset: box(false, margin + 2 * (150 + gap), 100, 100),
    handbrake: box(true, margin + 2 * (120 + gap), 130, 130),
    throttle: box(true, margin, 120, 220),
  };
}

// Throttle up to speed, the handbrake with the wheel turned left until the car slides, then as many
// frames of counter-steer, and on the throttle until the slide has scored; tried again (after the
// car's reset when it is stuck) until a slide scores. Then off the throttle until the drift's score
// is banked into the stored total. Software WebGL draws a few frames a second, so every phase waits
// on the game's frames, not on the clock.
async function drift(game, c, before) {
  const screen = game.page.touchscreen;
  const state = async () => {
    const s = await game.state();
    if (process.env.SKIDLINE_WEB_TRACE) console.log(JSON.stringify(s));
    return s;
  };
  const framesUntil = async (test, most) => {
    for (let frames = 0; frames < most; ++frames) {
      if (await test(await state())) return frames;
      await game.waitFrames(1);
    }
    return most;
  };
  const banked = async () => {
    const total = await game.stored('TotalScores');
    return total > before ? total : null;
  };
  let throttle = await screen.touchStart(...middle(c.throttle));
  for (let attempt = 1; attempt <= 6; ++attempt) {
    if ((await framesUntil((s) => s.car?.mph > 12, 40)) === 40) {
      // Against a wall: the car's reset puts it back on the road.
      const reset = await screen.touchStart(...middle(c.reset));
      await game.waitFrames(3);
      await reset.end();
      continue;
    }
    const left = await screen.touchStart(...middle(c.left));
    const handbrake = await screen.touchStart(...middle(c.handbrake));
    const sliding = await framesUntil((s) => s.car?.drifting, 10);
    await handbrake.end();
    await left.end();
    const right = await screen.touchStart(...middle(c.right));
    await game.waitFrames(Math.max(2, sliding));
    await right.end();
    if ((await framesUntil((s) => s.scoreKeeper?.driftScore > 0, 20)) === 20) continue;
    await game.shot('drifting');
    // Off the throttle: the drift ends a second after the last slip, and its points are banked
    // and saved, unless a wall took them.
    await throttle.end();
    await framesUntil(async () => (await banked()) !== null, 90);
    const total = await banked();
    if (total !== null) return total;
    throttle = await screen.touchStart(...middle(c.throttle));
  }
  throw new Error('no drift banked in six tries');
}

// Mean real time between the page's frames over `count` frames.
async function frameTime(game, count) {
  const start = await game.page.evaluate(() => ({ t: performance.now(), f: Module.skidlineFrames }));
  await game.waitFrames(count, 180);
  const end = await game.page.evaluate(() => ({ t: performance.now(), f: Module.skidlineFrames }));
  return (end.t - start.t) / (end.f - start.f);
}

function desktopGame() {
  if (process.env.SKIDLINE_DESKTOP) return process.env.SKIDLINE_DESKTOP;
  for (const preset of ['release', 'test']) {
    const file = path.join(repo, `build/${preset}/app/skidline`);
    try {
      if (statSync(file).isFile()) return file;
    } catch {}
  }
  throw new Error('no desktop build of the game (./run test or ./run play makes one)');
}

// One garage frame, stepped alike, drawn by the desktop build offscreen (Mesa) and by the web
// build in Chromium (SwiftShader's WebGL 2), at 1280 x 720. Two rasterizers differ on edges and
// filtering; the same renderer, shaders and scene must agree everywhere else.
const kMeanTolerance = 3;      // mean absolute difference per channel, of 255
const kFarTolerance = 0.02;    // share of pixels with a channel more than 24 apart
async function compareWithDesktop(browser) {
  console.log('pixels: the same garage frame on the desktop and in the browser');
  const script = '/assets/input/still-garage.json';
  const profile = mkdtempSync(path.join(os.tmpdir(), 'skidline-desktop-'));
  try {
    execFileSync(desktopGame(), ['--headless', '--scene', 'Garage', '--input', path.join(repo, script.slice(1)),
      '--prefs', path.join(profile, 'preferences.sqlite3')],
      { cwd: profile, env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', ALSOFT_DRIVERS: 'null' }, stdio: 'pipe' });
    writeFileSync(path.join(out, 'still-garage-desktop.png'), readFileSync(path.join(profile, 'still-garage.png')));
  } finally {
    rmSync(profile, { recursive: true, force: true });
  }
  const game = new Game(await openPage(browser, { width: 1280, height: 720, deviceScaleFactor: 1 }), 'still');
  await load(game, `?arg=--scene&arg=Garage&arg=--input&arg=${script}`);
  const bytes = await until('the web frame saved', () => game.page.evaluate(() => {
    try {
      return Array.from(Module.FS.readFile('/still-garage.png'));
    } catch {
      return null;
    }
  }), 120);
  writeFileSync(path.join(out, 'still-garage-web.png'), Buffer.from(bytes));
  await game.page.close();
  const difference = comparePictures(readPng(path.join(out, 'still-garage-desktop.png')),
    readPng(path.join(out, 'still-garage-web.png')));
  figures.pixels = difference;
  console.log(`  mean difference ${difference.meanDifference.toFixed(2)}/255, ${(difference.farShare * 100).toFixed(2)}% of pixels far apart`);
  if (difference.meanDifference > kMeanTolerance || difference.farShare > kFarTolerance)
    throw new Error(`the web frame differs from the desktop's beyond the tolerance (${kMeanTolerance}, ${kFarTolerance})`);
}

// The city's frame at 1280 x 720: in the browser (software WebGL), and on the desktop in a window
// on SDL's offscreen driver (Mesa's llvmpipe), each a difference of two run lengths so that the
// loading is left out.
async function measureCity(browser) {
  console.log('frame time: the city at 1280x720, browser and desktop');
  const game = new Game(await openPage(browser, { width: 1280, height: 720, deviceScaleFactor: 1 }), 'measure');
  await load(game, '?arg=--scene&arg=city');
  await game.scene('city', 180);
  await game.waitFrames(30, 120);
  figures.webCityFrameMs1280 = await frameTime(game, 120);
  await game.page.close();
  const profile = mkdtempSync(path.join(os.tmpdir(), 'skidline-desktop-'));
  const wall = (frames) => {
    const report = path.join(profile, `report-${frames}.json`);
    execFileSync(desktopGame(), ['--scene', 'city', '--frames', String(frames), '--report', report,
      '--prefs', path.join(profile, 'preferences.sqlite3')],
      { cwd: profile, env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', ALSOFT_DRIVERS: 'null' }, stdio: 'pipe' });
    return JSON.parse(readFileSync(report, 'utf8')).wallSeconds;
  };
  try {
    figures.desktopCityFrameMs1280 = ((wall(400) - wall(100)) / 300) * 1000;
  } finally {
    rmSync(profile, { recursive: true, force: true });
  }
  console.log(`  browser ${figures.webCityFrameMs1280.toFixed(1)} ms, desktop ${figures.desktopCityFrameMs1280.toFixed(1)} ms a frame`);
}

function downloadSize() {
  const dir = path.join(repo, 'build/web');
  let raw = 0, gzipped = 0;
  for (const name of readdirSync(dir)) {
    const bytes = readFileSync(path.join(dir, name));
    raw += bytes.length;
    gzipped += zlib.gzipSync(bytes, { level: 9 }).length;
  }
  return { raw, gzipped };
}

async function main() {
  rmSync(out, { recursive: true, force: true });
  mkdirSync(out, { recursive: true });
  const server = spawn(process.execPath, [path.join(repo, 'web/serve.mjs'), '--port', String(port)], { stdio: 'inherit' });
  const profile = mkdtempSync(path.join(os.tmpdir(), 'skidline-chromium-'));
  const args = ['--headless=new', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--disable-quic', '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  let browser;
  try {
    await sleep(300);
    browser = await puppeteer.launch({ executablePath: chromium(), headless: true, userDataDir: profile, args,
      protocolTimeout: 300000 });
    await playThrough(browser);
    await compareWithDesktop(browser);
    await measureCity(browser);
    const size = downloadSize();
    figures.downloadMB = size.gzipped / 1e6;
    figures.rawMB = size.raw / 1e6;
    console.log(JSON.stringify(figures));
    writeFileSync(path.join(out, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
  } finally {
    if (browser) await browser.close();
    server.kill();
    rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(`test-web: ${e.stack || e}`);
  process.exit(1);
});
