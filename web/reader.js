// The page around the reader: it downloads the program and the site's files with a progress bar,
// keeps the data folder in IndexedDB, hands the reader the browser's back action and the page
// being hidden, and installs the service worker that lets the reader open offline. On a first
// visit it puts what it downloaded into the service worker's cache itself and registers the worker
// after that, so that nothing is downloaded twice. A bundle is read by ranges (bundle-ranges.js).
"use strict";

(() => {
  // Where the reader finds its files in its own file system.
  const SITE = "/site";
  const DATA = "/data";

  const loading = document.getElementById("loading");
  const bar = loading.querySelector("#bar div");
  const phaseLine = loading.querySelector("#phase");
  const message = document.getElementById("message");

  // What the page is doing, for a person's console and for the browser tests.
  const reader = {
    state: "loading", // then "running", "ended" or "failed"
    progress: 0,
    // While loading: "downloading", "compiling" (the program, once everything is down), "starting"
    // (the reader, until its first page is drawn), then "running"; when each began (performance.now()).
    phase: "downloading",
    phases: {downloading: 0},
    firstFrameAt: null, // performance.now() when the first page was drawn
    syncing: false, // the data folder is being copied to IndexedDB, or will be soon
    syncs: 0,
    // How sound is put out ("AudioWorklet", or "ScriptProcessorNode" where there is none), whether
    // it runs, the seconds of sound queued before the output, and the sound handed to it and
    // dropped (in sample frames); null without sound.
    get sound() {
      const sound = window.Module && Module.sound;
      if (!sound) return null;
      const context = sound.context;
      return {path: sound.path, state: context.state, queuedSeconds: sound.queuedSeconds,
              writtenFrames: sound.writtenFrames, droppedFrames: sound.droppedFrames,
              outputLatency: context.outputLatency, baseLatency: context.baseLatency};
    },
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

  // The bar's share of each phase up to the first drawn page: downloading (by bytes), compiling
  // what is left of the program once everything is down, and starting the reader.
  const PHASES = {downloading: 0, compiling: 0.85, starting: 0.92, running: 1};
  const PHASE_NAMES = {downloading: "Downloading the books", compiling: "Getting the reader ready",
                       starting: "Opening", running: "Open"};
  let received = 0;
  let total = 0; // known once files.json is in
  function showProgress() {
    const downloaded = total ? Math.min(1, received / total) : 0;
    if (downloaded === 1 && reader.phase === "downloading") {
      enterPhase("compiling");
      return;
    }
    const start = PHASES[reader.phase];
    const next = reader.phase === "downloading" ? PHASES.compiling : start;
    reader.progress = start + (reader.phase === "downloading" ? downloaded * (next - start) : 0);
    bar.style.width = (100 * reader.progress).toFixed(1) + "%";
    loading.setAttribute("aria-valuenow", Math.round(100 * reader.progress));
    loading.setAttribute("aria-valuetext", PHASE_NAMES[reader.phase]);
    if (phaseLine.textContent !== PHASE_NAMES[reader.phase]) phaseLine.textContent = PHASE_NAMES[reader.phase];
  }
  function enterPhase(phase) {
    if (reader.state !== "loading" || PHASES[phase] <= PHASES[reader.phase]) return;
    reader.phase = phase;
    reader.phases[phase] = performance.now();
    showProgress();
  }

  // Not yet under a service worker (a first visit, or none to be had): what comes down is put into
  // the cache the worker will answer from. Under one, the worker keeps what it fetches itself.
  const kept = [];
  const firstVisit = "serviceWorker" in navigator && !navigator.serviceWorker.controller && "caches" in window;
  let cacheFound;
  const cacheOpened = new Promise((resolve) => {
    cacheFound = resolve;
  });

  // `path`'s answer, checked, and put into the cache on a first visit.
  async function request(path) {
    const response = await fetch(path);
    if (!response.ok) throw new Error(path + ": " + response.status + " " + response.statusText);
    if (firstVisit) {
      const copy = response.clone();
      kept.push(cacheOpened.then((cache) => cache && cache.put(path, copy)));
    }
    return response;
  }

  // The body of `response`, counted into the bar as it comes.
  function counted(response) {
    const chunks = response.body.getReader();
    return new ReadableStream({
      async pull(controller) {
        const {done, value} = await chunks.read();
        if (done) {
          controller.close();
          return;
        }
        received += value.length;
        showProgress();
        controller.enqueue(value);
      },
      cancel(why) {
        return chunks.cancel(why);
      },
    });
  }

  async function download(path) {
    return new Uint8Array(await new Response(counted(await request(path))).arrayBuffer());
  }

  // The program is compiled while it downloads, and its loader comes down beside it; files.json
  // (written by the build) lists them and every file the reader reads, with the site's version.
  // A host that sends the wasm under another type gets it compiled once it is down.
  const compiled = request("picturebook.wasm").then((response) => {
    const body = new Response(counted(response), {headers: {"Content-Type": "application/wasm"}});
    const type = (response.headers.get("Content-Type") || "").split(";")[0].trim();
    if (WebAssembly.compileStreaming && type === "application/wasm") return WebAssembly.compileStreaming(body);
    return body.arrayBuffer().then((bytes) => WebAssembly.compile(bytes));
  });
  const loader = download("picturebook.js");
  const listed = fetch("files.json").then((response) => {
    if (!response.ok) throw new Error("files.json: " + response.status);
    return response.clone().json().then((site) => {
      if (firstVisit && site.version) {
        const cache = caches.open("picturebook-" + site.version).catch(() => null);
        cacheFound(cache);
        kept.push(cache.then((opened) => opened && opened.put("files.json", response)));
      }
      cacheFound(null);
      // A bundle comes by ranges, as the reader asks for its entries: it is not counted here.
      total = site.files.filter((file) => !file.ranges).reduce((sum, file) => sum + file.size, 0);
      return site;
    });
  });
  const SEPARATE = new Set(["picturebook.wasm", "picturebook.js"]);
  const downloads = listed.then((site) => {
    const files = {};
    return Promise.all(site.files.filter((file) => !SEPARATE.has(file.path) && !file.ranges).map((file) =>
      download(file.path).then((bytes) => {
        files[file.path] = bytes;
      }))).then(() => files);
  });
  // Each bundle's directory, its text entries (the shelf's list and the book descriptions, which
  // the shelf and a book's opening read at once), its fonts (any text may fall back on one) and
  // what its shelf list names; the rest comes when the reader asks.
  const book = new URLSearchParams(location.search).get("book");
  const bundles = listed.then(async (site) => {
    const cache = site.version && "caches" in window ? await caches.open("picturebook-" + site.version).catch(() => null) : null;
    const opened = new Map();
    await Promise.all(site.files.filter((file) => file.ranges).map(async (file) => {
      const bundle = new BundleRanges.Bundle(file.path, cache);
      await bundle.open();
      await Promise.all([bundle.fetchNow("text/"), bundle.fetchNow("fonts/")]);
      await bundle.fetchNow(await bundle.namedIn("text/shelf.json"));
      // The book's first page comes while the program compiles and starts; the reader waits for
      // whatever of it is still coming, as for any page.
      if (book) bundle.fetchFirstPage(book).catch(() => {});
      opened.set(SITE + "/" + file.path, bundle);
    }));
    return opened;
  });
  listed.catch(() => cacheFound(null));
  for (const step of [compiled, loader, listed, downloads, bundles])
    step.catch((error) => fail(String(error.message || error)));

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
    Promise.all([downloads, bundles]).then(([files, opened]) => {
      const write = (file, bytes, canOwn) => {
        FS.mkdirTree(file.slice(0, file.lastIndexOf("/")));
        FS.writeFile(file, bytes, {canOwn});
      };
      for (const [path, bytes] of Object.entries(files)) {
        if (!path.endsWith(".wasm")) write(SITE + "/" + path, bytes, false);
      }
      // The file is the bundle's own buffer: what comes later is in it as it lands.
      for (const [file, bundle] of opened) {
        write(file, bundle.bytes, true);
        bundle.onWaiting = showFetching;
      }
      Module.bundles = opened;
      Module.removeRunDependency("site files");
    }, () => {});
  }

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
      Promise.all([compiled, downloads, bundles])
        .then(([module]) => WebAssembly.instantiate(module, imports).then((instance) => {
          enterPhase("starting");
          instantiated(instance, module);
        }))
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
      enterPhase("running");
      reader.state = "running";
      loading.style.display = "none";
      fetchAhead();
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

  // The loader runs from the bytes downloaded (and kept) above.
  loader.then((bytes) => {
    const program = document.createElement("script");
    program.src = URL.createObjectURL(new Blob([bytes], {type: "text/javascript"}));
    program.onerror = () => fail("picturebook.js could not be run");
    document.body.appendChild(program);
  }, () => {});

  // A page that waits for its entries for more than a moment shows a spinner over the page before.
  const fetching = document.getElementById("fetching");
  let fetchingSoon = null;
  function showFetching(waiting) {
    if (!waiting || reader.state !== "running") {
      clearTimeout(fetchingSoon);
      fetchingSoon = null;
      fetching.style.display = "none";
      return;
    }
    if (fetchingSoon === null && fetching.style.display !== "block") fetchingSoon = setTimeout(() => {
      fetchingSoon = null;
      if ([...Module.bundles.values()].some((bundle) => bundle.waiting())) fetching.style.display = "block";
    }, 300);
  }

  // Once the first page is drawn (and the reader has asked for the rest of its book), every entry
  // not yet here comes in the background, so that offline every book opens; reader.fetchedAhead
  // says when all are here.
  reader.fetchedAhead = false;
  function fetchAhead() {
    bundles.then((opened) => {
      let left = opened.size;
      const done = () => {
        if (--left <= 0) reader.fetchedAhead = true;
      };
      if (!left) done();
      setTimeout(() => {
        for (const bundle of opened.values()) {
          bundle.onAhead = done;
          bundle.sweep();
        }
      }, 500);
    }, () => {});
  }

  // The worker installs once what this visit downloaded is in its cache (or failed to get there).
  if ("serviceWorker" in navigator) {
    Promise.allSettled([compiled, loader, downloads, bundles])
      .then(() => Promise.allSettled(kept))
      .then(() => navigator.serviceWorker.register("service-worker.js"))
      .catch((error) => {
        console.warn("picturebook: the reader cannot be kept for offline use: " + error);
      });
  }
})();
