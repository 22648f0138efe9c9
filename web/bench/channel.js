// The cost of the service worker's channel against the shared ring, in headless Chromium: the
// bench's positions (read from tools/bench.cpp), each after "ucinewgame" and searched with
// "go depth N" by the engine program itself, so its input probe runs as in a game; the channels
// take turns, and the transcripts (nps aside) must be the same bytes.
//   node bench/channel.js [depth] [rounds]      (after npm run build)
// Environment: ZANTOR_CHROMIUM (default /usr/bin/chromium).
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const web = path.dirname(path.dirname(fileURLToPath(import.meta.url)));
const depth = Number(process.argv[2] || 9);
const rounds = Number(process.argv[3] || 3);
const positions = [
  ...fs
    .readFileSync(path.join(web, '..', 'tools', 'bench.cpp'), 'utf8')
    .split('bench_positions[] = {')[1]
    .split('};')[0]
    .matchAll(/"([^"]+)"/g),
].map((match) => match[1]);

// The worker as built, with its requests to the service worker timed: the probes (wait=0) are
// summed, and the sums broadcast before each blocking read, when the engine has nothing to do.
const timing = `{
  const open = XMLHttpRequest.prototype.open;
  const send = XMLHttpRequest.prototype.send;
  const probes = { count: 0, ms: 0 };
  const report = new BroadcastChannel('probes');
  XMLHttpRequest.prototype.open = function (method, url, ...rest) {
    this.probe = /[?&]wait=0&/.test(url);
    return open.call(this, method, url, ...rest);
  };
  XMLHttpRequest.prototype.send = function (...args) {
    if (!this.probe) report.postMessage(probes);
    const start = performance.now();
    try {
      return send.apply(this, args);
    } finally {
      if (this.probe) {
        probes.count++;
        probes.ms += performance.now() - start;
      }
    }
  };
}
`;

// The built page and the module API side by side, cross-origin isolated so both channels work.
const server = http.createServer((request, response) => {
  const name = new URL(request.url, 'http://x').pathname;
  const file = name.startsWith('/lib/') ? path.join(web, name) : path.join(web, 'www', name);
  let body = name === '/' ? '<!doctype html><title>bench</title>' : fs.existsSync(file) ? fs.readFileSync(file) : null;
  if (name === '/engine-worker.js') body = timing + body;
  response.writeHead(body === null ? 404 : 200, {
    'Content-Type': file.endsWith('.js') ? 'text/javascript' : 'text/html',
    'Cross-Origin-Opener-Policy': 'same-origin',
    'Cross-Origin-Embedder-Policy': 'require-corp',
  });
  response.end(body ?? '');
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}/`;

const browser = await puppeteer.launch({
  executablePath: process.env.ZANTOR_CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'],
});
const page = await browser.newPage();
await page.goto(url);

// One run: a fresh engine on the channel, every position searched; resolves with the seconds the
// searches took (start-up aside) and the transcript.
function run(channel) {
  return page.evaluate(
    async (channel, positions, depth) => {
      const { startEngine } = await import('/lib/zantor.js');
      const lines = [];
      const engine = await startEngine({
        channel,
        serviceWorker: 'sw.js',
        workerUrl: 'engine-worker.js',
        programUrl: 'zantor.js',
        onLine: (line) => lines.push(line),
      });
      await engine.waitFor(
        (line) => line === 'uciok ',
        () => engine.send('uci'),
      );
      await engine.isReady();
      let probes = { count: 0, ms: 0 };
      new BroadcastChannel('probes').onmessage = (event) => (probes = event.data);
      const start = performance.now();
      for (const fen of positions) {
        engine.send('ucinewgame');
        engine.send(`position fen ${fen}`);
        await engine.waitFor(
          (line) => line.startsWith('bestmove'),
          () => engine.send(`go depth ${depth}`),
        );
      }
      const seconds = (performance.now() - start) / 1000;
      await engine.quit();
      return {
        channel: engine.channel,
        seconds,
        probes,
        transcript: lines.map((line) => line.replace(/ nps \d+/, '')).join('\n'),
      };
    },
    channel,
    positions,
    depth,
  );
}

const times = { ring: [], 'service-worker': [] };
const probeShares = [];
let reference = null;
for (let round = 0; round < rounds; round++) {
  for (const channel of ['ring', 'service-worker']) {
    const result = await run(channel);
    if (result.channel !== channel) throw new Error(`asked for ${channel}, got ${result.channel}`);
    reference ??= result.transcript;
    if (result.transcript !== reference) throw new Error(`the ${channel} channel's transcript differs`);
    times[channel].push(result.seconds);
    let note = '';
    if (channel === 'service-worker') {
      const { probes } = result;
      probeShares.push(probes.ms / 1000 / result.seconds);
      note = `  ${probes.count} probes, ${probes.ms.toFixed(1)} ms in them (${((100 * probes.ms) / 1000 / result.seconds).toFixed(2)}% of the time)`;
    }
    console.log(`round ${round + 1}  ${channel.padEnd(14)} ${result.seconds.toFixed(3)} s${note}`);
  }
}
await browser.close();
server.close();
const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
for (const [channel, list] of Object.entries(times)) {
  console.log(`${channel.padEnd(14)} min ${Math.min(...list).toFixed(3)} s  median ${median(list).toFixed(3)} s`);
}
console.log(`service-worker / ring (medians): ${(median(times['service-worker']) / median(times.ring)).toFixed(3)}`);
console.log(
  `transcripts: the same bytes on both channels (${reference.length} characters, ${positions.length} positions, depth ${depth})`,
);
