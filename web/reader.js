// The page around the reader: it downloads the program and the site's files with a progress bar,
// keeps the data folder in IndexedDB, hands the reader the browser's back action and the page
// being hidden, and installs the service worker that lets the reader open offline.
"use strict";

(() => {
  // Where the reader finds its files in its own file system.
  const SITE = "/site";
  const DATA = "/data";

  const loading = document.getElementById("loading");
  const bar = loading.querySelector("#bar div");
  const message = document.getElementById("message");

  // What the page is doing, for a person's console and for the browser tests.
  const reader = {
    state: "loading", // then "running", "ended" or "failed"
    progress: 0,
    firstFrameAt: null, // performance.now() when the first page was drawn
    syncing: false, // the data folder is being copied to IndexedDB, or will be soon
    syncs: 0,
    readDataFile(name) {
      try {
        return Module.FS.readFile(DATA + "/" + name, {encoding: "utf8"});
      } catch (e) {
        return null;
      }
    },
  };
  window.picturebook = reader;

  function fail(what) {
    if (reader.state === "failed") return;
    reader.state = "failed";
    console.error("picturebook: " + what);
    show("The books could not be opened. Check the connection and try again.");
  }

  function show(text) {
    loading.style.display = "none";
    message.querySelector("p").textContent = text;
    message.style.display = "flex";
  }
  message.querySelector("button").addEventListener("click", () => location.reload());

  // Downloads every file the site lists; `received` is told each chunk's size.
  async function download(path, received) {
    const response = await fetch(path);
    if (!response.ok) throw new Error(path + ": " + response.status + " " + response.statusText);
    const stream = response.body.getReader();
    const chunks = [];
    let size = 0;
    for (;;) {
      const {done, value} = await stream.read();
      if (done) break;
      chunks.push(value);
      size += value.length;
      received(value.length);
    }
    const bytes = new Uint8Array(size);
    let at = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, at);
      at += chunk.length;
    }
    return bytes;
  }

  // files.json (written by the build) lists the program and every file the reader reads.
  const downloads = fetch("files.json")
    .then((response) => {
      if (!response.ok) throw new Error("files.json: " + response.status);
      return response.json();
    })
    .then((site) => {
      const total = site.files.reduce((sum, file) => sum + file.size, 0) || 1;
      let done = 0;
      const received = (bytes) => {
        done += bytes;
        reader.progress = Math.min(1, done / total);
        bar.style.width = (100 * reader.progress).toFixed(1) + "%";
        loading.setAttribute("aria-valuenow", Math.round(100 * reader.progress));
      };
      const files = {};
      return Promise.all(site.files.map((file) =>
        download(file.path, received).then((bytes) => {
          files[file.path] = bytes;
        }))).then(() => files);
    });
  downloads.catch((error) => fail(String(error.message || error)));

  // The data folder is copied to IndexedDB after the reader writes, one copy at a time; writes
  // made during a copy are taken by the next one.
  let copying = false;
  let copyAgain = false;
  let copySoon = null;
  function saveData() {
    reader.syncing = true;
    if (copying) {
      copyAgain = true;
      return;
    }
    copying = true;
    Module.FS.syncfs(false, (error) => {
      copying = false;
      if (error) console.warn("picturebook: the data folder could not be saved: " + error);
      else reader.syncs++;
      if (copyAgain) {
        copyAgain = false;
        saveData();
      } else {
        reader.syncing = false;
      }
    });
  }
  function saveDataSoon() {
    reader.syncing = true;
    if (copySoon === null) copySoon = setTimeout(() => {
      copySoon = null;
      saveData();
    }, 0);
  }

  function prepareFiles() {
    const FS = Module.FS;
    FS.mkdir(DATA);
    FS.mount(FS.filesystems.IDBFS, {}, DATA);
    Module.addRunDependency("data folder");
    FS.syncfs(true, (error) => {
      if (error) console.warn("picturebook: the saved data folder could not be read: " + error);
      Module.removeRunDependency("data folder");
    });
    Module.addRunDependency("site files");
    downloads.then((files) => {
      for (const [path, bytes] of Object.entries(files)) {
        if (path.endsWith(".wasm")) continue;
        const file = SITE + "/" + path;
        FS.mkdirTree(file.slice(0, file.lastIndexOf("/")));
        FS.writeFile(file, bytes);
      }
      Module.removeRunDependency("site files");
    }, () => {});
  }

  const book = new URLSearchParams(location.search).get("book");
  const args = ["--assets", SITE + "/StreamingAssets", "--resources", SITE + "/Resources", "--data", DATA];
  if (book) args.push("--book", book);

  // The reader's log lines are "level<TAB>text".
  function printLog(line) {
    if (line.startsWith("error\t")) console.error(line);
    else if (line.startsWith("warning\t")) console.warn(line);
    else console.log(line);
  }

  // An error thrown before the first page is drawn means the reader will not start.
  window.addEventListener("error", (event) => {
    if (reader.state === "loading") fail("the reader could not start: " + event.message);
  });

  window.Module = {
    canvas: document.getElementById("canvas"),
    arguments: args,
    preRun: [prepareFiles],
    print: printLog,
    printErr: printLog,
    instantiateWasm(imports, instantiated) {
      downloads
        .then((files) => WebAssembly.instantiate(files["picturebook.wasm"], imports))
        .then((result) => instantiated(result.instance, result.module))
        .catch((error) => fail("the program could not start: " + (error.message || error)));
      return {};
    },
    onAbort(what) {
      fail("the reader stopped: " + what);
    },
    // Called by the reader (web/library.js).
    persistentFilesChanged: saveDataSoon,
    firstFrameShown() {
      reader.firstFrameAt = performance.now();
      reader.state = "running";
      loading.style.display = "none";
    },
    readerEnded(status) {
      reader.state = status === 0 ? "ended" : "failed";
      saveData();
      show(status === 0 ? "See you soon!" : "The reader stopped.");
    },
  };

  // Hidden, the page may be closed without another word: what the reader holds is saved now.
  function hidden() {
    if (reader.state !== "running") return;
    Module._picturebook_enter_background();
    saveData();
  }
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden") hidden();
  });
  window.addEventListener("pagehide", hidden);

  // The browser's back action is the reader's back key: the page keeps one entry of its own in
  // the history to take it.
  history.replaceState({picturebook: "base"}, "");
  history.pushState({picturebook: "reader"}, "");
  window.addEventListener("popstate", () => {
    if (reader.state !== "running") return;
    Module._picturebook_back();
    history.pushState({picturebook: "reader"}, "");
  });

  const program = document.createElement("script");
  program.src = "picturebook.js";
  program.onerror = () => fail("picturebook.js could not be loaded");
  document.body.appendChild(program);

  if ("serviceWorker" in navigator) {
    navigator.serviceWorker.register("service-worker.js").catch((error) => {
      console.warn("picturebook: the reader cannot be kept for offline use: " + error);
    });
  }
})();
