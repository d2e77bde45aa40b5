// The browser tests' checks: each prints one "ok" or "FAIL" line, and the run ends with a count.
const results = [];

// Records one result, printing its line. Returns `ok`.
export function report(name, ok, detail) {
  results.push({ name, ok });
  console.log(`${ok ? "ok  " : "FAIL"} ${name}${detail ? `: ${detail}` : ""}`);
  return ok;
}

// Runs one check; its value is the detail printed. Returns whether it passed.
export async function check(name, body) {
  try {
    return report(name, true, await body());
  } catch (error) {
    return report(name, false, error.message);
  }
}

// Prints how many passed and failed; returns how many failed.
export function closingLine() {
  const failed = results.filter((result) => !result.ok).length;
  console.log(`${results.length - failed} passed, ${failed} failed`);
  return failed;
}
