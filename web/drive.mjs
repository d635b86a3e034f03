// Drives the browser build in headless Chromium, for the tests and for measuring. It serves
// the built site folder itself on 127.0.0.1 (a port of its own; the server answers with a
// Date header, which the game's network clock reads), so nothing else needs to run.
//
//   node web/drive.mjs menu SITE SHOT.png     the main menu shows; its screenshot is not blank
//   node web/drive.mjs sim SITE SCRIPT         ?sim=SCRIPT passes (exit 0 in the page)
//   node web/drive.mjs input SITE              a key, a tap and a gamepad each press Play on the main menu;
//                                             F11 toggles fullscreen
//   node web/drive.mjs sims SITE [DIR]         every script under DIR (default scenarios) through ?sim=
//   node web/drive.mjs progress SITE           progress written in one load is read after a reload
//                                             (the runner's, and the game's own after a click on Play)
//   node web/drive.mjs ads SITE                no simulated ad unasked; haul.html?demo-ads shows them
//
// Exit status: 0 passed, 1 failed, 77 skipped (no Chromium, or puppeteer-core not installed;
// the line printed says which). HAUL_CHROMIUM names the browser (default: chromium).
import { createServer } from "node:http";
import { readFile, stat, mkdtemp, rm, writeFile } from "node:fs/promises";
import { createRequire } from "node:module";
import { join, extname, resolve, dirname } from "node:path";
import { tmpdir } from "node:os";
import { existsSync } from "node:fs";
import { fileURLToPath } from "node:url";

const SKIP = 77;
const here = dirname(fileURLToPath(import.meta.url));
const [mode, siteArg, ...rest] = process.argv.slice(2);
if (!mode || !siteArg) {
  console.error("usage: node web/drive.mjs menu|sim|progress SITE [ARGS]");
  process.exit(2);
}
const site = resolve(siteArg);
if (!existsSync(join(site, "haul.html"))) {
  console.log(`SKIP: no built page in ${site} (run bin/web first)`);
  process.exit(SKIP);
}
let puppeteer;
try {
  const require = createRequire(join(resolve(here, "..", "build-web", "node"), "package.json"));
  puppeteer = require("puppeteer-core");
} catch (e) {
  console.log("SKIP: puppeteer-core is not installed in build-web/node (bin/web installs it)");
  process.exit(SKIP);
}
const chromium = process.env.HAUL_CHROMIUM || "/usr/bin/chromium";
if (!existsSync(chromium)) {
  console.log(`SKIP: no Chromium at ${chromium} (bin/web installs Debian's chromium)`);
  process.exit(SKIP);
}

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".data": "application/octet-stream", ".sim": "text/plain", ".png": "image/png",
                ".webmanifest": "application/manifest+json" };
// The site, and the runner's scripts bin/web puts beside it (SITE-tests), served as one folder.
// `hidden` holds patterns of paths answered with 404, as a server missing those files would.
function serve(hidden = []) {
  const roots = [site, site + "-tests"];
  const server = createServer(async (req, res) => {
    try {
      const path = decodeURIComponent(new URL(req.url, "http://x").pathname);
      if (hidden.some((h) => h.test(path))) throw new Error("hidden");
      let found = null;
      for (const root of roots) {
        const file = resolve(root, "." + path);
        if (file.startsWith(root) && (await stat(file).catch(() => null))?.isFile()) { found = file; break; }
      }
      if (!found) throw new Error("no file");
      res.writeHead(200, { "Content-Type": types[extname(found)] || "application/octet-stream",
                           "Cache-Control": "no-store" });
      res.end(await readFile(found));
    } catch (e) {
      res.writeHead(404);
      res.end();
    }
  });
  return new Promise((ok) => server.listen(0, "127.0.0.1", () => ok(server)));
}

async function withBrowser(run, { hidden = [] } = {}) {
  const server = await serve(hidden);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const profile = await mkdtemp(join(tmpdir(), "haul-web-profile-"));
  const launch = () => puppeteer.launch({
    executablePath: chromium, headless: true, userDataDir: profile,
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--mute-audio",
           "--window-size=1280,720"],
    defaultViewport: { width: 1280, height: 720 },
  });
  try {
    return await run({ base, launch, server });
  } finally {
    server.close();
    server.closeAllConnections?.();
    await rm(profile, { recursive: true, force: true });
  }
}

async function open(browser, url, lines) {
  const page = await browser.newPage();
  page.on("console", (m) => lines.push(m.text()));
  page.on("pageerror", (e) => lines.push("page error: " + e.message));
  await page.goto(url);
  return page;
}

async function simResult(page, timeoutMs = 120000) {
  await page.waitForSelector("#sim-result", { timeout: timeoutMs });
  return page.$eval("#sim-result", (e) => e.textContent);
}

function statusOf(result) {
  const m = /^exit (\d+)/.exec(result);
  return m ? Number(m[1]) : -1;
}

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
// Where the player's vehicle is ({x, y, angle, speed}), or null outside play.
const player = (page) => page.evaluate(() => JSON.parse(Module.ccall("haul_web_player", "string", [], [])));
// The middle of the widget at an object path, in the page's pixels (where it is drawn).
async function middle(page, path) {
  const r = await page.evaluate((p) => JSON.parse(Module.ccall("haul_web_rect", "string", ["string"], [p])), path);
  if (!r) throw new Error("no widget at " + path);
  return { x: r[0] + r[2] / 2, y: r[1] + r[3] / 2 };
}
const noticeOf = (page) => page.evaluate(() => {
  const n = document.getElementById("haul-notice");
  return { shown: !!n && !n.hidden && getComputedStyle(n).display !== "none", text: n ? document.getElementById("haul-notice-text").textContent : "" };
});
const waitMenu = (page, ms = 60000) => page.waitForFunction(() => window.haulTimes && window.haulTimes.menu, { timeout: ms });
// Level 0 of the challenge mode picked in the game's store (a ?sim= page on the game's data).
async function pickLevel0(browser, base) {
  const page = await browser.newPage();
  await page.goto(base + "haul.html?sim=tests/level0.sim&data=haul");
  const result = await simResult(page, 60000);
  await page.close();
  if (statusOf(result) !== 0) throw new Error("tests/level0.sim: " + result);
}
const waitPlay = (page) => page.waitForFunction(() => window.haulScene === "GamePlay" && window.Module && Module.ccall &&
                                                 Module.ccall("haul_web_player", "string", [], []) !== "null", { timeout: 60000 });
// A standard-mapping pad of the page's own, behind the Gamepad API.
const fakePad = () => {
  const pad = { id: "Test pad", index: 0, connected: true, mapping: "standard", timestamp: 1, axes: [0, 0, 0, 0],
                buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0, touched: false })) };
  window.testPad = pad;
  window.testPress = (i, on, value) => {
    const v = value === undefined ? (on ? 1 : 0) : value;
    pad.buttons[i] = { pressed: on, value: v, touched: on };
    pad.timestamp++;
  };
  navigator.getGamepads = () => [pad];
};
const connectPad = (page) => page.evaluate(() => {
  const e = new Event("gamepadconnected");
  e.gamepad = window.testPad;
  window.dispatchEvent(e);
});

const cases = {
  async menu([shot = join(tmpdir(), "haul-web-menu.png")]) {
    return withBrowser(async ({ base, launch }) => {
      const browser = await launch();
      const lines = [];
      const t0 = Date.now();
      const page = await open(browser, base + "haul.html", lines);
      // The main menu's scene is loaded when its log line appears; then it is given a
      // moment to draw.
      await page.waitForFunction(() => window.haulTimes && window.haulTimes.menu, { timeout: 60000 })
        .catch(() => {});
      const times = await page.evaluate(() => window.haulTimes);
      times.syncs = await page.evaluate(() => window.haulSyncs);
      if (!times.menu) {
        console.log("FAIL: the main menu did not load within 60 s; the page said:\n" + lines.slice(-30).join("\n"));
        await browser.close();
        return 1;
      }
      const framesBefore = await page.evaluate(() => window.haulFrames || 0);
      await new Promise((ok) => setTimeout(ok, 1500));
      const frames = (await page.evaluate(() => window.haulFrames || 0)) - framesBefore;
      const frameMs = await page.evaluate(() => window.haulFrameMs);
      await page.screenshot({ path: shot });
      const picture = await readFile(shot);
      const colours = await page.evaluate(async (b64) => {
        const img = new Image();
        img.src = "data:image/png;base64," + b64;
        await img.decode();
        const c = document.createElement("canvas");
        c.width = img.width; c.height = img.height;
        const g = c.getContext("2d");
        g.drawImage(img, 0, 0);
        const px = g.getImageData(0, 0, c.width, c.height).data;
        const seen = new Set();
        for (let i = 0; i < px.length; i += 4 * 7) seen.add((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]);
        return seen.size;
      }, picture.toString("base64"));
      await browser.close();
      console.log(`main menu after ${(times.menu / 1000).toFixed(2)} s in the page (runtime ready after ` +
                  `${(times.ready / 1000).toFixed(2)} s, first scene on screen after ${(times.firstScene / 1000).toFixed(2)} s, ${((Date.now() - t0) / 1000).toFixed(2)} s in all); ` +
                  `screenshot ${shot}: ${colours} colours; ${times.syncs} syncs of the data folder; ` +
                  `${(frames / 1.5).toFixed(0)} frames a second (window.haulFrames), the last ${Number(frameMs).toFixed(2)} ms`);
      if (!(frames > 0) || typeof frameMs !== "number") {
        console.log("FAIL: window.haulFrames did not advance, or window.haulFrameMs is missing");
        return 1;
      }
      if (colours < 16) {
        console.log("FAIL: the screenshot of the main menu is blank");
        return 1;
      }
      return 0;
    });
  },

  async sim([script]) {
    return withBrowser(async ({ base, launch }) => {
      const browser = await launch();
      const lines = [];
      const page = await open(browser, base + "haul.html?sim=" + encodeURIComponent(script), lines);
      const result = await simResult(page).catch(() => null);
      await browser.close();
      if (result === null) {
        console.log("FAIL: no #sim-result in the page; it said:\n" + lines.slice(-30).join("\n"));
        return 1;
      }
      console.log(result.trimEnd());
      return statusOf(result) === 0 ? 0 : 1;
    });
  },

  async input() {
    return withBrowser(async ({ base, launch }) => {
      const browser = await launch();
      const lines = [];
      const ways = {
        async keyboard(page) { await page.keyboard.press("Tab"); await sleep(300); await page.keyboard.press("Enter"); },
        async touch(page) { await page.touchscreen.tap(640, 275); },
        async gamepad(page) {
          await connectPad(page);
          await sleep(400);
          for (const button of [13, 0]) {  // d-pad down (the focus on Play), then A
            await page.evaluate((b) => window.testPress(b, true), button);
            await sleep(200);
            await page.evaluate((b) => window.testPress(b, false), button);
            await sleep(300);
          }
        },
      };
      let failed = 0;
      for (const [name, press] of Object.entries(ways)) {
        const page = await browser.newPage();
        await page.setViewport({ width: 1280, height: 720, hasTouch: name === "touch" });
        await page.evaluateOnNewDocument(fakePad);
        page.on("console", (m) => lines.push(m.text()));
        await page.goto(base + "haul.html");
        await page.waitForFunction(() => window.haulTimes.menu, { timeout: 60000 });
        await sleep(800);
        await press(page);
        const reached = await page.waitForFunction(() => window.haulScene === "ModeSelection", { timeout: 10000 })
          .then(() => true, () => false);
        const scene = await page.evaluate(() => window.haulScene);
        console.log(`${name}: Play on the main menu ${reached ? "opened" : "did not open"} ModeSelection (scene ${scene})`);
        if (!reached) failed++;
        await page.close();
      }
      // F11 puts the canvas in fullscreen, and takes it out again.
      const page = await open(browser, base + "haul.html", lines);
      await page.waitForFunction(() => window.haulTimes.menu, { timeout: 60000 });
      await sleep(500);
      const shown = [];
      for (let i = 0; i < 2; i++) {
        // Held as a hand holds a key: the browser grants fullscreen only inside an input
        // event's handler, so the game's request (made in its next frame) is carried out at
        // the key's release.
        await page.keyboard.down("F11");
        await sleep(300);
        await page.keyboard.up("F11");
        await sleep(800);
        shown.push(await page.evaluate(() => (document.fullscreenElement ? document.fullscreenElement.id : "none")));
      }
      console.log(`fullscreen: F11 shows ${shown[0]}, F11 again ${shown[1]}`);
      if (shown[0] !== "canvas" || shown[1] !== "none") {
        failed++;
        console.log("the page said:\n" + lines.slice(-20).join("\n"));
      }
      await browser.close();
      return failed ? 1 : 0;
    });
  },

  // Two fingers: GAS held by one, then the right arrow by another, turn the truck while it
  // keeps driving.
  async touch() {
    return withBrowser(async ({ base, launch }) => {
      const browser = await launch();
      const lines = [];
      await pickLevel0(browser, base);
      const page = await browser.newPage();
      await page.setViewport({ width: 1280, height: 720, hasTouch: true });
      page.on("console", (m) => lines.push(m.text()));
      await page.goto(base + "haul.html?scene=GamePlay");
      await waitPlay(page);
      await sleep(1500);
      const gas = await middle(page, "Canvas/DriveControls/Controls/Throttle");
      const right = await middle(page, "Canvas/DriveControls/Controls/ButtonsScheme/Right");
      const cdp = await page.target().createCDPSession();
      const touch = (type, touchPoints) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints });
      const start = await player(page);
      await touch("touchStart", [{ x: gas.x, y: gas.y, id: 1 }]);
      await sleep(1500);
      const gassed = await player(page);
      await touch("touchStart", [{ x: gas.x, y: gas.y, id: 1 }, { x: right.x, y: right.y, id: 2 }]);
      await sleep(600);
      const turned = await player(page);
      await touch("touchMove", [{ x: gas.x, y: gas.y, id: 1 }]);  // the second finger lifted
      await touch("touchEnd", []);
      await browser.close();
      const turn = turned.angle - gassed.angle;
      console.log(`GAS alone: ${gassed.speed.toFixed(1)} m/s, heading ${start.angle.toFixed(1)} -> ${gassed.angle.toFixed(1)}; ` +
                  `GAS and the right arrow: ${turned.speed.toFixed(1)} m/s, heading ${turned.angle.toFixed(1)} (${turn.toFixed(1)} degrees)`);
      const ok = gassed.speed > 3 && Math.abs(gassed.angle - start.angle) < 2 && turn < -5;
      if (!ok) console.log("FAIL: the two fingers did not turn the truck; the page said:\n" + lines.slice(-20).join("\n"));
      return ok ? 0 : 1;
    });
  },

  // After one visit the page starts with the server gone.
  async offline() {
    return withBrowser(async ({ base, launch, server }) => {
      const browser = await launch();
      const lines = [];
      let page = await open(browser, base + "haul.html", lines);
      await waitMenu(page);
      const installed = await page.waitForFunction(async () => {
        const r = await navigator.serviceWorker.getRegistration();
        if (!r || !r.active || !navigator.serviceWorker.controller) return false;
        const keys = await caches.keys();
        return keys.some((k) => k.startsWith("haul-"));
      }, { timeout: 60000, polling: 500 }).then(() => true, () => false);
      const cached = await page.evaluate(async () => {
        const keys = await caches.keys();
        const c = await caches.open(keys.find((k) => k.startsWith("haul-")));
        return (await c.keys()).map((r) => new URL(r.url).pathname);
      }).catch(() => []);
      await page.close();
      server.close();
      server.closeAllConnections?.();
      await sleep(300);
      page = await open(browser, base + "haul.html", lines);
      const menu = await waitMenu(page).then(() => true, () => false);
      await browser.close();
      console.log(`service worker ${installed ? "installed" : "not installed"}, cache: ${cached.join(" ")}; ` +
                  `with the server gone the page ${menu ? "reached" : "did not reach"} the main menu`);
      if (!menu) console.log("the page said:\n" + lines.slice(-20).join("\n"));
      return installed && menu ? 0 : 1;
    });
  },

  // The page says what went wrong, in #haul-notice: a missing haul.data, no WebAssembly, no
  // IndexedDB (the game plays on), a full quota (likewise), a lost WebGL context; a ?sim= page
  // without IndexedDB still writes its result.
  async notices() {
    let failed = 0;
    const report = (ok, what) => { console.log(`${ok ? "ok" : "FAIL"}: ${what}`); if (!ok) failed++; };
    await withBrowser(async ({ base, launch }) => {
      const browser = await launch();
      const page = await browser.newPage();
      const t0 = Date.now();
      await page.goto(base + "haul.html");
      const shown = await page.waitForFunction(() => !document.getElementById("haul-notice").hidden, { timeout: 10000 })
        .then(() => true, () => false);
      const n = await noticeOf(page);
      report(shown, `haul.data missing: #haul-notice after ${((Date.now() - t0) / 1000).toFixed(1)} s: "${n.text}"`);
      await browser.close();
    }, { hidden: [/\.data$/] });
    await withBrowser(async ({ base, launch }) => {
      const browser = await launch();
      const visit = async (url, before, after) => {
        const page = await browser.newPage();
        if (before) await page.evaluateOnNewDocument(before);
        await page.goto(base + url);
        const result = await after(page);
        await page.close();
        return result;
      };
      let n = await visit("haul.html", () => { delete window.WebAssembly; }, async (page) => {
        await page.waitForFunction(() => !document.getElementById("haul-notice").hidden, { timeout: 10000 }).catch(() => {});
        return noticeOf(page);
      });
      report(n.shown && /WebAssembly/.test(n.text), `no WebAssembly: "${n.text}"`);
      const noIdb = () => { Object.defineProperty(window, "indexedDB", { value: undefined, configurable: true }); };
      n = await visit("haul.html", noIdb, async (page) => {
        const menu = await waitMenu(page).then(() => true, () => false);
        return { ...(await noticeOf(page)), menu };
      });
      report(n.menu && n.shown && /Progress will not be kept/.test(n.text), `no IndexedDB: main menu ${n.menu ? "reached" : "not reached"}, "${n.text}"`);
      const result = await visit("haul.html?sim=tests/progress-write.sim&data=progress", noIdb, async (page) =>
        simResult(page, 60000).catch(() => null));
      report(result !== null && statusOf(result) === 0, `no IndexedDB, a ?sim= page: ${result === null ? "no result" : result.split("\n")[0]}`);
      const fullQuota = () => {
        IDBObjectStore.prototype.put = function () { throw new DOMException("The quota has been exceeded.", "QuotaExceededError"); };
      };
      n = await visit("haul.html", fullQuota, async (page) => {
        const menu = await waitMenu(page).then(() => true, () => false);
        await sleep(500);
        const play = await middle(page, "Canvas/Play").catch(() => ({ x: 640, y: 275 }));
        await page.mouse.click(play.x, play.y);
        await page.waitForFunction(() => !document.getElementById("haul-notice").hidden, { timeout: 15000 }).catch(() => {});
        const scene = await page.evaluate(() => window.haulScene);
        return { ...(await noticeOf(page)), menu, scene };
      });
      report(n.menu && n.scene && n.scene !== "MainMenu" && /Progress will not be kept/.test(n.text),
             `a full quota: the game went on to ${n.scene}, "${n.text}"`);
      n = await visit("haul.html", null, async (page) => {
        await waitMenu(page);
        await page.evaluate(() => {
          const c = document.getElementById("canvas");
          const gl = c.getContext("webgl2") || c.getContext("webgl");
          const lose = gl && gl.getExtension("WEBGL_lose_context");
          if (lose) lose.loseContext();
          else c.dispatchEvent(new Event("webglcontextlost", { cancelable: true }));
        });
        await page.waitForFunction(() => !document.getElementById("haul-notice").hidden, { timeout: 10000 }).catch(() => {});
        const retry = await page.evaluate(() => !document.getElementById("haul-notice-retry").hidden);
        return { ...(await noticeOf(page)), retry };
      });
      report(n.shown && n.retry && /WebGL/.test(n.text), `a lost WebGL context: "${n.text}"`);
      await browser.close();
    });
    return failed ? 1 : 0;
  },

  // One tab owns the store: a second tab says so and does not start; the first one's progress
  // is kept.
  async tabs() {
    return withBrowser(async ({ base, launch }) => {
      const browser = await launch();
      const lines = [];
      const first = await open(browser, base + "haul.html", lines);
      await waitMenu(first);
      await sleep(500);
      const play = await middle(first, "Canvas/Play").catch(() => ({ x: 640, y: 275 }));
      await first.mouse.click(play.x, play.y);
      await first.waitForFunction(() => window.haulScene === "ModeSelection" && window.haulSyncs > 0, { timeout: 20000 });
      const second = await open(browser, base + "haul.html", lines);
      const said = await second.waitForFunction(() => !document.getElementById("haul-notice").hidden, { timeout: 10000 })
        .then(() => true, () => false);
      await sleep(2000);
      const n = await noticeOf(second);
      const started = await second.evaluate(() => !!(window.haulTimes && window.haulTimes.ready));
      // The second tab goes to the background and closes: it has nothing of its own to sync.
      await second.evaluate(() => document.dispatchEvent(new Event("visibilitychange")));
      const secondSyncs = await second.evaluate(() => window.haulSyncs);
      await second.close();
      await first.close();
      const page = await open(browser, base + "haul.html?sim=tests/play-progress-read.sim&data=haul", lines);
      const read = await simResult(page).catch(() => null);
      await browser.close();
      console.log(`second tab: #haul-notice ${said ? "shown" : "not shown"} ("${n.text}"), the game ${started ? "started" : "did not start"}, ` +
                  `${secondSyncs} syncs; the first tab's progress afterwards:\n${(read || "").trimEnd()}`);
      return said && !started && secondSyncs === 0 && read !== null && statusOf(read) === 0 ? 0 : 1;
    });
  },

  // Exit, then "Yes, quit": the thanks screen, and its button plays again.
  async quit() {
    return withBrowser(async ({ base, launch }) => {
      const browser = await launch();
      const lines = [];
      const page = await open(browser, base + "haul.html", lines);
      await waitMenu(page);
      await sleep(800);
      const exit = await middle(page, "Canvas/Exit").catch(() => ({ x: 1140, y: 650 }));
      await page.mouse.click(exit.x, exit.y);
      await sleep(800);
      const yes = await middle(page, "Canvas/ExitPanel/Box/Yes").catch(() => ({ x: 530, y: 415 }));
      await page.mouse.click(yes.x, yes.y);
      const thanks = await page.waitForFunction(() => !document.getElementById("haul-thanks").hidden, { timeout: 10000 })
        .then(() => true, () => false);
      const text = await page.evaluate(() => document.getElementById("haul-thanks").innerText);
      await page.screenshot({ path: join(tmpdir(), "haul-web-thanks.png") });
      let again = false;
      if (thanks) {
        await page.click("#haul-play-again");
        again = await page.waitForFunction(() => window.haulTimes && window.haulTimes.menu, { timeout: 60000 }).then(() => true, () => false);
      }
      await browser.close();
      console.log(`Exit, Yes quit: ${thanks ? "the thanks screen (" + text.replace(/\s+/g, " ") + ")" : "no thanks screen"}; ` +
                  `Play again ${again ? "reached the main menu" : "did not reach the main menu"}`);
      if (!thanks) console.log("the page said:\n" + lines.slice(-20).join("\n"));
      return thanks && again ? 0 : 1;
    });
  },

  // A scripted pad's triggers and stick are analogue: half the trigger gives less speed than
  // the whole of it, and the stick steers.
  async pad() {
    return withBrowser(async ({ base, launch }) => {
      const browser = await launch();
      const lines = [];
      await pickLevel0(browser, base);
      const drive = async (trigger, stick) => {
        const page = await browser.newPage();
        await page.evaluateOnNewDocument(fakePad);
        page.on("console", (m) => lines.push(m.text()));
        await page.goto(base + "haul.html?scene=GamePlay");
        await waitPlay(page);
        await connectPad(page);
        await sleep(1000);
        const start = await player(page);
        await page.evaluate((t, s) => { window.testPress(7, t > 0, t); window.testPad.axes[0] = s; }, trigger, stick);
        await sleep(1200);
        const end = await player(page);
        await page.close();
        return { speed: end.speed, turn: end.angle - start.angle };
      };
      const half = await drive(0.5, 0);
      const full = await drive(1, 0);
      const steered = await drive(1, 1);
      await browser.close();
      console.log(`right trigger at half: ${half.speed.toFixed(1)} m/s, in full: ${full.speed.toFixed(1)} m/s; ` +
                  `in full with the stick right: ${steered.turn.toFixed(1)} degrees`);
      const ok = half.speed > 0.5 && half.speed < full.speed * 0.9 && steered.turn < -5 && Math.abs(full.turn) < 2;
      if (!ok) console.log("FAIL; the page said:\n" + lines.slice(-20).join("\n"));
      return ok ? 0 : 1;
    });
  },

  async sims([dir = "scenarios"]) {
    const { readdir } = await import("node:fs/promises");
    const scripts = (await readdir(join(site + "-tests", dir), { recursive: true })).filter((f) => f.endsWith(".sim")).sort();
    return withBrowser(async ({ base, launch }) => {
      const browser = await launch();
      let failed = 0;
      for (const script of scripts) {
        const lines = [];
        const page = await open(browser, base + "haul.html?sim=" + encodeURIComponent(`${dir}/${script}`), lines);
        const result = await simResult(page).catch(() => null);
        await page.close();
        const status = result === null ? -1 : statusOf(result);
        if (status !== 0) {
          failed++;
          console.log(`FAIL ${dir}/${script}:\n${result === null ? lines.slice(-10).join("\n") : result.trimEnd()}`);
        }
      }
      await browser.close();
      console.log(`${scripts.length - failed} passed, ${failed} failed`);
      return failed ? 1 : 0;
    });
  },

  async progress() {
    return withBrowser(async ({ base, launch }) => {
      // One browser profile for both loads; the browser is even closed in between.
      let browser = await launch();
      const lines = [];
      // First, the fresh profile has no such progress.
      let page = await open(browser, base + "haul.html?sim=tests/progress-read.sim&data=progress", lines);
      const before = await simResult(page).catch(() => null);
      if (before === null || statusOf(before) !== 1) {
        await browser.close();
        console.log("FAIL: a fresh profile should not have the progress: " + (before || lines.slice(-30).join("\n")));
        return 1;
      }
      await page.close();
      page = await open(browser, base + "haul.html?sim=tests/progress-write.sim&data=progress", lines);
      const wrote = await simResult(page).catch(() => null);
      await browser.close();
      if (wrote === null || statusOf(wrote) !== 0) {
        console.log("FAIL: writing the progress: " + (wrote || lines.slice(-30).join("\n")));
        return 1;
      }
      browser = await launch();
      page = await open(browser, base + "haul.html?sim=tests/progress-read.sim&data=progress", lines);
      const read = await simResult(page).catch(() => null);
      await browser.close();
      console.log("written by the runner:\n" + wrote.trimEnd() + "\nread back after the reload:\n" + (read || "").trimEnd());
      if (read === null || statusOf(read) !== 0) return 1;

      // The game itself: Play on the main menu stores the next scene; the page syncs it to
      // IndexedDB after that frame's commit, without waiting for the page to be hidden.
      browser = await launch();
      page = await open(browser, base + "haul.html", lines);
      await page.waitForFunction(() => window.haulTimes.menu, { timeout: 60000 });
      await new Promise((ok) => setTimeout(ok, 500));
      await page.mouse.click(640, 275);  // Play
      const synced = await page.waitForFunction(() => window.haulScene === "ModeSelection" && window.haulSyncs > 0,
                                                { timeout: 20000 }).then(() => true, () => false);
      await new Promise((ok) => setTimeout(ok, 500));
      await browser.close();
      if (!synced) {
        console.log("FAIL: pressing Play did not sync the data folder; the page said:\n" + lines.slice(-20).join("\n"));
        return 1;
      }
      browser = await launch();
      page = await open(browser, base + "haul.html?sim=tests/play-progress-read.sim&data=haul", lines);
      const played = await simResult(page).catch(() => null);
      await browser.close();
      console.log("the game's own store after Play and a reload:\n" + (played || "").trimEnd());
      return played !== null && statusOf(played) === 0 ? 0 : 1;
    });
  },

  // The simulated ads: by default none that the player did not ask for, and as a demo with
  // haul.html?demo-ads (as haul play --demo-ads): the main menu's banner in its corner.
  async ads() {
    return withBrowser(async ({ base, launch }) => {
      const visit = async (query) => {
        const browser = await launch();
        const lines = [];
        const page = await open(browser, base + "haul.html" + query, lines);
        await waitMenu(page);
        await sleep(1500);
        // The canvas's top-left corner, where the banner goes: its mean brightness.
        const c = await page.evaluate(() => JSON.parse(Module.ccall("haul_web_rect", "string", ["string"], ["Canvas"])));
        const clip = { x: c[0] + c[2] * 0.02, y: c[1] + c[3] * 0.01, width: c[2] * 0.2, height: c[3] * 0.05 };
        const png = await page.screenshot({ clip, encoding: "base64" });
        await page.screenshot({ path: join(tmpdir(), "haul-web-ads" + (query ? "-demo" : "") + ".png") });
        const light = await page.evaluate(async (b64) => {
          const img = new Image();
          img.src = "data:image/png;base64," + b64;
          await img.decode();
          const k = document.createElement("canvas");
          k.width = img.width; k.height = img.height;
          const g = k.getContext("2d");
          g.drawImage(img, 0, 0);
          const px = g.getImageData(0, 0, k.width, k.height).data;
          let sum = 0;
          for (let i = 0; i < px.length; i += 4) sum += (px[i] + px[i + 1] + px[i + 2]) / (3 * 255);
          return sum / (px.length / 4);
        }, png);
        await browser.close();
        return { said: lines.join("\n"), light };
      };
      const plain = await visit("");
      const demo = await visit("?demo-ads");
      const none = plain.said.includes("Ad stand-ins: no fill but for the rewarded videos the player asks for");
      const shown = demo.said.includes("Ad stand-ins: the simulated ads show (demo fill)");
      console.log(`haul.html: ${none ? "no fill" : "not said"}, the corner's brightness ${plain.light.toFixed(2)}; ` +
                  `haul.html?demo-ads: ${shown ? "demo fill" : "not said"}, ${demo.light.toFixed(2)} (the banner)`);
      return none && shown && demo.light > plain.light + 0.2 ? 0 : 1;
    });
  },
};

if (!cases[mode]) {
  console.error(`unknown case ${mode}`);
  process.exit(2);
}
cases[mode](rest).then((code) => process.exit(code), (e) => {
  console.log("FAIL: " + (e && e.stack || e));
  process.exit(1);
});
