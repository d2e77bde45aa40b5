// Serves a folder (the browser build's site, build/web) on 127.0.0.1, for a person's browser and for
// the browser tests:  node scripts/serve-web.mjs [FOLDER] [PORT]   (port 0: any free one).
// Prints the address once it listens. Only files inside the folder are served.
import {createReadStream, statSync} from "node:fs";
import {createServer} from "node:http";
import {extname, join, resolve, sep} from "node:path";
import {fileURLToPath} from "node:url";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
  ".wasm": "application/wasm",
  ".png": "image/png",
  ".svg": "image/svg+xml",
  ".ttf": "font/ttf",
  ".wav": "audio/wav",
  ".ogg": "audio/ogg",
};

// Starts the server; resolves to it once it listens (server.address().port is the port).
export function serveFolder(folder, port = 0) {
  const root = resolve(folder);
  const server = createServer((request, response) => {
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    } catch (e) {
      response.writeHead(400).end();
      return;
    }
    if (path.endsWith("/")) path += "index.html";
    const file = resolve(join(root, path));
    let stat;
    try {
      stat = file.startsWith(root + sep) ? statSync(file) : null;
    } catch (e) {
      stat = null;
    }
    if (!stat || !stat.isFile() || (request.method !== "GET" && request.method !== "HEAD")) {
      response.writeHead(stat ? 405 : 404, {"Content-Type": "text/plain"}).end(stat ? "GET only\n" : "not found\n");
      return;
    }
    response.writeHead(200, {
      "Content-Type": TYPES[extname(file)] || "application/octet-stream",
      "Content-Length": stat.size,
      // Every load asks again, so a new build is seen at once; the service worker keeps copies.
      "Cache-Control": "no-cache",
    });
    if (request.method === "HEAD") response.end();
    else createReadStream(file).pipe(response);
  });
  return new Promise((done, failed) => {
    server.once("error", failed);
    server.listen(port, "127.0.0.1", () => done(server));
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const folder = process.argv[2] || "build/web";
  const server = await serveFolder(folder, Number(process.argv[3] || 8080));
  console.log(`The reader is at http://127.0.0.1:${server.address().port}/ (${folder}); Ctrl+C stops it.`);
}
