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
                ".data": "application/octet-stream", ".sim": "text/plain" };
function serve() {
  const server = createServer(async (req, res) => {
    try {
      const path = decodeURIComponent(new URL(req.url, "http://x").pathname);
      const file = resolve(site, "." + path);
      if (!file.startsWith(site) || !(await stat(file)).isFile()) throw new Error("no file");
      res.writeHead(200, { "Content-Type": types[extname(file)] || "application/octet-stream",
                           "Cache-Control": "no-store" });
      res.end(await readFile(file));
    } catch (e) {
      res.writeHead(404);
      res.end();
    }
  });
  return new Promise((ok) => server.listen(0, "127.0.0.1", () => ok(server)));
}

async function withBrowser(run) {
  const server = await serve();
  const base = `http://127.0.0.1:${server.address().port}/`;
  const profile = await mkdtemp(join(tmpdir(), "haul-web-profile-"));
  const launch = () => puppeteer.launch({
    executablePath: chromium, headless: true, userDataDir: profile,
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--mute-audio",
           "--window-size=1280,720"],
    defaultViewport: { width: 1280, height: 720 },
  });
  try {
    return await run({ base, launch });
  } finally {
    server.close();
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
      await new Promise((ok) => setTimeout(ok, 1500));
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
                  `screenshot ${shot}: ${colours} colours; ${times.syncs} syncs of the data folder`);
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
      const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
      // A standard-mapping pad of the page's own, behind the Gamepad API.
      const fakePad = () => {
        const pad = { id: "Test pad", index: 0, connected: true, mapping: "standard", timestamp: 1, axes: [0, 0, 0, 0],
                      buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0, touched: false })) };
        window.testPad = pad;
        window.testPress = (i, on) => { pad.buttons[i] = { pressed: on, value: on ? 1 : 0, touched: on }; pad.timestamp++; };
        navigator.getGamepads = () => [pad];
      };
      const ways = {
        async keyboard(page) { await page.keyboard.press("Tab"); await sleep(300); await page.keyboard.press("Enter"); },
        async touch(page) { await page.touchscreen.tap(640, 275); },
        async gamepad(page) {
          await page.evaluate(() => {
            const e = new Event("gamepadconnected");
            e.gamepad = window.testPad;
            window.dispatchEvent(e);
          });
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

  async sims([dir = "scenarios"]) {
    const { readdir } = await import("node:fs/promises");
    const scripts = (await readdir(join(site, dir), { recursive: true })).filter((f) => f.endsWith(".sim")).sort();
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
};

if (!cases[mode]) {
  console.error(`unknown case ${mode}`);
  process.exit(2);
}
cases[mode](rest).then((code) => process.exit(code), (e) => {
  console.log("FAIL: " + (e && e.stack || e));
  process.exit(1);
});
