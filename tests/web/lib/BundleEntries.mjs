// A bundle file as the page reads it by ranges: each entry's stretch of the file (its local header
// to the next entry's), its text, and which entries a page of a book needs, found as the page finds
// them for the reader (every string of the page's description that names an asset, and what
// templates and animations name in turn).
import { readFile } from "node:fs/promises";
import { createRequire } from "node:module";
import zlib from "node:zlib";

// The reader's catalogue rule, as the page applies it (web/bundle-ranges.js).
const { Catalogue } = createRequire(import.meta.url)("../../../web/bundle-ranges.js");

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
    this.catalogue = new Catalogue(this.entries.keys());
  }

  text(name) {
    const entry = this.entries.get(name);
    const at = entry.start + 30 + this.bytes.readUInt16LE(entry.start + 26) + this.bytes.readUInt16LE(entry.start + 28);
    const data = this.bytes.subarray(at, at + entry.compressed);
    return (entry.method === 8 ? zlib.inflateRawSync(data) : data).toString("utf8");
  }

  // The entries page `index` of book description `book` ("text/kiki_en.json") needs.
  async pageEntries(book, index) {
    return this.catalogue.pageEntries(this.text(book), index, async (names) => names.map((name) => this.text(name)));
  }
}
