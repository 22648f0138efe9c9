// The host's side of the engine's input: a ring of bytes in a SharedArrayBuffer that the engine,
// in its worker, reads with Atomics.wait (lib/engine-worker.cjs holds the reader and the same
// layout). Bytes that do not fit wait here until the engine has read, so a line longer than the
// ring still arrives whole and in order.

// Header words (Int32): free-running write and read indexes, the closed flag, and an event
// counter that every write and the close bump, so a waiting reader never misses either.
const WRITE = 0;
const READ = 1;
const CLOSED = 2;
const EVENT = 3;
const HEADER_BYTES = 16;

/** The engine's reads are 64 KiB; a ring of the same size lets one read take it all. */
export const DEFAULT_RING_BYTES = 65536;

/** Creates the shared memory of a ring holding `capacity` bytes. */
export function createRing(capacity = DEFAULT_RING_BYTES) {
  return new SharedArrayBuffer(HEADER_BYTES + capacity);
}

/** Writes bytes into a ring and closes it; the writer never blocks its thread. */
export class RingWriter {
  constructor(ring) {
    this.header = new Int32Array(ring, 0, 4);
    this.capacity = ring.byteLength - HEADER_BYTES;
    this.data = new Uint8Array(ring, HEADER_BYTES, this.capacity);
    this.queue = [];
    this.closing = false;
    this.waiting = false;
    /** Called once when every byte queued has reached the ring (then cleared). */
    this.onDrained = null;
  }

  /** Queues bytes (a Uint8Array) for the engine. */
  write(bytes) {
    if (this.closing || bytes.length === 0) return;
    this.queue.push(bytes);
    this.pump();
  }

  /** Ends the input once everything queued has reached the ring. */
  close() {
    this.closing = true;
    this.pump();
  }

  /** Number of bytes not yet in the ring. */
  get held() {
    return this.queue.reduce((sum, bytes) => sum + bytes.length, 0);
  }

  pump() {
    const header = this.header;
    while (this.queue.length > 0) {
      const write = Atomics.load(header, WRITE);
      const read = Atomics.load(header, READ);
      const free = this.capacity - ((write - read) >>> 0);
      if (free === 0) {
        this.waitForReader(read);
        return;
      }
      const bytes = this.queue[0];
      const count = Math.min(free, bytes.length);
      const start = (write >>> 0) % this.capacity;
      const first = Math.min(count, this.capacity - start);
      this.data.set(bytes.subarray(0, first), start);
      if (count > first) this.data.set(bytes.subarray(first, count), 0);
      if (count === bytes.length) this.queue.shift();
      else this.queue[0] = bytes.subarray(count);
      Atomics.store(header, WRITE, (write + count) | 0);
      this.signal();
    }
    if (this.onDrained) {
      const drained = this.onDrained;
      this.onDrained = null;
      drained();
    }
    if (this.closing && Atomics.load(header, CLOSED) === 0) {
      Atomics.store(header, CLOSED, 1);
      this.signal();
    }
  }

  signal() {
    Atomics.add(this.header, EVENT, 1);
    Atomics.notify(this.header, EVENT);
  }

  // The ring is full: carry on once the engine's read index moves. A page's main thread may not
  // block, so this waits asynchronously (or polls where Atomics.waitAsync is missing).
  waitForReader(read) {
    if (this.waiting) return;
    this.waiting = true;
    const resume = () => {
      this.waiting = false;
      this.pump();
    };
    if (typeof Atomics.waitAsync === 'function') {
      const result = Atomics.waitAsync(this.header, READ, read);
      if (result.async) result.value.then(resume);
      else queueMicrotask(resume);
    } else {
      setTimeout(resume, 5);
    }
  }
}
