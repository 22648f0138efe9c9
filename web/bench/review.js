// The page's review of a 40-move game (81 positions) at depth 8, with one engine and with one
// per core, in Debian's headless Chromium behind npm run serve. The two take turns; a fresh load
// each time, so the time includes starting the review's extra engines. The scores must agree.
//   node bench/review.js [depth] [rounds]      (after npm run build)
// Environment: ZANTOR_CHROMIUM (default /usr/bin/chromium).
import puppeteer from 'puppeteer-core';
import { startServer } from '../test/helpers.js';

const depth = Number(process.argv[2] || 8);
const rounds = Number(process.argv[3] || 2);
// Kasparov-Topalov, Wijk aan Zee 1999, its first 40 moves.
const GAME =
  '1. e4 d6 2. d4 Nf6 3. Nc3 g6 4. Be3 Bg7 5. Qd2 c6 6. f3 b5 7. Nge2 Nbd7 8. Bh6 Bxh6 9. Qxh6 Bb7 ' +
  '10. a3 e5 11. O-O-O Qe7 12. Kb1 a6 13. Nc1 O-O-O 14. Nb3 exd4 15. Rxd4 c5 16. Rd1 Nb6 17. g3 Kb8 ' +
  '18. Na5 Ba8 19. Bh3 d5 20. Qf4+ Ka7 21. Rhe1 d4 22. Nd5 Nbxd5 23. exd5 Qd6 24. Rxd4 cxd4 ' +
  '25. Re7+ Kb6 26. Qxd4+ Kxa5 27. b4+ Ka4 28. Qc3 Qxd5 29. Ra7 Bb7 30. Rxb7 Qc4 31. Qxf6 Kxa3 ' +
  '32. Qxa6+ Kxb4 33. c3+ Kxc3 34. Qa1+ Kd2 35. Qb2+ Kd1 36. Bf1 Rd2 37. Rd7 Rxd7 38. Bxc4 bxc4 ' +
  '39. Qxh8 Rd3 40. Qa8 c3';
const WAIT = { timeout: 3600000 };

const server = await startServer();
const browser = await puppeteer.launch({
  executablePath: process.env.ZANTOR_CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'],
});
const cores = await (async () => {
  const page = await browser.newPage();
  await page.goto(server.url);
  const count = await page.evaluate(() => navigator.hardwareConcurrency);
  await page.close();
  return count;
})();

// One review on a fresh page; `engines` 1 pretends the machine has one core.
async function review(engines) {
  const page = await browser.newPage();
  if (engines === 1) {
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(Navigator.prototype, 'hardwareConcurrency', { get: () => 1 });
    });
  }
  await page.goto(server.url, { waitUntil: 'load' });
  await page.waitForFunction(() => document.body.dataset.engine === 'ready', WAIT);
  await page.$eval('#pgn', (element, text) => (element.value = text), GAME);
  await page.click('#load-pgn');
  await page.waitForFunction(() => document.querySelectorAll('#moves [data-ply]').length === 80, WAIT);
  await page.$eval('#review-depth', (input, value) => (input.value = value), String(depth));
  const start = Date.now();
  await page.click('#review');
  await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Review done'), {
    ...WAIT,
    polling: 'mutation',
  });
  const seconds = (Date.now() - start) / 1000;
  const scores = await page.evaluate(() => JSON.parse(localStorage.getItem('zantor.page')).game.evals);
  await page.close();
  return { seconds, scores };
}

const all = Math.min(8, cores);
const times = { 1: [], [all]: [] };
let reference = null;
for (let round = 0; round < rounds; round++) {
  for (const engines of [1, all]) {
    const { seconds, scores } = await review(engines);
    reference ??= JSON.stringify(scores);
    if (JSON.stringify(scores) !== reference) throw new Error(`the scores with ${engines} engines differ`);
    times[engines].push(seconds);
    console.log(`round ${round + 1}, ${engines} engine${engines > 1 ? 's' : ''}: ${seconds.toFixed(1)} s`);
  }
}
const mean = (list) => list.reduce((sum, x) => sum + x, 0) / list.length;
console.log(`\nReview of 81 positions at depth ${depth}, navigator.hardwareConcurrency ${cores}:`);
console.log('| engines | seconds (mean) |');
console.log('|---|---|');
for (const engines of Object.keys(times)) console.log(`| ${engines} | ${mean(times[engines]).toFixed(1)} |`);
await browser.close();
await server.stop();
