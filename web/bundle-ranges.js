// A bundle read by HTTP ranges: the zip's tail with its central directory first, then each entry
// when the reader asks for it (web/library.js, picturebook_bundle_entry), and the rest ahead of the
// child in the background. The bytes live in one buffer of the file's size, which becomes the
// bundle's file in the reader's file system: only what was fetched is real, the rest reads as
// zeros and is never read (the reader asks first). Every range fetched is kept in the site's cache
// as a 200 answer under a key of its own (the Cache API refuses 206 answers), from which a later
// visit, or one offline, takes it. A host that answers a range with the whole file (no range
// support) gets the whole file used as it is.
"use strict";

const BundleRanges = (() => {
  // What a bundle from the network may make the page fetch and hold; over one, a line and no bundle
  // or no entry. They follow engine/assets/ContentLimits.h: an entry never inflates past
  // kMaxEntryBytes (and deflate never makes it larger), all of them never past kMaxBundleBytes.
  const MAX_FILE_BYTES = 1 << 30;
  const MAX_ENTRY_BYTES = 64 << 20;
  // The zip's end record and the longest comment it may carry: the tail that holds the directory.
  const TAIL_BYTES = 22 + 0xffff;
  // A directory of 64 Ki entries of 300-byte names.
  const MAX_DIRECTORY_BYTES = 20 << 20;
  // Requests at once: a page's entries, and the background's, which leave the rest of the
  // browser's connections to the host free for a page the child turns to.
  const URGENT_REQUESTS = 6;
  const BACKGROUND_REQUESTS = 2;

  // The reader's catalogue of a bundle's entries, as far as a page's names go: an entry answers to
  // its path, its path below its folder and its file name, each with and without the extension, the
  // first in path order keeping a key several could answer to; a folder holds only the kinds of
  // file it is for. The reader follows what templates and animations name in turn, and a sprite
  // brings its settings beside it. The site test holds this against the reader's own asks.
  const KINDS = [["templates", [".json"]], ["materials", [".json"]], ["sprites", [".png", ".svg"]],
                 ["animations", [".json"]], ["audio", [".wav", ".ogg"]], ["controllers", [".json"]],
                 ["fonts", [".ttf", ".otf"]]];
  const NAMING = new Set(["templates", "animations"]);
  const withoutExtension = (path) => {
    const dot = path.lastIndexOf(".");
    return dot > path.lastIndexOf("/") + 1 ? path.slice(0, dot) : path;
  };
  const stringsIn = (value, out = []) => {
    if (typeof value === "string") out.push(value);
    else if (value && typeof value === "object") for (const item of Object.values(value)) stringsIn(item, out);
    return out;
  };

  class Catalogue {
    constructor(names) {
      this.names = new Set(names);
      this.keys = new Map(KINDS.map(([folder]) => [folder, new Map()]));
      for (const name of [...this.names].sort()) {
        const slash = name.indexOf("/");
        const kind = KINDS.find(([folder]) => folder === name.slice(0, slash));
        if (!kind || name.endsWith("/") || !kind[1].includes(name.slice(withoutExtension(name).length).toLowerCase())) continue;
        const below = name.slice(slash + 1);
        const file = below.slice(below.lastIndexOf("/") + 1);
        const keys = this.keys.get(kind[0]);
        for (const key of [name, below, withoutExtension(below), file, withoutExtension(file)])
          if (!keys.has(key)) keys.set(key, name);
      }
    }

    // The entries `strings` name and what they name in turn; `read(entries)` resolves to the
    // texts of those entries (null for one that cannot be read).
    async needed(strings, read) {
      const found = new Set();
      for (let todo = strings; todo.length;) {
        const naming = [];
        for (const name of todo) {
          for (const [folder] of KINDS) {
            const entry = this.keys.get(folder).get(name);
            if (!entry || found.has(entry)) continue;
            found.add(entry);
            const settings = withoutExtension(entry) + ".json";
            if (folder === "sprites" && settings !== entry && this.names.has(settings)) found.add(settings);
            if (NAMING.has(folder)) naming.push(entry);
          }
        }
        todo = [];
        for (const text of await read(naming)) {
          try {
            if (text !== null) stringsIn(JSON.parse(text), todo);
          } catch (error) {
            // The reader says what is wrong with it.
          }
        }
      }
      return found;
    }

    // The entries page `index` of book description `text` needs.
    async pageEntries(text, index, read) {
      let page;
      try {
        page = JSON.parse(text).pages[index];
      } catch (error) {
        return new Set();
      }
      return this.needed(stringsIn(page), read);
    }
  }

  // Sorted, disjoint [start, end) stretches.
  class Stretches {
    constructor() {
      this.list = [];
    }
    add(start, end) {
      const kept = [];
      for (const [s, e] of this.list) {
        if (e < start || s > end) kept.push([s, e]);
        else {
          start = Math.min(start, s);
          end = Math.max(end, e);
        }
      }
      kept.push([start, end]);
      this.list = kept.sort((a, b) => a[0] - b[0]);
    }
    // The parts of [start, end) not held.
    missing(start, end) {
      const gaps = [];
      for (const [s, e] of this.list) {
        if (e <= start) continue;
        if (s >= end) break;
        if (s > start) gaps.push([start, s]);
        start = Math.max(start, e);
      }
      if (start < end) gaps.push([start, end]);
      return gaps;
    }
  }

  class Bundle {
    // `url` on the site, `cache` the site's cache or null, `log` for the page's lines.
    constructor(url, cache) {
      this.url = url;
      this.cache = cache;
      this.bytes = null;
      this.have = new Stretches();
      this.entries = new Map(); // name -> {start, end, state: "here" | "coming" | "failed", background}
      this.queue = {urgent: [], background: []};
      this.running = 0;
      this.wanted = new Set(); // entries asked for now, not yet here (whichever queue fetches them)
      this.whole = false; // the host sent the whole file
      this.fetched = 0; // bytes that came from the network
      this.sweepAllowed = false;
      this.sweeping = null;
      this.onAhead = null; // called once everything is here
      this.onWaiting = null; // called with waiting() when it may have changed
      this.firstPage = null; // the entries of the book's first page, fetched before the reader asked
      this.readerAsked = new Set(); // what the reader asked for before its first page (web/library.js)
    }

    // The tail and the directory; then the file's buffer exists.
    async open() {
      const tail = await this.#fetch(null, null);
      if (this.whole) return;
      const {start, bytes, total} = tail;
      if (!(total > 0) || total > MAX_FILE_BYTES)
        throw new Error(`${this.url}: a bundle of ${total} bytes is over the limit of ${MAX_FILE_BYTES} bytes; refused`);
      this.bytes = new Uint8Array(total);
      this.#keep(start, bytes);
      const view = new DataView(this.bytes.buffer);
      // The end record: the last signature with room for its 22 bytes after it.
      let end = -1;
      for (let at = total - 22; at >= start; at--) {
        if (view.getUint32(at, true) === 0x06054b50) {
          end = at;
          break;
        }
      }
      if (end < 0) throw new Error(`${this.url}: no zip directory at the end of the file`);
      const directorySize = view.getUint32(end + 12, true);
      const directoryAt = view.getUint32(end + 16, true);
      if (directorySize > MAX_DIRECTORY_BYTES)
        throw new Error(`${this.url}: a zip directory of ${directorySize} bytes is over the limit of ${MAX_DIRECTORY_BYTES} bytes; refused`);
      if (directoryAt + directorySize > end) throw new Error(`${this.url}: the zip directory lies outside the file`);
      for (const [s, e] of this.have.missing(directoryAt, directoryAt + directorySize)) {
        const part = await this.#fetch(s, e);
        if (this.whole) return;
        this.#keep(s, part.bytes);
      }
      this.#readDirectory(view, directoryAt, directoryAt + directorySize);
    }

    // Each entry's stretch: from its local header to the next entry's (or the directory), which
    // holds its name, extra field, data and data descriptor, in one request.
    #readDirectory(view, from, to) {
      const decoder = new TextDecoder();
      const found = [];
      for (let at = from; at + 46 <= to && view.getUint32(at, true) === 0x02014b50;) {
        const nameLength = view.getUint16(at + 28, true);
        const skip = 46 + nameLength + view.getUint16(at + 30, true) + view.getUint16(at + 32, true);
        const name = decoder.decode(this.bytes.subarray(at + 46, at + 46 + nameLength));
        found.push({name, start: view.getUint32(at + 42, true)});
        at += skip;
      }
      const starts = [...new Set(found.map((entry) => entry.start)), from].sort((a, b) => a - b);
      for (const {name, start} of found) {
        const end = starts.find((s) => s > start) ?? from;
        this.entries.set(name, {name, start, end, state: "coming", background: true, asked: false});
      }
      for (const entry of this.entries.values()) if (!this.have.missing(entry.start, entry.end).length) entry.state = "here";
    }

    // 1 when entry `name` is here to read, 0 while it comes (its fetch started), -1 when it cannot
    // be had (over a limit, or the fetch failed: asked again, it is fetched again).
    ask(name, background) {
      if (this.whole || !this.bytes) return 1;
      const entry = this.entries.get(name);
      if (!entry) return 1; // not in the directory: the reader says so itself
      if (entry.state === "here") return 1;
      if (entry.state === "refused") return -1;
      if (entry.state === "failed") {
        entry.state = "coming";
        entry.asked = false;
        return -1;
      }
      if (entry.end - entry.start > MAX_ENTRY_BYTES) {
        entry.state = "refused";
        console.error(`picturebook: ${this.url}: entry "${name}" takes ${entry.end - entry.start} bytes, over the limit of ${MAX_ENTRY_BYTES} bytes; refused`);
        return -1;
      }
      if (!background && !this.wanted.has(entry)) {
        this.wanted.add(entry);
        if (this.onWaiting) this.onWaiting(true);
      }
      if (!entry.asked || (!background && entry.background && !entry.running)) {
        const queue = background ? this.queue.background : this.queue.urgent;
        if (entry.asked) this.queue.background = this.queue.background.filter((e) => e !== entry);
        entry.asked = true;
        entry.background = background;
        queue.push(entry);
        this.#pump();
      }
      return 0;
    }

    // Entries asked for now are still coming.
    waiting() {
      return this.wanted.size > 0;
    }

    // Entries not yet here, fetched in file order once the child's own are (after the first page).
    sweep() {
      this.sweepAllowed = true;
      this.#pump();
    }

    // An entry's missing stretches, fetched one request each.
    async #get(entry) {
      entry.running = true;
      this.running++;
      try {
        for (const [s, e] of this.have.missing(entry.start, entry.end)) {
          const part = await this.#fetch(s, e);
          if (this.whole) break;
          this.#keep(s, part.bytes);
        }
        entry.state = "here";
      } catch (error) {
        entry.state = "failed";
        console.warn(`picturebook: ${this.url}: entry "${entry.name}" could not be fetched: ${error.message || error}`);
      } finally {
        entry.running = false;
        this.running--;
        this.#pump();
        if (this.wanted.delete(entry) && this.onWaiting) this.onWaiting(this.waiting());
      }
    }

    #pump() {
      for (;;) {
        const urgent = this.queue.urgent.length > 0;
        if (this.running >= (urgent ? URGENT_REQUESTS : BACKGROUND_REQUESTS)) return;
        let entry = urgent ? this.queue.urgent.shift() : this.queue.background.shift();
        if (!entry && this.sweepAllowed) {
          entry = [...this.entries.values()].sort((a, b) => a.start - b.start)
            .find((e) => e.state === "coming" && !e.asked);
          if (entry) entry.asked = true;
        }
        if (!entry) {
          if (this.running === 0 && this.sweepAllowed && this.onAhead && this.#allHere()) {
            const ahead = this.onAhead;
            this.onAhead = null;
            ahead();
          }
          return;
        }
        if (entry.running) continue;
        if (entry.state !== "coming") {
          if (this.wanted.delete(entry) && this.onWaiting) this.onWaiting(this.waiting());
          continue;
        }
        this.#get(entry);
      }
    }

    #allHere() {
      return this.whole || [...this.entries.values()].every((e) => e.state === "here" || e.state === "refused");
    }

    #keep(start, bytes) {
      this.bytes.set(bytes, start);
      this.have.add(start, start + bytes.length);
    }

    // [start, end) of the file (null, null: its tail), from the cache or the host. A whole file
    // instead of a range makes the bundle whole.
    async #fetch(start, end) {
      const key = this.url + (start === null ? "?tail" : `?bytes=${start}-${end - 1}`);
      let response = this.cache ? await this.cache.match(key).catch(() => null) : null;
      const kept = Boolean(response);
      if (!response) {
        if (this.cache) {
          const whole = await this.cache.match(this.url).catch(() => null);
          if (whole) return this.#adoptWhole(whole, false);
        }
        const range = start === null ? `bytes=-${TAIL_BYTES}` : `bytes=${start}-${end - 1}`;
        response = await fetch(this.url, {headers: {Range: range}});
        if (response.status === 200) return this.#adoptWhole(response, true);
        if (response.status !== 206) throw new Error(`${this.url}: ${response.status} ${response.statusText}`);
      }
      const given = /^bytes (\d+)-(\d+)\/(\d+)$/.exec(response.headers.get("Content-Range") || "");
      if (!given) throw new Error(`${this.url}: an answer without its byte range`);
      const [from, to, total] = [Number(given[1]), Number(given[2]) + 1, Number(given[3])];
      if (start !== null && (from !== start || to !== end)) throw new Error(`${this.url}: bytes ${from}-${to - 1} came for ${start}-${end - 1}`);
      if (start === null && (to !== total || to - from > TAIL_BYTES)) throw new Error(`${this.url}: the tail came as bytes ${from}-${to - 1} of ${total}`);
      if (this.bytes && total !== this.bytes.length) throw new Error(`${this.url}: the file changed size on the host`);
      const bytes = new Uint8Array(await response.arrayBuffer());
      if (bytes.length !== to - from) throw new Error(`${this.url}: ${bytes.length} bytes came for ${to - from}`);
      if (!kept) {
        this.fetched += bytes.length;
        if (this.cache) {
          const copy = new Response(bytes, {status: 200, headers: {"Content-Range": `bytes ${from}-${to - 1}/${total}`,
                                                                   "Content-Type": "application/octet-stream"}});
          this.cache.put(key, copy).catch(() => {});
        }
      }
      return {start: from, bytes, total};
    }

    async #adoptWhole(response, fromNetwork) {
      if (fromNetwork && this.cache) this.cache.put(this.url, response.clone()).catch(() => {});
      const bytes = new Uint8Array(await response.arrayBuffer());
      if (bytes.length > MAX_FILE_BYTES)
        throw new Error(`${this.url}: a bundle of ${bytes.length} bytes is over the limit of ${MAX_FILE_BYTES} bytes; refused`);
      if (fromNetwork) this.fetched += bytes.length;
      if (this.bytes && bytes.length !== this.bytes.length) throw new Error(`${this.url}: the file changed size on the host`);
      if (this.bytes) this.bytes.set(bytes);
      else this.bytes = bytes;
      this.whole = true;
      this.have.add(0, bytes.length);
      for (const entry of this.entries.values()) entry.state = "here";
      if (this.wanted.size) {
        this.wanted.clear();
        if (this.onWaiting) this.onWaiting(false);
      }
      return {start: 0, bytes, total: bytes.length};
    }

    // Entry `name`'s text, once it is here; null when it is not or cannot be read.
    async text(name) {
      const entry = this.entries.get(name);
      if (!entry || entry.state !== "here" || typeof DecompressionStream !== "function") return null;
      const view = new DataView(this.bytes.buffer);
      const at = entry.start + 30 + view.getUint16(entry.start + 26, true) + view.getUint16(entry.start + 28, true);
      const stored = view.getUint16(entry.start + 8, true) === 0;
      const size = view.getUint32(entry.start + 18, true);
      try {
        const data = new Blob([this.bytes.subarray(at, at + Math.min(size, entry.end - at))]).stream();
        return await new Response(stored ? data : data.pipeThrough(new DecompressionStream("deflate-raw"))).text();
      } catch (error) {
        return null; // the reader says what is wrong with it
      }
    }

    // The reader's catalogue of this bundle's entries, once the directory is read.
    catalogue() {
      if (!this.catalogueOfEntries) this.catalogueOfEntries = new Catalogue(this.entries.keys());
      return this.catalogueOfEntries;
    }

    // Texts of `names`, fetched now: how the catalogue follows what templates and animations name.
    async fetchedTexts(names) {
      await this.fetchNow(names);
      return Promise.all(names.map((name) => this.text(name)));
    }

    // Page 0 of book `book` (as the address names it), fetched now with everything it names, so
    // that the reader finds it here when it opens the book; `firstPage` keeps what that was.
    async fetchFirstPage(book) {
      // The reader looks a book up by its lower-cased name among the text entries.
      const file = book.replace(/[A-Z]/g, (letter) => letter.toLowerCase()) + ".json";
      const description = [...this.entries.keys()].sort()
        .find((name) => name.startsWith("text/") && name.slice(name.lastIndexOf("/") + 1) === file);
      const text = description ? await this.text(description) : null;
      if (text === null) return;
      this.firstPage = await this.catalogue().pageEntries(text, 0, (names) => this.fetchedTexts(names));
      await this.fetchNow([...this.firstPage]);
    }

    // The entries a text entry names, as the reader finds assets by name (the shelf's list names
    // its own pictures).
    async namedIn(name) {
      const text = await this.text(name);
      let strings;
      try {
        strings = text === null ? [] : stringsIn(JSON.parse(text));
      } catch (error) {
        return [];
      }
      return [...await this.catalogue().needed(strings, (names) => this.fetchedTexts(names))];
    }

    // Entries whose names begin with `prefix` (or the names listed), asked for now; resolves once
    // all are here or failed.
    async fetchNow(prefix) {
      const names = Array.isArray(prefix) ? prefix : [...this.entries.keys()].filter((name) => name.startsWith(prefix));
      for (;;) {
        const states = names.map((name) => this.ask(name, false));
        if (states.every((state) => state !== 0)) return;
        await new Promise((resolve) => setTimeout(resolve, 10));
      }
    }
  }

  return {Bundle, Catalogue};
})();
// The site test reads the catalogue's rule from here too.
if (typeof module === "object") module.exports = BundleRanges;
