// The chess clock: each side's time left, the side whose time runs, and the increment added
// when a side completes a move. Times are in milliseconds; `now` comes from the caller
// (performance.now() on the page), so Node.js tests the clock with made-up times.

/** The time controls offered, as "minutes+seconds of increment"; 'none' plays with no clock. */
export const TIME_CONTROLS = ['none', '1+0', '3+2', '5+3', '15+10'];

/** A time control's base and increment in ms, or null for 'none' or a name not offered. */
export function parseControl(name) {
  const found = /^(\d+)\+(\d+)$/.exec(name ?? '');
  if (!found || !TIME_CONTROLS.includes(name)) return null;
  return { baseMs: Number(found[1]) * 60000, incrementMs: Number(found[2]) * 1000 };
}

/** A clock for `control` (a name of TIME_CONTROLS), both sides' full time left, none running. */
export function createClock(control, left = null) {
  const { baseMs, incrementMs } = parseControl(control);
  return { control, incrementMs, left: left ?? { w: baseMs, b: baseMs }, running: null, since: 0 };
}

/** Time left to `side` at `now`, never below zero. */
export function timeLeft(clock, side, now) {
  const spent = clock.running === side ? now - clock.since : 0;
  return Math.max(0, clock.left[side] - spent);
}

/** Starts `side`'s time (null: stops both), charging the side that ran until now. */
export function runClock(clock, side, now) {
  if (clock.running) clock.left[clock.running] = timeLeft(clock, clock.running, now);
  clock.running = side;
  clock.since = now;
}

/** `side` has completed a move at `now`: its time stops, gains the increment, and the other's runs. */
export function pressClock(clock, side, now) {
  runClock(clock, side === 'w' ? 'b' : 'w', now);
  clock.left[side] += clock.incrementMs;
}

/** The side whose time has run out at `now`, or null. */
export function flagFallen(clock, now) {
  for (const side of ['w', 'b']) if (timeLeft(clock, side, now) === 0) return side;
  return null;
}

/** The clock's part of a "go" command: "wtime W btime B winc I binc I", whole milliseconds. */
export function clockGo(clock, now) {
  const w = Math.floor(timeLeft(clock, 'w', now));
  const b = Math.floor(timeLeft(clock, 'b', now));
  return `wtime ${w} btime ${b} winc ${clock.incrementMs} binc ${clock.incrementMs}`;
}

/** Time as a clock shows it: "4:07", and tenths under ten seconds ("0:09.4"). */
export function clockText(ms) {
  const tenths = Math.floor(ms / 100);
  const minutes = Math.floor(tenths / 600);
  const seconds = Math.floor(tenths / 10) % 60;
  const text = `${minutes}:${String(seconds).padStart(2, '0')}`;
  return ms < 10000 ? `${text}.${tenths % 10}` : text;
}
