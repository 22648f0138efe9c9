// Zantor's searches for the page. One task at a time uses the engines (a move to answer, an
// analysis, a review): starting a task aborts the one before, which stops its searches, and waits
// until every engine is idle. A task checks its signal after each wait and drops what it was doing
// once aborted; nothing else keeps track of what is stale.
import { parseBestmove, parseInfo } from './lines.js';

/** `onBusy(busy)` hears when the engines start and stop searching. */
export function createSearches({ onBusy } = {}) {
  let controller = new AbortController();
  const running = new Set();

  return {
    /**
     * Aborts the current task, waits for the engines to be idle and resolves with the new task's
     * signal. Another task may begin during the wait: check `signal.aborted` after it.
     */
    async begin() {
      controller.abort();
      const mine = new AbortController();
      controller = mine;
      while (running.size > 0) await Promise.allSettled([...running]);
      return mine.signal;
    },

    /** Aborts the current task without starting another. */
    abort() {
      controller.abort();
      controller = new AbortController();
    },

    /**
     * Sends `commands` (the position, and "ucinewgame" when the table should start cleared) and
     * `go` to `engine`; resolves with { bestmove, info, lines }: the last scored report (or
     * null), and every line the engine wrote from the commands on, the bestmove line included.
     * The search is stopped when `signal` aborts; bestmove is null if the engine ended instead.
     */
    search(engine, { commands, go, signal, onInfo }) {
      let last = null;
      const lines = [];
      const stop = () => engine.send('stop');
      const answer = engine.waitFor(
        (line) => {
          lines.push(line);
          const info = parseInfo(line);
          if (info) {
            last = info;
            onInfo?.(info);
          }
          return line.startsWith('bestmove');
        },
        () => {
          for (const command of commands) engine.send(command);
          engine.send(go);
          if (signal.aborted) stop();
          else signal.addEventListener('abort', stop, { once: true });
        },
      );
      const result = answer
        .then((line) => ({ bestmove: parseBestmove(line), info: last, lines }))
        .catch(() => ({ bestmove: null, info: last, lines }))
        .finally(() => {
          signal.removeEventListener('abort', stop);
          running.delete(result);
          if (running.size === 0) onBusy?.(false);
        });
      running.add(result);
      if (running.size === 1) onBusy?.(true);
      return result;
    },
  };
}
