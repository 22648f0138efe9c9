// The page's parts that need no browser: reading the engine's lines, the game's state, and the
// one-task-at-a-time rule of its searches (against a fake engine that answers when told).
//   node --test test/page.test.js
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  MATE_CP,
  afterFirstMove,
  moveOfUci,
  optionDefault,
  parseBestmove,
  parseInfo,
  scoreText,
  whiteCp,
} from '../page/lines.js';
import {
  START_FEN,
  annotationSource,
  createGame,
  gameOfRead,
  gameOfSaved,
  gameOverAt,
  gameResult,
  readPasted,
  pgnText,
  playAtCursor,
  playersOf,
  positionAt,
  positionCommand,
  positionProblem,
  pvSan,
  savedOfGame,
  setInfo,
  setReview,
  takeBackPly,
  truncate,
} from '../page/game.js';
import { loadAnnotation } from '../page/annotation.js';
import { keyAction } from '../page/keys.js';
import { createReviewer } from '../page/review.js';
import { createSearches } from '../page/searches.js';
import {
  TIME_CONTROLS,
  clockGo,
  clockText,
  createClock,
  flagFallen,
  parseControl,
  pressClock,
  runClock,
  timeLeft,
} from '../page/clock.js';

test('info lines: depth, score, nodes and pv are read; lines with no score are not', () => {
  const cases = [
    [
      'info depth 5 seldepth 9 score cp -31 nodes 4210 nps 100 time 42 pv e7e5 g1f3',
      { pv: ['e7e5', 'g1f3'], depth: 5, score: { cp: -31 }, nodes: 4210 },
    ],
    ['info depth 3 score mate -2 nodes 77 pv h7h8q', { pv: ['h7h8q'], depth: 3, score: { mate: -2 }, nodes: 77 }],
    ['info depth 1 score cp 12 nodes 20', { pv: [], depth: 1, score: { cp: 12 }, nodes: 20 }],
    ['info string pv of nothing', null],
    ['info depth 4 nodes 99 pv e2e4', null],
    ['bestmove e2e4 ponder e7e5', null],
  ];
  for (const [line, expected] of cases) assert.deepEqual(parseInfo(line), expected, line);
});

test('a report read for the position after its first move: a ply less, the other side, a mate one move nearer', () => {
  const cases = [
    [
      'info depth 6 score cp 35 nodes 900 pv e2e4 e7e5 g1f3',
      { depth: 5, score: { cp: -35 }, nodes: 900, pv: ['e7e5', 'g1f3'] },
    ],
    [
      'info depth 4 score mate 2 nodes 80 pv d1h5 g7g6 h5f7',
      { depth: 3, score: { mate: -1 }, nodes: 80, pv: ['g7g6', 'h5f7'] },
    ],
    ['info depth 4 score mate -2 nodes 80 pv g7g6 h5f7', { depth: 3, score: { mate: 2 }, nodes: 80, pv: ['h5f7'] }],
    ['info depth 1 score cp 0 nodes 2 pv e2e4', { depth: 1, score: { cp: -0 }, nodes: 2, pv: [] }],
  ];
  for (const [line, expected] of cases) assert.deepEqual(afterFirstMove(parseInfo(line)), expected, line);
});

test('bestmove lines give their move; other lines give null', () => {
  const cases = [
    ['bestmove e2e4 ponder e7e5', 'e2e4'],
    ['bestmove a7a8n', 'a7a8n'],
    ['bestmove 0000', '0000'],
    ['bestmove', null],
    ['info depth 1 score cp 0 pv e2e4', null],
  ];
  for (const [line, expected] of cases) assert.equal(parseBestmove(line), expected, line);
  assert.deepEqual(moveOfUci('e7e8q'), { from: 'e7', to: 'e8', promotion: 'q' });
  assert.deepEqual(moveOfUci('g1f3'), { from: 'g1', to: 'f3', promotion: undefined });
});

test('scores turn into White’s view whichever side was to move', () => {
  const cases = [
    [{ cp: 35 }, 'w', 35, '+0.35'],
    [{ cp: 35 }, 'b', -35, '-0.35'],
    [{ cp: 0 }, 'b', -0, '0.00'],
    [{ mate: 3 }, 'w', MATE_CP, '#3'],
    [{ mate: 3 }, 'b', -MATE_CP, '#-3'],
    [{ mate: -2 }, 'b', MATE_CP, '#2'],
  ];
  for (const [score, turn, cp, text] of cases) {
    assert.equal(whiteCp(score, turn), cp, JSON.stringify(score) + turn);
    assert.equal(scoreText(score, turn), text, JSON.stringify(score) + turn);
  }
});

test('the game: position commands, a new line from the cursor and take-backs', () => {
  const game = createGame();
  assert.equal(positionCommand(game, 0), `position fen ${START_FEN}`);
  for (const uci of ['e2e4', 'e7e5', 'g1f3']) playAtCursor(game, moveOfUci(uci));
  game.evals = [0, 10, 20, 30];
  assert.equal(positionCommand(game, 2), `position fen ${START_FEN} moves e2e4 e7e5`);
  // A move played back in the game drops the moves and scores after it.
  game.cursor = 1;
  playAtCursor(game, moveOfUci('c7c5'));
  assert.equal(positionCommand(game, game.cursor), `position fen ${START_FEN} moves e2e4 c7c5`);
  assert.deepEqual(game.evals, [0, 10]);
  // In play a take-back returns to the human's turn: two plies when Zantor has answered.
  assert.equal(takeBackPly(game, true), 0);
  assert.equal(takeBackPly(game, false), 1);
  assert.equal(pvSan(positionAt(game, 2), ['g1f3', 'd7d6', 'e1e8', 'd2d4']), 'Nf3 d6');
});

// An engine that records what it is sent and writes the lines a test gives it.
function fakeEngine() {
  const listeners = new Set();
  const sent = [];
  return {
    sent,
    send: (line) => sent.push(line),
    write: (line) => [...listeners].forEach((listener) => listener(line)),
    waitFor(accept, action) {
      return new Promise((resolve) => {
        const listener = (line) => {
          if (!accept(line)) return;
          listeners.delete(listener);
          resolve(line);
        };
        listeners.add(listener);
        action?.();
      });
    },
  };
}

test('a new task stops the search of the one before and waits for its bestmove', async () => {
  const busy = [];
  const searches = createSearches({ onBusy: (value) => busy.push(value) });
  const engine = fakeEngine();
  const first = await searches.begin();
  const infos = [];
  const result = searches.search(engine, {
    commands: ['position startpos'],
    go: 'go infinite',
    signal: first,
    onInfo: (info) => infos.push(info.depth),
  });
  engine.write('info depth 1 score cp 5 nodes 20 pv e2e4');
  assert.deepEqual(engine.sent, ['position startpos', 'go infinite']);
  let started = false;
  const second = searches.begin().then((signal) => {
    started = true;
    return signal;
  });
  assert.equal(first.aborted, true);
  assert.deepEqual(engine.sent.slice(2), ['stop']);
  await new Promise((resolve) => setImmediate(resolve));
  assert.equal(started, false, 'the new task began before the engine was idle');
  engine.write('bestmove e2e4');
  assert.deepEqual(await result, {
    bestmove: 'e2e4',
    info: parseInfo('info depth 1 score cp 5 nodes 20 pv e2e4'),
    lines: ['info depth 1 score cp 5 nodes 20 pv e2e4', 'bestmove e2e4'],
  });
  assert.equal((await second).aborted, false);
  assert.deepEqual(infos, [1]);
  assert.deepEqual(busy, [true, false]);
});

test('a search given an aborted signal is stopped at once, and only the last of two new tasks runs', async () => {
  const searches = createSearches();
  const engine = fakeEngine();
  const stale = await searches.begin();
  searches.abort();
  const result = searches.search(engine, { commands: [], go: 'go infinite', signal: stale });
  assert.deepEqual(engine.sent, ['go infinite', 'stop']);
  const [a, b] = [searches.begin(), searches.begin()];
  engine.write('bestmove 0000');
  assert.equal((await result).bestmove, '0000');
  assert.equal((await a).aborted, true);
  assert.equal((await b).aborted, false);
});

// An engine that answers by itself: "isready" with "readyok " and the empty line, a search
// with one report and its bestmove.
function answeringEngine() {
  const engine = fakeEngine();
  const record = engine.send;
  engine.send = (line) => {
    record(line);
    queueMicrotask(() => {
      if (line === 'isready') ['readyok ', ''].forEach(engine.write);
      if (line.startsWith('go')) {
        engine.write(`info depth 1 score cp ${engine.sent.length} nodes 20 pv e2e4`);
        engine.write('bestmove e2e4');
      }
    });
  };
  engine.isReady = () =>
    engine.waitFor(
      (line) => line === '',
      () => engine.send('isready'),
    );
  return engine;
}

test('a review searches as zantor-annotate does: its setup once, then ucinewgame, the position and go depth', async (t) => {
  // One core: Zantor's own engine alone.
  const original = Object.getOwnPropertyDescriptor(globalThis, 'navigator');
  Object.defineProperty(globalThis, 'navigator', { value: { hardwareConcurrency: 1 }, configurable: true });
  t.after(() => {
    if (original) Object.defineProperty(globalThis, 'navigator', original);
    else delete globalThis.navigator;
  });
  const engines = [];
  const searches = createSearches();
  const reviewer = createReviewer({ searches, engineOptions: () => ({}), onEngines: (text) => engines.push(text) });
  const engine = answeringEngine();
  const setup = ['setoption name Hash value 16'];
  const review = async () => {
    const answers = [];
    const complete = await reviewer.run({
      engine,
      count: 3,
      depth: 4,
      setup,
      // Position 2 is not searched (a finished game's end, say).
      commandOf: (k) => (k === 2 ? null : `position startpos${k === 1 ? ' moves e2e4' : ''}`),
      signal: await searches.begin(),
      onAnswer: (k, result) => answers.push([k, result && result.lines]),
    });
    return { complete, answers };
  };
  const first = await review();
  assert.equal(first.complete, true);
  const search = (position) => ['ucinewgame', position, 'go depth 4'];
  assert.deepEqual(engine.sent, [
    ...setup,
    'isready',
    ...search('position startpos'),
    ...search('position startpos moves e2e4'),
  ]);
  assert.deepEqual(first.answers, [
    [0, ['info depth 1 score cp 5 nodes 20 pv e2e4', 'bestmove e2e4']],
    [1, ['info depth 1 score cp 8 nodes 20 pv e2e4', 'bestmove e2e4']],
    [2, null],
  ]);
  assert.deepEqual(engines, ['1']);
  // A second review sends no setup; play then gets its own settings back, once, and the next
  // review sets the engine up again.
  engine.sent.length = 0;
  await review();
  assert.equal(engine.sent[0], 'ucinewgame');
  const play = ['setoption name Hash value 1'];
  assert.deepEqual(reviewer.afterReview(engine, play), play);
  assert.deepEqual(reviewer.afterReview(engine, play), []);
  engine.sent.length = 0;
  await review();
  assert.deepEqual(engine.sent.slice(0, 2), [...setup, 'isready']);
});

test('an option’s default is read from the uci reply', () => {
  const reply = [
    'id name Zantor',
    'option name Hash type spin default 1 min 1 max 1024',
    'option name Clear Hash type button',
    'uciok ',
  ];
  const cases = [
    ['Hash', '1'],
    ['Clear Hash', null],
    ['Threads', null],
  ];
  for (const [name, value] of cases) assert.equal(optionDefault(reply, name), value, name);
});

test('a pasted position no game can reach is refused with its reason, as the engine refuses it', () => {
  const cases = [
    ['4k3/8/8/8/8/8/4Q3/4K3 w - - 0 1', /^Not a position any game can reach: Black is in check with White to move$/],
    ['4kr2/8/8/8/8/8/8/5K2 b - - 0 1', /^Not a position any game can reach: White is in check with Black to move$/],
    ['8/8/8/8/8/8/4Q3/4K3 w - - 0 1', /^Not a position any game can reach: Black has no king$/],
    ['8/8/8/8/8/8/8/8 w - - 0 1', /^Not a position any game can reach: White has no king$/],
    ['4k3/8/8/8/8/8/8/3KK3 w - - 0 1', /^Not a position any game can reach: White has 2 kings$/],
    ['kkk5/8/8/8/8/8/8/5K2 b - - 0 1', /^Not a position any game can reach: Black has 3 kings$/],
    // chess.js's own checks.
    ['this is not a position', /^Not a position: /],
    ['rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq - 0 1', /^Not a position: /],
    ['P3k3/8/8/8/8/8/8/4K3 w - - 0 1', /^Not a position: .*pawns/],
  ];
  for (const [fen, reason] of cases) assert.match(positionProblem(fen) ?? 'accepted', reason, fen);
  // In check with its own side to move, with an en-passant square, or the start: all playable.
  for (const fen of [START_FEN, '4k3/8/8/8/8/8/4Q3/4K3 b - - 0 1', '4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1']) {
    assert.equal(positionProblem(fen), null, fen);
  }
});

test('the clock: time runs for one side, a move adds the increment, a flag falls at zero', () => {
  assert.deepEqual(
    TIME_CONTROLS.map(parseControl),
    [null, [60000, 0], [180000, 2000], [300000, 3000], [900000, 10000]].map(
      (pair) => pair && { baseMs: pair[0], incrementMs: pair[1] },
    ),
  );
  assert.equal(parseControl('2+1'), null);
  const clock = createClock('3+2');
  runClock(clock, 'w', 1000);
  assert.equal(timeLeft(clock, 'w', 4000), 177000);
  assert.equal(timeLeft(clock, 'b', 4000), 180000);
  pressClock(clock, 'w', 4000);
  assert.deepEqual([timeLeft(clock, 'w', 9000), timeLeft(clock, 'b', 9000)], [179000, 175000]);
  assert.equal(clockGo(clock, 9000.7), 'wtime 179000 btime 174999 winc 2000 binc 2000');
  assert.equal(flagFallen(clock, 9000), null);
  assert.equal(flagFallen(clock, 4000 + 180000), 'b');
  assert.equal(timeLeft(clock, 'b', 4000 + 500000), 0);
  // Stopped, no time runs.
  runClock(clock, null, 10000);
  assert.deepEqual([timeLeft(clock, 'w', 99999), timeLeft(clock, 'b', 99999)], [179000, 174000]);
  const cases = [
    [900000, '15:00'],
    [61999, '1:01'],
    [10000, '0:10'],
    [9999, '0:09.9'],
    [250, '0:00.2'],
    [0, '0:00.0'],
  ];
  for (const [ms, text] of cases) assert.equal(clockText(ms), text, String(ms));
});

test('the PGN names the players, the date, the clock and the result; a fallen flag decides it', () => {
  const game = createGame(START_FEN, [], 'w', '2026.12.17');
  for (const uci of ['f2f3', 'e7e5', 'g2g4', 'd8h4']) playAtCursor(game, moveOfUci(uci));
  const mated = pgnText(game, { w: 'You', b: 'Zantor (depth 6)' }, '3+2');
  for (const header of [
    '[Date "2026.12.17"]',
    '[White "You"]',
    '[Black "Zantor (depth 6)"]',
    '[Result "0-1"]',
    '[TimeControl "180+2"]',
  ]) {
    assert.ok(mated.includes(header), `${header} in ${mated}`);
  }
  assert.match(mated, /2\. g4 Qh4# 0-1$/);
  const cases = [
    // [moves, flag, result]
    [['e2e4'], null, '*'],
    [['e2e4'], 'w', '0-1'],
    [['e2e4'], 'b', '1-0'],
  ];
  for (const [moves, flag, result] of cases) {
    const played = createGame();
    for (const uci of moves) playAtCursor(played, moveOfUci(uci));
    played.flag = flag;
    assert.equal(gameResult(played), result, `${moves} ${flag}`);
  }
  // The flag falls for Black, but White has a lone king: a draw; White with a knight, too.
  for (const fen of ['4k3/4q3/8/8/8/8/8/4K3 b - - 0 1', '4k3/4q3/8/8/8/8/8/3NK3 b - - 0 1']) {
    const drawn = createGame(fen);
    drawn.flag = 'b';
    assert.equal(gameResult(drawn), '1/2-1/2', fen);
    const text = pgnText(drawn, { w: 'You', b: 'Zantor' }, '1+0');
    for (const header of ['[Termination "time forfeit"]', `[FEN "${fen}"]`, '[SetUp "1"]', '[TimeControl "60+0"]']) {
      assert.ok(text.includes(header), `${header} in ${text}`);
    }
  }
  const noClock = pgnText(createGame(), { w: 'Zantor (depth 3)', b: 'You' });
  assert.ok(noClock.includes('[TimeControl "-"]') && noClock.includes('[Result "*"]'), noClock);
});

test('a saved game comes back as it was; damaged or illegal data gives no game', () => {
  const game = createGame(START_FEN, [], 'b', '2026.01.02');
  for (const uci of ['e2e4', 'c7c5', 'g1f3']) playAtCursor(game, moveOfUci(uci));
  game.evals = [undefined, 20, undefined, 35];
  game.cursor = 2;
  const back = gameOfSaved(JSON.parse(JSON.stringify(savedOfGame(game))));
  assert.deepEqual(back, game);
  const saved = savedOfGame(game);
  const damaged = [
    null,
    'text',
    { ...saved, startFen: 42 },
    { ...saved, startFen: '4k3/8/8/8/8/8/4Q3/4K3 w - - 0 1' },
    { ...saved, moves: 'e2e4' },
    { ...saved, moves: ['e2e4', 'e2e4'] },
  ];
  for (const data of damaged) assert.equal(gameOfSaved(data), null, JSON.stringify(data));
  // Out-of-range parts fall back to their defaults.
  const odd = gameOfSaved({ ...saved, cursor: 9, human: 'x', flag: 'z', evals: ['a', 5] });
  assert.deepEqual([odd.cursor, odd.human, odd.flag, odd.evals], [3, 'w', null, [undefined, 5]]);
});

// A short game with tags, a comment with a clock, a NAG and a variation, read by the review
// module (zantor-annotate's reader), as the page reads a pasted game.
const LOADED_TEXT =
  '[Event "Club"]\n[White "Ann"]\n[Black "Bob"]\n[Result "1-0"]\n\n1. e4 {[%clk 0:05:00] fine} e5 2. Nf3 $1 (2. f4 exf4) Nc6 1-0\n';
const readGame = async (text) => (await loadAnnotation()).readGame(text);

test('a loaded game keeps its tags, comments, NAGs, variations and result in its PGN, saved and back', async () => {
  const game = gameOfRead(await readGame(LOADED_TEXT), LOADED_TEXT);
  assert.equal(game.human, 'w');
  assert.deepEqual(playersOf(game, { w: 'You', b: 'Zantor' }), { w: 'Ann', b: 'Bob' });
  const expected =
    '[Event "Club"]\n[White "Ann"]\n[Black "Bob"]\n[Result "1-0"]\n\n' +
    '1. e4 {[%clk 0:05:00] fine} 1... e5 2. Nf3 $1 (2. f4 exf4) 2... Nc6 1-0';
  const written = pgnText(game, { w: 'You', b: 'Zantor' });
  assert.equal(written, expected);
  // What the page writes reads back the same.
  assert.deepEqual(gameOfRead(await readGame(written), written).record, { ...game.record, source: written });
  // Unchanged, it is annotated from its own text.
  assert.equal(annotationSource(game, {}, 'none'), LOADED_TEXT);
  const back = gameOfSaved(JSON.parse(JSON.stringify(savedOfGame(game))));
  assert.deepEqual(back, game);
  // Damaged notes: the moves come back, the record does not.
  const saved = savedOfGame(game);
  for (const record of [
    { ...saved.record, tags: [['Event']] },
    { ...saved.record, notes: [{ nags: ['x'], comments: [], variations: [] }] },
    { ...saved.record, notes: Array(5).fill({ nags: [], comments: [], variations: [] }) },
  ]) {
    const damaged = gameOfSaved({ ...saved, record });
    assert.equal(damaged.record, null, JSON.stringify(record));
    assert.equal(damaged.moves.length, 4);
  }
});

test('a game played on the page is read back by the review module as the page has it', async () => {
  const cases = [
    // [start, moves, flag]
    [START_FEN, ['e2e4', 'e7e5', 'e1e2'], null],
    [START_FEN, ['e2e4', 'e7e5', 'g1f3', 'b8c6', 'f1c4', 'g8f6', 'e1g1'], null],
    ['8/1P4k1/8/8/8/8/5PK1/8 w - - 0 1', ['b7b8n', 'g7f6'], 'w'],
    [START_FEN, ['f2f3', 'e7e5', 'g2g4', 'd8h4'], null],
  ];
  for (const [fen, moves, flag] of cases) {
    const game = createGame(fen, [], 'w', '2026.12.17');
    for (const uci of moves) playAtCursor(game, moveOfUci(uci));
    game.flag = flag;
    const text = pgnText(game, { w: 'You', b: 'Zantor (depth 6)' }, '3+2');
    const read = await readGame(text);
    assert.equal(read.readable, true, `${read.error} in ${text}`);
    assert.deepEqual(
      [read.startFen, read.moves.map((move) => move.uci), read.result, read.positions.length],
      [fen, moves, gameResult(game), moves.length + 1],
      text,
    );
  }
});

test('a new move back in a loaded game drops the later notes, its text and its result', async () => {
  const game = gameOfRead(await readGame(LOADED_TEXT), LOADED_TEXT);
  setReview(game, 4, { plies: [] });
  game.cursor = 1;
  playAtCursor(game, moveOfUci('c7c5'));
  assert.equal(game.review, null);
  const text = pgnText(game, {});
  assert.equal(text.split('\n\n')[1], '1. e4 {[%clk 0:05:00] fine} 1... c5 *');
  assert.ok(text.includes('[Result "*"]') && text.includes('[White "Ann"]'), text);
  assert.equal(annotationSource(game, {}, 'none'), text);
  // A take-back to the start leaves the tags alone.
  truncate(game, 0);
  assert.equal(pgnText(game, {}).split('\n\n')[1], '*');
});

test('moves pasted without a result are read with "*" added; other unreadable text stays as it is', async () => {
  const { readGame } = await loadAnnotation();
  const cases = [
    ['1. e4 e5 *', '1. e4 e5 *', true],
    ['1. e4 e5 2. Nf3  \n', '1. e4 e5 2. Nf3 *\n', true],
    ['1. e4 e5 2. Ke3 Qh4 3. Zz9', '1. e4 e5 2. Ke3 Qh4 3. Zz9', false],
  ];
  for (const [text, read, readable] of cases) {
    const got = readPasted(readGame, text);
    assert.deepEqual([got.text, got.read.readable], [read, readable], text);
    if (!readable) assert.equal(got.read.error, readGame(text).error);
  }
});

test('an unreadable PGN or an unreachable start is refused with its reason', async () => {
  const cases = [
    ['1. e4 e5 2. Ke3 Qh4 *', /Ke3/],
    ['[SetUp "1"]\n[FEN "4k3/8/8/8/8/8/4Q3/4K3 w - - 0 1"]\n\n1. Qe3 *', /./],
  ];
  for (const [text, reason] of cases) {
    const read = await readGame(text);
    assert.throws(() => gameOfRead(read, text), reason, text);
  }
  // A game from a set-up position, with an under-promotion.
  const fen = '8/1P4k1/8/8/8/8/5PK1/8 w - - 0 1';
  const promoted = `[SetUp "1"]\n[FEN "${fen}"]\n\n1. b8=N Kf6 *`;
  const game = gameOfRead(await readGame(promoted), promoted);
  assert.deepEqual([game.startFen, game.moves, game.human], [fen, [moveOfUci('b7b8n'), moveOfUci('g7f6')], 'w']);
});

test('reports are kept per position; a finished position says how it ended', () => {
  const game = createGame();
  for (const uci of ['f2f3', 'e7e5', 'g2g4', 'd8h4']) playAtCursor(game, moveOfUci(uci));
  setInfo(game, 2, parseInfo('info depth 4 seldepth 6 score mate 1 nodes 300 pv d8h4'));
  assert.deepEqual(game.infos[2], { depth: 4, score: { mate: 1 }, nodes: 300, pv: ['d8h4'] });
  assert.deepEqual(
    [0, 3, 4].map((ply) => gameOverAt(game, ply)),
    ['', '', 'checkmate'],
  );
  assert.equal(gameOverAt(createGame('7k/5Q2/6K1/8/8/8/8/8 b - - 0 1'), 0), 'stalemate');
  assert.deepEqual(gameOfSaved(JSON.parse(JSON.stringify(savedOfGame(game)))).infos, [...game.infos]);
  truncate(game, 1);
  assert.deepEqual([...game.infos], [undefined, undefined]);
});

test('keys: steps and ends within the game, the next and previous mark, flip and the list', () => {
  const game = createGame();
  for (const uci of ['e2e4', 'e7e5', 'g1f3', 'b8c6', 'f1c4', 'g8f6']) playAtCursor(game, moveOfUci(uci));
  const judgements = ['', 'inaccuracy', 'blunder', '', 'mistake', 'blunder'];
  setReview(game, 3, { plies: judgements.map((judgement) => ({ judgement })) });
  const cases = [
    // [cursor, key, shift, action]
    [3, 'ArrowLeft', false, { ply: 2 }],
    [0, 'ArrowLeft', false, { ply: 0 }],
    [3, 'ArrowRight', false, { ply: 4 }],
    [6, 'ArrowRight', false, { ply: 6 }],
    [3, 'Home', false, { ply: 0 }],
    [3, 'ArrowUp', false, { ply: 0 }],
    [3, 'End', false, { ply: 6 }],
    [3, 'ArrowDown', false, { ply: 6 }],
    [0, 'b', false, { ply: 3 }],
    [3, 'b', false, { ply: 6 }],
    [6, 'b', false, null],
    [6, 'B', true, { ply: 3 }],
    [3, 'B', true, null],
    [0, 'i', false, { ply: 2 }],
    [2, 'i', false, null],
    [6, 'M', true, { ply: 5 }],
    [0, 'f', false, 'flip'],
    [0, '?', false, 'keys'],
    [0, 'x', false, null],
    [0, 'Backspace', false, null],
  ];
  for (const [cursor, key, shift, action] of cases) {
    game.cursor = cursor;
    assert.deepEqual(keyAction(game, key, shift), action, `${key}${shift ? ' with Shift' : ''} at ${cursor}`);
  }
  // No review, no marks to go to.
  assert.equal(keyAction(createGame(), 'b', false), null);
});
