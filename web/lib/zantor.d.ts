// Types of the module API in zantor.js: start one of Zantor's programs in a worker (a Node.js
// worker thread or a page's Web Worker), send it lines and receive each line it writes.

/** The code of the error `startEngine` rejects with when the browser gives the engine no channel. */
export declare const NO_CHANNEL: 'ZANTOR_NO_CHANNEL';

/** The error `startEngine` and `registerServiceWorker` reject with when no channel works. */
export interface NoChannelError extends Error {
  code: typeof NO_CHANNEL;
}

/** How commands reach the engine: a ring in a SharedArrayBuffer, or the page's service worker. */
export type Channel = 'ring' | 'service-worker';

export interface StartOptions {
  /** Every line the program writes to standard output, without its line end, empty lines included. */
  onLine?: (line: string) => void;
  /** Every line of standard error, and the reason when the worker fails. */
  onError?: (line: string) => void;
  /** The program to start; default 'zantor'. */
  program?: 'zantor' | 'zantor-perft' | 'zantor-bench';
  /** The program's arguments (the tools' depth, FEN, ...). */
  args?: string[];
  /** Asks for this channel instead of the first that works. */
  channel?: Channel;
  /** In a page: the URL of the service worker (sw.js of the built page) for the service-worker channel. */
  serviceWorker?: string | URL;
  /** In a page: the URL of engine-worker.js; under Node.js the package's own worker. */
  workerUrl?: string | URL;
  /** In a page: the URL of the program's script (zantor.js of the built page). */
  programUrl?: string | URL;
}

export interface WaitOptions {
  /** Milliseconds before the wait rejects; 0 (the default) waits for ever. */
  timeout?: number;
}

export interface Engine {
  /** Resolves with the exit status: 1 after "quit", 0 after `end()`, -1 on a failure. */
  readonly exited: Promise<number>;
  /** How commands reach the engine. */
  readonly channel: Channel;
  /** Why the engine ended, once it has ended through a failure; else null. */
  readonly error: Error | null;
  /** Sends one command; the line end is added. */
  send(line: string): void;
  /**
   * Resolves with the first line from now on that `test` accepts. `action` runs after the
   * listener is in place; rejects if the engine ends first or after `timeout` ms.
   */
  waitFor(test: (line: string) => boolean, action?: () => void, options?: WaitOptions): Promise<string>;
  /** Sends "uci" and resolves with the reply's lines, up to and including "uciok ". */
  uci(options?: WaitOptions): Promise<string[]>;
  /** Sends "isready" and resolves after "readyok " and the empty line that follows it. */
  isReady(options?: WaitOptions): Promise<void>;
  /** Closes the input: the program finishes and ends with status 0. */
  end(): Promise<number>;
  /** Sends "quit": the engine ends with status 1. */
  quit(): Promise<number>;
  /** Stops the worker at once; the status is -1. */
  terminate(): Promise<number>;
}

/** Starts a program in a worker and resolves once it runs. */
export declare function startEngine(options?: StartOptions): Promise<Engine>;

/** Registers the page's service worker; resolves with the ServiceWorker that controls the page. */
export declare function registerServiceWorker(url: string | URL): Promise<unknown>;
