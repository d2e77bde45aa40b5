// The reader's calls into the page (Emscripten's --js-library): the collector's Fetch requests,
// the browser's URL parser, the sound output, and the notices the page acts on (files to copy out,
// the run's end).
mergeInto(LibraryManager.library, {
  // The sound output: the reader mixes a stretch of sound each frame and hands it over here; a
  // queue in front of the browser's output plays it. The queue waits for a little sound before it
  // starts (enough to ride over an uneven frame) and drops its oldest sound beyond a limit, so that
  // what is heard stays a steady time behind the frame that made it; picturebook_audio_delay says
  // how long, for the reader to light each word that much later. An AudioWorklet plays the queue on the audio
  // thread; a browser without one gets a ScriptProcessorNode on the page's thread.
  // The queue's source, for the page's thread and for the audio thread alike.
  $picturebookSoundQueue: function() {
    return `
    class SoundQueue {
      constructor(channels, start, limit) {
        this.channels = channels;
        this.start = start; // frames queued before playing begins (again)
        this.limit = limit; // frames beyond this are dropped, the oldest first
        this.chunks = [];
        this.at = 0; // frames of the first chunk played
        this.queued = 0;
        this.waiting = true;
        this.depths = 0; // sum and count of the frames queued just after each stretch came
        this.counted = 0;
      }
      add(samples) {
        this.chunks.push(samples);
        this.queued += samples.length / this.channels;
        while (this.queued > this.limit) {
          const first = this.chunks[0];
          const left = first.length / this.channels - this.at;
          const drop = Math.min(left, this.queued - this.limit);
          this.at += drop;
          this.queued -= drop;
          if (this.at * this.channels >= first.length) {
            this.chunks.shift();
            this.at = 0;
          }
        }
        this.depths += this.queued;
        this.counted++;
      }
      // Fills the channel arrays of \`out\` (silence where there is nothing to play).
      play(out) {
        const frames = out[0].length;
        let i = 0;
        if (this.waiting && this.queued >= this.start) this.waiting = false;
        while (!this.waiting && i < frames) {
          const first = this.chunks[0];
          if (!first) {
            this.waiting = true;
            break;
          }
          const take = Math.min(frames - i, first.length / this.channels - this.at);
          for (let c = 0; c < out.length; c++) {
            const channel = out[c];
            const from = Math.min(c, this.channels - 1);
            for (let k = 0; k < take; k++) channel[i + k] = first[(this.at + k) * this.channels + from];
          }
          i += take;
          this.at += take;
          this.queued -= take;
          if (this.at * this.channels >= first.length) {
            this.chunks.shift();
            this.at = 0;
          }
        }
        for (const channel of out) channel.fill(0, i);
      }
      // The mean of the frames queued just after each stretch came, since the last call.
      takeDepth() {
        const depth = this.counted ? this.depths / this.counted : null;
        this.depths = 0;
        this.counted = 0;
        return depth;
      }
    }`;
  },

  // Seconds from the audio thread rendering a sample to its being heard: by the context's own
  // output clock where it has one, else by the latencies it reports.
  $picturebookOutputDelay: function(context) {
    if (context.state === "running" && context.getOutputTimestamp) {
      const stamp = context.getOutputTimestamp();
      if (stamp.contextTime > 0) {
        const heardNow = stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000;
        return Math.max(0, context.currentTime - heardNow);
      }
    }
    return (context.outputLatency || 0) + (context.baseLatency || 0);
  },

  picturebook_audio_open__deps: ["$picturebookSoundOutput"],
  // The audio context is made as the reader opens its sound, so that its output is ready before
  // the first page narrates (made once that page was shown, its output came too late for the start
  // of the narration when the machine was busy).
  picturebook_audio_open: function(frequency, channels) {
    const Context = typeof AudioContext === "function" ? AudioContext : (typeof webkitAudioContext === "function" ? webkitAudioContext : null);
    if (!Context || Module.sound) return 0;
    let context;
    try {
      context = new Context({sampleRate: frequency, latencyHint: "interactive"});
    } catch (e) {
      console.warn("picturebook: no sound: " + e);
      return 0;
    }
    // A frame and a half before playing begins; three frames at most (at 60 frames a second).
    const start = Math.round(frequency * 0.025);
    const limit = Math.round(frequency * 0.05);
    const sound = Module.sound = {context, path: "starting", channels, frequency, queuedSeconds: start / frequency, write: null,
                                  bufferedSeconds: 0, limit, early: [], earlyFrames: 0, droppedFrames: 0, writtenFrames: 0};
    picturebookSoundOutput(sound, start, limit);
    return 1;
  },

  // The output of `sound` once its context is made: an AudioWorklet, else a ScriptProcessorNode.
  $picturebookSoundOutput__deps: ["$picturebookSoundQueue"],
  $picturebookSoundOutput: function(sound, start, limit) {
    const context = sound.context;
    const channels = sound.channels;
    const frequency = sound.frequency;
    // Browsers start sound only after a touch, a click or a key.
    const resume = () => {
      if (context.state !== "running" && context.state !== "closed") context.resume().catch(() => {});
    };
    for (const type of ["pointerdown", "touchend", "mousedown", "keydown"]) window.addEventListener(type, resume, true);
    resume();
    // Sound that has had nothing to play for a second rests, for the battery's sake (the reader
    // hands over sound every frame while anything moves); the next stretch wakes it.
    let lastWrite = 0;
    let restTimer = null;
    const restSoon = (after) => {
      restTimer = setTimeout(() => {
        const idle = performance.now() - lastWrite;
        if (idle < 1000) return restSoon(1000 - idle);
        restTimer = null;
        if (context.state === "running") {
          sound.resting = true;
          context.suspend().catch(() => {});
        }
      }, after);
    };
    sound.wrote = () => {
      lastWrite = performance.now();
      if (restTimer === null) restSoon(1000);
      if (sound.resting) {
        sound.resting = false;
        context.resume().catch(() => {});
      }
    };
    // What came while the output was being made, no more than its queue holds, goes first.
    sound.flushEarly = () => {
      if (sound.early.length) sound.wrote();
      for (const samples of sound.early.splice(0)) sound.write(samples);
      sound.writtenFrames += sound.earlyFrames;
      sound.earlyFrames = 0;
    };
    const depth = (frames) => {
      if (frames !== null) sound.queuedSeconds = frames / frequency;
    };
    const scriptProcessor = () => {
      const Queue = new Function(picturebookSoundQueue() + "; return SoundQueue;")();
      const queue = new Queue(channels, start, limit);
      const node = context.createScriptProcessor(1024, 0, channels);
      node.onaudioprocess = (event) => {
        const out = [];
        for (let c = 0; c < event.outputBuffer.numberOfChannels; c++) out.push(event.outputBuffer.getChannelData(c));
        queue.play(out);
      };
      node.connect(context.destination);
      // The processor's own two buffers come on top of the queue.
      sound.bufferedSeconds = 2048 / frequency;
      sound.write = (samples) => queue.add(samples);
      sound.depth = () => depth(queue.takeDepth());
      sound.path = "ScriptProcessorNode";
      sound.flushEarly();
    };
    if (context.audioWorklet && typeof AudioWorkletNode === "function") {
      const source = picturebookSoundQueue() + `
        class Output extends AudioWorkletProcessor {
          constructor(options) {
            super();
            const {channels, start, limit} = options.processorOptions;
            this.queue = new SoundQueue(channels, start, limit);
            this.port.onmessage = (event) => this.queue.add(event.data);
            this.told = 0;
          }
          process(inputs, outputs) {
            this.queue.play(outputs[0]);
            if (currentTime - this.told >= 0.25) {
              this.told = currentTime;
              const depth = this.queue.takeDepth();
              if (depth !== null) this.port.postMessage(depth);
            }
            return true;
          }
        }
        registerProcessor("picturebook-output", Output);`;
      const url = URL.createObjectURL(new Blob([source], {type: "text/javascript"}));
      context.audioWorklet.addModule(url).then(() => {
        const node = new AudioWorkletNode(context, "picturebook-output", {
          numberOfInputs: 0, outputChannelCount: [channels], processorOptions: {channels, start, limit}});
        node.port.onmessage = (event) => depth(event.data);
        node.connect(context.destination);
        sound.bufferedSeconds = 0;
        sound.write = (samples) => node.port.postMessage(samples, [samples.buffer]);
        sound.path = "AudioWorklet";
        sound.flushEarly();
      }).catch((error) => {
        console.warn("picturebook: no AudioWorklet (" + error + "), sound on the page's thread");
        scriptProcessor();
      });
    } else {
      scriptProcessor();
    }
  },

  // While the output is being made, sound waits for it up to what its queue holds, the oldest
  // dropped beyond that (late sound is worse than none), so that a page's first narration is heard
  // from its start; an output that cannot be made drops everything.
  picturebook_audio_write: function(samples, frames) {
    const sound = Module.sound;
    if (!sound || frames <= 0) return;
    const stretch = HEAPF32.slice(samples >> 2, (samples >> 2) + frames * sound.channels);
    if (!sound.write) {
      sound.early.push(stretch);
      sound.earlyFrames += frames;
      while (sound.earlyFrames > sound.limit) {
        const oldest = sound.early.shift().length / sound.channels;
        sound.earlyFrames -= oldest;
        sound.droppedFrames += oldest;
      }
      return;
    }
    sound.wrote();
    sound.writtenFrames += frames;
    sound.write(stretch);
  },

  // Seconds from a stretch being handed over to its end being heard, less the display frame its
  // picture takes to be shown: how long a lit word waits for its voice.
  picturebook_audio_delay__deps: ["$picturebookOutputDelay"],
  picturebook_audio_delay: function() {
    const sound = Module.sound;
    // An output still being made is taken to be as late as a ready one at first.
    if (!sound) return 0;
    if (sound.depth) sound.depth();
    return Math.max(0, sound.queuedSeconds + sound.bufferedSeconds + picturebookOutputDelay(sound.context) - 1 / 60);
  },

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

  // Whether an entry of a bundle the page reads by ranges is here (web/bundle-ranges.js); an empty
  // entry asks whether the file comes by parts (0) or is whole (1). Under node there is no page.
  // What the reader asks for now on its way to the first page is kept in bundle.readerAsked, for
  // the site test to hold against what the page fetched for it.
  picturebook_bundle_entry: function(path, entry, background) {
    const bundle = Module.bundles && Module.bundles.get(UTF8ToString(path));
    if (!bundle) return 1;
    const name = UTF8ToString(entry);
    if (name === "") return bundle.whole ? 1 : 0;
    if (!background && !Module.firstFrameDrawn) bundle.readerAsked.add(name);
    return bundle.ask(name, background !== 0);
  },

  // 1 while entries asked for now are still coming.
  picturebook_bundle_waiting: function() {
    if (!Module.bundles) return 0;
    for (const bundle of Module.bundles.values()) if (bundle.waiting()) return 1;
    return 0;
  },

  // Files in the data folder changed: the page copies it out soon (under node there is no page).
  picturebook_persistent_files_changed: function() {
    if (Module.persistentFilesChanged) Module.persistentFilesChanged();
  },

  // SDL2's audio (built from its source, not Emscripten's port, which would ask for them) calls
  // these from its inline JavaScript; the page's program always links this function.
  picturebook_first_frame_shown__deps: ["$autoResumeAudioContext", "$dynCall"],
  picturebook_first_frame_shown: function() {
    Module.firstFrameDrawn = true;
    if (Module.firstFrameShown) Module.firstFrameShown();
  },

  picturebook_reader_ended: function(status) {
    if (Module.readerEnded) Module.readerEnded(status);
  },
});
