// The browser row of bin/bench: how many frames a second the browser build runs, driving a
// level with the throttle held, in headless Chromium at a few viewport sizes, without and with
// the CPU slowed down by the DevTools protocol (Emulation.setCPUThrottlingRate; 4x is a phone's
// processor, roughly). Each size opens a browser of its own whose window, and so its screen,
// is that size; the level is picked in the game's store first, then the page starts on
// GamePlay, W goes down, the throttling starts, and after a settling second the page's own
// counters are read over the measured seconds:
//
//   web WxH CPU Nx: F frames a second, M ms a frame (main thread T ms a frame; S)
//
// F is window.haulFrames' advance a second, M its inverse, T the mean of window.haulFrameMs
// over the frames measured, S the build the page chose (simd or plain) and the canvas's
// backing size.
//
//   node web/bench.mjs SITE [--level L] [--seconds S] [--rows WxH@N,...] [--query Q]
//
//   --level L     the challenge level to drive (default 0)
//   --seconds S   the seconds measured per row (default 5)
//   --rows ...    the rows (default 1280x720@1,2400x1080@1,1280x720@4,2400x1080@4,3840x2160@1)
//   --query Q     added to the page's address (e.g. plain=1 for the build without SIMD)
//
// Exit status: 0, 1 when a row could not be measured, 77 when the browser is missing.
import { open, openPage, waitPlay, pickLevel, sleep } from "./browser.mjs";

const usage = "usage: node web/bench.mjs SITE [--level L] [--seconds S] [--rows WxH@N,...] [--query Q]";
const [siteArg, ...args] = process.argv.slice(2);
if (!siteArg || siteArg.startsWith("-")) {
  console.error(usage);
  process.exit(2);
}
let level = 0, seconds = 5, query = "";
let rows = "1280x720@1,2400x1080@1,1280x720@4,2400x1080@4,3840x2160@1";
for (let i = 0; i < args.length; i += 2) {
  const [name, value] = [args[i], args[i + 1]];
  if (value === undefined) { console.error(`web/bench.mjs: ${name} needs a value\n${usage}`); process.exit(2); }
  if (name === "--level") level = Number(value);
  else if (name === "--seconds") seconds = Number(value);
  else if (name === "--rows") rows = value;
  else if (name === "--query") query = value;
  else { console.error(`web/bench.mjs: unknown argument ${name}\n${usage}`); process.exit(2); }
}
if (!Number.isInteger(level) || level < 0 || level > 39) { console.error("web/bench.mjs: --level takes 0 to 39"); process.exit(2); }
if (!(seconds > 0 && seconds <= 120)) { console.error("web/bench.mjs: --seconds takes more than 0, up to 120"); process.exit(2); }
const plan = rows.split(",").map((row) => {
  const m = /^(\d+)x(\d+)@(\d+(?:\.\d+)?)$/.exec(row.trim());
  if (!m) { console.error(`web/bench.mjs: a row is WxH@RATE (e.g. 2400x1080@4), not '${row}'`); process.exit(2); }
  return { width: Number(m[1]), height: Number(m[2]), rate: Number(m[3]) };
});

const { withBrowser } = open(siteArg);
const pick = "bench/pick-level.sim";
const script = `# The level web/bench.mjs drives.
prefs set_int ChallangeMode 1
prefs set_int EasyMode 0
prefs set_int SelectedLevel ${level}
expect prefs.int.SelectedLevel == ${level}
`;

// Counts in the page, at every animation frame, the game's frames and their main-thread time.
function measure(ms) {
  return new Promise((done) => {
    const start = performance.now(), frames0 = window.haulFrames || 0;
    let seen = frames0, busy = 0, ticks = 0;
    function tick() {
      ticks++;
      const n = window.haulFrames || 0;
      if (n !== seen) { busy += window.haulFrameMs || 0; seen = n; }
      if (performance.now() - start < ms) { requestAnimationFrame(tick); return; }
      const c = document.getElementById("canvas");
      done({ frames: n - frames0, elapsed: performance.now() - start, busy, ticks, backing: c.width + "x" + c.height,
             build: window.haulBuild || "?", scene: window.haulScene });
    }
    requestAnimationFrame(tick);
  });
}

const code = await withBrowser(async ({ base, launch }) => {
  let failed = 0;
  let browser = await launch();
  await pickLevel(browser, base, pick);
  await browser.close();
  for (const row of plan) {
    const name = `web ${row.width}x${row.height} CPU ${row.rate}x`;
    browser = await launch({ size: [row.width, row.height] });
    const lines = [];
    try {
      const page = await openPage(browser, base + "haul.html?scene=GamePlay" + (query ? "&" + query : ""), lines);
      await waitPlay(page, 120000);
      await sleep(500);
      await page.keyboard.down("w");
      const cdp = await page.target().createCDPSession();
      await cdp.send("Emulation.setCPUThrottlingRate", { rate: row.rate });
      await sleep(1000);
      const r = await page.evaluate(measure, seconds * 1000);
      await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
      await page.keyboard.up("w");
      const fps = (r.frames * 1000) / r.elapsed;
      console.log(`${name}: ${fps.toFixed(1)} frames a second, ${(r.elapsed / Math.max(1, r.frames)).toFixed(1)} ms a frame ` +
                  `(main thread ${(r.busy / Math.max(1, r.frames)).toFixed(1)} ms a frame; ${r.build}, canvas ${r.backing}, ` +
                  `level ${level}, ${seconds} s)`);
      if (r.scene !== "GamePlay") console.log(`  (the page left GamePlay for ${r.scene} while measured)`);
    } catch (e) {
      failed++;
      console.log(`${name}: not measured (${e.message}); the page said:\n` + lines.slice(-15).join("\n"));
    }
    await browser.close();
  }
  return failed ? 1 : 0;
}, { extra: { ["/" + pick]: script } });
process.exit(code);
