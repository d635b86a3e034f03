// Drives the browser build in headless Chromium for the tests. It serves the built site folder
// itself on 127.0.0.1 (web/browser.mjs), so nothing else needs to run.
//
//   node web/drive.mjs menu SITE SHOT.png     the main menu shows; its screenshot is not blank
//   node web/drive.mjs sim SITE SCRIPT         ?sim=SCRIPT passes (exit 0 in the page)
//   node web/drive.mjs input SITE              a key, a tap and a gamepad each press Play on the main menu;
//                                             F11 toggles fullscreen
//   node web/drive.mjs sims SITE [DIR]         every script under DIR (default scenarios) through ?sim=
//   node web/drive.mjs progress SITE           progress written in one load is read after a reload
//                                             (the runner's, and the game's own after a click on Play)
//   node web/drive.mjs ads SITE                no simulated ad unasked; haul.html?demo-ads shows them
//   node web/drive.mjs resolution SITE         the canvas's size by the device pixel ratio and the screen,
//                                             "Resolution: balanced", the SIMD or the plain build
//
// Exit status: 0 passed, 1 failed, 77 skipped (no Chromium, or puppeteer-core not installed;
// the line printed says which). HAUL_CHROMIUM names the browser (default: chromium).
import { readFile } from "node:fs/promises";
import { join } from "node:path";
import { tmpdir } from "node:os";
import { open as openSite, openPage as open, simResult, statusOf, sleep, player, middle, waitMenu, waitPlay,
         pickLevel } from "./browser.mjs";

const [mode, siteArg, ...rest] = process.argv.slice(2);
if (!mode || !siteArg) {
  console.error("usage: node web/drive.mjs menu|sim|progress SITE [ARGS]");
  process.exit(2);
}
const { site, withBrowser } = openSite(siteArg);
const noticeOf = (page) => page.evaluate(() => {
  const n = document.getElementById("haul-notice");
  return { shown: !!n && !n.hidden && getComputedStyle(n).display !== "none", text: n ? document.getElementById("haul-notice-text").textContent : "" };
});
const pickLevel0 = (browser, base) => pickLevel(browser, base, "tests/level0.sim");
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
  // IndexedDB (the game plays on), a full quota (likewise); a ?sim= page without IndexedDB
  // still writes its result. The canvas's pixels, dropped by the browser, come back.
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
      // The browser drops the canvas's pixels and gives the context back: the last frame is
      // put on it again at once, before any frame of the game could draw it.
      const back = await visit("haul.html", null, async (page) => {
        await waitMenu(page);
        await sleep(500);
        return page.evaluate(() => {
          // The context the page draws on (the canvas's own, or its OffscreenCanvas's).
          const c = Module.haulCanvas.target;
          const g = Module.haulCanvas.context;
          const colours = () => {
            const px = g.getImageData(0, 0, c.width, c.height).data;
            const seen = new Set();
            for (let i = 0; i < px.length; i += 4 * 97) seen.add((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]);
            return seen.size;
          };
          g.fillStyle = "#000";
          g.fillRect(0, 0, c.width, c.height);
          const blank = colours();
          c.dispatchEvent(new Event("contextrestored"));
          return { blank, after: colours() };
        });
      });
      report(back.blank === 1 && back.after >= 16, `the canvas's pixels dropped and given back: ${back.blank} colour, then ${back.after}`);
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

  // The canvas's backing size is its box in device pixels, up to the screen's own; Options'
  // "Resolution" draws it smaller (balanced) and the choice is kept across a reload; the page
  // loads the SIMD build where the browser takes a SIMD module, else the plain one.
  async resolution() {
    let failed = 0;
    const report = (ok, what) => { console.log(`${ok ? "ok" : "FAIL"}: ${what}`); if (!ok) failed++; };
    await withBrowser(async ({ base, launch }) => {
      const browser = await launch();
      const lines = [];
      const page = await browser.newPage();
      page.on("console", (m) => lines.push(m.text()));
      const metrics = (screen) => ({ width: 1280, height: 720, deviceScaleFactor: 2, mobile: false,
                                     screenWidth: screen[0], screenHeight: screen[1] });
      const cdp = await page.target().createCDPSession();
      await cdp.send("Emulation.setDeviceMetricsOverride", metrics([1280, 720]));
      await page.goto(base + "haul.html");
      await waitMenu(page);
      await sleep(500);
      const canvas = () => page.evaluate(() => [document.getElementById("canvas").width, document.getElementById("canvas").height]);
      // The size a canvas settles at (the idle menu draws a few times a second).
      const settles = async (w, h) => {
        for (let i = 0; i < 20; i++) {
          const [cw, ch] = await canvas();
          if (cw === w && ch === h) return [cw, ch];
          await sleep(150);
        }
        return canvas();
      };
      const build = await page.evaluate(() => window.haulBuild);
      report(build === "simd", `Chromium loads the ${build} build`);
      let [w, h] = await settles(2560, 1440);
      report(w === 2560 && h === 1440, `1280 x 720 at a device pixel ratio of 2: the canvas is ${w} x ${h}`);
      await cdp.send("Emulation.setDeviceMetricsOverride", metrics([960, 540]));
      [w, h] = await settles(1920, 1080);
      report(w === 1920 && h === 1080, `the same on a screen of 960 x 540: ${w} x ${h}`);
      await cdp.send("Emulation.setDeviceMetricsOverride", metrics([1280, 720]));
      await settles(2560, 1440);
      // Settings, Options, down to "Resolution", Return.
      await page.mouse.click(...Object.values(await middle(page, "Canvas/Settings")));
      await page.waitForFunction(() => Module.ccall("haul_web_rect", "string", ["string"], ["Canvas/SettingsPopUp/Options"]) !== "null",
                                 { timeout: 10000 });
      await sleep(500);
      await page.mouse.click(...Object.values(await middle(page, "Canvas/SettingsPopUp/Options")));
      await sleep(400);
      for (let i = 0; i < 5; i++) await page.keyboard.press("ArrowDown");
      await page.keyboard.press("Enter");
      [w, h] = await settles(1707, 960);
      report(w === 1707 && h === 960, `"Resolution: balanced": ${w} x ${h}`);
      await page.screenshot({ path: join(tmpdir(), "haul-web-balanced.png") });
      // The settings file reaches IndexedDB when the page is hidden; the next visit reads it.
      const syncs = await page.evaluate(() => window.haulSyncs);
      await page.evaluate(() => window.dispatchEvent(new Event("pagehide")));
      await page.waitForFunction((n) => window.haulSyncs > n, { timeout: 10000 }, syncs).catch(() => {});
      await page.reload();
      await waitMenu(page);
      [w, h] = await settles(1707, 960);
      report(w === 1707 && h === 960, `after a reload, still balanced: ${w} x ${h}`);
      await page.close();
      // A browser without SIMD gets the plain build, and plays.
      const plain = await browser.newPage();
      await plain.evaluateOnNewDocument(() => { WebAssembly.validate = () => false; });
      await plain.goto(base + "haul.html");
      const menu = await waitMenu(plain).then(() => true, () => false);
      const other = await plain.evaluate(() => window.haulBuild);
      report(menu && other === "plain", `a browser without SIMD: the ${other} build, the main menu ${menu ? "reached" : "not reached"}`);
      if (failed) console.log("the page said:\n" + lines.slice(-20).join("\n"));
      await browser.close();
    });
    return failed ? 1 : 0;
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
        // The canvas's top-left corner, where the banner goes: its mean brightness, read from a
        // screenshot of the whole page.
        const shot = join(tmpdir(), "haul-web-ads" + (query ? "-demo" : "") + ".png");
        await page.screenshot({ path: shot });
        const c = await page.evaluate(() => JSON.parse(Module.ccall("haul_web_rect", "string", ["string"], ["Canvas"])));
        const corner = [c[0] + c[2] * 0.02, c[1] + c[3] * 0.01, c[2] * 0.2, c[3] * 0.05];
        const light = await page.evaluate(async (b64, [x, y, w, h]) => {
          const img = new Image();
          img.src = "data:image/png;base64," + b64;
          await img.decode();
          const k = document.createElement("canvas");
          k.width = img.width; k.height = img.height;
          const g = k.getContext("2d");
          g.drawImage(img, 0, 0);
          const px = g.getImageData(Math.round(x), Math.round(y), Math.round(w), Math.round(h)).data;
          let sum = 0;
          for (let i = 0; i < px.length; i += 4) sum += (px[i] + px[i + 1] + px[i + 2]) / (3 * 255);
          return sum / (px.length / 4);
        }, (await readFile(shot)).toString("base64"), corner);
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
