// How long the page takes from its navigation to an engine that has answered "isready", in each
// browser engine and behind each server: a first visit (a new browser) and reloads.
//   node bench/ready.js [loads]      (after npm run build)
import { openBrowser, BROWSERS } from '../test/browsers.js';
import { startServer, startStaticServer } from '../test/helpers.js';

const loads = Number(process.argv[2] || 5);
const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
// The page's own clock: milliseconds since its navigation began, read as the engine is ready.
const readyAt = () => document.body.dataset.engine === 'ready' && performance.now();

for (const [serverName, start] of [
  ['isolated', startServer],
  ['static', startStaticServer],
]) {
  const server = await start();
  for (const browserName of BROWSERS) {
    const page = await openBrowser(browserName);
    try {
      await page.goto(server.url);
      const first = await page.waitFor(readyAt);
      const channel = await page.evaluate(() => document.body.dataset.channel);
      const again = [];
      for (let load = 0; load < loads; load++) {
        await page.reload();
        again.push(await page.waitFor(readyAt));
      }
      console.log(
        `${browserName.padEnd(9)} ${serverName.padEnd(9)} ${channel.padEnd(15)} first visit ${first.toFixed(0).padStart(5)} ms` +
          `  reloads: median ${median(again).toFixed(0).padStart(5)} ms (min ${Math.min(...again).toFixed(0)}, max ${Math.max(...again).toFixed(0)})`,
      );
    } finally {
      await page.close();
    }
  }
  await server.stop();
}
