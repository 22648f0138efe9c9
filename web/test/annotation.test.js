// The page's review module (page/annotation.js over dist/zantor-review.mjs): games read as
// zantor-annotate reads them, and a game annotated from the native engine's answers, asked as
// zantor-annotate asks them, giving zantor-annotate's own bytes.
//   node --test test/annotation.test.js
//   (ZANTOR_NATIVE: the native engine; ZANTOR_ANNOTATE: the native zantor-annotate)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { loadAnnotation } from '../page/annotation.js';
import { startFen } from './helpers.js';

const classics = fs.readFileSync(new URL('../../tests/annotate/data/classics.pgn', import.meta.url), 'utf8');
// The Opera game: its own NAGs, a comment, nested variations, and a mate at its end.
const operaGame = classics.slice(classics.indexOf('[Event "Paris"]'), classics.indexOf('[Event "London"]'));
const DEPTH = 5;
const { version } = JSON.parse(fs.readFileSync(new URL('../package.json', import.meta.url), 'utf8'));

test('the module loads once, with the search settings zantor-annotate uses by default', async () => {
  const promise = loadAnnotation();
  assert.equal(loadAnnotation(), promise);
  const annotation = await promise;
  const program = process.env.ZANTOR_ANNOTATE;
  assert.ok(program, 'ZANTOR_ANNOTATE must name the native zantor-annotate');
  const help = execFileSync(program, ['--help'], { encoding: 'utf8' });
  assert.match(help, new RegExp(`--depth N .*\\(default ${annotation.defaultDepth}\\)`));
  assert.match(help, new RegExp(`--hash MB .*\\(default ${annotation.hashMegabytes}\\)`));
});

const readCases = [
  {
    name: 'UTF-8 names, an escaped quote, comments, a clock, NAGs and nested variations',
    pgn:
      '[Event "Café \\"Le Château\\""]\n[White "Müller, Jürgen"]\n[Black "Ñúñez"]\n[Result "*"]\n\n' +
      '{ Blitz. } 1. e4 { [%clk 0:03:00] } 1... e5 $1 ?! (1... c5 2. Nf3 (2. c3 d5) 2... d6) 2. Nf3 *\n',
    readable: true,
    tags: [
      ['Event', 'Café "Le Château"'],
      ['White', 'Müller, Jürgen'],
      ['Black', 'Ñúñez'],
      ['Result', '*'],
    ],
    leadingComments: [' Blitz. '],
    moves: [
      { san: 'e4', uci: 'e2e4', nags: [], comments: [' [%clk 0:03:00] '], variations: [] },
      { san: 'e5', uci: 'e7e5', nags: [1, 6], comments: [], variations: ['1... c5 2. Nf3 (2. c3 d5) 2... d6'] },
      { san: 'Nf3', uci: 'g1f3', nags: [], comments: [], variations: [] },
    ],
    result: '*',
    // Each position as itself, its clocks and en passant square included.
    commands: [
      'position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1',
      'position fen rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1',
      'position fen rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2',
      'position fen rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2',
    ],
  },
  {
    name: 'a FEN start with Black to move, CRLF line ends, moves in loose SAN',
    pgn: '[FEN "4k3/8/8/8/8/8/4P3/4K3 b - - 0 40"]\r\n\r\n40... Ke8-d7 41. e2e4?? 0-1\r\n',
    readable: true,
    tags: [['FEN', '4k3/8/8/8/8/8/4P3/4K3 b - - 0 40']],
    startFen: '4k3/8/8/8/8/8/4P3/4K3 b - - 0 40',
    moves: [
      { san: 'Kd7', uci: 'e8d7', nags: [], comments: [], variations: [] },
      { san: 'e4', uci: 'e2e4', nags: [4], comments: [], variations: [] },
    ],
    result: '0-1',
    commands: [
      'position fen 4k3/8/8/8/8/8/4P3/4K3 b - - 0 40',
      'position fen 8/3k4/8/8/8/8/4P3/4K3 w - - 1 41',
      'position fen 8/3k4/8/8/4P3/8/8/4K3 b - e3 0 41',
    ],
  },
  {
    name: 'a game that ends in mate: its last position is not searched',
    pgn: '1. f3 e5 2. g4 Qh4# 0-1\n',
    readable: true,
    tags: [],
    sans: ['f3', 'e5', 'g4', 'Qh4#'],
    result: '0-1',
    lastPosition: { searched: false, gameOver: 'checkmate' },
  },
  {
    name: 'the start position a third time is a draw: not searched',
    pgn: '1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 Ng8 *\n',
    readable: true,
    tags: [],
    sans: ['Nf3', 'Nf6', 'Ng1', 'Ng8', 'Nf3', 'Nf6', 'Ng1', 'Ng8'],
    result: '*',
    lastPosition: { searched: false, gameOver: 'threefold repetition' },
  },
  {
    name: 'an illegal move: the moves before it are kept, and why and where',
    pgn: '[Event "E"]\n\n1. e4 e5\n2. Nf9 Nc6 1-0\n',
    readable: false,
    error: "illegal move Nf9 (White's move 2)",
    errorLine: 4,
    tags: [['Event', 'E']],
    sans: ['e4', 'e5'],
    result: '1-0',
    commands: [],
  },
  {
    name: 'text that holds no game',
    pgn: 'hello, world\n',
    readable: false,
    error: 'the text is not PGN',
    tags: [],
    sans: [],
    result: '*',
    commands: [],
  },
];

test('readGame reads the first game as zantor-annotate reads it', async () => {
  const annotation = await loadAnnotation();
  for (const c of readCases) {
    const game = annotation.readGame(c.pgn);
    assert.equal(game.readable, c.readable, c.name);
    assert.equal(game.error, c.error ?? '', c.name);
    assert.equal(game.errorLine, c.errorLine ?? 0, c.name);
    assert.deepEqual(game.tags, c.tags, c.name);
    assert.equal(game.startFen, c.startFen ?? startFen, c.name);
    if (c.leadingComments) assert.deepEqual(game.leadingComments, c.leadingComments, c.name);
    if (c.moves) assert.deepEqual(game.moves, c.moves, c.name);
    if (c.sans)
      assert.deepEqual(
        game.moves.map((move) => move.san),
        c.sans,
        c.name,
      );
    assert.equal(game.result, c.result, c.name);
    if (c.commands)
      assert.deepEqual(
        game.positions.map((position) => position.command),
        c.commands,
        c.name,
      );
    if (c.lastPosition) {
      assert.equal(game.positions.at(-1).searched, c.lastPosition.searched, c.name);
      assert.equal(game.positions.at(-1).gameOver, c.lastPosition.gameOver, c.name);
    }
  }
});

// A line's first word, as zantor-annotate reads the engine's replies (the engine may end a line
// with blanks).
const firstWord = (line) => line.trim().split(/\s+/)[0];

// The native engine spoken to as zantor-annotate speaks to it: the handshake once, then for each
// position a cleared table, the position and a fixed depth; resolves with each search's lines.
async function nativeAnswers(positions, depth, hashMegabytes) {
  const native = process.env.ZANTOR_NATIVE;
  assert.ok(native, 'ZANTOR_NATIVE must name the native engine');
  const engine = spawn(native, [], { stdio: ['pipe', 'pipe', 'inherit'] });
  const lines = readline.createInterface({ input: engine.stdout })[Symbol.asyncIterator]();
  const until = async (isLast) => {
    const read = [];
    for (;;) {
      const { value, done } = await lines.next();
      assert.ok(!done, 'the engine stopped');
      read.push(value);
      if (isLast(value)) return read;
    }
  };
  try {
    engine.stdin.write('uci\n');
    await until((line) => firstWord(line) === 'uciok');
    engine.stdin.write(`setoption name Hash value ${hashMegabytes}\nisready\n`);
    await until((line) => firstWord(line) === 'readyok');
    const answers = [];
    for (const position of positions) {
      if (!position.searched) {
        answers.push(null);
        continue;
      }
      engine.stdin.write(`ucinewgame\n${position.command}\ngo depth ${depth}\n`);
      answers.push({ lines: await until((line) => firstWord(line) === 'bestmove') });
    }
    return answers;
  } finally {
    engine.stdin.end();
    engine.kill();
  }
}

// The tags of a PGN game's text, by name.
function tagsOf(pgn) {
  return Object.fromEntries([...pgn.matchAll(/^\[(\w+) "(.*)"\]$/gm)].map((match) => [match[1], match[2]]));
}

test('annotateGame gives zantor-annotate’s bytes for the native engine’s answers', async () => {
  const annotation = await loadAnnotation();
  const game = annotation.readGame(operaGame);
  assert.ok(game.readable, game.error);
  const answers = await nativeAnswers(game.positions, DEPTH, annotation.hashMegabytes);
  const annotated = annotation.annotateGame(operaGame, answers, DEPTH);

  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zantor-annotation-'));
  try {
    const input = path.join(work, 'opera.pgn');
    fs.writeFileSync(input, operaGame);
    const expected = execFileSync(process.env.ZANTOR_ANNOTATE, ['--depth', String(DEPTH), '--jobs', '1', '-q', input], {
      encoding: 'utf8',
    });
    assert.equal(annotated.pgn, expected);
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }

  // The figures are the PGN's: the sides' tags, and each move's mark, eval and advice where the
  // written game, read back, has them.
  const tags = tagsOf(annotated.pgn);
  assert.equal(tags.Annotator, annotated.annotator);
  assert.equal(
    annotated.annotator,
    `zantor-annotate ${version}, Zantor, depth ${DEPTH}, hash ${annotation.hashMegabytes}`,
  );
  for (const [side, Side] of [
    ['white', 'White'],
    ['black', 'Black'],
  ]) {
    const review = annotated.sides[side];
    assert.equal(tags[`${Side}Accuracy`], review.accuracy);
    assert.equal(tags[`${Side}ACPL`], String(review.acpl));
    assert.equal(tags[`${Side}Inaccuracies`], String(review.inaccuracies));
    assert.equal(tags[`${Side}Mistakes`], String(review.mistakes));
    assert.equal(tags[`${Side}Blunders`], String(review.blunders));
  }
  const written = annotation.readGame(annotated.pgn);
  assert.equal(annotated.plies.length, game.moves.length);
  const nagOf = { '': 0, inaccuracy: 6, mistake: 2, blunder: 4 };
  const marks = { white: [0, 0, 0], black: [0, 0, 0] };
  annotated.plies.forEach((ply, i) => {
    const own = game.moves[i];
    const move = written.moves[i];
    assert.equal(ply.nag, nagOf[ply.judgement], `move ${i + 1}`);
    const nags = ply.nag !== 0 && !own.nags.includes(ply.nag) ? [...own.nags, ply.nag] : own.nags;
    assert.deepEqual(move.nags, nags, `move ${i + 1}`);
    const notes = [ply.eval && `[%eval ${ply.eval}]`, ply.gameOver, ply.advice, ply.opening].filter(Boolean);
    // The writer puts a comment's words one blank apart inside its braces.
    const words = (comment) => comment.trim().split(/\s+/).join(' ');
    assert.deepEqual(move.comments.map(words), [...notes, ...own.comments.map(words)], `move ${i + 1}`);
    assert.equal(move.variations.length, own.variations.length + (ply.line.length > 0 ? 1 : 0), `move ${i + 1}`);
    if (ply.nag !== 0) {
      assert.equal(ply.best.san, ply.line[0]);
      assert.match(ply.advice, new RegExp(` ${ply.best.san.replace(/\+/g, '\\+')} was best\\.$`));
      marks[i % 2 === 0 ? 'white' : 'black'][[6, 2, 4].indexOf(ply.nag)] += 1;
    } else {
      assert.equal(ply.best, null);
    }
    const cp = ply.eval.startsWith('#') || ply.gameOver === 'Checkmate.' ? null : Math.round(Number(ply.eval) * 100);
    if (cp !== null) assert.equal(ply.cp, cp, `move ${i + 1}`);
  });
  for (const side of ['white', 'black']) {
    const { inaccuracies, mistakes, blunders } = annotated.sides[side];
    assert.deepEqual([inaccuracies, mistakes, blunders], marks[side]);
  }
  // Rd8# mates Black: the graph's White edge.
  assert.equal(annotated.plies.at(-1).gameOver, 'Checkmate.');
  assert.equal(annotated.plies.at(-1).cp, 100000);
});

test('readGame names each position from the opening table, by position, and none from a set-up start', async () => {
  const annotation = await loadAnnotation();
  const philidor = { eco: 'C41', name: 'Philidor Defense' };
  const cases = [
    { pgn: '1. e4 e5 2. Nf3 d6 3. a3 *\n', openings: [null, 'B00', 'C20', 'C40', 'C41', null] },
    { pgn: '1. Nf3 d6 2. e4 e5 *\n', openings: [null, 'A04', 'A04', null, 'C41'] },
    {
      pgn: '[FEN "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 2"]\n\n2. e4 e5 *\n',
      openings: [null, null, null],
    },
  ];
  for (const c of cases) {
    const game = annotation.readGame(c.pgn);
    assert.deepEqual(
      game.positions.map((position) => position.opening?.eco ?? null),
      c.openings,
      c.pgn,
    );
  }
  assert.deepEqual(annotation.readGame(cases[1].pgn).positions[4].opening, philidor);
});

// A side a queen and a rook up moves a knight out and back: still winning, not a blunder, until
// the first position stands on the board a third time.
const repetitionGame = `[Event "Repetition"]
[FEN "4k1n1/pppppppp/8/8/8/8/PPPPPPPP/RN1QK1NR w KQ - 0 1"]
[SetUp "1"]
[Result "*"]

1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 Ng8 *
`;

test('annotateGame judges each position as itself, and the third repetition as a draw, as zantor-annotate does', async () => {
  const annotation = await loadAnnotation();
  const game = annotation.readGame(repetitionGame);
  assert.ok(game.readable, game.error);
  assert.deepEqual(
    game.positions.map((position) => position.gameOver),
    ['', '', '', '', '', '', '', '', 'threefold repetition'],
  );
  const answers = await nativeAnswers(game.positions, DEPTH, annotation.hashMegabytes);
  const annotated = annotation.annotateGame(repetitionGame, answers, DEPTH);
  assert.deepEqual(
    annotated.plies.map((ply) => ply.judgement),
    ['', '', '', '', '', '', '', ''],
  );
  annotated.plies.slice(0, 7).forEach((ply, i) => assert.ok(ply.cp > 2000, `move ${i + 1}: ${ply.eval}`));
  assert.equal(annotated.plies.at(-1).gameOver, 'Draw by threefold repetition.');

  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zantor-annotation-'));
  try {
    const input = path.join(work, 'repetition.pgn');
    fs.writeFileSync(input, repetitionGame);
    const expected = execFileSync(process.env.ZANTOR_ANNOTATE, ['--depth', String(DEPTH), '-q', input], {
      encoding: 'utf8',
    });
    assert.equal(annotated.pgn, expected);
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
});

test('annotateGame refuses answers that do not fit the game', async () => {
  const annotation = await loadAnnotation();
  const pgn = '1. f3 e5 2. g4 Qh4# 0-1\n';
  const answer = { lines: ['info depth 1 score cp 0 pv e2e4', 'bestmove e2e4'] };
  assert.throws(() => annotation.annotateGame(pgn, [answer, answer, answer, answer], 3), {
    name: 'RangeError',
    message: 'the game has 5 positions, the answers are for 4',
  });
  assert.throws(() => annotation.annotateGame(pgn, [answer, answer, answer, null, null], 3), {
    message: 'the answer for position 3 has no bestmove line',
  });
  assert.throws(() => annotation.annotateGame(pgn, 'no answers', 3), TypeError);
  assert.doesNotThrow(() => annotation.annotateGame(pgn, [answer, answer, answer, answer, null], 3));
});
