// The browser suite's one budget of time: ZANTOR_BUDGET_S seconds from the start (default 840,
// below CTest's 900). Each wait of the suite may last two minutes, so the waits of a dying engine
// add up past CTest's limit, whose kill says nothing; once the budget is spent, whatever the suite
// awaits fails at once, naming what it awaited. Should the suite then still not end (a browser
// that does not close), it ends itself GRACE_MS later, killing the processes it started.
//
//   const reply = await withinBudget('the engine’s reply', waitForReply());
//   page.waitForFunction(fn, { timeout: waitLimit(WAIT_MS) });
//   children.add(spawn('Xvfb', ...));

export const BUDGET_MS = Number(process.env.ZANTOR_BUDGET_S || 840) * 1000;
/** How long the suite gets to close its browsers once the budget is spent. */
export const GRACE_MS = 20000;
/** The processes the suite started: killed if it has to end itself. */
export const children = new Set();

const end = performance.now() + BUDGET_MS;
// What the budget has stopped, for the last message.
const stopped = [];

const left = () => Math.max(0, end - performance.now());

/** A wait's own limit, or less when the budget ends first (never 0, which puppeteer takes as none). */
export const waitLimit = (ms) => Math.max(1, Math.min(ms, left()));

/** Resolves as `promise` does, or rejects once the budget is spent, naming `what`. */
export function withinBudget(what, promise) {
  let timer;
  const spent = new Promise((resolve, reject) => {
    timer = setTimeout(() => {
      stopped.push(what);
      reject(new Error(`the suite's budget of ${BUDGET_MS / 1000} s is spent, awaiting ${what}`));
    }, left());
  });
  return Promise.race([promise, spent]).finally(() => clearTimeout(timer));
}

setTimeout(() => {
  console.error(
    `the suite's budget of ${BUDGET_MS / 1000} s is spent and the suite has not ended ${GRACE_MS / 1000} s later; ` +
      `the budget stopped: ${stopped.join('; ') || 'nothing'}`,
  );
  for (const child of children) child.kill('SIGKILL');
  process.exit(1);
}, BUDGET_MS + GRACE_MS).unref();
