// The desktop reader, headless with an input script: the reference the browser must match. Its log
// says where each named tap landed, so the browser can be touched at the same spot.
import { execFile } from "node:child_process";
import { mkdir, readFile, writeFile } from "node:fs/promises";
import path from "node:path";

const TAP_LINE = /Script taps "([^"]+)" at (-?[\d.]+), (-?[\d.]+)/;

export class NativeReader {
  constructor({ program, app, size }) {
    this.program = program;
    this.app = app;
    this.size = size;
  }

  // Runs `scriptLines` in `folder` (screenshots there, the log in folder/log.txt) with the data
  // folder `data`; `book` opens that book, without it the shelf opens.
  async run({ folder, data, script, book, timeoutMs = 60000 }) {
    await mkdir(folder, { recursive: true });
    const scriptFile = path.join(folder, "script.txt");
    const logFile = path.join(folder, "log.txt");
    await writeFile(scriptFile, script.join("\n") + "\n");
    const args = ["--headless", "--assets", path.join(this.app, "StreamingAssets"),
      "--resources", path.join(this.app, "Resources"), "--data", data, "--script", scriptFile,
      "--screenshot-dir", folder, "--log", logFile, "--size", `${this.size.width}x${this.size.height}`];
    if (book) args.push("--book", book);
    await new Promise((resolve, reject) => {
      execFile(this.program, args, { timeout: timeoutMs, maxBuffer: 16 << 20 }, (error, stdout, stderr) => {
        if (error) {
          reject(new Error(`${this.program} ${args.join(" ")} failed (${error.code ?? error.signal}):\n${stdout}${stderr}`));
        } else {
          resolve();
        }
      });
    });
    const log = await readFile(logFile, "utf8");
    return { folder, data, log, taps: this.#taps(log) };
  }

  // Where each named tap landed, in page pixels (origin at the top left; the log's screen pixels
  // have theirs at the bottom left).
  #taps(log) {
    const taps = new Map();
    for (const line of log.split("\n")) {
      const match = TAP_LINE.exec(line);
      if (match) taps.set(match[1], { x: Number(match[2]), y: this.size.height - Number(match[3]) });
    }
    return taps;
  }
}
