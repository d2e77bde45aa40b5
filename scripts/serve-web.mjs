// Serves a folder (the browser build's site, build/web) on 127.0.0.1 as a plain static host would:
// the file's MIME type, an ETag to revalidate against, and 404 for anything else. For a person's
// browser (scripts/run-web.sh) and for the browser tests, which read the log of answers, can play a
// host that is gone (`setDown`) and one that forbids keeping anything (`cacheControl: "no-store"`).
//   node scripts/serve-web.mjs [FOLDER] [PORT] [--no-store]   (port 0: any free one)
import { createReadStream } from "node:fs";
import { stat } from "node:fs/promises";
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

export function mimeType(file) {
  const name = path.basename(file).toLowerCase();
  if (name === "manifest.json") return "application/manifest+json";
  return MIME_TYPES.get(path.extname(name)) ?? "application/octet-stream";
}

export class StaticServer {
  constructor(root, { cacheControl = "no-cache" } = {}) {
    this.root = path.resolve(root);
    this.cacheControl = cacheControl;
    this.failed = []; // answers of 400 and above
    // Every answer: method, path, status, body bytes sent and when (Date.now()).
    this.answers = [];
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
    const send = (status, headers = {}, bytes = 0) => {
      if (status >= 400) this.failed.push({ method: request.method, path: request.url, status });
      this.answers.push({ method: request.method, path: request.url, status, bytes, at: Date.now() });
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
    const etag = `"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}"`;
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
    send(200, { ...headers, "Content-Length": info.size }, request.method === "HEAD" ? 0 : info.size);
    if (request.method === "HEAD") {
      response.end();
      return;
    }
    createReadStream(file)
      .on("error", () => response.destroy())
      .pipe(response);
  }
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2).filter((arg) => arg !== "--no-store");
  const folder = args[0] || "build/web";
  const cacheControl = process.argv.includes("--no-store") ? "no-store" : "no-cache";
  const origin = await new StaticServer(folder, { cacheControl }).start(Number(args[1] || 8080));
  console.log(`The reader is at ${origin}/ (${folder}); Ctrl+C stops it.`);
}
