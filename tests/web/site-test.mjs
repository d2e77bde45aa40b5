// End-to-end test of the browser build (build/web/) in headless Chromium, against the desktop reader.
//   node tests/web/site-test.mjs             the checks (scripts/build-web.sh --test runs them)
//   node tests/web/site-test.mjs --figures   load, frame and idle figures instead, printed
// Options: --site DIR (default build/web), --out DIR (default build/web-test), --verbose (every
// console line of the page). PICTUREBOOK_CHROMIUM names the browser (default /usr/bin/chromium).
// The pictures taken and their differences from the desktop reader's are left in the out folder.
import { existsSync } from "node:fs";
import { mkdir, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";
import { BundleEntries } from "./lib/BundleEntries.mjs";
import { imageDifference, readPng, writePng } from "./lib/ImageDifference.mjs";
import { NativeReader } from "./lib/NativeReader.mjs";
import { SiteBrowser, sleep, untilStill, within } from "./lib/SiteBrowser.mjs";
import { StaticServer } from "../../scripts/serve-web.mjs";
import { check, closingLine, report } from "./lib/CheckList.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const { values: options } = parseArgs({
  options: {
    figures: { type: "boolean", default: false },
    site: { type: "string", default: path.join(root, "build/web") },
    out: { type: "string", default: path.join(root, "build/web-test") },
    verbose: { type: "boolean", default: false },
  },
});

const VIEWPORT = { width: 1280, height: 800 };
const BOOK = "kiki_en";
const BUNDLE = "StreamingAssets/AssetBundles/doririruvedazed";
const RIGHT_ARROW = "Button_Page_Right_Arrow";
// The demo shelf's three languages are a picker: its Swahili button switches as the toggle did.
const LANGUAGE_TOGGLE = "Language_sw";
// The browser draws through WebGL, the desktop reader headless in software: edges and scaled
// pictures may differ a little, the page's content not at all.
const CHANNEL_THRESHOLD = 40;
const MAX_DIFFERING_SHARE = 0.015;
// Everything, the desktop reader's runs included, ends within this.
const TEST_TIMEOUT_MS = 240000;
const FIGURE_RUNS = 7;
// With a host that forbids keeping anything, the service worker fetches the page's own small files
// again (nothing of the site runs before the browser has them): no more than this.
const PAGE_FILES_AGAIN_BYTES = 64 * 1024;
// Long enough for a page turn to have drawn its new page.
const PAGE_TURN_MS = 1500;
// The page's sound queue drops its oldest sound beyond three frames.
const MAX_QUEUED_SOUND_S = 0.05;
// A page that draws nothing for a second is still; it then asks the browser for nothing this long.
const STILL_MS = 2000;

const chromium = process.env.PICTUREBOOK_CHROMIUM || "/usr/bin/chromium";
const nativeApp = path.join(root, "build/release/app");
const native = new NativeReader({ program: path.join(nativeApp, "picturebook"), app: nativeApp, size: VIEWPORT });

function requireFile(file, hint) {
  if (!existsSync(file)) throw new Error(`${path.relative(root, file)} is missing: ${hint}`);
}

function tapPoint(run, name) {
  const point = run.taps.get(name);
  if (!point) throw new Error(`the desktop reader's log does not say where "${name}" is (${path.join(run.folder, "log.txt")})`);
  return point;
}

// Waits until the page's clock is `ms` past the reader's first frame, as a script's `wait` counts.
async function waitAfterFirstFrame(page, reader, ms) {
  const now = await page.evaluate(() => performance.now());
  await sleep(Math.max(0, reader.firstFrameAt + ms - now));
}

async function compareWithNative(site, page, nativePicture, name) {
  const picture = await site.canvasScreenshot(page);
  await writeFile(path.join(options.out, `${name}-browser.png`), picture);
  const expected = readPng(await readFile(nativePicture));
  const difference = imageDifference(expected, readPng(picture), CHANNEL_THRESHOLD);
  if (difference.sameSize) await writeFile(path.join(options.out, `${name}-diff.png`), writePng(difference.diff));
  if (!difference.sameSize || difference.share > MAX_DIFFERING_SHARE)
    throw new Error(`${difference.summary}; at most ${MAX_DIFFERING_SHARE * 100}% may (${path.relative(root, options.out)}/${name}-*.png)`);
  return difference.summary;
}

function eventLines(text) {
  return (text ?? "").split("\n").filter((line) => line.trim() !== "");
}

async function nativeReferences(scratch) {
  const book = native.run({
    folder: path.join(options.out, "native/book"),
    data: path.join(scratch, "book-data"),
    book: BOOK,
    script: ["wait 2", `tap ${RIGHT_ARROW}`, "wait 2", "screenshot page1.png", "quit"],
  });
  // The shelf with the language toggled, and the shelf opened again with that choice kept.
  const shelfData = path.join(scratch, "shelf-data");
  const shelf = native.run({
    folder: path.join(options.out, "native/shelf-toggle"),
    data: shelfData,
    script: ["wait 2", `tap ${LANGUAGE_TOGGLE}`, "wait 2", "quit"],
  }).then(async (toggled) => {
    const preferences = JSON.parse(await readFile(path.join(shelfData, "preferences.json"), "utf8"));
    const again = await native.run({
      folder: path.join(options.out, "native/shelf-again"),
      data: shelfData,
      script: ["wait 2", "screenshot shelf.png", "quit"],
    });
    return { toggled, preferences, again };
  });
  const [bookRun, shelfRuns] = await Promise.all([book, shelf]);
  return { book: bookRun, shelf: shelfRuns };
}

async function runChecks(server, scratch) {
  const referencesUnderWay = nativeReferences(scratch);
  referencesUnderWay.catch(() => {});
  const site = await new SiteBrowser({ executablePath: chromium, origin: server.origin, viewport: VIEWPORT, verbose: options.verbose }).launch();
  try {
    let references;
    if (!(await check("the desktop reader makes the reference pictures", async () => {
      references = await referencesUnderWay;
      return `${RIGHT_ARROW} at ${JSON.stringify(tapPoint(references.book, RIGHT_ARROW))}, ` +
        `${LANGUAGE_TOGGLE} at ${JSON.stringify(tapPoint(references.shelf.toggled, LANGUAGE_TOGGLE))} (page pixels)`;
    }))) return;

    const page = await site.newPage();
    await page.evaluateOnNewDocument(instrumentFrames);
    let reader;
    if (!(await check(`index.html?book=${BOOK} opens the book`, async () => {
      reader = await site.open(page, `index.html?book=${BOOK}`);
      return `first frame ${reader.firstFrameAt.toFixed(0)} ms after the navigation began`;
    }))) return;

    const bundle = await BundleEntries.read(path.join(options.site, BUNDLE));
    await check("the book opens with only the bundle's directory, its text entries and fonts, and the first page's entries fetched", async () => {
      const shownAt = await page.evaluate((at) => performance.timeOrigin + at, reader.firstFrameAt);
      const spans = server.log().filter((answer) => answer.at <= shownAt && answer.path === `/${BUNDLE}`).map((answer) => answer.span);
      if (!spans.length) throw new Error("nothing of the bundle came before the first page");
      const allowed = [...bundle.entries.values()].filter((entry) => /^(text|fonts)\//.test(entry.name));
      const firstPage = await bundle.pageEntries(`text/${BOOK}.json`, 0);
      allowed.push(...[...firstPage].map((name) => bundle.entries.get(name)));
      const tail = ([start, end]) => end === bundle.bytes.length && start <= bundle.directory[0];
      const stray = spans.filter((span) => !tail(span) && !allowed.some((entry) => entry.start <= span[0] && span[1] <= entry.end));
      if (stray.length)
        throw new Error(`bytes ${stray.map(([s, e]) => `${s}-${e - 1}`).join(", ")} came before the first page, of none of its entries`);
      const bytes = spans.reduce((sum, [s, e]) => sum + e - s, 0);
      return `${spans.length} requests, ${(bytes / 1024).toFixed(0)} KiB of the bundle's ${(bundle.bytes.length / 1024).toFixed(0)} KiB (${firstPage.size} entries of page 0)`;
    });

    await check("the page fetched the first page's entries before the reader asked, and just those the reader asked for", async () => {
      const { fetched, asked } = await page.evaluate(() => {
        const opened = [...window.Module.bundles.values()][0];
        return { fetched: [...(opened.firstPage ?? [])], asked: [...opened.readerAsked] };
      });
      // The text entries and fonts come before the reader starts, for every book.
      const pageOwn = asked.filter((name) => !/^(text|fonts)\//.test(name));
      const notFetched = pageOwn.filter((name) => !fetched.includes(name));
      const notAsked = fetched.filter((name) => !pageOwn.includes(name));
      if (!fetched.length) throw new Error("the page fetched nothing for the first page");
      if (notFetched.length || notAsked.length)
        throw new Error(`the reader asked for ${notFetched.join(", ") || "nothing"} beyond what the page fetched for page 0, ` +
          `and not for ${notAsked.join(", ") || "nothing"} of it: the page's name rule (web/bundle-ranges.js) is not the reader's`);
      return `${fetched.length} entries`;
    });

    await check("the first page's narration is handed to the sound output from its start", async () => {
      await waitAfterFirstFrame(page, reader, 2000);
      const sound = await page.evaluate(() => window.picturebook.sound);
      if (!sound || !(sound.writtenFrames > 0)) throw new Error(`no sound reached the output: ${JSON.stringify(sound)}`);
      if (sound.droppedFrames !== 0) throw new Error(`${sound.droppedFrames} sample frames of it were dropped while the output was made`);
      return `${sound.writtenFrames} sample frames handed over, none dropped`;
    });

    await check("a first visit fetches every byte once, though the host forbids keeping anything", async () => {
      // Once the service worker is installed and the rest of the bundle has come in the
      // background, the visit has fetched everything it keeps.
      await within(31000, "waiting for the service worker to be installed", page.waitForFunction(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        return registration && registration.active && !registration.installing && !registration.waiting;
      }, { timeout: 30000, polling: 200 }));
      await within(31000, "waiting for the bundle to be fetched ahead", page.waitForFunction(
        () => window.picturebook.fetchedAhead, { timeout: 30000, polling: 200 }));
      const fetched = new Map();
      const spans = new Map();
      for (const answer of server.log()) {
        if (answer.method !== "GET" || (answer.status !== 200 && answer.status !== 206)) continue;
        const path = new URL(answer.path, server.origin).pathname;
        fetched.set(path, [...(fetched.get(path) ?? []), answer.bytes]);
        spans.set(path, [...(spans.get(path) ?? []), answer.span]);
      }
      const files = JSON.parse(await readFile(path.join(options.site, "files.json"), "utf8")).files;
      const listed = files.map((file) => `/${file.path}`);
      const ranged = files.filter((file) => file.ranges).map((file) => `/${file.path}`);
      const twice = ["/files.json", ...listed].filter((file) => !ranged.includes(file) && (fetched.get(file) ?? []).length > 1);
      if (twice.length)
        throw new Error(`fetched more than once: ${twice.map((file) => `${file} (${fetched.get(file).length}x ${fetched.get(file)[0]} bytes)`).join(", ")}`);
      // A file read by ranges: no byte twice, and every byte by now.
      for (const file of ranged) {
        const sorted = (spans.get(file) ?? []).sort((a, b) => a[0] - b[0]);
        const overlap = sorted.find((span, i) => i > 0 && span[0] < sorted[i - 1][1]);
        if (overlap) throw new Error(`${file}: bytes ${overlap[0]}-${overlap[1] - 1} came twice`);
        const size = files.find((f) => `/${f.path}` === file).size;
        const got = sorted.reduce((sum, [s, e]) => sum + e - s, 0);
        if (got !== size) throw new Error(`${file}: ${got} of its ${size} bytes came`);
      }
      const missing = listed.filter((file) => !fetched.has(file));
      if (missing.length) throw new Error(`never fetched: ${missing.join(", ")}`);
      // The page, its script, icon and manifest, which the browser fetches itself before and beside
      // the site's code, come again when kept: a few KiB at most.
      const again = [...fetched].filter(([file]) => !listed.includes(file) && file !== "/files.json")
        .reduce((sum, [, sizes]) => sum + sizes.slice(1).reduce((a, b) => a + b, 0), 0);
      if (again > PAGE_FILES_AGAIN_BYTES) throw new Error(`the page's own files came again with ${again} bytes; at most ${PAGE_FILES_AGAIN_BYTES} may`);
      const bytes = [...fetched.values()].flat().reduce((sum, size) => sum + size, 0);
      return `${fetched.size} files, ${(bytes / 1048576).toFixed(2)} MiB (the bundle in ${spans.get(`/${BUNDLE}`).length} ranges), of it ${again} bytes of the page's own files again`;
    });

    await check("the canvas's drawing buffer is the window's size", async () => {
      const canvas = await site.canvas(page);
      if (!canvas) throw new Error("the page has no #canvas");
      const { width, height, box } = canvas;
      if (width !== VIEWPORT.width || height !== VIEWPORT.height || box.width !== VIEWPORT.width || box.height !== VIEWPORT.height)
        throw new Error(`drawing buffer ${width}x${height}, shown at ${box.width}x${box.height}; expected ${VIEWPORT.width}x${VIEWPORT.height}`);
      return `${width}x${height}`;
    });

    await check("after a touch on the right arrow the page is the desktop reader's", async () => {
      await waitAfterFirstFrame(page, reader, 2000);
      await site.tap(page, tapPoint(references.book, RIGHT_ARROW));
      await sleep(2000);
      return compareWithNative(site, page, path.join(references.book.folder, "page1.png"), "page1");
    });

    await check("the sound goes out through an AudioWorklet, heard a steady time after its frame", async () => {
      const sound = await page.evaluate(() => window.picturebook.sound);
      if (!sound || sound.path !== "AudioWorklet") throw new Error(`the sound goes out through ${JSON.stringify(sound)}`);
      if (!(sound.queuedSeconds <= MAX_QUEUED_SOUND_S)) throw new Error(`${sound.queuedSeconds} s of sound queued; at most ${MAX_QUEUED_SOUND_S} s may be`);
      return `${(sound.queuedSeconds * 1000).toFixed(0)} ms queued, output latency ${((sound.outputLatency ?? 0) * 1000).toFixed(0)} ms`;
    });

    let firstVisit = [];
    await check("the data folder is copied to IndexedDB after the visit", async () => {
      const synced = await site.waitForSync(page, { atLeast: 1, name: "analytics-events.jsonl" });
      firstVisit = eventLines(synced.text);
      if (firstVisit.length === 0) throw new Error("analytics-events.jsonl holds no events");
      return `${firstVisit.length} events in analytics-events.jsonl after ${synced.syncs} copies`;
    });

    await check("a reload keeps the first visit's events and adds its own", async () => {
      await site.reload(page);
      const handle = await within(16000, "waiting for the second visit's events", page.waitForFunction(
        (count) => {
          const text = window.picturebook.readDataFile("analytics-events.jsonl");
          const lines = (text ?? "").split("\n").filter((line) => line.trim() !== "");
          return lines.length > count ? text : false;
        }, { timeout: 15000, polling: 100 }, firstVisit.length).catch(async () => {
        throw new Error(`no new events after the reload; analytics-events.jsonl holds ${eventLines(await site.readDataFile(page, "analytics-events.jsonl")).length}`);
      }));
      const secondVisit = eventLines(await handle.jsonValue());
      const kept = new Set(secondVisit);
      const lost = firstVisit.filter((line) => !kept.has(line));
      if (lost.length) throw new Error(`${lost.length} of the first visit's ${firstVisit.length} events are gone, the first: ${lost[0]}`);
      return `${firstVisit.length} events kept, ${secondVisit.length - firstVisit.length} added`;
    });

    await check("a service worker controls the page", async () => {
      await within(11000, "waiting for a controlling service worker", page.waitForFunction(
        () => navigator.serviceWorker && navigator.serviceWorker.controller, { timeout: 10000, polling: 100 }))
        .catch(() => { throw new Error("navigator.serviceWorker.controller is null after a reload"); });
      return page.evaluate(() => navigator.serviceWorker.controller.scriptURL);
    });

    await check("offline, a reload still opens the book, and every page of it", async () => {
      site.expectOffline = true;
      server.setDown(true);
      await page.setOfflineMode(true);
      try {
        const offline = await site.reload(page);
        const pages = JSON.parse(await readFile(path.join(root, "build/release/content/doririruvedazed/text", `${BOOK}.json`), "utf8")).pages.length;
        const eventsBefore = eventLines(await site.readDataFile(page, "analytics-events.jsonl")).length;
        await waitAfterFirstFrame(page, offline, 2000);
        const arrow = tapPoint(references.book, RIGHT_ARROW);
        let before = await site.canvasScreenshot(page);
        for (let turn = 1; turn < pages; turn++) {
          await site.tap(page, arrow);
          await sleep(PAGE_TURN_MS);
          const after = await site.canvasScreenshot(page);
          if (after.equals(before)) throw new Error(`turn ${turn} of ${pages - 1} left the picture as it was`);
          before = after;
        }
        // Each touch on the arrow is an event naming the page it was on.
        const touched = new Set(eventLines(await site.readDataFile(page, "analytics-events.jsonl")).slice(eventsBefore)
          .map((line) => JSON.parse(line)).filter((event) => event.event === "IN_APP_TOUCH")
          .filter((event) => event.params.some((p) => p.name === "LABEL" && p.value === RIGHT_ARROW))
          .map((event) => event.params.find((p) => p.name === "SECTION_ID").value));
        const missed = [...Array(pages - 1).keys()].filter((section) => !touched.has(section));
        if (missed.length) throw new Error(`the arrow was never touched on page(s) ${missed.join(", ")} of ${pages}`);
        const { state } = await page.evaluate(() => ({ state: window.picturebook.state }));
        if (state !== "running") throw new Error(`the reader is "${state}" after the last page`);
        return `first frame ${offline.firstFrameAt.toFixed(0)} ms after the navigation began; all ${pages} pages turned to`;
      } finally {
        await page.setOfflineMode(false);
        server.setDown(false);
        site.expectOffline = false;
      }
    });

    if (!(await check("index.html opens the shelf", async () => {
      reader = await site.open(page, "index.html");
      return `first frame ${reader.firstFrameAt.toFixed(0)} ms after the navigation began`;
    }))) return;

    const expectedLanguage = references.shelf.preferences.reader_language;
    await check("the reader-language toggle's choice is kept across a reload", async () => {
      await waitAfterFirstFrame(page, reader, 2000);
      const before = await page.evaluate(() =>
        ({ syncs: window.picturebook.syncs, text: window.picturebook.readDataFile("preferences.json") }));
      await site.tap(page, tapPoint(references.shelf.toggled, LANGUAGE_TOGGLE));
      const synced = await site.waitForSync(page, { atLeast: before.syncs + 1, name: "preferences.json", unlike: before.text });
      const chosen = JSON.parse(synced.text ?? "null")?.reader_language;
      if (chosen !== expectedLanguage)
        throw new Error(`preferences.json says reader_language ${chosen}; the desktop reader wrote ${expectedLanguage}`);
      reader = await site.reload(page);
      const kept = JSON.parse((await site.readDataFile(page, "preferences.json")) ?? "null")?.reader_language;
      if (kept !== expectedLanguage) throw new Error(`after the reload preferences.json says reader_language ${kept}`);
      return `reader_language ${kept}`;
    });

    await check("the shelf opened again shows that choice as the desktop reader does", async () => {
      await waitAfterFirstFrame(page, reader, 2000);
      return compareWithNative(site, page, path.join(references.shelf.again.folder, "shelf.png"), "shelf");
    });

    await check("a still page asks for no animation frames", async () => {
      await untilStill(() => page.evaluate(() => window.frameRecord.draws), 1000, 20000);
      const before = await page.evaluate(() => window.frameRecord.callbacks);
      await sleep(STILL_MS);
      const callbacks = (await page.evaluate(() => window.frameRecord.callbacks)) - before;
      if (callbacks !== 0) throw new Error(`${callbacks} animation-frame callbacks in ${STILL_MS / 1000} s with nothing drawn`);
      return `none in ${STILL_MS / 1000} s`;
    });

    await check("a host without ranges sends the whole bundle once, and the book opens and turns as before", async () => {
      const whole = new StaticServer(options.site, { cacheControl: "no-store", ranges: false });
      await whole.start();
      const other = await new SiteBrowser({ executablePath: chromium, origin: whole.origin, viewport: VIEWPORT, verbose: options.verbose }).launch();
      try {
        const otherPage = await other.newPage();
        const opened = await other.open(otherPage, `index.html?book=${BOOK}`);
        await waitAfterFirstFrame(otherPage, opened, 2000);
        await other.tap(otherPage, tapPoint(references.book, RIGHT_ARROW));
        await sleep(2000);
        const turned = await compareWithNative(other, otherPage, path.join(references.book.folder, "page1.png"), "page1-no-ranges");
        const sent = whole.log().filter((answer) => answer.path === `/${BUNDLE}`);
        if (sent.length !== 1 || sent[0].status !== 200) throw new Error(`the bundle was answered ${JSON.stringify(sent.map((a) => a.status))}`);
        if (other.problems.length) throw new Error(other.problems.join("; "));
        return turned;
      } finally {
        await other.close();
        await whole.stop();
      }
    });
  } finally {
    await writeFile(path.join(options.out, "console.txt"), site.consoleLines.join("\n") + "\n").catch(() => {});
    await site.close();
    // Requests the page's listeners did not see (the service worker's own) still reach the server.
    const unseen = server.failures().filter((answer) => !site.problems.some((problem) => problem.includes(answer.path)));
    for (const answer of unseen) site.problems.push(`the server answered ${answer.status} to ${answer.method} ${answer.path}`);
    report("no console error, page error or failed request for a site file", site.problems.length === 0,
      site.problems.length ? `${site.problems.length}:\n    ${site.problems.join("\n    ")}` : "");
  }
}

// --- Figures -----------------------------------------------------------------------------------

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const ms = (value) => `${value.toFixed(0)} ms`;
const spread = (values) => `median ${ms(median(values))} (${values.map((v) => v.toFixed(0)).join(", ")})`;

// CPU time of each of the browser's processes, by kind, in seconds.
async function processCpu(site) {
  const session = await site.browser.target().createCDPSession();
  const { processInfo } = await session.send("SystemInfo.getProcessInfo");
  await session.detach();
  const byType = {};
  for (const process of processInfo) byType[process.type] = (byType[process.type] ?? 0) + process.cpuTime;
  return byType;
}

async function idleCpu(site, page, seconds) {
  const taskBefore = (await page.metrics()).TaskDuration;
  const cpuBefore = await processCpu(site);
  const callbacks = await page.evaluate(() => Object.assign(window.frameRecord, { on: true, drawn: 0, last: null }).callbacks);
  const started = performance.now();
  await sleep(seconds * 1000);
  const elapsed = (performance.now() - started) / 1000;
  const taskAfter = (await page.metrics()).TaskDuration;
  const cpuAfter = await processCpu(site);
  const { drawn, asked } = await page.evaluate((callbacks) => {
    window.frameRecord.on = false;
    return { drawn: window.frameRecord.drawn, asked: window.frameRecord.callbacks - callbacks };
  }, callbacks);
  const parts = Object.keys(cpuAfter).map((type) => `${type} ${(((cpuAfter[type] - (cpuBefore[type] ?? 0)) / elapsed) * 100).toFixed(1)}%`);
  const total = Object.keys(cpuAfter).reduce((sum, type) => sum + cpuAfter[type] - (cpuBefore[type] ?? 0), 0);
  return `main thread busy ${(((taskAfter - taskBefore) / elapsed) * 100).toFixed(1)}% of ${elapsed.toFixed(1)} s; ` +
    `all processes ${((total / elapsed) * 100).toFixed(1)}% of a core (${parts.join(", ")}); ${drawn} frames drawn, ` +
    `${asked} animation-frame callbacks`;
}

// Installed in the page before it loads: every requestAnimationFrame callback is counted and timed
// (the reader's frame is one) and WebGL draw calls are counted, so a frame that drew can be told
// from one that did not.
function instrumentFrames() {
  const record = (window.frameRecord = { on: false, work: [], intervals: [], drawn: 0, draws: 0, last: null, longestGap: 0, callbacks: 0 });
  const requestFrame = window.requestAnimationFrame.bind(window);
  let previous = null;
  window.requestAnimationFrame = (callback) => requestFrame((time) => {
    record.callbacks++;
    if (record.on && previous !== null && time > previous) record.longestGap = Math.max(record.longestGap, time - previous);
    previous = time;
    const draws = record.draws;
    const start = performance.now();
    try {
      callback(time);
    } finally {
      if (record.on && record.draws > draws) {
        record.work.push(performance.now() - start);
        if (record.last !== null) record.intervals.push(time - record.last);
        record.last = time;
        record.drawn++;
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
}

// The reader's frames that drew over `ms` after `action`: how many, the script time each took,
// the time between them, and the main thread's busy time.
async function frameTimes(page, action, ms) {
  const busyBefore = (await page.metrics()).TaskDuration;
  await page.evaluate(() => Object.assign(window.frameRecord, { on: true, work: [], intervals: [], drawn: 0, last: null, longestGap: 0 }));
  const started = performance.now();
  await action();
  await sleep(ms);
  const record = await page.evaluate(() => {
    window.frameRecord.on = false;
    return window.frameRecord;
  });
  const elapsed = performance.now() - started;
  const busy = ((await page.metrics()).TaskDuration - busyBefore) * 1000;
  const figures = [`${record.drawn} frames drawn in ${(elapsed / 1000).toFixed(1)} s`];
  if (record.work.length)
    figures.push(`frame script time median ${median(record.work).toFixed(1)} ms, longest ${Math.max(...record.work).toFixed(1)} ms`);
  if (record.intervals.length)
    figures.push(`between drawn frames median ${median(record.intervals).toFixed(1)} ms, longest ${Math.max(...record.intervals).toFixed(1)} ms`);
  figures.push(`longest wait for a display frame ${record.longestGap.toFixed(1)} ms`);
  figures.push(`main thread busy ${busy.toFixed(0)} ms (${((busy / elapsed) * 100).toFixed(1)}%)`);
  return figures.join("; ");
}

async function runFigures(server, scratch) {
  const newSite = () => new SiteBrowser({ executablePath: chromium, origin: server.origin, viewport: VIEWPORT, verbose: options.verbose }).launch();
  const references = await native.run({
    folder: path.join(scratch, "native"),
    data: path.join(scratch, "native-data"),
    book: BOOK,
    script: ["wait 2", `tap ${RIGHT_ARROW}`, "quit"],
  });
  const arrow = tapPoint(references, RIGHT_ARROW);

  const cold = [];
  for (let run = 0; run < FIGURE_RUNS; run++) {
    const site = await newSite();
    try {
      const page = await site.newPage();
      cold.push((await site.open(page, `index.html?book=${BOOK}`)).firstFrameAt);
    } finally {
      await site.close();
    }
  }
  console.log(`page load to first frame, cold (new profile): ${spread(cold)}`);

  const site = await newSite();
  try {
    const page = await site.newPage();
    await site.open(page, `index.html?book=${BOOK}`);
    const warm = [];
    for (let run = 0; run < FIGURE_RUNS; run++) warm.push((await site.reload(page)).firstFrameAt);
    console.log(`page load to first frame, warm (reload): ${spread(warm)}`);

    await page.evaluateOnNewDocument(instrumentFrames);
    const reader = await site.reload(page);
    await waitAfterFirstFrame(page, reader, 3000);
    console.log(`book page, 3 s after opening, for 1 s: ${await frameTimes(page, async () => {}, 1000)}`);
    const touched = performance.now();
    console.log(`page turn, 2 s from the touch: ${await frameTimes(page, () => site.tap(page, arrow), 2000)}`);
    // The page reads itself aloud after the turn, lighting up each word; idle is once that is over.
    await untilStill(() => page.evaluate(() => window.frameRecord.draws), 1000, 20000);
    const still = ((performance.now() - touched) / 1000 - 1).toFixed(1);
    console.log(`book page after the turn, still from ${still} s after the touch, for 5 s: ${await idleCpu(site, page, 5)}`);
    const shelf = await site.open(page, "index.html");
    await waitAfterFirstFrame(page, shelf, 3000);
    await untilStill(() => page.evaluate(() => window.frameRecord.draws), 1000, 20000);
    console.log(`shelf, still, for 5 s: ${await idleCpu(site, page, 5)}`);
  } finally {
    await site.close();
  }
  if (site.problems.length) console.log(`problems seen on the way:\n  ${site.problems.join("\n  ")}`);
}

// --- Main --------------------------------------------------------------------------------------

async function main() {
  requireFile(path.join(options.site, "index.html"), "scripts/build-web.sh builds the site");
  requireFile(path.join(nativeApp, "picturebook"), "cmake --build --preset release --target picturebook");
  requireFile(chromium, "scripts/setup.sh scripts/web-packages.txt installs chromium");
  await rm(options.out, { recursive: true, force: true });
  await mkdir(options.out, { recursive: true });
  const scratch = await mkdtemp(path.join(os.tmpdir(), "picturebook-site-test-"));
  // Checked against the strictest host: nothing may be kept by the browser's HTTP cache.
  const server = new StaticServer(options.site, { cacheControl: options.figures ? "no-cache" : "no-store" });
  await server.start();
  console.log(`site-test: serving ${path.relative(root, options.site) || "."} at ${server.origin}`);
  try {
    if (options.figures) await runFigures(server, scratch);
    else await runChecks(server, scratch);
  } finally {
    await server.stop();
    await rm(scratch, { recursive: true, force: true });
  }
}

const watchdog = setTimeout(() => {
  report(`the whole test within ${TEST_TIMEOUT_MS / 1000} s`, false, "it took longer; stopped");
  closingLine();
  process.exit(1);
}, options.figures ? 2 * TEST_TIMEOUT_MS : TEST_TIMEOUT_MS);

main()
  .then(() => {
    clearTimeout(watchdog);
    if (options.figures) process.exit(0);
    process.exit(closingLine() ? 1 : 0);
  })
  .catch((error) => {
    clearTimeout(watchdog);
    report("site-test", false, error.stack ?? String(error));
    closingLine();
    process.exit(1);
  });
