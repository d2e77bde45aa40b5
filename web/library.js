// The reader's calls into the page (Emscripten's --js-library): the collector's Fetch requests,
// the browser's URL parser, and the notices the page acts on (files to copy out, the run's end).
mergeInto(LibraryManager.library, {
  // Module.collectorRequests keeps each request under way by its number until poll takes its
  // answer. Failure codes are those of CollectorTransport::Response::Failure.
  picturebook_fetch_start: function(url, body, bodySize, writeKey, timeoutMs) {
    const requests = Module.collectorRequests || (Module.collectorRequests = new Map());
    const id = (Module.collectorRequestCount = (Module.collectorRequestCount || 0) + 1);
    const request = {done: false, status: 0, failure: 0, detail: "", why: ""};
    requests.set(id, request);
    const end = (failure, detail) => {
      request.failure = failure;
      request.detail = detail;
      request.done = true;
    };
    if (typeof fetch !== "function") {
      end(2, "this page has no Fetch API");
      return id;
    }
    const headers = {"Content-Type": "application/json"};
    const key = UTF8ToString(writeKey);
    if (key) {
      const bytes = new TextEncoder().encode(key + ":");
      headers["Authorization"] = "Basic " + btoa(String.fromCharCode.apply(null, bytes));
    }
    request.controller = new AbortController();
    const timer = setTimeout(() => {
      request.why = "timeout";
      request.controller.abort();
    }, timeoutMs);
    fetch(UTF8ToString(url), {
      method: "POST",
      headers: headers,
      body: HEAPU8.slice(body, body + bodySize),
      signal: request.controller.signal,
      redirect: "error",
      credentials: "omit",
      cache: "no-store",
    })
      .then((response) =>
        response.arrayBuffer().then(() => {
          request.status = response.status;
          end(0, "");
        }))
      .catch((error) => {
        if (request.why === "timeout") end(1, "no answer within " + timeoutMs + " ms");
        else if (request.why === "cancelled") end(3, "cancelled");
        else end(2, String((error && error.message) || error));
      })
      .finally(() => clearTimeout(timer));
    return id;
  },

  // 1 and the answer when request `id` has ended, 0 while it is under way.
  picturebook_fetch_poll: function(id, status, failure, detail, detailSize) {
    const request = Module.collectorRequests && Module.collectorRequests.get(id);
    if (!request) {
      HEAP32[failure >> 2] = 2;
      stringToUTF8("the request was lost", detail, detailSize);
      return 1;
    }
    if (!request.done) return 0;
    Module.collectorRequests.delete(id);
    HEAP32[status >> 2] = request.status;
    HEAP32[failure >> 2] = request.failure;
    stringToUTF8(request.detail, detail, detailSize);
    return 1;
  },

  picturebook_fetch_cancel: function(id) {
    const request = Module.collectorRequests && Module.collectorRequests.get(id);
    if (!request) return;
    Module.collectorRequests.delete(id);
    if (request.controller) {
      request.why = "cancelled";
      request.controller.abort();
    }
  },

  // The parts of URL `text` as JSON into `out`: the URL again without query and fragment, and with
  // the batch path. 1 when done, 0 when it is not a URL, -1 when `out` is too small.
  picturebook_parse_url: function(text, out, size) {
    let url;
    try {
      url = new URL(UTF8ToString(text));
    } catch (e) {
      return 0;
    }
    url.search = "";
    url.hash = "";
    let path = url.pathname;
    while (path.endsWith("/")) path = path.slice(0, -1);
    url.pathname = path || "/";
    const shown = url.href;
    url.pathname = path + "/v1/batch";
    const parts = JSON.stringify({
      scheme: url.protocol.slice(0, -1),
      host: url.hostname,
      credentials: url.username !== "" || url.password !== "",
      shown: shown,
      batch: url.href,
    });
    if (lengthBytesUTF8(parts) + 1 > size) return -1;
    stringToUTF8(parts, out, size);
    return 1;
  },

  // Files in the data folder changed: the page copies it out soon (under node there is no page).
  picturebook_persistent_files_changed: function() {
    if (Module.persistentFilesChanged) Module.persistentFilesChanged();
  },

  // SDL2's audio (built from its source, not Emscripten's port, which would ask for them) calls
  // these from its inline JavaScript; the page's program always links this function.
  picturebook_first_frame_shown__deps: ["$autoResumeAudioContext", "$dynCall"],
  picturebook_first_frame_shown: function() {
    if (Module.firstFrameShown) Module.firstFrameShown();
  },

  picturebook_reader_ended: function(status) {
    if (Module.readerEnded) Module.readerEnded(status);
  },
});
