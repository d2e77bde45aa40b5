// Serves a folder (the browser build's site, build/web) on 127.0.0.1 as a plain static host would:
// the file's MIME type, an ETag to revalidate against, byte ranges (one range a request), text and
// the program compressed (brotli or gzip, as the browser accepts) and 404 for anything else. For a
// person's browser (scripts/run-web.sh) and for the browser tests, which read the log of answers, can
// play a host that is gone (`setDown`), one that forbids keeping anything (`cacheControl:
// "no-store"`) and one without ranges (`ranges: false`: every answer is the whole file).
//   node scripts/serve-web.mjs [FOLDER] [PORT] [--no-store] [--no-ranges]   (port 0: any free one)
import { createReadStream } from "node:fs";
import { readFile, stat } from "node:fs/promises";
import zlib from "node:zlib";
import http from "node:http";
import path from "node:path";
import { fileURLToPath } from "node:url";

const MIME_TYPES = new Map([
  [".html", "text/html; charset=utf-8"],
  [".js", "text/javascript; charset=utf-8"],
  [".mjs", "text/javascript; charset=utf-8"],
  [".css", "text/css; charset=utf-8"],
  [".json", "application/json"],
  [".webmanifest", "application/manifest+json"],
  [".wasm", "application/wasm"],
  [".png", "image/png"],
  [".jpg", "image/jpeg"],
  [".svg", "image/svg+xml"],
  [".ico", "image/x-icon"],
  [".ttf", "font/ttf"],
  [".otf", "font/otf"],
  [".woff2", "font/woff2"],
  [".ogg", "audio/ogg"],
  [".wav", "audio/wav"],
  [".txt", "text/plain; charset=utf-8"],
  [".zip", "application/zip"],
]);

// Within a second for the program; 11 would save another tenth of it at 15 times the time.
const BROTLI_QUALITY = 9;
// Types worth compressing: the rest (pictures, Ogg, a bundle of deflated entries) already are.
const COMPRESSED_TYPES = /^(text\/|application\/(json|wasm|manifest\+json)|image\/svg|font\/ttf|font\/otf|audio\/wav)/;

const etagOf = (info) => `"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}"`;

export function mimeType(file) {
  const name = path.basename(file).toLowerCase();
  if (name === "manifest.json") return "application/manifest+json";
  return MIME_TYPES.get(path.extname(name)) ?? "application/octet-stream";
}

export class StaticServer {
  constructor(root, { cacheControl = "no-cache", ranges = true } = {}) {
    this.root = path.resolve(root);
    this.cacheControl = cacheControl;
    this.ranges = ranges;
    this.failed = []; // answers of 400 and above
    // Every answer: method, path, status, body bytes sent, the file's bytes it carries ([start, end)
    // for a range, else the whole file) and when (Date.now()).
    this.answers = [];
    this.compressed = new Map(); // file and encoding -> {etag, bytes}
    this.down = false;
    this.sockets = new Set();
    this.server = http.createServer((request, response) => this.#serve(request, response));
    this.server.on("connection", (socket) => {
      this.sockets.add(socket);
      socket.on("close", () => this.sockets.delete(socket));
    });
  }

  // Listens on `port` (0: a free one); returns the site's address.
  async start(port = 0) {
    await new Promise((resolve, reject) => {
      this.server.once("error", reject);
      this.server.listen(port, "127.0.0.1", resolve);
    });
    this.origin = `http://127.0.0.1:${this.server.address().port}`;
    return this.origin;
  }

  // The host goes away: open connections are cut and new requests get no answer.
  setDown(down) {
    this.down = down;
    if (down) for (const socket of this.sockets) socket.destroy();
  }

  async stop() {
    for (const socket of this.sockets) socket.destroy();
    await new Promise((resolve) => this.server.close(resolve));
  }

  failures() {
    return this.failed;
  }

  // The answers since `since` (Date.now() time), or all.
  log(since = 0) {
    return this.answers.filter((answer) => answer.at >= since);
  }

  async #serve(request, response) {
    if (this.down) {
      request.socket.destroy();
      return;
    }
    const send = (status, headers = {}, bytes = 0, span = null) => {
      if (status >= 400) this.failed.push({ method: request.method, path: request.url, status });
      this.answers.push({ method: request.method, path: request.url, status, bytes, span, at: Date.now() });
      response.writeHead(status, headers);
    };
    if (request.method !== "GET" && request.method !== "HEAD") {
      send(405, { Allow: "GET, HEAD" });
      response.end();
      return;
    }
    let file;
    try {
      const { pathname } = new URL(request.url, "http://host");
      file = path.join(this.root, decodeURIComponent(pathname));
      if (pathname.endsWith("/")) file = path.join(file, "index.html");
    } catch {
      send(400);
      response.end();
      return;
    }
    if (file !== this.root && !file.startsWith(this.root + path.sep)) {
      send(403);
      response.end();
      return;
    }
    let info;
    try {
      info = await stat(file);
      if (!info.isFile()) throw new Error("not a file");
    } catch {
      send(404, { "Content-Type": "text/plain; charset=utf-8" });
      response.end("not found\n");
      return;
    }
    const etag = etagOf(info);
    const headers = {
      "Content-Type": mimeType(file),
      "Cache-Control": this.cacheControl,
      ETag: etag,
      "Last-Modified": info.mtime.toUTCString(),
    };
    if (request.headers["if-none-match"] === etag) {
      send(304, headers);
      response.end();
      return;
    }
    const head = request.method === "HEAD";
    const range = this.ranges ? /^bytes=(\d*)-(\d*)$/.exec(request.headers.range ?? "") : null;
    if (range && (range[1] !== "" || range[2] !== "")) {
      // "S-E" (inclusive), "S-" to the end, "-N" the last N bytes.
      let start = range[1] === "" ? Math.max(0, info.size - Number(range[2])) : Number(range[1]);
      let end = range[1] === "" || range[2] === "" ? info.size - 1 : Math.min(info.size - 1, Number(range[2]));
      if (start > end || start >= info.size) {
        send(416, { "Content-Range": `bytes */${info.size}` });
        response.end();
        return;
      }
      const length = end - start + 1;
      send(206, { ...headers, "Accept-Ranges": "bytes", "Content-Range": `bytes ${start}-${end}/${info.size}`, "Content-Length": length },
        head ? 0 : length, [start, end + 1]);
      if (head) response.end();
      else createReadStream(file, { start, end }).on("error", () => response.destroy()).pipe(response);
      return;
    }
    if (this.ranges) headers["Accept-Ranges"] = "bytes";
    const encoding = COMPRESSED_TYPES.test(headers["Content-Type"]) ? this.#encoding(request) : null;
    if (encoding) {
      const body = await this.#compressedBody(file, etag, encoding);
      send(200, { ...headers, "Content-Encoding": encoding, Vary: "Accept-Encoding", "Content-Length": body.length },
        head ? 0 : body.length, [0, info.size]);
      response.end(head ? undefined : body);
      return;
    }
    send(200, { ...headers, "Content-Length": info.size }, head ? 0 : info.size, [0, info.size]);
    if (head) {
      response.end();
      return;
    }
    createReadStream(file)
      .on("error", () => response.destroy())
      .pipe(response);
  }

  // Every file worth compressing, compressed now in both encodings, so that no answer waits for it
  // (the figures time answers, not compression).
  async precompress(folder = this.root) {
    const { readdir } = await import("node:fs/promises");
    for (const item of await readdir(folder, { withFileTypes: true })) {
      const file = path.join(folder, item.name);
      if (item.isDirectory()) await this.precompress(file);
      else if (COMPRESSED_TYPES.test(mimeType(file))) {
        const info = await stat(file);
        const etag = etagOf(info);
        for (const encoding of ["br", "gzip"]) await this.#compressedBody(file, etag, encoding);
      }
    }
  }

  #encoding(request) {
    const accepted = (request.headers["accept-encoding"] ?? "").split(",").map((part) => part.split(";")[0].trim());
    return accepted.includes("br") ? "br" : accepted.includes("gzip") ? "gzip" : null;
  }

  // Compressed once per file version, as a host that keeps .br and .gz files beside the site's does.
  async #compressedBody(file, etag, encoding) {
    const key = `${file}\0${encoding}`;
    const kept = this.compressed.get(key);
    if (kept && kept.etag === etag) return kept.bytes;
    const bytes = await readFile(file);
    const body = encoding === "br"
      ? zlib.brotliCompressSync(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: BROTLI_QUALITY, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length } })
      : zlib.gzipSync(bytes, { level: 9 });
    this.compressed.set(key, { etag, bytes: body });
    return body;
  }
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2).filter((arg) => !arg.startsWith("--"));
  const folder = args[0] || "build/web";
  const cacheControl = process.argv.includes("--no-store") ? "no-store" : "no-cache";
  const ranges = !process.argv.includes("--no-ranges");
  const origin = await new StaticServer(folder, { cacheControl, ranges }).start(Number(args[1] || 8080));
  console.log(`The reader is at ${origin}/ (${folder}); Ctrl+C stops it.`);
}
