// The review's engines and their work: every position of a game searched to one depth, shared
// among Zantor's own engine and one more per further core (started at the first review, each
// joining once it answers, and kept). Each search starts from a cleared table ("ucinewgame"), so a
// score does not depend on which engine took the position. An engine that dies hands its
// position back.
import { startEngine } from '../lib/zantor.js';

/** The deepest review the page offers. */
export const REVIEW_DEPTH_MAX = 20;
// A review runs one engine per core, up to this many: each has its own memory, and more would
// only share the same cores.
const REVIEW_ENGINES_MAX = 8;
const HELPER_START_MS = 15000;

/** The review depth asked for in a field's text, within 1 .. REVIEW_DEPTH_MAX. */
export function reviewDepth(text) {
  return Math.max(1, Math.min(REVIEW_DEPTH_MAX, Math.floor(Number(text) || 1)));
}

/**
 * The review's engines. `searches` runs their searches (searches.js); `engineOptions()` gives
 * startEngine's options for one more engine; `onEngines(text)` hears how many engines reviews
 * have ('starting' while one is still starting).
 */
export function createReviewer({ searches, engineOptions, onEngines }) {
  const helpers = []; // the engines beside Zantor's own, started at the first review
  let starting = 0;
  const setUp = new WeakMap(); // engine -> the setup commands it has had

  const report = () => onEngines(starting > 0 ? 'starting' : String(1 + helpers.length));

  // Starts one more engine and keeps it; resolves with it, or with null when it does not start.
  // One that has not answered in time is given up: a browser may fail to start a worker without
  // a word.
  async function startHelper() {
    let helper = null;
    try {
      helper = await startEngine(engineOptions());
      await helper.uci({ timeout: HELPER_START_MS });
      await helper.isReady({ timeout: HELPER_START_MS });
    } catch {
      helper?.terminate();
      return null;
    }
    helpers.push(helper);
    helper.exited.then(() => {
      const at = helpers.indexOf(helper);
      if (at >= 0) helpers.splice(at, 1);
      report();
    });
    return helper;
  }

  // Sends an engine the review's setup once (and again when the setup changes), and waits for it.
  async function prepare(one, setup) {
    const key = setup.join('\n');
    if (setup.length === 0 || setUp.get(one) === key) return;
    for (const command of setup) one.send(command);
    await one.isReady();
    setUp.set(one, key);
  }

  return {
    /**
     * The commands that give `one` back its settings for play (`settings`) when a review has
     * changed them, once; none otherwise.
     */
    afterReview(one, settings) {
      if (!setUp.has(one)) return [];
      setUp.delete(one);
      return settings;
    },

    /**
     * Searches the positions 0 .. count - 1 on `engine` and the helpers. `commandOf(k)` is the
     * position's "position" command, or null for one not searched (answered at once with null);
     * `setup` the commands an engine gets before its first search. `onAnswer(k, result)` gets
     * each result of searches.search ({ bestmove, info, lines }), `onInfo(k, info)` the reports
     * of `engine`'s own searches. Resolves true once every position is answered, false when
     * `signal` aborted first.
     */
    async run({ engine, count, depth, setup = [], commandOf, signal, onAnswer, onInfo }) {
      const waiting = [...Array(count).keys()];
      let done = 0;
      let finish;
      const finished = new Promise((resolve) => (finish = resolve));
      const answered = (position, result) => {
        done++;
        onAnswer(position, result);
        if (done === count) finish(true);
      };
      const work = async (one) => {
        try {
          await prepare(one, setup);
        } catch {
          return;
        }
        while (waiting.length > 0 && !signal.aborted) {
          const position = waiting.shift();
          const command = commandOf(position);
          if (command === null) {
            answered(position, null);
            continue;
          }
          const result = await searches.search(one, {
            commands: ['ucinewgame', command],
            go: `go depth ${depth}`,
            signal,
            onInfo: one === engine && onInfo ? (info) => onInfo(position, info) : undefined,
          });
          if (signal.aborted) return;
          if (!result.bestmove) {
            waiting.unshift(position);
            return;
          }
          answered(position, result);
        }
      };
      const wanted = Math.max(1, Math.min(REVIEW_ENGINES_MAX, globalThis.navigator?.hardwareConcurrency || 1));
      const runs = [engine, ...helpers].map(work);
      for (let more = wanted - 1 - helpers.length - starting; more > 0; more--) {
        starting++;
        const started = startHelper().finally(() => {
          starting--;
          report();
        });
        runs.push(started.then((helper) => helper && work(helper)));
      }
      report();
      if (count === 0) finish(true);
      return Promise.race([Promise.all(runs).then(() => done === count), finished]);
    },
  };
}
