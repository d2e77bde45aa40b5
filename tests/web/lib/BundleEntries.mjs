// A bundle file as the page reads it by ranges: each entry's stretch of the file (its local header
// to the next entry's), its text, and which entries a page of a book needs, found as the reader
// finds them (every string of the page's description that names an asset, and what templates and
// animations name in turn).
import { readFile } from "node:fs/promises";
import zlib from "node:zlib";

// Folders in the order the reader looks a name up in them; text/ is read whole at the start.
const NAMED_FOLDERS = ["templates", "materials", "sprites", "animations", "audio", "controllers"];
const NAMING_FOLDERS = new Set(["templates", "animations"]);

const withoutExtension = (name) => (name.lastIndexOf(".") > 0 ? name.slice(0, name.lastIndexOf(".")) : name);

function stringsIn(value, out = []) {
  if (typeof value === "string") out.push(value);
  else if (value && typeof value === "object") for (const item of Object.values(value)) stringsIn(item, out);
  return out;
}

export class BundleEntries {
  static async read(file) {
    const bytes = await readFile(file);
    let end = bytes.length - 22;
    while (end >= 0 && bytes.readUInt32LE(end) !== 0x06054b50) end--;
    if (end < 0) throw new Error(`${file}: no zip directory`);
    const directoryAt = bytes.readUInt32LE(end + 16);
    const directoryEnd = directoryAt + bytes.readUInt32LE(end + 12);
    const entries = [];
    for (let at = directoryAt; at < directoryEnd;) {
      const nameLength = bytes.readUInt16LE(at + 28);
      entries.push({
        name: bytes.toString("utf8", at + 46, at + 46 + nameLength),
        method: bytes.readUInt16LE(at + 10),
        compressed: bytes.readUInt32LE(at + 20),
        start: bytes.readUInt32LE(at + 42),
      });
      at += 46 + nameLength + bytes.readUInt16LE(at + 30) + bytes.readUInt16LE(at + 32);
    }
    const starts = [...new Set(entries.map((entry) => entry.start)), directoryAt].sort((a, b) => a - b);
    for (const entry of entries) entry.end = starts.find((start) => start > entry.start);
    return new BundleEntries(bytes, entries, [directoryAt, bytes.length]);
  }

  constructor(bytes, entries, directory) {
    this.bytes = bytes;
    this.entries = new Map(entries.map((entry) => [entry.name, entry]));
    this.directory = directory; // [start, end): the directory and the end record
    this.keys = new Map(NAMED_FOLDERS.map((folder) => [folder, new Map()]));
    for (const name of [...this.entries.keys()].sort()) {
      const folder = name.slice(0, name.indexOf("/"));
      const keys = this.keys.get(folder);
      if (!keys) continue;
      const below = name.slice(folder.length + 1);
      const file = below.slice(below.lastIndexOf("/") + 1);
      for (const key of [name, below, withoutExtension(below), file, withoutExtension(file)])
        if (!keys.has(key)) keys.set(key, name);
    }
  }

  text(name) {
    const entry = this.entries.get(name);
    const at = entry.start + 30 + this.bytes.readUInt16LE(entry.start + 26) + this.bytes.readUInt16LE(entry.start + 28);
    const data = this.bytes.subarray(at, at + entry.compressed);
    return (entry.method === 8 ? zlib.inflateRawSync(data) : data).toString("utf8");
  }

  // The entries page `index` of book description `book` ("text/kiki_en.json") needs.
  pageEntries(book, index) {
    const needed = new Set();
    const todo = stringsIn(JSON.parse(this.text(book)).pages[index]);
    while (todo.length) {
      const name = todo.pop();
      for (const folder of NAMED_FOLDERS) {
        const entry = this.keys.get(folder).get(name);
        if (!entry || needed.has(entry)) continue;
        needed.add(entry);
        const settings = `${withoutExtension(entry)}.json`;
        if (folder === "sprites" && this.entries.has(settings)) needed.add(settings);
        if (NAMING_FOLDERS.has(folder)) todo.push(...stringsIn(JSON.parse(this.text(entry))));
      }
    }
    return needed;
  }
}
