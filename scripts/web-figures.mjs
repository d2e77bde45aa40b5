// The browser build's figures, measured in headless Chromium, for one or more builds of the site side
// by side (an older one against this one) and for each book asked for:
//   node scripts/web-figures.mjs [--site DIR]... [--book NAME]... [--runs N] [--turn]
// (default: build/web, kiki_en, 5 runs; `npm ci --prefix tests/web` first, for puppeteer-core). Each
// figure is the median of the runs, each cold run on a fresh profile:
//   bytes before the first page   what the server sent from the navigation to the first drawn page
//   first page, 10 Mbit/s 40 ms   navigation to the first drawn page, throttled, cold
//   first page cold / warm        the same unthrottled, on a fresh profile / on a reload
//   first page cold, tablet       with the CPU slowed four times, at 1280x800
//   idle on a still page          CPU of every Chromium process and animation-frame callbacks, once
//                                 the page has drawn nothing for a second
//   highlight against the sound   the page after a turn reads itself aloud: for words 2 to 8, when
//                                 the word's voice is heard (the audio context's output time of its
//                                 onset) less when the frame that lit it was shown (drawn, plus one
//                                 display frame); the recording's own lead of onset over word time
//                                 is in it, the same for every build
//   page turn, tablet             with the CPU slowed four times: from the release of a tap on an
//                                 arrow (the arrow turns on release) to the new page on screen,
//                                 the presentation of the first frame after it as the browser's
//                                 event timing reports it (under 16 ms counts as 16), and the
//                                 script time of the first frame drawn after the release, turning
//                                 between pages 0 and 1; beside it the desktop reader's CPU per
//                                 turn of the same pages (bench_DemoTurnBench, when built)
// With --turn only the page turn is measured. The numbers are printed as a Markdown table; nothing
// is checked.
import { execFile } from "node:child_process";
import { readFile } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs, promisify } from "node:util";
import { mkdtemp, rm } from "node:fs/promises";
import { NativeReader } from "../tests/web/lib/NativeReader.mjs";
import { SiteBrowser, sleep, untilStill } from "../tests/web/lib/SiteBrowser.mjs";
import { StaticServer } from "./serve-web.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const { values: options } = parseArgs({
  options: {
    site: { type: "string", multiple: true, default: [path.join(root, "build/web")] },
    book: { type: "string", multiple: true, default: ["kiki_en"] },
    runs: { type: "string", default: "5" },
    turn: { type: "boolean", default: false },
  },
});
const RUNS = Number(options.runs);
const VIEWPORT = { width: 1280, height: 800 };
const TABLET_CPU_SLOWDOWN = 4;
const NETWORK = { offline: false, latency: 40, downloadThroughput: (10e6 / 8), uploadThroughput: (10e6 / 8) };
const DISPLAY_FRAME_MS = 1000 / 60;
const chromium = process.env.PICTUREBOOK_CHROMIUM || "/usr/bin/chromium";
const nativeApp = path.join(root, "build/release/app");

const median = (values) => {
  const sorted = values.filter((value) => Number.isFinite(value)).sort((a, b) => a - b);
  if (!sorted.length) return NaN;
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

// In the page before it loads: drawn frames (a requestAnimationFrame callback that made WebGL draw
// calls, or draw calls outside one) with their times, animation-frame callbacks, and the onsets of
// sound as the audio context puts them out (an AudioWorklet tap on whatever feeds its destination).
function instrument() {
  const record = (window.figureRecord = { callbacks: 0, draws: 0, drawnAt: [], drawnFrames: [], onsets: [], audio: "none", releasedAt: [], releaseShown: [] });
  window.addEventListener("touchend", () => record.releasedAt.push(performance.now()), { capture: true });
  // The browser's own time from a release to the next frame it presented after handling it (the
  // reader builds and draws the new page in its first frame after the release). Only releases of
  // at least 16 ms are reported.
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries())
      if (entry.name === "touchend") record.releaseShown.push({ start: entry.startTime, duration: entry.duration });
  }).observe({ type: "event", durationThreshold: 16, buffered: true });
  const requestFrame = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => requestFrame((time) => {
    record.callbacks++;
    const draws = record.draws;
    const start = performance.now();
    try {
      callback(time);
    } finally {
      if (record.draws > draws) {
        record.drawnAt.push(time);
        record.drawnFrames.push({ start, end: performance.now() });
      }
    }
  });
  for (const context of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
    if (!context) continue;
    for (const name of ["drawArrays", "drawElements"]) {
      const draw = context.prototype[name];
      context.prototype[name] = function (...args) {
        record.draws++;
        return draw.apply(this, args);
      };
    }
  }
  const ONSETS = `
    class Onsets extends AudioWorkletProcessor {
      constructor() { super(); this.quiet = 1e9; }
      process(inputs) {
        for (const channel of inputs[0] ?? []) {
          for (let i = 0; i < channel.length; i++) {
            const loud = Math.abs(channel[i]) > 0.01;
            if (loud && this.quiet > 0.15 * sampleRate) this.port.postMessage(currentTime + i / sampleRate);
            this.quiet = loud ? 0 : this.quiet + 1;
          }
          break;
        }
        return true;
      }
    }
    registerProcessor("figure-onsets", Onsets);`;
  const connect = AudioNode.prototype.connect;
  const taps = new WeakMap();
  AudioNode.prototype.connect = function (target, ...rest) {
    const result = connect.call(this, target, ...rest);
    if (target instanceof AudioDestinationNode) {
      const context = this.context;
      if (!taps.has(context)) {
        taps.set(context, context.audioWorklet.addModule(URL.createObjectURL(new Blob([ONSETS], { type: "text/javascript" })))
          .then(() => {
            const tap = new AudioWorkletNode(context, "figure-onsets");
            tap.port.onmessage = ({ data }) => {
              const stamp = context.getOutputTimestamp();
              record.onsets.push(stamp.performanceTime + (data - stamp.contextTime) * 1000);
            };
            connect.call(tap, context.destination);
            return tap;
          }));
      }
      record.audio = this.constructor.name;
      taps.get(context).then((tap) => connect.call(this, tap));
    }
    return result;
  };
}

async function processCpu(site) {
  const session = await site.browser.target().createCDPSession();
  const { processInfo } = await session.send("SystemInfo.getProcessInfo");
  await session.detach();
  return processInfo.reduce((sum, process) => sum + process.cpuTime, 0);
}

async function newSite(server) {
  return new SiteBrowser({ executablePath: chromium, origin: server.origin, viewport: VIEWPORT }).launch();
}

// A cold open on a fresh profile: time to the first frame and what the server sent before it.
async function coldOpen(server, book, { network, cpuSlowdown } = {}) {
  const site = await newSite(server);
  try {
    const page = await site.newPage();
    if (network) await page.cdp.send("Network.emulateNetworkConditions", network);
    if (cpuSlowdown) await page.cdp.send("Emulation.setCPUThrottlingRate", { rate: cpuSlowdown });
    const since = Date.now();
    const reader = await site.open(page, `index.html?book=${book}`, 120000);
    const shownAt = await page.evaluate((at) => performance.timeOrigin + at, reader.firstFrameAt);
    const answers = server.log(since).filter((answer) => answer.at <= shownAt);
    return { firstFrame: reader.firstFrameAt, bytes: answers.reduce((sum, a) => sum + a.bytes, 0), requests: answers.length };
  } finally {
    await site.close();
  }
}

// The page after a turn reads itself aloud: each word's voice begins after a pause, and the frame
// that lights it is the first drawn after a pause. The offsets of words 2 to 8: when each is heard
// less when its frame was drawn and shown (one display frame later).
const PAUSE_MS = 100;
function wordOffsets(record, since) {
  const drawn = record.drawnAt.filter((time) => time >= since);
  const lit = drawn.filter((time, i) => i > 0 && time - drawn[i - 1] >= PAUSE_MS);
  const heard = record.onsets.filter((time) => time >= since);
  const offsets = [];
  for (const onset of heard.slice(1, 8)) {
    const frame = lit.filter((time) => time <= onset + 50 && time >= onset - 250).pop();
    if (frame !== undefined) offsets.push(onset - (frame + DISPLAY_FRAME_MS));
  }
  return offsets;
}

// Turns between pages 0 and 1 with the CPU slowed as on a tablet: for each, the release of the tap
// (the arrow turns the page on release) to the new page on screen, as the browser's event timing
// has it (the presentation of the first frame after the release was handled), and the script time
// of the first frame drawn after the release.
async function pageTurns(site, book, arrows) {
  const page = await site.newPage();
  await page.evaluateOnNewDocument(instrument);
  await site.open(page, `index.html?book=${book}`);
  await untilStill(() => page.evaluate(() => window.figureRecord.draws), 1000, 30000);
  await page.cdp.send("Emulation.setCPUThrottlingRate", { rate: TABLET_CPU_SLOWDOWN });
  const turns = [], work = [];
  for (let turn = 0; turn < 2 * RUNS + 1; turn++) {
    await site.tap(page, turn % 2 ? arrows.left : arrows.right);
    await sleep(1500);
    const seen = await page.evaluate(() => ({ released: window.figureRecord.releasedAt.at(-1), frames: window.figureRecord.drawnFrames,
                                              shown: window.figureRecord.releaseShown }));
    const frame = seen.frames.find((f) => f.start >= seen.released);
    // A release reported: the one of this tap (its event began before its handler ran).
    const shown = seen.shown.filter((entry) => entry.start <= seen.released && entry.start > seen.released - 1000).at(-1);
    // The first turn is left out: it reads page 1 for the first time.
    if (frame && turn > 0) {
      turns.push(shown ? shown.duration : 16);
      work.push(frame.end - frame.start);
    }
  }
  await page.cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
  return { turn: median(turns), turnWork: median(work), turns: turns.length };
}

// The desktop reader's CPU per turn between the same pages, from its benchmark, if it is built.
async function nativeTurn() {
  const bench = path.join(root, "build/release/bench/bench_DemoTurnBench");
  try {
    const { stdout } = await promisify(execFile)(bench, ["--benchmark_format=json", "--benchmark_filter=demo_kiki_en"], { maxBuffer: 1 << 24 });
    const median = JSON.parse(stdout).benchmarks.find((b) => b.aggregate_name === "median");
    return median ? median.cpu_ms_per_turn : NaN;
  } catch {
    return NaN;
  }
}

async function measure(siteDir, book, arrowAt) {
  const server = new StaticServer(siteDir);
  await server.start();
  // The server compresses as a host does; done first, so that no answer timed waits for it.
  await server.precompress();
  if (options.turn) {
    const site = await newSite(server);
    try {
      return await pageTurns(site, book, arrowAt);
    } finally {
      await site.close();
      await server.stop();
    }
  }
  try {
    const cold = [], throttled = [], tablet = [];
    for (let run = 0; run < RUNS; run++) cold.push(await coldOpen(server, book));
    for (let run = 0; run < RUNS; run++) throttled.push(await coldOpen(server, book, { network: NETWORK }));
    for (let run = 0; run < RUNS; run++) tablet.push(await coldOpen(server, book, { cpuSlowdown: TABLET_CPU_SLOWDOWN }));

    const site = await newSite(server);
    const warm = [], idle = [], callbacks = [], sound = [];
    let audio = "none", turns;
    try {
      turns = await pageTurns(site, book, arrowAt);
      const page = await site.newPage();
      await page.evaluateOnNewDocument(instrument);
      await site.open(page, `index.html?book=${book}`);
      for (let run = 0; run < RUNS; run++) warm.push((await site.reload(page)).firstFrameAt);
      for (let run = 0; run < RUNS; run++) {
        await untilStill(() => page.evaluate(() => window.figureRecord.draws), 1000, 30000);
        const before = { cpu: await processCpu(site), callbacks: await page.evaluate(() => window.figureRecord.callbacks), at: performance.now() };
        await sleep(3000);
        const seconds = (performance.now() - before.at) / 1000;
        idle.push(((await processCpu(site)) - before.cpu) / seconds * 100);
        callbacks.push(((await page.evaluate(() => window.figureRecord.callbacks)) - before.callbacks) / seconds);
      }
      for (let run = 0; run < RUNS; run++) {
        await site.reload(page);
        await untilStill(() => page.evaluate(() => window.figureRecord.draws), 1000, 30000);
        const tappedAt = await page.evaluate(() => performance.now());
        await site.tap(page, arrowAt.right);
        await untilStill(() => page.evaluate(() => window.figureRecord.draws), 1500, 30000);
        const seen = await page.evaluate(() => ({ ...window.figureRecord }));
        audio = seen.audio;
        sound.push(...wordOffsets(seen, tappedAt));
      }
    } finally {
      await site.close();
    }
    return {
      bytes: median(cold.map((r) => r.bytes)), requests: median(cold.map((r) => r.requests)),
      throttled: median(throttled.map((r) => r.firstFrame)), cold: median(cold.map((r) => r.firstFrame)),
      warm: median(warm), tablet: median(tablet.map((r) => r.firstFrame)), idle: median(idle),
      callbacks: median(callbacks), sound: median(sound), soundRuns: sound.length, audio, ...turns,
    };
  } finally {
    await server.stop();
  }
}

async function main() {
  const scratch = await mkdtemp(path.join(os.tmpdir(), "picturebook-figures-"));
  const native = new NativeReader({ program: path.join(nativeApp, "picturebook"), app: nativeApp, size: VIEWPORT });
  const rows = [];
  try {
    for (const book of options.book) {
      // Where the arrows are, from the desktop reader's log.
      const reference = await native.run({ folder: path.join(scratch, book), data: path.join(scratch, `${book}-data`), book,
        script: ["wait 1", "tap Button_Page_Right_Arrow", "wait 1", "tap Button_Page_Left_Arrow", "quit"] });
      const arrowAt = { right: reference.taps.get("Button_Page_Right_Arrow"), left: reference.taps.get("Button_Page_Left_Arrow") };
      if (!arrowAt.right || !arrowAt.left) throw new Error(`the desktop reader's log does not say where the arrows are in ${book}`);
      for (const siteDir of options.site) {
        const started = Date.now();
        const figures = await measure(siteDir, book, arrowAt);
        console.error(`web-figures: ${book} on ${siteDir} in ${((Date.now() - started) / 1000).toFixed(0)} s`);
        rows.push({ book, site: path.relative(root, siteDir) || siteDir, ...figures });
      }
    }
  } finally {
    await rm(scratch, { recursive: true, force: true });
  }
  const nativeTurnMs = await nativeTurn();
  const kib = (bytes) => `${Math.round(bytes / 1024).toLocaleString("en")} KiB`;
  const ms1 = (value) => (Number.isFinite(value) ? `${value.toFixed(1)} ms` : "n/a");
  const ms = (value) => (Number.isFinite(value) ? `${value.toFixed(0)} ms` : "n/a");
  console.log(`Medians of ${RUNS} runs; Chromium headless, 1280x800, no GPU (SwiftShader).\n`);
  const nativeLine = `\nThe desktop reader's own turn between the same pages of kiki_en (bench_DemoTurnBench, CPU per turn): ` +
    `${Number.isFinite(nativeTurnMs) ? `${nativeTurnMs.toFixed(3)} ms` : "n/a (scripts/bench.sh DemoTurnBench builds it)"}.`;
  if (options.turn) {
    console.log("| book | site | page turn, tablet (CPU x4): tap to new page / its frame's script |");
    console.log("|---|---|---|");
    for (const row of rows) console.log(`| ${row.book} | ${row.site} | ${ms1(row.turn)} / ${ms1(row.turnWork)} (${row.turns} turns) |`);
    console.log(nativeLine);
    return;
  }
  console.log("| book | site | bytes before the first page | first page at 10 Mbit/s, 40 ms | first page cold / warm | first page cold, tablet (CPU x4) | idle on a still page | highlight against the sound (words 2-8) | page turn, tablet (CPU x4): tap to new page / its frame's script |");
  console.log("|---|---|---|---|---|---|---|---|---|");
  for (const row of rows)
    console.log(`| ${row.book} | ${row.site} | ${kib(row.bytes)}, ${row.requests} requests | ${ms(row.throttled)} | ${ms(row.cold)} / ${ms(row.warm)} | ` +
      `${ms(row.tablet)} | ${row.idle.toFixed(1)} % of a core, ${row.callbacks.toFixed(0)} animation frames/s | ` +
      `${ms(row.sound)} (${row.soundRuns} words; ${row.audio}) | ${ms1(row.turn)} / ${ms1(row.turnWork)} (${row.turns} turns) |`);
  console.log(nativeLine);
}

main().then(() => process.exit(0), (error) => {
  console.error(error.stack ?? String(error));
  process.exit(1);
});
