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

// The built page and the module API side by side, cross-origin isolated so both channels work.
const server = http.createServer((request, response) => {
  const name = new URL(request.url, 'http://x').pathname;
  const file = name.startsWith('/lib/')
    ? path.join(web, name)
    : path.join(web, 'www', name === '/' ? 'bench.html' : name);
  const body =
    name === '/' ? '<!doctype html><title>bench</title>' : fs.existsSync(file) ? fs.readFileSync(file) : null;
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
        transcript: lines.map((line) => line.replace(/ nps \d+/, '')).join('\n'),
      };
    },
    channel,
    positions,
    depth,
  );
}

const times = { ring: [], 'service-worker': [] };
let reference = null;
for (let round = 0; round < rounds; round++) {
  for (const channel of ['ring', 'service-worker']) {
    const result = await run(channel);
    if (result.channel !== channel) throw new Error(`asked for ${channel}, got ${result.channel}`);
    reference ??= result.transcript;
    if (result.transcript !== reference) throw new Error(`the ${channel} channel's transcript differs`);
    times[channel].push(result.seconds);
    console.log(`round ${round + 1}  ${channel.padEnd(14)} ${result.seconds.toFixed(3)} s`);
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
