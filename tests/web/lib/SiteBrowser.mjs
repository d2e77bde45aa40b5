// Headless Chromium with a profile of its own (IndexedDB and the service worker's cache last across
// reloads within one run, never from one run to the next), and the page's side of the reader:
// waiting for its state, touching the screen, taking the canvas's picture, reading its data folder.
// Everything that goes wrong on the way (console errors, page errors, failed requests for the
// site's files) is kept in `problems`; the reader's log lines go to `consoleLines`.
import { mkdtemp, rm } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Rejects with `what` when `promise` has not settled within `ms`.
// Waits until `readDraws()` (how many frames the page has drawn) stays the same for `quietMs`,
// at most `timeoutMs`.
export async function untilStill(readDraws, quietMs, timeoutMs) {
  const started = performance.now();
  let draws = await readDraws();
  let quietSince = performance.now();
  while (performance.now() - quietSince < quietMs && performance.now() - started < timeoutMs) {
    await sleep(100);
    const now = await readDraws();
    if (now !== draws) {
      draws = now;
      quietSince = performance.now();
    }
  }
}

export function within(ms, what, promise) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what}: no result within ${ms / 1000} s`)), ms);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

export class SiteBrowser {
  #warned = new Set();

  constructor({ executablePath, origin, viewport, verbose = false }) {
    this.executablePath = executablePath;
    this.origin = origin;
    this.viewport = viewport;
    this.verbose = verbose;
    this.problems = [];
    this.consoleLines = [];
  }

  async launch() {
    this.profile = await mkdtemp(path.join(os.tmpdir(), "picturebook-chromium-"));
    this.browser = await within(30000, "starting Chromium", puppeteer.launch({
      executablePath: this.executablePath,
      headless: true,
      userDataDir: this.profile,
      defaultViewport: null,
      args: [
        // CI runs as root, where Chromium's sandbox cannot start.
        "--no-sandbox",
        // No GPU here: WebGL runs on SwiftShader, which Chromium only allows when asked.
        "--enable-unsafe-swiftshader",
        "--use-angle=swiftshader",
        `--window-size=${this.viewport.width},${this.viewport.height}`,
        "--no-first-run",
        "--no-default-browser-check",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--metrics-recording-only",
        "--mute-audio",
      ],
    }));
    this.browser.on("targetcreated", (target) => this.#watchWorker(target));
    for (const target of this.browser.targets()) this.#watchWorker(target);
    return this;
  }

  async close() {
    if (this.browser) await this.browser.close().catch(() => {});
    if (this.profile) await rm(this.profile, { recursive: true, force: true }).catch(() => {});
  }

  async newPage() {
    const page = await this.browser.newPage();
    await page.setViewport({ ...this.viewport, deviceScaleFactor: 1, hasTouch: true, isMobile: false });
    page.setDefaultTimeout(30000);
    page.cdp = await page.createCDPSession();
    page.on("console", (message) => this.#console("page", message.type(), message.text(), message.location()));
    page.on("pageerror", (error) => this.#problem(`page error: ${error.message ?? error}`));
    page.on("requestfailed", (request) => {
      if (!this.#isSiteFile(request.url()) || this.expectOffline) return;
      // Chromium reports some answers the service worker gave from its cache as aborted once the page
      // has them (a reload right after another); the page's own checks see whether it got them.
      if (request.failure()?.errorText === "net::ERR_ABORTED" && request.response()?.fromServiceWorker()) return;
      this.#problem(`request failed: ${request.url()} (${request.failure()?.errorText ?? "no reason"})`);
    });
    page.on("response", (response) => {
      if (this.#isSiteFile(response.url()) && response.status() >= 400)
        this.#problem(`request failed: ${response.url()} (HTTP ${response.status()})`);
    });
    return page;
  }

  // Opens `url` (relative to the site) and waits until the reader runs and has drawn a frame.
  async open(page, url, timeoutMs = 30000) {
    await within(timeoutMs, `loading ${url}`, page.goto(new URL(url, this.origin + "/").href, { waitUntil: "load" }));
    return this.waitForReader(page, timeoutMs);
  }

  async reload(page, timeoutMs = 30000) {
    await within(timeoutMs, "reloading the page", page.reload({ waitUntil: "load" }));
    return this.waitForReader(page, timeoutMs);
  }

  // The reader's state once it runs with a frame drawn; throws when it failed or ended instead, or
  // when the page throws before that.
  async waitForReader(page, timeoutMs = 30000) {
    let pageError;
    const thrown = new Promise((_, reject) => {
      pageError = (error) => reject(new Error(`the page threw before the reader ran: ${error.message ?? error}`));
      page.once("pageerror", pageError);
    });
    const running = page.waitForFunction(() => {
      const reader = window.picturebook;
      if (!reader) return false;
      if (reader.state === "failed" || reader.state === "ended") return { state: reader.state };
      if (reader.state === "running" && reader.firstFrameAt != null)
        return { state: reader.state, firstFrameAt: reader.firstFrameAt };
      return false;
    }, { timeout: timeoutMs, polling: 50 }).then((handle) => handle.jsonValue(), async () => {
      const now = await page.evaluate(() => window.picturebook &&
        { state: window.picturebook.state, progress: window.picturebook.progress, firstFrameAt: window.picturebook.firstFrameAt }).catch(() => null);
      throw new Error(`the reader did not run within ${timeoutMs / 1000} s: window.picturebook is ${JSON.stringify(now)}`);
    });
    try {
      const reader = await within(timeoutMs + 5000, "waiting for the reader", Promise.race([running, thrown]));
      if (reader.state !== "running") throw new Error(`the reader's state is "${reader.state}", not "running"`);
      return reader;
    } finally {
      page.off("pageerror", pageError);
      thrown.catch(() => {});
    }
  }

  // Waits until no copy of the data folder is under way or pending, at least `atLeast` copies have
  // been made and, with `unlike`, file `name` is no longer that text; then reads `name`.
  async waitForSync(page, { atLeast, name, unlike }, timeoutMs = 20000) {
    const handle = await page.waitForFunction((atLeast, name, unlike) => {
      const reader = window.picturebook;
      if (reader.syncing || reader.syncs < atLeast) return false;
      const text = reader.readDataFile(name);
      if (unlike !== undefined && text === unlike) return false;
      return { syncs: reader.syncs, text };
    }, { timeout: timeoutMs, polling: 100 }, atLeast, name, unlike).catch(async () => {
      const now = await page.evaluate((name) => ({ syncing: window.picturebook.syncing, syncs: window.picturebook.syncs,
        [name]: window.picturebook.readDataFile(name) }), name).catch(() => null);
      throw new Error(`no copy of the data folder within ${timeoutMs / 1000} s that ends as asked: ${JSON.stringify(now)}`);
    });
    return handle.jsonValue();
  }

  async readDataFile(page, name) {
    return page.evaluate((name) => window.picturebook.readDataFile(name), name);
  }

  // A finger's touch at page point x, y: down, held for a few frames, up.
  async tap(page, { x, y }) {
    await page.cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y, id: 1 }] });
    await sleep(80);
    await page.cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  }

  // The canvas: its drawing buffer's size, where it is, and its picture as the page shows it.
  async canvas(page) {
    return page.evaluate(() => {
      const canvas = document.querySelector("#canvas");
      if (!canvas) return null;
      const box = canvas.getBoundingClientRect();
      return { width: canvas.width, height: canvas.height, box: { x: box.x, y: box.y, width: box.width, height: box.height } };
    });
  }

  async canvasScreenshot(page) {
    const canvas = await this.canvas(page);
    if (!canvas) throw new Error("the page has no #canvas");
    return page.screenshot({ type: "png", clip: canvas.box, captureBeyondViewport: false });
  }

  #isSiteFile(url) {
    return url.startsWith(this.origin + "/");
  }

  #problem(text) {
    this.problems.push(text);
    console.log(`  ! ${text}`);
  }

  #console(where, type, text, location) {
    this.consoleLines.push(`${where}\t${type}\t${text}`);
    if (type === "error") {
      const at = location?.url ? ` (${location.url}${location.lineNumber != null ? `:${location.lineNumber + 1}` : ""})` : "";
      this.#problem(`console error in the ${where}: ${text}${at}`);
    } else if (this.verbose || ((type === "warn" || type === "warning") && !this.#warned.has(text))) {
      // A warning is shown once, not on every load.
      this.#warned.add(text);
      console.log(`  ${where} ${type}: ${text}`);
    }
  }

  // The service worker's console and errors count like the page's.
  async #watchWorker(target) {
    if (target.type() !== "service_worker") return;
    try {
      const worker = await target.worker();
      if (!worker) return;
      worker.on("console", (message) => this.#console("service worker", message.type(), message.text(), message.location()));
      worker.client.on("Runtime.exceptionThrown", ({ exceptionDetails }) => {
        const text = exceptionDetails.exception?.description ?? exceptionDetails.text;
        this.#problem(`service worker error: ${text}`);
      });
    } catch {
      // The worker went away before it could be watched.
    }
  }
}
