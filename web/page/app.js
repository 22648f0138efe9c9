// The page: play Zantor on a board, watch it think, analyse, review a game. The game's state is in
// game.js, the engine's lines are read in lines.js, its searches run through searches.js and the
// board is board.js; this file wires them to the page's elements. Zantor runs in a worker
// (../lib/zantor.js).
import { Chess } from 'chess.js';
import { startEngine } from '../lib/zantor.js';
import { createBoard } from './board.js';
import { clockGo, clockText, createClock, flagFallen, parseControl, pressClock, runClock, timeLeft } from './clock.js';
import {
  START_FEN,
  createGame,
  finalEval,
  gameOfPgn,
  gameOfSaved,
  isOver,
  moveRecord,
  pgnText,
  playAtCursor,
  playStatus,
  positionAt,
  positionCommand,
  positionProblem,
  pvSan,
  savedOfGame,
  takeBackPly,
  truncate,
} from './game.js';
import { moveOfUci, scoreText, whiteCp } from './lines.js';
import { createSearches } from './searches.js';

// The graph clips scores here; a mate counts as the clip.
const GRAPH_CLIP_CP = 1000;
// Where the game and the settings are kept between visits.
const STORAGE_KEY = 'zantor.page';
const SETTINGS = ['strength-kind', 'strength', 'review-depth', 'time-control'];
const CLOCK_TICK_MS = 100;
// A review runs one engine per core, up to this many: each has its own memory, and more would
// only share the same cores.
const REVIEW_ENGINES_MAX = 8;
const HELPER_START_MS = 15000;

const $ = (id) => document.getElementById(id);

let game = createGame();
let mode = 'play'; // 'play', 'analyse' or 'review'
let engine = null;
const helpers = []; // the review's engines beside `engine`, started at the first review
let helpersStarting = 0;
let clock = null; // the game's clock (clock.js), or null when it is played with none
const searches = createSearches({
  onBusy: (busy) => (document.body.dataset.engine = busy ? 'searching' : 'ready'),
});

function setMessage(text) {
  $('message').textContent = text;
}

function setStatus(text) {
  $('status').textContent = text;
}

// ---- Zantor ----

function showThinking(info, chess) {
  $('think-depth').textContent = info.depth ?? '–';
  $('think-score').textContent = info.score ? scoreText(info.score, chess.turn()) : '–';
  $('think-nodes').textContent = info.nodes ?? '–';
  $('think-pv').textContent = pvSan(chess, info.pv);
}

// Searches the game's position at `ply` with `go`, showing Zantor's reports as they come.
function searchAt(ply, go, signal) {
  const chess = positionAt(game, ply);
  return searches.search(engine, {
    commands: [positionCommand(game, ply)],
    go,
    signal,
    onInfo: (info) => showThinking(info, chess),
  });
}

function strength() {
  return Math.max(1, Math.floor(Number($('strength').value) || 1));
}

// On a clock Zantor manages its time, within the depth set if one is; otherwise it searches to
// the depth or for the time per move set.
function goCommand() {
  const depth = $('strength-kind').value === 'depth';
  if (clock) return `go ${depth ? `depth ${strength()} ` : ''}${clockGo(clock, performance.now())}`;
  return depth ? `go depth ${strength()}` : `go movetime ${strength()}`;
}

// The players as the PGN names them.
function players() {
  const depth = $('strength-kind').value === 'depth';
  let zantor = 'Zantor';
  if (depth) zantor = `Zantor (depth ${strength()})`;
  else if (!clock) zantor = `Zantor (${strength()} ms per move)`;
  return game.human === 'w' ? { w: 'You', b: zantor } : { w: zantor, b: 'You' };
}

function pgn() {
  return pgnText(game, players(), clock ? clock.control : 'none');
}

// ---- The board ----

// In play, the human moves on their turn, or anywhere back in the game to start a new line; in
// analysis, either side; during a review, nobody.
function humanMayMove() {
  if (mode === 'review') return false;
  if (mode === 'play' && game.flag) return false;
  if (mode === 'analyse' || game.cursor !== game.moves.length) return true;
  return positionAt(game, game.cursor).turn() === game.human;
}

const board = createBoard($('board'), {
  position: () => positionAt(game, game.cursor),
  mayMove: humanMayMove,
  onMove: (move) => playHumanMove(move),
  onCancel: () => redraw(),
});

// ---- Views ----

function redraw() {
  const chess = positionAt(game, game.cursor);
  board.show(chess.fen(), game.moves[game.cursor - 1]);
  $('fen').value = chess.fen();
  $('pgn').value = pgn();
  drawMoves();
  drawGraph();
  $('take-back').disabled = game.moves.length === 0 || mode === 'review' || game.flag !== null;
  $('stop').disabled = mode === 'play';
  $('analyse').disabled = mode !== 'play';
  $('review').disabled = mode !== 'play' || game.moves.length === 0;
  if (mode === 'play') setStatus(playStatus(game));
  updateClock();
  save();
}

// ---- The clock ----

// The clock runs for the side to move at the end of the game while it is played with the engine
// started; analysis, a review and the game's end stop it.
function updateClock() {
  $('clocks').hidden = !clock;
  if (!clock) return;
  const running = engine !== null && mode === 'play' && !isOver(game);
  const side = running ? positionAt(game, game.moves.length).turn() : null;
  if (clock.running !== side) runClock(clock, side, performance.now());
  drawClocks();
}

function drawClocks() {
  const now = performance.now();
  for (const side of ['w', 'b']) {
    const element = $(`clock-${side}`);
    element.querySelector('b').textContent = clockText(timeLeft(clock, side, now));
    element.toggleAttribute('data-running', clock.running === side);
    element.toggleAttribute('data-fallen', game.flag === side);
  }
}

// A fallen flag ends the game: Zantor stops thinking, and the result is shown and in the PGN.
function tick() {
  if (!clock || clock.running === null) return;
  const fallen = flagFallen(clock, performance.now());
  if (fallen && !game.flag) {
    game.flag = fallen;
    searches.abort();
    redraw();
  } else drawClocks();
}
setInterval(tick, CLOCK_TICK_MS);

function pressFor(side) {
  if (clock) pressClock(clock, side, performance.now());
}

// ---- Kept between visits ----

function save() {
  const now = performance.now();
  const settings = Object.fromEntries(SETTINGS.map((id) => [id, $(id).value]));
  const saved = {
    game: savedOfGame(game),
    settings,
    orientation: board.orientation(),
    clock: clock && { control: clock.control, left: { w: timeLeft(clock, 'w', now), b: timeLeft(clock, 'b', now) } },
  };
  try {
    localStorage.setItem(STORAGE_KEY, JSON.stringify(saved));
  } catch {
    // Storage off or full: the page still plays, it only forgets.
  }
}

function restore() {
  let saved;
  try {
    saved = JSON.parse(localStorage.getItem(STORAGE_KEY));
  } catch {
    return;
  }
  if (!saved || typeof saved !== 'object') return;
  for (const id of SETTINGS) {
    const value = saved.settings?.[id];
    const element = $(id);
    if (typeof value !== 'string') continue;
    if (element.tagName === 'SELECT' ? [...element.options].some((option) => option.value === value) : value !== '') {
      element.value = value;
    }
  }
  game = gameOfSaved(saved.game) ?? game;
  $('side').value = game.human;
  const left = saved.clock?.left;
  if (parseControl(saved.clock?.control) && Number.isFinite(left?.w) && Number.isFinite(left?.b)) {
    clock = createClock(saved.clock.control, { w: left.w, b: left.b });
  }
  board.setOrientation(saved.orientation === 'b' ? 'b' : saved.orientation === 'w' ? 'w' : game.human);
}

function drawMoves() {
  const list = $('moves');
  list.replaceChildren();
  const chess = new Chess(game.startFen);
  game.moves.forEach((move, index) => {
    const turn = chess.turn();
    const number = chess.moveNumber();
    const played = chess.move(move);
    if (turn === 'w' || index === 0) {
      const label = document.createElement('span');
      label.className = 'number';
      label.textContent = turn === 'w' ? `${number}.` : `${number}…`;
      list.append(label);
    }
    const span = document.createElement('span');
    span.textContent = played.san;
    span.dataset.ply = String(index + 1);
    if (index + 1 === game.cursor) span.classList.add('current');
    span.addEventListener('click', () => jumpTo(index + 1));
    list.append(span);
  });
}

function drawGraph() {
  const svg = $('graph');
  const count = game.moves.length;
  const x = (ply) => (count === 0 ? 0 : (ply / count) * 300);
  const y = (cp) => 50 - (Math.max(-GRAPH_CLIP_CP, Math.min(GRAPH_CLIP_CP, cp)) / GRAPH_CLIP_CP) * 48;
  let area = `M0,100 `;
  let known = 0;
  for (let ply = 0; ply <= count; ply++) {
    const value = game.evals[ply];
    if (value === undefined) continue;
    area += `L${x(ply).toFixed(1)},${y(value).toFixed(1)} `;
    known = ply;
  }
  area += `L${x(known).toFixed(1)},100 Z`;
  svg.innerHTML =
    `<path class="area" d="${area}"/>` +
    `<line class="axis" x1="0" y1="50" x2="300" y2="50"/>` +
    `<line class="cursor" x1="${x(game.cursor)}" y1="0" x2="${x(game.cursor)}" y2="100"/>`;
  svg.dataset.points = String(game.evals.filter((value) => value !== undefined).length);
}

$('graph').addEventListener('click', (event) => {
  const box = event.currentTarget.getBoundingClientRect();
  const ply = Math.round(((event.clientX - box.left) / box.width) * game.moves.length);
  jumpTo(Math.max(0, Math.min(game.moves.length, ply)));
});

// ---- Play ----

async function jumpTo(ply) {
  if (mode === 'review') return;
  const signal = await searches.begin();
  if (signal.aborted) return;
  game.cursor = ply;
  redraw();
  if (mode === 'analyse') analyse();
}

async function playHumanMove(move) {
  setMessage('');
  let played;
  try {
    played = positionAt(game, game.cursor).move(move);
  } catch {
    redraw();
    return;
  }
  const signal = await searches.begin();
  if (signal.aborted) return;
  playAtCursor(game, moveRecord(played));
  if (mode === 'play') pressFor(played.color);
  redraw();
  if (mode === 'analyse') analyse();
  else zantorMoves();
}

// Whether Zantor has a move to make: its turn at the end of the game, in play.
function zantorToMove() {
  return (
    mode === 'play' &&
    !game.flag &&
    game.cursor === game.moves.length &&
    positionAt(game, game.cursor).turn() !== game.human
  );
}

// Zantor replies when it is its turn at the end of the game in play mode.
async function zantorMoves() {
  const ply = game.moves.length;
  const chess = positionAt(game, ply);
  if (mode === 'play' && game.cursor === ply && chess.isGameOver()) {
    game.evals[ply] = finalEval(chess);
    redraw();
    return;
  }
  if (!zantorToMove()) return;
  const signal = await searches.begin();
  if (signal.aborted || !zantorToMove()) return;
  setStatus('Zantor is thinking…');
  const result = await searchAt(ply, goCommand(), signal);
  if (signal.aborted || !result.bestmove) return;
  let played;
  try {
    played = chess.move(moveOfUci(result.bestmove));
  } catch {
    setMessage(`Zantor answered an illegal move: ${result.bestmove}`);
    return;
  }
  // Its score is that of the position after the human's move and, along its line, after its own.
  if (result.info?.score) {
    const value = whiteCp(result.info.score, positionAt(game, ply).turn());
    game.evals[ply] = value;
    game.evals[ply + 1] = value;
  }
  game.moves.push(moveRecord(played));
  game.cursor = game.moves.length;
  pressFor(played.color);
  redraw();
  zantorMoves();
}

// ---- Analysis and review ----

async function analyse() {
  mode = 'analyse';
  redraw();
  setStatus('Analysing… (Stop to end)');
  const signal = await searches.begin();
  if (signal.aborted) return;
  await searchAt(game.cursor, 'go infinite', signal);
  if (!signal.aborted && mode === 'analyse') setStatus('Analysis stopped');
}

async function stopAnalysis() {
  const was = mode;
  if (was === 'play') return;
  mode = 'play';
  await searches.begin();
  $('review-progress').hidden = true;
  redraw();
  if (was === 'analyse') setStatus('Analysis stopped');
}

// How many engines reviews have, for the page's tests: 'starting' while one is still starting.
function showReviewEngines() {
  document.body.dataset.reviewEngines = helpersStarting > 0 ? 'starting' : String(1 + helpers.length);
}

// Starts one more engine for reviews and keeps it; resolves with it, or with null when it does
// not start. One that has not answered in time is given up: a browser may fail to start a
// worker without a word.
async function startHelper() {
  let helper = null;
  try {
    helper = await startEngine(engineOptions());
    await helper.waitFor(
      (line) => line === 'uciok ',
      () => helper.send('uci'),
      { timeout: HELPER_START_MS },
    );
    await helper.isReady({ timeout: HELPER_START_MS });
  } catch {
    helper?.terminate();
    return null;
  }
  helpers.push(helper);
  helper.exited.then(() => {
    const at = helpers.indexOf(helper);
    if (at >= 0) helpers.splice(at, 1);
    showReviewEngines();
  });
  return helper;
}

// Every position of the game is searched to the review's depth, shared among the engines: Zantor's
// own and one more per further core (started at the first review, each joining once it answers,
// and kept). Each search starts from a cleared table ("ucinewgame"), so a score does not depend on
// which engine took the position. An engine that dies hands its position back.
async function review() {
  mode = 'review';
  const depth = Math.max(1, Math.min(20, Math.floor(Number($('review-depth').value) || 1)));
  const progress = $('review-progress');
  const count = game.moves.length + 1;
  progress.hidden = false;
  progress.max = count;
  progress.value = 0;
  redraw();
  const signal = await searches.begin();
  if (signal.aborted) return;
  setStatus(`Reviewing 1 of ${count}…`);
  const waiting = [...Array(count).keys()];
  let done = 0;
  let finish;
  const finished = new Promise((resolve) => (finish = resolve));
  const run = async (one) => {
    while (waiting.length > 0 && !signal.aborted) {
      const ply = waiting.shift();
      const chess = positionAt(game, ply);
      if (chess.isGameOver()) {
        game.evals[ply] = finalEval(chess);
      } else {
        const result = await searches.search(one, {
          commands: ['ucinewgame', positionCommand(game, ply)],
          go: `go depth ${depth}`,
          signal,
          onInfo: one === engine ? (info) => showThinking(info, chess) : undefined,
        });
        if (signal.aborted) return;
        if (!result.bestmove) {
          waiting.unshift(ply);
          return;
        }
        if (result.info?.score) game.evals[ply] = whiteCp(result.info.score, chess.turn());
      }
      done++;
      progress.value = done;
      if (done < count) setStatus(`Reviewing ${done + 1} of ${count}…`);
      else finish();
      drawGraph();
    }
  };
  const wanted = Math.max(1, Math.min(REVIEW_ENGINES_MAX, navigator.hardwareConcurrency || 1));
  const runs = [engine, ...helpers].map(run);
  for (let more = wanted - 1 - helpers.length - helpersStarting; more > 0; more--) {
    helpersStarting++;
    const started = startHelper().finally(() => {
      helpersStarting--;
      showReviewEngines();
    });
    runs.push(started.then((helper) => helper && run(helper)));
  }
  showReviewEngines();
  await Promise.race([Promise.all(runs), finished]);
  if (signal.aborted) return;
  progress.hidden = true;
  mode = 'play';
  redraw();
  setStatus('Review done: click the graph to jump to a move');
}

// ---- Buttons and fields ----

async function newGame(next) {
  mode = 'play';
  const signal = await searches.begin();
  if (signal.aborted) return;
  $('review-progress').hidden = true;
  game = next;
  const control = $('time-control').value;
  clock = parseControl(control) ? createClock(control) : null;
  $('side').value = game.human;
  board.setOrientation(game.human);
  engine.send('ucinewgame');
  redraw();
  zantorMoves();
}

$('new-game').addEventListener('click', () => {
  setMessage('');
  newGame(createGame(START_FEN, [], $('side').value));
});

$('side').addEventListener('change', () => {
  game.human = $('side').value;
  board.setOrientation(game.human);
  redraw();
  zantorMoves();
});

$('flip').addEventListener('click', () => {
  board.setOrientation(board.orientation() === 'w' ? 'b' : 'w');
  save();
});

for (const id of ['strength-kind', 'strength', 'review-depth']) $(id).addEventListener('change', () => redraw());

// A new time control starts with the next game, or at once while no move has been played.
$('time-control').addEventListener('change', () => {
  const control = $('time-control').value;
  if (game.moves.length === 0 && !game.flag) {
    clock = parseControl(control) ? createClock(control) : null;
    setMessage('');
  } else setMessage('The new clock starts with the next game');
  redraw();
});

$('download-pgn').addEventListener('click', () => {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([`${pgn()}\n`], { type: 'application/x-chess-pgn' }));
  link.download = `zantor-${game.date.replaceAll('.', '-')}.pgn`;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 0);
});

$('take-back').addEventListener('click', async () => {
  const signal = await searches.begin();
  if (signal.aborted) return;
  truncate(game, takeBackPly(game, mode === 'play'));
  redraw();
  if (mode === 'analyse') analyse();
  else zantorMoves();
});

$('analyse').addEventListener('click', () => analyse());
$('stop').addEventListener('click', () => stopAnalysis());
$('review').addEventListener('click', () => review());

$('load-fen').addEventListener('click', () => {
  const fen = $('fen').value.trim();
  const problem = positionProblem(fen);
  if (problem) {
    setMessage(problem);
    return;
  }
  setMessage('');
  newGame(createGame(fen, [], new Chess(fen).turn()));
});

$('load-pgn').addEventListener('click', () => {
  let next;
  try {
    next = gameOfPgn($('pgn').value);
  } catch (error) {
    setMessage(`Cannot read this PGN: ${error.message}`);
    return;
  }
  setMessage('');
  // You take over the side to move, so the engine waits; "Review" scores the whole game.
  newGame(next);
});

// ---- Start ----

// Starts Zantor, and again after its worker died: the game stays, and the engine answers the
// position on the board.
function engineOptions() {
  return {
    workerUrl: 'engine-worker.js',
    programUrl: 'zantor.js',
    serviceWorker: 'sw.js',
    onError: (text) => setMessage(`Zantor: ${text}`),
  };
}

async function startZantor() {
  document.body.dataset.engine = 'starting';
  $('restart').hidden = true;
  setStatus('Starting the engine…');
  let started;
  try {
    started = await startEngine(engineOptions());
  } catch (error) {
    setStatus(error.message);
    document.body.dataset.engine = 'unavailable';
    return;
  }
  engine = started;
  document.body.dataset.channel = engine.channel;
  engine.exited.then(async (status) => {
    if (engine !== started) return;
    // Whatever was searching on it has ended: let it settle before saying so.
    await searches.begin();
    setStatus(started.error ? `Zantor stopped: ${started.error.message}` : `Zantor has stopped (status ${status})`);
    document.body.dataset.engine = 'stopped';
    $('restart').hidden = false;
  });
  await engine.waitFor(
    (line) => line === 'uciok ',
    () => engine.send('uci'),
  );
  await engine.isReady();
  document.body.dataset.engine = 'ready';
  redraw();
  zantorMoves();
}

$('restart').addEventListener('click', startZantor);
restore();
redraw();
startZantor();
// The service worker also keeps the page for use offline (offline.js), from the next load on;
// where the browser allows none, the page plays online all the same.
navigator.serviceWorker?.register('sw.js').catch(() => {});
