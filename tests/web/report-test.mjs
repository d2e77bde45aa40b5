// The reading report of picturebook-events, opened in headless Chromium as an educator would open
// it: from its file, with no network.
//   node tests/web/report-test.mjs       the checks (scripts/build-web.sh --test runs them)
// Options: --out DIR (default build/report-test): the tablets' data, the report, its CSV tables
// and a picture of the whole page (report.png). PICTUREBOOK_CHROMIUM names the browser (default
// /usr/bin/chromium). Needs the desktop build's reader and picturebook-events.
import { execFile } from "node:child_process";
import { existsSync } from "node:fs";
import { mkdir, mkdtemp, readFile, readdir, rm, writeFile } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { parseArgs } from "node:util";
import puppeteer from "puppeteer-core";
import { check, closingLine, report } from "./lib/CheckList.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const { values: options } = parseArgs({
  options: { out: { type: "string", default: path.join(root, "build/report-test") } },
});
const chromium = process.env.PICTUREBOOK_CHROMIUM || "/usr/bin/chromium";
const app = path.join(root, "build/release/app");
const reader = path.join(app, "picturebook");
const eventsTool = path.join(app, "picturebook-events");
const TEST_TIMEOUT_MS = 120000;
const VIEWPORT = { width: 1280, height: 900 };

// Two tablets: one reads the English edition from the shelf and to its end, the other the
// Swahili edition; words and a picture are tapped on the way.
const SESSIONS = [
  { tablet: 7001, clock: "2026-03-04T09:00:00", script: ["wait 1", "tap Level1", "wait 0.5", "tap LoadButton", "wait 5",
    "tap Button_Page_Right_Arrow", "wait 1.5", "tap Text_ball.", "wait 0.5", "tap cat", "wait 1", "tap Text_ball.",
    "wait 1", "tap Button_Home", "wait 2", "quit"] },
  { tablet: 7001, clock: "2026-03-05T10:00:00", book: "kiki_en", script: ["wait 1",
    ...Array(7).fill(["tap Button_Page_Right_Arrow", "wait 1.5"]).flat(), "tap ReadAgain", "wait 2",
    "tap Button_Page_Right_Arrow", "wait 0.5", "tap Text_Kiki", "wait 0.5",
    ...Array(2).fill(["tap Button_Page_Right_Arrow", "wait 0.5"]).flat(), "key back",
    "wait 1", "quit"] },
  { tablet: 7002, clock: "2026-03-06T09:00:00", script: ["wait 1", "tap Language_sw", "wait 1", "tap Level1",
    "wait 0.5", "tap LoadButton", "wait 5", "tap Text_mpira", "wait 0.5", "tap Button_Page_Right_Arrow", "wait 2",
    "tap Text_Mpira", "wait 0.5", "tap Text_mpira.", "wait 1", "tap Button_Home", "wait 1", "quit"] },
];

function run(program, args) {
  return new Promise((resolve, reject) => {
    execFile(program, args, { timeout: 60000, maxBuffer: 16 << 20 }, (error, stdout, stderr) => {
      if (error) reject(new Error(`${path.basename(program)} ${args.join(" ")} failed (${error.code ?? error.signal}):\n${stdout}${stderr}`));
      else resolve(stdout);
    });
  });
}

// RFC 4180, as picturebook-events writes it: every field quoted, rows ended by CR LF.
function parseCsv(text) {
  const rows = [];
  let row = [], field = "", quoted = false;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (quoted) {
      if (c === '"' && text[i + 1] === '"') { field += '"'; i++; }
      else if (c === '"') quoted = false;
      else field += c;
    } else if (c === '"') quoted = true;
    else if (c === ",") { row.push(field); field = ""; }
    else if (c === "\n") { row.push(field); rows.push(row); row = []; field = ""; }
    else if (c !== "\r") field += c;
  }
  if (field !== "" || row.length) { row.push(field); rows.push(row); }
  return rows;
}

async function makeReport(scratch) {
  for (const [index, session] of SESSIONS.entries()) {
    const script = path.join(scratch, `session-${index}.txt`);
    await writeFile(script, session.script.join("\n") + "\n");
    const args = ["--headless", "--data", path.join(options.out, `tablet-${session.tablet}`), "--tablet-id",
      String(session.tablet), "--clock", session.clock, "--script", script];
    if (session.book) args.push("--book", session.book);
    await run(reader, args);
  }
  const sources = [...new Set(SESSIONS.map((s) => s.tablet))].flatMap((t) => ["--data", path.join(options.out, `tablet-${t}`)]);
  const html = path.join(options.out, "report.html");
  const csv = path.join(options.out, "csv");
  const said = await run(eventsTool, ["report", ...sources, "--out", html]);
  await run(eventsTool, ["report", ...sources, "--format", "csv", "--out", csv]);
  const tables = {};
  for (const file of await readdir(csv)) tables[path.basename(file, ".csv")] = parseCsv(await readFile(path.join(csv, file), "utf8"));
  return { html, tables, said: said.trim() };
}

// What the page shows: every table's rows with the tablet and edition of their part, every chart's
// numbers with those of the table beside it, and how much of each canvas is drawn on.
function readPage() {
  const charts = JSON.parse(document.getElementById("report-data").textContent).charts;
  const cells = (row) => [...row.cells].map((cell) => cell.textContent);
  const tables = {};
  for (const table of document.querySelectorAll("table[data-table]")) {
    const part = table.closest("section.edition");
    const key = part ? [part.dataset.tablet, part.dataset.book, part.dataset.language] : [];
    const columns = [...table.querySelectorAll("thead th")].map((th) => th.textContent);
    const entry = (tables[table.dataset.table] ??= { keyColumns: key.length, columns, rows: [] });
    for (const row of table.querySelectorAll("tbody tr")) entry.rows.push([...key, ...cells(row)]);
  }
  const drawn = [];
  for (const canvas of document.querySelectorAll("canvas[data-chart]")) {
    const drawing = charts[canvas.dataset.chart];
    const chart = window.Chart && Chart.getChart(canvas);
    const pixels = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let painted = 0;
    for (let i = 3; i < pixels.length; i += 4) if (pixels[i] > 0) painted++;
    // The chart's numbers against its table's rows.
    const table = canvas.closest(".part").querySelector("table");
    const columns = [...table.querySelectorAll("thead th")].map((th) => th.textContent);
    const rows = [...table.querySelectorAll("tbody tr")].map(cells).slice(0, drawing.limit ?? undefined);
    const at = (name) => columns.indexOf(name);
    const mismatches = [];
    let shown = 0;
    if (chart) {
      for (const dataset of chart.data.datasets) shown += dataset.data.filter((value) => value !== 0).length;
      for (const row of rows) {
        const label = row[at(drawing.category)];
        const series = drawing.seriesColumn ? row[at(drawing.seriesColumn)] : chart.data.datasets[0]?.label;
        const dataset = chart.data.datasets.find((d) => d.label === series);
        const value = dataset?.data[chart.data.labels.indexOf(label)];
        if (value !== Number(row[at(drawing.value)])) mismatches.push(`${label}/${series}: chart ${value}, table ${row[at(drawing.value)]}`);
      }
      const expectedShown = rows.filter((row) => Number(row[at(drawing.value)]) !== 0).length;
      if (shown !== expectedShown) mismatches.push(`${shown} bars, ${expectedShown} rows`);
    }
    drawn.push({ id: canvas.dataset.chart, table: drawing.table, chart: !!chart, share: painted / (canvas.width * canvas.height),
      mismatches });
  }
  return { tables, drawn };
}

async function runChecks(scratch) {
  let made;
  if (!(await check("the desktop reader makes two tablets' events, and picturebook-events their report", async () => {
    made = await makeReport(scratch);
    return made.said;
  }))) return;

  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: path.join(scratch, "profile"),
    args: ["--no-sandbox", "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
      "--disable-component-update", "--disable-sync", `--window-size=${VIEWPORT.width},${VIEWPORT.height}`],
  });
  try {
    const page = await browser.newPage();
    await page.setViewport({ ...VIEWPORT, deviceScaleFactor: 1 });
    const problems = [];
    const requests = [];
    const url = pathToFileURL(made.html).href;
    page.on("console", (message) => { if (message.type() === "error") problems.push(`console error: ${message.text()}`); });
    page.on("pageerror", (error) => problems.push(`page error: ${error.message ?? error}`));
    await page.setRequestInterception(true);
    page.on("request", (request) => {
      if (request.url() === url) return request.continue();
      requests.push(request.url());
      return request.abort();
    });

    let shown;
    if (!(await check("the report opens from its file, asking for nothing else", async () => {
      await page.goto(url, { waitUntil: "load", timeout: 30000 });
      shown = await page.evaluate(readPage);
      if (requests.length) throw new Error(`it asked for ${requests.length}: ${requests.slice(0, 3).join(", ")}`);
      return `${shown.drawn.length} charts, ${Object.keys(shown.tables).length} kinds of table`;
    }))) return;

    await check("every chart drew", async () => {
      const names = new Set(shown.drawn.map((d) => d.table));
      for (const name of ["summary", "sessions_by_day", "page_time", "readings", "words", "pictures"])
        if (!names.has(name)) throw new Error(`no chart of ${name}`);
      const blank = shown.drawn.filter((d) => !d.chart || d.share < 0.02);
      if (blank.length) throw new Error(`${blank.length} blank: ${blank.map((d) => `${d.id} (${d.table}, ${(d.share * 100).toFixed(1)}% drawn)`).join(", ")}`);
      const least = Math.min(...shown.drawn.map((d) => d.share));
      return `${shown.drawn.length} charts, the least drawn on ${(least * 100).toFixed(1)}% of its canvas`;
    });

    await check("every chart shows the numbers of the table beside it", async () => {
      const wrong = shown.drawn.filter((d) => d.mismatches.length);
      if (wrong.length) throw new Error(wrong.map((d) => `${d.id} (${d.table}): ${d.mismatches.join("; ")}`).join("\n    "));
      return `${shown.drawn.length} charts`;
    });

    await check("the tables show what the CSV tables hold", async () => {
      const names = Object.keys(made.tables).sort();
      const differing = [];
      for (const name of names) {
        const [header, ...rows] = made.tables[name];
        const html = shown.tables[name] ?? { keyColumns: 0, columns: header, rows: [] };
        const columns = [...header.slice(0, html.keyColumns), ...html.columns];
        if (JSON.stringify(columns) !== JSON.stringify(header)) differing.push(`${name}: columns ${columns} against ${header}`);
        if (JSON.stringify(html.rows) !== JSON.stringify(rows))
          differing.push(`${name}: ${html.rows.length} rows shown, ${rows.length} in the CSV; the first shown ${JSON.stringify(html.rows[0])}, in the CSV ${JSON.stringify(rows[0])}`);
      }
      if (differing.length) throw new Error(differing.join("\n    "));
      return names.map((name) => `${name} ${made.tables[name].length - 1}`).join(", ");
    });

    await check("no console error or page error", async () => {
      if (problems.length) throw new Error(problems.join("\n    "));
      return "";
    });

    const picture = path.join(options.out, "report.png");
    await page.screenshot({ path: picture, fullPage: true });
    console.log(`report-test: the whole page is in ${path.relative(root, picture)}`);
  } finally {
    await browser.close();
  }
}

async function main() {
  for (const [file, hint] of [[reader, "cmake --build --preset release --target picturebook"],
    [eventsTool, "cmake --build --preset release --target picturebook-events"],
    [chromium, "scripts/setup.sh scripts/web-packages.txt installs chromium"]])
    if (!existsSync(file)) throw new Error(`${path.relative(root, file) || file} is missing: ${hint}`);
  await rm(options.out, { recursive: true, force: true });
  await mkdir(options.out, { recursive: true });
  const scratch = await mkdtemp(path.join(os.tmpdir(), "picturebook-report-test-"));
  try {
    await runChecks(scratch);
  } finally {
    await rm(scratch, { recursive: true, force: true });
  }
}

const watchdog = setTimeout(() => {
  report(`the whole test within ${TEST_TIMEOUT_MS / 1000} s`, false, "it took longer; stopped");
  closingLine();
  process.exit(1);
}, TEST_TIMEOUT_MS);

main()
  .then(() => {
    clearTimeout(watchdog);
    process.exit(closingLine() ? 1 : 0);
  })
  .catch((error) => {
    clearTimeout(watchdog);
    report("report-test", false, error.stack ?? String(error));
    closingLine();
    process.exit(1);
  });
