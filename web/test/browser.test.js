// The page in a real browser: one suite for Chromium, Firefox ESR and WebKit (test/browsers.js
// drives each; only Debian's browsers, none downloaded), served cross-origin isolated by
// scripts/serve.js or by a plain static server. Plays against Zantor at a small depth, checks every
// reply is legal and on the board, runs and stops analysis, pastes bad input, plays a promotion,
// reviews a game, and finds no error in the page's console and no failed request. The browser talks
// to the test server (test/test-server.js), which passes the real server's answers on and puts the
// suite's scripts into the page. Every wait is on a condition, never a sleep.
//   ZANTOR_BROWSER=firefox ZANTOR_SERVER=static node --test test/browser.test.js
// Environment: ZANTOR_BROWSER (chromium, firefox or webkit; default chromium), ZANTOR_SERVER
// (isolated: npm run serve, the default; static: python3 -m http.server), ZANTOR_SCREENSHOT (where
// the board's screenshot goes, default zantor-page.png in the current folder), and the browsers'
// paths and the suite's budget of test/browsers.js.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { Chess } from 'chess.js';
import { openBrowser } from './browsers.js';
import { startServer, startStaticServer } from './helpers.js';
import { startTestServer } from './test-server.js';

const BROWSER = process.env.ZANTOR_BROWSER || 'chromium';
const SERVER = process.env.ZANTOR_SERVER || 'isolated';
// The moves White tries first, each in turn while legal; otherwise the first legal move.
const PREFERRED = ['e2e4', 'g1f3', 'f1c4', 'd2d3', 'b1c3', 'c1g5', 'e1g1', 'a2a3'];
// Which channel the engine gets: shared memory where the page is isolated and the browser has
// SharedArrayBuffer (WebKit has none even then), else the service worker.
const CHANNEL = SERVER === 'isolated' && BROWSER !== 'webkit' ? 'ring' : 'service-worker';

let server;
let page;

before(async () => {
  assert.ok(['isolated', 'static'].includes(SERVER), `ZANTOR_SERVER=${SERVER}: isolated or static`);
  // The test server in front of the page's own passes every byte on and puts the suite's scripts
  // into the page (test-server.js).
  server = await startTestServer(await (SERVER === 'isolated' ? startServer() : startStaticServer()));
  page = await openBrowser(BROWSER, { pageScripts: server.beforePage });
  await page.goto(server.url);
});

after(async () => {
  await page?.close();
  server?.stop();
});

const text = (selector) => page.text(selector);
const value = (selector) => page.value(selector);

const clickSquare = (square) => page.click(`rect[data-square="${square}"]`);

// The board's pieces as "e4:wp" words, sorted; the same from a FEN.
async function boardPieces() {
  return page.evaluate(() =>
    [...document.querySelectorAll('.pieces g[data-piece]')]
      .filter((g) => g.getAttribute('visibility') !== 'hidden')
      .map((g) => `${g.dataset.square}:${g.dataset.piece}`)
      .sort(),
  );
}
function fenPieces(fen) {
  const chess = new Chess(fen);
  return chess
    .board()
    .flat()
    .filter(Boolean)
    .map((p) => `${p.square}:${p.color}${p.type}`)
    .sort();
}

async function waitForBoard(fen) {
  const expected = JSON.stringify(fenPieces(fen));
  await page.waitFor(
    (wanted) =>
      JSON.stringify(
        [...document.querySelectorAll('.pieces g[data-piece]')]
          .filter((g) => g.getAttribute('visibility') !== 'hidden')
          .map((g) => `${g.dataset.square}:${g.dataset.piece}`)
          .sort(),
      ) === wanted,
    expected,
  );
}

const plies = () =>
  page.evaluate(() => [...document.querySelectorAll('#moves [data-ply]')].map((span) => span.textContent));

test(`the engine starts, its input through the ${CHANNEL === 'ring' ? 'shared ring' : 'service worker'}`, async () => {
  await page.waitFor(() => document.body.dataset.engine !== 'starting');
  assert.equal(await text('#status'), 'Your move');
  assert.equal(await page.evaluate(() => document.body.dataset.engine), 'ready');
  assert.equal(await page.evaluate(() => document.body.dataset.channel), CHANNEL);
  assert.equal(await page.evaluate(() => self.crossOriginIsolated), SERVER === 'isolated');
});

test('plays several moves against Zantor: every reply is legal and shown on the board', async () => {
  await page.setValue('#strength', '2');
  const game = new Chess();
  for (let turn = 0; turn < 5; turn++) {
    const legal = game.moves({ verbose: true }).map((move) => move.lan);
    const mine = PREFERRED.find((move) => legal.includes(move)) ?? legal[0];
    game.move(mine);
    await clickSquare(mine.slice(0, 2));
    await clickSquare(mine.slice(2, 4));
    const count = game.history().length + 1;
    await page.waitFor(
      (wanted) =>
        document.querySelectorAll('#moves [data-ply]').length === wanted && document.body.dataset.engine === 'ready',
      count,
    );
    const moves = await plies();
    assert.deepEqual(moves.slice(0, -1), game.history(), 'the move list lost a move');
    const reply = moves.at(-1);
    assert.doesNotThrow(() => game.move(reply), `Zantor's reply ${reply} is illegal`);
    assert.equal(await value('#fen'), game.fen());
    // The thinking panel shows the position on the board: Zantor's line after its reply, one ply
    // less deep than its search, legal from there.
    assert.equal(await text('#think-depth'), '1');
    const after = new Chess(game.fen());
    for (const san of (await text('#think-pv')).split(' ').filter(Boolean))
      assert.doesNotThrow(() => after.move(san), san);
    await waitForBoard(game.fen());
    assert.deepEqual(await boardPieces(), fenPieces(game.fen()));
    assert.equal(await text('#status'), 'Your move');
  }
  // Each reply leaves a score on the graph: after the human's move and after Zantor's.
  assert.equal(
    await page.evaluate(() => document.querySelector('#graph').dataset.points),
    String(game.history().length),
  );
});

test('a move clicked while Zantor’s reply is still being drawn is kept', async () => {
  await page.click('#new-game');
  await page.waitFor(
    () => document.querySelectorAll('#moves [data-ply]').length === 0 && document.body.dataset.engine === 'ready',
  );
  await page.setValue('#strength', '1');
  await clickSquare('e2');
  await clickSquare('e4');
  // The reply is listed as the board starts drawing it: click at once, no wait for the board.
  await page.waitFor(() => document.querySelectorAll('#moves [data-ply]').length === 2);
  const game = new Chess(await value('#fen'));
  const legal = game.moves({ verbose: true }).map((move) => move.lan);
  const mine = PREFERRED.find((move) => legal.includes(move)) ?? legal[0];
  await clickSquare(mine.slice(0, 2));
  await clickSquare(mine.slice(2, 4));
  await page.waitFor(
    () => document.querySelectorAll('#moves [data-ply]').length === 4 && document.body.dataset.engine === 'ready',
  );
  assert.equal((await plies())[2], game.move(mine).san);
  await page.setValue('#strength', '2');
});

test('analysis runs on the board position until stopped', async () => {
  const fen = await value('#fen');
  await page.click('#analyse');
  await page.waitFor(
    () =>
      document.body.dataset.engine === 'searching' && Number(document.getElementById('think-depth').textContent) >= 3,
  );
  await page.click('#stop');
  await page.waitFor(() => document.body.dataset.engine === 'ready');
  assert.equal(await text('#status'), 'Analysis stopped');
  // The line shown is legal from the position analysed, in SAN.
  const line = (await text('#think-pv')).split(' ');
  const chess = new Chess(fen);
  assert.ok(line.length >= 1 && line[0] !== '');
  for (const san of line) assert.doesNotThrow(() => chess.move(san), `${san} in ${line.join(' ')}`);
  assert.equal(await value('#fen'), fen);
});

test('a bad FEN and a bad PGN give a message and leave the game and the engine working', async () => {
  const fen = await value('#fen');
  const before = await plies();
  const pastes = [
    { field: '#fen', button: '#load-fen', paste: 'this is not a position', message: /^Not a position/ },
    {
      field: '#fen',
      button: '#load-fen',
      paste: 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq - 0 1',
      message: /^Not a position/,
    },
    {
      field: '#fen',
      button: '#load-fen',
      paste: '4k3/8/8/8/8/8/4Q3/4K3 w - - 0 1',
      message: /^Not a position any game can reach: Black is in check with White to move$/,
    },
    { field: '#pgn', button: '#load-pgn', paste: '1. e4 e5 2. Ke3 Qh4 3. Zz9', message: /^Cannot read this PGN/ },
  ];
  for (const { field, button, paste, message } of pastes) {
    await page.setValue(field, paste);
    await page.click(button);
    await page.waitFor(() => document.getElementById('message').textContent !== '');
    assert.match(await text('#message'), message);
    assert.deepEqual(await plies(), before);
    await page.evaluate(() => (document.getElementById('message').textContent = ''));
  }
  // The game goes on: one more move and its reply.
  await page.setValue('#fen', fen);
  const game = new Chess(fen);
  const mine = game.moves({ verbose: true })[0].lan;
  game.move(mine);
  await clickSquare(mine.slice(0, 2));
  await clickSquare(mine.slice(2, 4));
  await page.waitFor(
    (wanted) =>
      document.querySelectorAll('#moves [data-ply]').length === wanted && document.body.dataset.engine === 'ready',
    before.length + 2,
  );
  const reply = (await plies()).at(-1);
  assert.doesNotThrow(() => game.move(reply), `Zantor's reply ${reply} is illegal`);
});

test('the board is saved as a screenshot', async () => {
  const screenshot = process.env.ZANTOR_SCREENSHOT || path.resolve('zantor-page.png');
  await page.screenshot(screenshot);
});

test('the page takes the system’s dark or light theme', async () => {
  const seen = await page.evaluate(() => {
    const style = (element) => getComputedStyle(element);
    return {
      dark: matchMedia('(prefers-color-scheme: dark)').matches,
      scheme: style(document.documentElement).colorScheme,
      page: style(document.body).backgroundColor,
      text: style(document.body).color,
    };
  });
  assert.equal(seen.scheme, 'dark light');
  // The page's own colours (style.css) for the theme the browser reports.
  const colours = seen.dark
    ? { page: 'rgb(38, 36, 33)', text: 'rgb(186, 186, 186)' }
    : { page: 'rgb(243, 241, 238)', text: 'rgb(51, 51, 51)' };
  assert.deepEqual({ page: seen.page, text: seen.text }, colours);
});

test('a promotion offers the choice and plays the piece chosen', async () => {
  await page.setValue('#fen', '8/1P4k1/8/8/8/8/5PK1/8 w - - 0 1');
  await page.click('#load-fen');
  await page.waitFor(
    () =>
      document.getElementById('status').textContent === 'Your move' &&
      document.getElementById('fen').value === '8/1P4k1/8/8/8/8/5PK1/8 w - - 0 1',
  );
  await waitForBoard('8/1P4k1/8/8/8/8/5PK1/8 w - - 0 1');
  await clickSquare('b7');
  await clickSquare('b8');
  // An under-promotion, so that a dialog that always queens is caught.
  await page.click('rect.promotion-dialog-button[data-piece="wn"]');
  await page.waitFor(
    () => document.querySelectorAll('#moves [data-ply]').length === 2 && document.body.dataset.engine === 'ready',
  );
  const [promotion, reply] = await plies();
  assert.equal(promotion, 'b8=N');
  const game = new Chess('8/1P4k1/8/8/8/8/5PK1/8 w - - 0 1');
  game.move('b8=N');
  assert.doesNotThrow(() => game.move(reply), `Zantor's reply ${reply} is illegal`);
  await waitForBoard(game.fen());
});

// The dialog's focused choice: its name, and whether it is a button inside the dialog.
const focusedChoice = () =>
  page.evaluate(() => {
    const focused = document.activeElement;
    const inDialog = focused?.getAttribute('role') === 'button' && focused.closest('[role="dialog"]') !== null;
    return inDialog ? focused.getAttribute('aria-label') : null;
  });

test('a promotion is chosen, or abandoned, by keyboard alone; focus returns to the board', async () => {
  const start = '8/1P4k1/8/8/8/8/5PK1/8 w - - 0 1';
  await page.setValue('#fen', start);
  await page.click('#load-fen');
  await page.waitFor(
    (fen) =>
      document.getElementById('status').textContent === 'Your move' && document.getElementById('fen').value === fen,
    start,
  );
  await waitForBoard(start);
  // The keys below walk the board as White sees it.
  assert.equal(
    await page.evaluate(
      () =>
        document.querySelector('rect[data-square="a8"]').getBoundingClientRect().y <
        document.querySelector('rect[data-square="a1"]').getBoundingClientRect().y,
    ),
    true,
    'White is below',
  );
  const boardFocused = () =>
    page.evaluate(() => document.activeElement === document.querySelector('#board svg[tabindex]'));
  // b7-b8 by keyboard: from the corner a1 (the arrows stop at the edges), to b7, Enter, b8, Enter.
  const pushPawn = async () => {
    await page.evaluate(() => document.querySelector('#board svg[tabindex]').focus());
    for (const key of [...Array(7).fill('ArrowLeft'), ...Array(7).fill('ArrowDown'), 'ArrowRight'])
      await page.press(key);
    for (const key of [...Array(6).fill('ArrowUp'), 'Enter', 'ArrowUp', 'Enter']) await page.press(key);
    // The dialog takes the focus, on its first choice.
    await page.waitFor(() => {
      const focused = document.activeElement;
      return focused?.getAttribute('aria-label') === 'Queen' && focused.closest('[role="dialog"]') !== null;
    });
  };

  // Escape abandons the promotion: the pawn goes back, nothing is played, the board has the focus.
  await pushPawn();
  await page.press('Escape');
  await page.waitFor(() => document.activeElement === document.querySelector('#board svg[tabindex]'));
  await waitForBoard(start);
  assert.deepEqual(await plies(), []);
  assert.equal(await value('#fen'), start);
  assert.equal(await text('#status'), 'Your move');

  // The arrows and Tab go through the choices; Enter takes the knight, an under-promotion, so that a
  // dialog that always queens is caught.
  await pushPawn();
  for (const [key, choice] of [
    ['ArrowDown', 'Rook'],
    ['Tab', 'Bishop'],
    ['ArrowDown', 'Knight'],
  ]) {
    await page.press(key);
    assert.equal(await focusedChoice(), choice, `after ${key}`);
  }
  await page.press('Enter');
  await page.waitFor(
    () => document.querySelectorAll('#moves [data-ply]').length === 2 && document.body.dataset.engine === 'ready',
  );
  const [promotion, reply] = await plies();
  assert.equal(promotion, 'b8=N');
  const game = new Chess(start);
  game.move('b8=N');
  assert.doesNotThrow(() => game.move(reply), `Zantor's reply ${reply} is illegal`);
  await waitForBoard(game.fen());
  assert.equal(await value('#fen'), game.fen());
  assert.equal(await boardFocused(), true);
});

test('a pasted game is reviewed: every position gets a score on the graph', async () => {
  const pgn = '1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6';
  await page.setValue('#pgn', pgn);
  await page.click('#load-pgn');
  await page.waitFor(() => document.querySelectorAll('#moves [data-ply]').length === 8);
  assert.equal(await page.evaluate(() => document.querySelector('#graph').dataset.points), '0');
  await page.setValue('#review-depth', '2');
  await page.click('#review');
  await page.waitFor(() => document.getElementById('status').textContent.startsWith('Review done'));
  assert.equal(await page.evaluate(() => document.querySelector('#graph').dataset.points), '9');
  assert.equal(await page.evaluate(() => document.querySelector('#review-progress').hidden), true);
  // A click on the graph's left edge jumps to the start.
  const graph = await page.box('#graph');
  await page.clickAt(graph.x + 1, graph.y + graph.height / 2);
  await page.waitFor(() =>
    document.getElementById('fen').value.startsWith('rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w'),
  );
});

test('a review scores each position the same with one engine as with one per core', async () => {
  // Scores that swing, so that one taken for the wrong position shows.
  const pgn = '1. e4 e5 2. Nf3 Nc6 3. Bc4 Nd4 4. Nxe5 Qg5 5. Nxf7 Qxg2 6. Rf1 Qxe4+ 7. Be2 Nf3#';
  const scores = {};
  for (const cores of [4, 1]) {
    // A fresh page (the review's engines are started once and kept), told it has this many cores.
    await reload();
    await page.evaluate((count) => {
      Object.defineProperty(Navigator.prototype, 'hardwareConcurrency', { get: () => count, configurable: true });
    }, cores);
    assert.equal(await page.evaluate(() => navigator.hardwareConcurrency), cores);
    await page.setValue('#pgn', pgn);
    await page.click('#load-pgn');
    // The game ends in a mate: its last position has its score before the review.
    await page.waitFor(
      () =>
        document.querySelectorAll('#moves [data-ply]').length === 14 &&
        document.getElementById('graph').dataset.points === '1',
    );
    await page.setValue('#review-depth', '5');
    await page.click('#review');
    await page.waitFor(() => document.getElementById('status').textContent.startsWith('Review done'));
    scores[cores] = await page.evaluate(() => JSON.parse(localStorage.getItem('zantor.page')).game.evals);
    // Every engine asked for started and answered (a browser may fail to start a worker quietly,
    // leaving the review to fewer engines).
    const engines = await page.waitFor(() => {
      const count = document.body.dataset.reviewEngines;
      return count !== undefined && count !== 'starting' && count;
    });
    assert.equal(engines, String(cores), `engines that reviewed with ${cores} cores`);
  }
  assert.equal(scores[1].length, 15);
  assert.ok(scores[1].every(Number.isFinite), JSON.stringify(scores[1]));
  assert.ok(new Set(scores[1]).size > 3, JSON.stringify(scores[1]));
  assert.deepEqual(scores[4], scores[1]);
  await reload();
});

// A short real game (Legal's mate) with tags, clocks, a comment, NAGs and a variation.
const LEGAL_PGN = `[Event "Paris"]
[Site "Paris FRA"]
[Date "1750.??.??"]
[Round "?"]
[White "Legal de Kermeur"]
[Black "Saint Brie"]
[Result "1-0"]

1. e4 {[%clk 0:05:00]} e5 {[%clk 0:05:00]} 2. Nf3 d6 3. Bc4 Bg4 4. Nc3 g6 5. Nxe5 $1 Bxd1 $4
{Black takes the queen} (5... dxe5 6. Qxg4) 6. Bxf7+ Ke7 7. Nd5# 1-0
`;
const LEGAL_DEPTH = 3;

// Makes the page's downloads readable: the link it clicks, and the file's text, read back from
// its blob URL, in window.downloads.
const catchDownloads = () =>
  page.evaluate(() => {
    window.downloads = [];
    HTMLAnchorElement.prototype.click = function () {
      window.downloads.push(
        fetch(this.href).then(async (answer) => ({ name: this.download, text: await answer.text() })),
      );
    };
  });

// The ply on the board, from the move list (0 at the start).
const currentPly = () => page.evaluate(() => Number(document.querySelector('#moves .current')?.dataset.ply ?? 0));

// The side the board shows at the bottom ('w' or 'b'): Black when a8 is drawn below a1.
const below = () =>
  page.evaluate(() =>
    document.querySelector('rect[data-square="a8"]').getBoundingClientRect().y >
    document.querySelector('rect[data-square="a1"]').getBoundingClientRect().y
      ? 'b'
      : 'w',
  );

// Waits until the board shows Black at the bottom (a8 drawn below a1), or White.
const waitForBelow = (side) =>
  page.waitFor(
    (black) =>
      document.querySelector('rect[data-square="a8"]').getBoundingClientRect().y >
        document.querySelector('rect[data-square="a1"]').getBoundingClientRect().y ===
      black,
    side === 'b',
  );

test('a loaded game keeps its tags and notes, and its review marks, explains and annotates it as zantor-annotate does', async () => {
  await page.setValue('#pgn', LEGAL_PGN);
  await page.click('#load-pgn');
  await page.waitFor(() => document.querySelectorAll('#moves [data-ply]').length === 13);
  assert.deepEqual([await text('#player-w'), await text('#player-b')], ['Legal de Kermeur', 'Saint Brie']);
  assert.deepEqual(
    await page.evaluate(() =>
      [...document.querySelectorAll('#moves .comment, #moves .variation')].map((e) => e.textContent),
    ),
    ['Black takes the queen', '(5... dxe5 6. Qxg4)'],
  );
  const kept = await value('#pgn');
  for (const part of [
    '[Event "Paris"]\n[Site "Paris FRA"]\n[Date "1750.??.??"]\n[Round "?"]\n[White "Legal de Kermeur"]',
    '[Result "1-0"]',
    '1. e4 {[%clk 0:05:00]} 1... e5 {[%clk 0:05:00]}',
    '5. Nxe5 $1 Bxd1 $4 {Black takes the queen} (5... dxe5 6. Qxg4) 6. Bxf7+',
    'Nd5# 1-0',
  ]) {
    assert.ok(kept.includes(part), `${part} in ${kept}`);
  }
  await reload();
  assert.equal(await value('#pgn'), kept);
  assert.equal(await text('#player-w'), 'Legal de Kermeur');

  await page.setValue('#review-depth', String(LEGAL_DEPTH));
  await page.click('#review');
  await page.waitFor(() => document.getElementById('status').textContent.startsWith('Review done'));
  const review = await page.evaluate(() => JSON.parse(localStorage.getItem('zantor.page')).game.review.annotated);
  const judged = review.plies.map((ply) => ply.judgement);
  // The queen taken into a mate is a blunder whatever the depth.
  assert.equal(judged[9], 'blunder', JSON.stringify(judged));
  // Each mark in the move list and on the graph.
  assert.deepEqual(
    await page.evaluate(() =>
      [...document.querySelectorAll('#moves [data-ply]')].map((b) => b.dataset.judgement ?? ''),
    ),
    judged,
  );
  assert.equal(
    await page.evaluate(() => document.querySelectorAll('#graph circle.dot').length),
    judged.filter(Boolean).length,
  );
  assert.equal(await text('#summary-w .name'), 'Legal de Kermeur');
  assert.equal(await text('#summary-b .accuracy'), `${review.sides.black.accuracy}%`);
  assert.equal(await text('#summary-b .blunders'), String(review.sides.black.blunders));

  // The keys: not while typing in a field.
  await page.click('#fen');
  await page.press('Home');
  assert.equal(await currentPly(), 13);
  await page.evaluate(() => document.activeElement.blur());
  await page.press('Home');
  await page.waitFor(() => !document.querySelector('#moves .current'));
  assert.equal(await text('#think-depth'), String(LEGAL_DEPTH));
  // b: the next blunder, with what was best, the arrow and the engine's line; announced.
  await page.press('b');
  await page.waitFor(() => document.querySelector('#moves .current')?.dataset.ply === '10');
  const blunder = review.plies[9];
  // The advice as zantor-annotate writes it, less its scores: "Checkmate is now unavoidable. dxe5 was best."
  assert.match(blunder.advice, /^\([^)]* → [^)]*\) /);
  assert.ok(blunder.advice.endsWith(`. ${blunder.best.san} was best.`), blunder.advice);
  assert.equal(await text('#advice'), blunder.advice.replace(/^\([^)]*\) /, ''));
  assert.equal(await text('#review-line'), blunder.line.join(' '));
  assert.deepEqual(
    await page.evaluate(() => [...document.querySelectorAll('#board [data-arrow]')].map((a) => a.dataset.arrow)),
    [blunder.best.uci.slice(0, 4)],
  );
  assert.equal(await text('#announce'), '5… Bxd1, blunder');
  // End and the arrows: the final mate says so; the position before shows its own search.
  await page.press('End');
  await page.waitFor(() => document.getElementById('think-pv').textContent === 'Checkmate');
  assert.equal(await text('#think-depth'), '–');
  await page.press('ArrowLeft');
  await page.waitFor(() => document.querySelector('#moves .current')?.dataset.ply === '12');
  // The mate in one is found before the depth asked for: the last report is that search's.
  const infos = await page.evaluate(() => JSON.parse(localStorage.getItem('zantor.page')).game.infos);
  assert.equal(await text('#think-depth'), String(infos[12].depth));
  assert.equal(await text('#think-score'), '#1');
  assert.equal(await text('#think-pv'), 'Nd5#');
  // Shift+B: the blunder before; ArrowRight one on; ArrowUp and ArrowDown the ends.
  await page.press('B', { shift: true });
  await page.waitFor(() => document.querySelector('#moves .current')?.dataset.ply === '10');
  for (const [key, ply] of [
    ['ArrowRight', 11],
    ['ArrowUp', 0],
    ['ArrowDown', 13],
  ]) {
    await page.press(key);
    await page.waitFor((wanted) => Number(document.querySelector('#moves .current')?.dataset.ply ?? 0) === wanted, ply);
  }
  // A move of the list is a button: Enter on it selects its position.
  await page.evaluate(() => document.querySelector('#moves [data-ply="3"]').focus());
  await page.press('Enter');
  await page.waitFor(() => document.querySelector('#moves .current')?.dataset.ply === '3');
  // f flips the board, and again turns it back (the loaded game may have Black at the bottom);
  // ? shows the keys and Escape closes them.
  const bottom = await below();
  await page.press('f');
  await waitForBelow(bottom === 'w' ? 'b' : 'w');
  await page.press('f');
  await waitForBelow(bottom);
  await page.press('?');
  await page.waitFor(() => document.getElementById('keys').open);
  await page.press('Escape');
  await page.waitFor(() => !document.getElementById('keys').open);

  // Both downloads: the game as loaded, and annotated byte for byte as zantor-annotate writes it.
  await catchDownloads();
  await page.click('#download-pgn');
  await page.click('#download-annotated');
  const [plain, annotated] = await page.evaluate(() => Promise.all(window.downloads));
  assert.equal(plain.text, `${kept}\n`);
  assert.match(annotated.name, /^zantor-\d{4}-\d{2}-\d{2}-annotated\.pgn$/);
  const native = execFileSync(process.env.ZANTOR_ANNOTATE, ['--depth', String(LEGAL_DEPTH), '-q'], {
    input: LEGAL_PGN,
    encoding: 'utf8',
  });
  assert.equal(annotated.text, native);
});

async function reload() {
  await page.reload();
  await page.waitFor(() => document.body.dataset.engine === 'ready');
}

test('the game, side, strength and orientation survive a reload; the PGN is complete and downloads', async () => {
  await page.select('#strength', '3');
  await page.select('#side', 'w');
  await page.click('#new-game');
  await page.waitFor(
    () => document.querySelectorAll('#moves [data-ply]').length === 0 && document.body.dataset.engine === 'ready',
  );
  // e2-e4 by keyboard: on the focused board the arrows go from a1 to a square, Enter takes it.
  // They go the way the board is drawn, so first it turns to the human's side.
  await waitForBelow('w');
  await page.evaluate(() => document.querySelector('#board svg[tabindex]').focus());
  for (const key of [
    'ArrowRight',
    'ArrowRight',
    'ArrowRight',
    'ArrowRight',
    'ArrowUp',
    'Enter',
    'ArrowUp',
    'ArrowUp',
  ]) {
    await page.press(key);
  }
  await page.press('Enter');
  await page.waitFor(
    () => document.querySelectorAll('#moves [data-ply]').length === 2 && document.body.dataset.engine === 'ready',
  );
  assert.equal((await plies())[0], 'e4');
  await page.click('#flip');
  const graphPoints = () => page.evaluate(() => document.getElementById('graph').dataset.points);
  const before = {
    fen: await value('#fen'),
    plies: await plies(),
    side: await value('#side'),
    points: await graphPoints(),
  };
  await waitForBelow('b');
  await reload();
  assert.deepEqual(
    { fen: await value('#fen'), plies: await plies(), side: await value('#side'), points: await graphPoints() },
    before,
  );
  assert.equal(await value('#strength'), '3');
  await waitForBelow('b');
  assert.notEqual(before.points, '0');
  const pgn = await value('#pgn');
  const today = await page.evaluate(() => {
    const day = new Date();
    return `${day.getFullYear()}.${String(day.getMonth() + 1).padStart(2, '0')}.${String(day.getDate()).padStart(2, '0')}`;
  });
  const human = before.side === 'w' ? 'White' : 'Black';
  const zantor = before.side === 'w' ? 'Black' : 'White';
  for (const header of [
    `[${human} "You"]`,
    `[${zantor} "Zantor (depth 3)"]`,
    `[Date "${today}"]`,
    '[Result "*"]',
    '[TimeControl "-"]',
  ]) {
    assert.ok(pgn.includes(header), `${header} in ${pgn}`);
  }
  assert.match(pgn, /^1\. e4 \S+ \*$/m);
  await catchDownloads();
  await page.click('#download-pgn');
  const [file] = await page.evaluate(() => Promise.all(window.downloads));
  assert.match(file.name, /^zantor-\d{4}-\d{2}-\d{2}\.pgn$/);
  assert.equal(file.text, `${pgn}\n`);
  await page.click('#flip');
  await waitForBelow('w');
});

const clockMs = async (side) => {
  const [minutes, seconds] = (await text(`#clock-${side} b`)).split(':').map(Number);
  return (minutes * 60 + seconds) * 1000;
};

test('on a clock Zantor answers, the clocks run with their increment, and a fallen flag ends the game', async () => {
  await page.select('#time-control', '3+2');
  await page.setValue('#strength', '2');
  await page.select('#side', 'w');
  await page.click('#new-game');
  await page.waitFor(
    () =>
      document.getElementById('status').textContent === 'Your move' &&
      document.querySelectorAll('#moves [data-ply]').length === 0 &&
      !document.getElementById('clocks').hidden,
  );
  assert.equal(await page.evaluate(() => document.getElementById('clock-w').hasAttribute('data-running')), true);
  await clickSquare('e2');
  await clickSquare('e4');
  await page.waitFor(
    () => document.querySelectorAll('#moves [data-ply]').length === 2 && document.body.dataset.engine === 'ready',
  );
  // Each side has moved once: its time is under 3:02 (the start and one increment).
  for (const side of ['w', 'b']) {
    const left = await clockMs(side);
    assert.ok(left <= 182000 && left > 120000, `${side}: ${left} ms`);
  }
  assert.match(await value('#pgn'), /\[TimeControl "180\+2"\]/);
  // White's time all but gone, as if the page had been left: the flag falls after the reload.
  await page.evaluate(() => {
    const saved = JSON.parse(localStorage.getItem('zantor.page'));
    saved.clock.left.w = 1500;
    localStorage.setItem('zantor.page', JSON.stringify(saved));
  });
  await reload();
  await page.waitFor(() => document.getElementById('status').textContent === 'White lost on time: 0-1');
  const pgn = await value('#pgn');
  for (const header of ['[Result "0-1"]', '[Termination "time forfeit"]']) assert.ok(pgn.includes(header), pgn);
  assert.match(pgn, /0-1$/);
  assert.equal(await page.evaluate(() => document.getElementById('clock-w').hasAttribute('data-fallen')), true);
  assert.equal(await text('#clock-w b'), '0:00.0');
  // The game is over: a click on a white piece starts no move.
  await clickSquare('d2');
  assert.equal(
    await page.evaluate(() => document.querySelectorAll('.markers .marker-dot, .markers [data-marker]').length),
    0,
  );
  await page.select('#time-control', 'none');
  await page.click('#new-game');
  await page.waitFor(() => document.getElementById('clocks').hidden);
});

// The phone's screens. MiniBrowser's window cannot be narrower than 447 pixels: in WebKit, the page
// at that width and the page in a 390x844 frame.
const PHONES =
  BROWSER === 'webkit'
    ? [
        { name: 'at the narrowest window MiniBrowser allows', screen: 447, screenshot: 'phone' },
        { name: 'in a 390x844 frame', screen: 390, frame: true, screenshot: 'phone-frame' },
      ]
    : [{ name: 'on a 390x844 phone screen', screen: 390, screenshot: 'phone' }];

for (const { name, screen, frame, screenshot } of PHONES) {
  test(`${name} a game is played with taps, and nothing is wider than the screen`, async () => {
    const phone = await openBrowser(BROWSER, {
      width: 390,
      height: 844,
      touch: true,
      pageScripts: server.beforePage,
    });
    try {
      if (frame) {
        await phone.goto(server.frame(390, 844));
        await phone.enterFrame('iframe');
      } else {
        await phone.goto(server.url);
      }
      await phone.waitFor(() => document.body.dataset.engine === 'ready');
      await phone.select('#time-control', 'none');
      await phone.select('#side', 'w');
      await phone.setValue('#strength-kind', 'depth');
      await phone.setValue('#strength', '2');
      await phone.tap('#new-game');
      await phone.waitFor(
        () => document.querySelectorAll('#moves [data-ply]').length === 0 && document.body.dataset.engine === 'ready',
      );
      // What sticks out: the page scrolls sideways, or an element reaches past the screen's edge.
      const wider = await phone.evaluate(() => {
        // A desktop browser's scroll bar takes its share of the width; a phone's lies over the page.
        const width = document.documentElement.clientWidth;
        const out = [...document.querySelectorAll('body *')]
          .filter(
            (element) => element.getClientRects().length > 0 && element.getBoundingClientRect().right > width + 0.5,
          )
          .map(
            (element) =>
              `${element.tagName.toLowerCase()}#${element.id}.${element.className?.baseVal ?? element.className}`,
          );
        return { screen: innerWidth, width, scrollWidth: document.documentElement.scrollWidth, out };
      });
      assert.equal(wider.screen, screen);
      assert.deepEqual(wider.out, []);
      assert.ok(wider.scrollWidth <= wider.width, `the page is ${wider.scrollWidth} pixels wide, ${wider.width} shown`);
      const game = new Chess();
      for (let turn = 0; turn < 3; turn++) {
        const legal = game.moves({ verbose: true }).map((move) => move.lan);
        const mine = PREFERRED.find((move) => legal.includes(move)) ?? legal[0];
        game.move(mine);
        await phone.tap(`rect[data-square="${mine.slice(0, 2)}"]`);
        await phone.tap(`rect[data-square="${mine.slice(2, 4)}"]`);
        await phone.waitFor(
          (wanted) =>
            document.querySelectorAll('#moves [data-ply]').length === wanted &&
            document.body.dataset.engine === 'ready',
          game.history().length + 1,
        );
        const reply = (
          await phone.evaluate(() =>
            [...document.querySelectorAll('#moves [data-ply]')].map((span) => span.textContent),
          )
        ).at(-1);
        assert.doesNotThrow(() => game.move(reply), `Zantor's reply ${reply} is illegal`);
        assert.equal(await phone.value('#fen'), game.fen());
      }
      await phone.screenshot(
        (process.env.ZANTOR_SCREENSHOT || path.resolve('zantor-page.png')).replace(/\.png$/, `-${screenshot}.png`),
      );
      assert.deepEqual(phone.problems, []);
    } finally {
      await phone.close();
    }
  });
}

test('with neither SharedArrayBuffer nor service workers the page says what the browser lacks', async () => {
  const undo = server.beforePage(() => {
    delete globalThis.SharedArrayBuffer;
    delete Navigator.prototype.serviceWorker;
  });
  try {
    await page.reload();
    await page.waitFor(() => document.body.dataset.engine === 'unavailable');
    assert.match(
      await text('#status'),
      /^Zantor cannot run in this browser: it gives the page no SharedArrayBuffer .* and no service workers/,
    );
  } finally {
    undo();
  }
  await reload();
});

test('when the engine’s worker dies the page says so, and a restart goes on with the game', async () => {
  // The page's workers, kept where the test can reach them.
  const undo = server.beforePage(() => {
    const Original = Worker;
    window.testWorkers = [];
    window.Worker = class extends Original {
      constructor(...args) {
        super(...args);
        window.testWorkers.push(this);
      }
    };
  });
  try {
    await reload();
  } finally {
    undo();
  }
  const before = await plies();
  const fen = await value('#fen');
  // As a browser reports a worker that failed (out of memory, say): an error event. The engine is
  // then given up and its input closed, so the worker ends.
  await page.evaluate(() => {
    const [worker] = window.testWorkers;
    worker.dispatchEvent(new ErrorEvent('error', { message: 'out of memory', cancelable: true }));
  });
  await page.waitFor(() => document.body.dataset.engine === 'stopped');
  assert.match(await text('#status'), /^Zantor stopped: out of memory/);
  assert.equal(await page.evaluate(() => document.getElementById('restart').hidden), false);
  await page.click('#restart');
  await page.waitFor(() => document.body.dataset.engine === 'ready');
  assert.equal(await page.evaluate(() => document.getElementById('restart').hidden), true);
  assert.deepEqual(await plies(), before);
  assert.equal(await value('#fen'), fen);
  // The restarted engine answers a move.
  await page.click('#new-game');
  await page.waitFor(() => document.getElementById('status').textContent === 'Your move');
  await clickSquare('e2');
  await clickSquare('e4');
  await page.waitFor(
    () => document.querySelectorAll('#moves [data-ply]').length === 2 && document.body.dataset.engine === 'ready',
  );
  const game = new Chess();
  game.move('e4');
  const reply = (await plies())[1];
  assert.doesNotThrow(() => game.move(reply), `Zantor's reply ${reply} is illegal`);
});

test('once visited, the page installs, and loads and plays with no network', async () => {
  const manifest = await page.evaluate(async () => {
    const link = document.querySelector('link[rel="manifest"]');
    const answer = await fetch(link.href);
    return { type: answer.headers.get('Content-Type'), body: await answer.json() };
  });
  assert.match(manifest.type, /^application\/manifest\+json/);
  assert.equal(manifest.body.display, 'standalone');
  const sizes = manifest.body.icons.map((icon) => icon.sizes);
  assert.ok(sizes.includes('192x192') && sizes.includes('512x512'), sizes.join(' '));
  for (const icon of manifest.body.icons) {
    const kind = await page.evaluate(async (src) => (await fetch(src)).headers.get('Content-Type'), icon.src);
    assert.equal(kind, icon.type, icon.src);
  }
  // The service worker has the page and has kept every file of it.
  await page.waitFor(() => navigator.serviceWorker.controller !== null);
  await page.waitFor(async () => {
    const files = await (await fetch('offline-files.json')).json();
    const cache = await caches.open('zantor-page');
    const kept = await Promise.all(files.map((file) => cache.match(new URL(file, location.href).href)));
    return kept.every(Boolean);
  });
  await server.stop();
  await assert.rejects(fetch(server.url), 'the server still answers');
  await reload();
  assert.equal(await page.evaluate(() => self.crossOriginIsolated), SERVER === 'isolated');
  await page.click('#new-game');
  await page.waitFor(() => document.getElementById('status').textContent === 'Your move');
  await clickSquare('d2');
  await clickSquare('d4');
  await page.waitFor(
    () => document.querySelectorAll('#moves [data-ply]').length === 2 && document.body.dataset.engine === 'ready',
  );
  const game = new Chess();
  game.move('d4');
  const reply = (await plies())[1];
  assert.doesNotThrow(() => game.move(reply), `Zantor's reply ${reply} is illegal`);
});

test('the page reported no error in its console, and no request failed', () => {
  assert.deepEqual([...page.problems, ...server.failed], []);
});
