// How far two pictures of the same size differ: the share of pixels with a colour channel more than
// `threshold` apart, and a picture that shows where (the expected picture dimmed, differing
// pixels red).
import { PNG } from "pngjs";

export function readPng(bytes) {
  return PNG.sync.read(bytes);
}

export function writePng(image) {
  return PNG.sync.write(image);
}

export function imageDifference(expected, actual, threshold) {
  if (expected.width !== actual.width || expected.height !== actual.height) {
    return {
      sameSize: false,
      summary: `sizes differ: expected ${expected.width}x${expected.height}, got ${actual.width}x${actual.height}`,
    };
  }
  const { width, height } = expected;
  const diff = new PNG({ width, height });
  let differing = 0;
  let largest = 0;
  for (let i = 0; i < width * height * 4; i += 4) {
    // Pictures drawn on an opaque canvas: alpha is not compared.
    let delta = 0;
    for (let c = 0; c < 3; c++) delta = Math.max(delta, Math.abs(expected.data[i + c] - actual.data[i + c]));
    largest = Math.max(largest, delta);
    if (delta > threshold) {
      differing++;
      diff.data.set([255, 0, 0, 255], i);
    } else {
      const grey = (expected.data[i] + expected.data[i + 1] + expected.data[i + 2]) / 3;
      const dim = 64 + grey / 4;
      diff.data.set([dim, dim, dim, 255], i);
    }
  }
  const share = differing / (width * height);
  return {
    sameSize: true,
    differing,
    share,
    largest,
    diff,
    summary: `${(share * 100).toFixed(3)}% of pixels differ by more than ${threshold}/255 in a channel` +
      ` (${differing} of ${width * height}; largest difference ${largest})`,
  };
}
