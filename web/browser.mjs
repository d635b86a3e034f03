// What the browser tests (web/drive.mjs) and the browser bench (web/bench.mjs) share: the
// site served on 127.0.0.1 by a server of their own (it answers with a Date header, which the
// game's network clock reads), headless Chromium driven by puppeteer-core, and the page's
// queries.
//
// open(SITE) checks that the page is built and that puppeteer-core and Chromium are there;
// else it prints "SKIP: why" and exits 77. HAUL_CHROMIUM names the browser (default: chromium).
// Chromium runs as it comes: on a machine without a GPU it composites in software.
// HAUL_CHROMIUM_GL=1 gives it SwiftShader's OpenGL instead (as a GPU would be used); that
// emulation costs this machine's processors 25 to 60 ms a frame at 2400 x 1080 and up, more
// than the game's whole frame, so the figures of bin/bench --web are taken without it.
import { createServer } from "node:http";
import { readFile, stat, mkdtemp, rm } from "node:fs/promises";
import { createRequire } from "node:module";
import { join, extname, resolve, dirname } from "node:path";
import { tmpdir } from "node:os";
import { existsSync } from "node:fs";
import { fileURLToPath } from "node:url";

export const SKIP = 77;
const here = dirname(fileURLToPath(import.meta.url));

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".data": "application/octet-stream", ".sim": "text/plain", ".png": "image/png",
                ".webmanifest": "application/manifest+json" };

// The site, and the runner's scripts bin/web puts beside it (SITE-tests), served as one folder.
// `hidden` holds patterns of paths answered with 404, as a server missing those files would;
// `extra` maps paths to texts served as they are (scripts made by the caller).
function serve(site, hidden, extra) {
  const roots = [site, site + "-tests"];
  const server = createServer(async (req, res) => {
    try {
      const path = decodeURIComponent(new URL(req.url, "http://x").pathname);
      if (hidden.some((h) => h.test(path))) throw new Error("hidden");
      if (Object.hasOwn(extra, path)) {
        res.writeHead(200, { "Content-Type": types[extname(path)] || "text/plain", "Cache-Control": "no-store" });
        res.end(extra[path]);
        return;
      }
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

// The built site at SITE and a way to drive it, or exit 77 saying what is missing.
export function open(siteArg) {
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
  // Serves the site for `run({base, launch, server})`; launch() starts a browser on a fresh
  // profile of this run, its window and its screen of `size` (1280 x 720 unless asked; a
  // headless browser's screen is otherwise 800 x 600).
  async function withBrowser(run, { hidden = [], extra = {} } = {}) {
    const server = await serve(site, hidden, extra);
    const base = `http://127.0.0.1:${server.address().port}/`;
    const profile = await mkdtemp(join(tmpdir(), "haul-web-profile-"));
    const launch = ({ size = [1280, 720], args = [] } = {}) => puppeteer.launch({
      executablePath: chromium, headless: true, userDataDir: profile,
      args: [...(process.env.HAUL_CHROMIUM_GL ? ["--use-angle=swiftshader", "--enable-unsafe-swiftshader"] : []), "--no-sandbox", "--mute-audio",
             `--window-size=${size[0]},${size[1]}`, `--screen-info={${size[0]}x${size[1]}}`, ...args],
      defaultViewport: { width: size[0], height: size[1] },
    });
    try {
      return await run({ base, launch, server });
    } finally {
      server.close();
      server.closeAllConnections?.();
      await rm(profile, { recursive: true, force: true });
    }
  }
  return { site, withBrowser };
}

export async function openPage(browser, url, lines) {
  const page = await browser.newPage();
  page.on("console", (m) => lines.push(m.text()));
  page.on("pageerror", (e) => lines.push("page error: " + e.message));
  await page.goto(url);
  return page;
}

export async function simResult(page, timeoutMs = 120000) {
  await page.waitForSelector("#sim-result", { timeout: timeoutMs });
  return page.$eval("#sim-result", (e) => e.textContent);
}

export function statusOf(result) {
  const m = /^exit (\d+)/.exec(result);
  return m ? Number(m[1]) : -1;
}

export const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
// Where the player's vehicle is ({x, y, angle, speed}), or null outside play.
export const player = (page) => page.evaluate(() => JSON.parse(Module.ccall("haul_web_player", "string", [], [])));
// The middle of the widget at an object path, in the page's pixels (where it is drawn).
export async function middle(page, path) {
  const r = await page.evaluate((p) => JSON.parse(Module.ccall("haul_web_rect", "string", ["string"], [p])), path);
  if (!r) throw new Error("no widget at " + path);
  return { x: r[0] + r[2] / 2, y: r[1] + r[3] / 2 };
}
export const waitMenu = (page, ms = 60000) =>
  page.waitForFunction(() => window.haulTimes && window.haulTimes.menu, { timeout: ms });
export const waitPlay = (page, ms = 60000) =>
  page.waitForFunction(() => window.haulScene === "GamePlay" && window.Module && Module.ccall &&
                       Module.ccall("haul_web_player", "string", [], []) !== "null", { timeout: ms });
// A level of the challenge mode picked in the game's store (a ?sim= page on the game's data),
// so that a page started with ?scene=GamePlay drives it; `script` is the ?sim= path to use.
export async function pickLevel(browser, base, script) {
  const page = await browser.newPage();
  await page.goto(base + "haul.html?sim=" + script + "&data=haul");
  const result = await simResult(page, 60000);
  await page.close();
  if (statusOf(result) !== 0) throw new Error(script + ": " + result);
}
