// The page: play Zantor on a board, watch it think, analyse, review a game. The game's state is in
// game.js, the engine's lines are read in lines.js, its searches run through searches.js, a
// review's engines in review.js and its notes in annotation.js, the board is board.js, the move
// list and the graph are drawn by move-list.js and graph.js, keys.js reads the keys, and
// storage.js keeps the page between visits; this file wires them to the page's elements. Zantor
// runs in a worker (../lib/zantor.js).
import { Chess } from 'chess.js';
import { startEngine } from '../lib/zantor.js';
import { loadAnnotation } from './annotation.js';
import { createBoard } from './board.js';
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
} from './clock.js';
import {
  START_FEN,
  annotationSource,
  createGame,
  finalEval,
  gameOfRead,
  gameOfSaved,
  gameOverAt,
  isOver,
  moveRecord,
  pgnText,
  playAtCursor,
  playersOf,
  playStatus,
  positionAt,
  positionCommand,
  positionProblem,
  pvSan,
  readPasted,
  savedOfGame,
  setCursor,
  setEval,
  setFlag,
  setHuman,
  setInfo,
  setReview,
  takeBackPly,
  truncate,
} from './game.js';
import { drawGraph, plyAt } from './graph.js';
import { keyAction } from './keys.js';
import { afterFirstMove, moveOfUci, optionDefault, scoreText, whiteCp } from './lines.js';
import { drawMoveList, moveName, sanMoves } from './move-list.js';
import { REVIEW_DEPTH_MAX, createReviewer, reviewDepth } from './review.js';
import { createSearches } from './searches.js';
import { loadState, saveState } from './storage.js';

// The page's service worker: it carries the engine's input where shared memory is missing, and
// keeps the page for use offline.
const SERVICE_WORKER = 'sw.js';
// The fields kept between visits.
const SETTINGS = ['strength-kind', 'strength', 'review-depth', 'time-control'];
const CLOCK_TICK_MS = 100;

const $ = (id) => document.getElementById(id);

let game = createGame();
let mode = 'play'; // 'play', 'analyse' or 'review'
let engine = null;
// The settings Zantor plays with: the table's size it starts with, given back after a review.
let playSettings = [];
let clock = null; // the game's clock (clock.js), or null when it is played with none
const searches = createSearches({
  onBusy: (busy) => (document.body.dataset.engine = busy ? 'searching' : 'ready'),
});
// How many engines reviews have is on the body, for the page's tests.
const reviewer = createReviewer({
  searches,
  engineOptions,
  onEngines: (text) => (document.body.dataset.reviewEngines = text),
});

// The offered choices, from their one home.
for (const control of TIME_CONTROLS) $('time-control').append(new Option(control, control));
$('review-depth').max = String(REVIEW_DEPTH_MAX);

function setMessage(text) {
  $('message').textContent = text;
}

function setStatus(text) {
  $('status').textContent = text;
}

// ---- Zantor ----

function showThinking(info, chess) {
  $('think-depth').textContent = info?.depth ?? '–';
  $('think-score').textContent = info?.score ? scoreText(info.score, chess.turn()) : '–';
  $('think-nodes').textContent = info?.nodes ?? '–';
  $('think-pv').textContent = info ? pvSan(chess, info.pv) : '';
}

// The thinking panel shows the board's position: Zantor's last report on it, or how the game
// ended there.
function showSelectedThinking() {
  const over = gameOverAt(game, game.cursor);
  if (over) {
    showThinking(null);
    $('think-pv').textContent = over === 'checkmate' ? 'Checkmate' : 'Stalemate';
  } else showThinking(game.infos[game.cursor], positionAt(game, game.cursor));
}

// Searches the game's position at `ply` with `go`, keeping Zantor's reports on it and showing
// them as they come while that position is on the board.
function searchAt(ply, go, signal) {
  const chess = positionAt(game, ply);
  return searches.search(engine, {
    commands: [...reviewer.afterReview(engine, playSettings), positionCommand(game, ply)],
    go,
    signal,
    onInfo: (info) => {
      setInfo(game, ply, info);
      if (game.cursor === ply) showThinking(info, chess);
    },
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

// The players as the PGN names them: a loaded game's own, else You and Zantor.
function players() {
  const depth = $('strength-kind').value === 'depth';
  let zantor = 'Zantor';
  if (depth) zantor = `Zantor (depth ${strength()})`;
  else if (!clock) zantor = `Zantor (${strength()} ms per move)`;
  return playersOf(game, game.human === 'w' ? { w: 'You', b: zantor } : { w: zantor, b: 'You' });
}

const control = () => (clock ? clock.control : 'none');

function pgn() {
  return pgnText(game, players(), control());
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
  const judged = game.review?.annotated.plies[game.cursor - 1];
  board.show(chess.fen(), game.moves[game.cursor - 1], judged?.judgement ? judged.best : null);
  $('fen').value = chess.fen();
  $('pgn').value = pgn();
  const sans = sanMoves(game);
  drawMoveList($('moves'), game, sans, jumpTo);
  drawGraph($('graph'), game);
  const names = players();
  $('player-w').textContent = names.w;
  $('player-b').textContent = names.b;
  drawReview(judged);
  announce(sans);
  if (mode !== 'analyse' && document.body.dataset.engine !== 'searching') showSelectedThinking();
  $('download-annotated').disabled = !game.review;
  $('take-back').disabled = game.moves.length === 0 || mode === 'review' || game.flag !== null;
  $('stop').disabled = mode === 'play';
  $('analyse').disabled = mode !== 'play';
  $('review').disabled = mode !== 'play' || game.moves.length === 0;
  if (mode === 'play') setStatus(playStatus(game));
  updateClock();
  save();
}

// After a review: each side's accuracy and counts, and what the move on the board should have been.
function drawReview(judged) {
  const annotated = game.review?.annotated;
  $('review-summary').hidden = !annotated;
  $('advice').textContent = judged?.advice ? judged.advice.replace(/^\([^)]*\)\s*/, '') : '';
  $('advice').dataset.judgement = judged?.judgement ?? '';
  $('review-line').textContent = judged?.judgement ? judged.line.join(' ') : '';
  if (!annotated) return;
  const names = players();
  for (const [side, key] of [
    ['w', 'white'],
    ['b', 'black'],
  ]) {
    const review = annotated.sides[key];
    const row = $(`summary-${side}`);
    row.querySelector('.name').textContent = names[side];
    row.querySelector('.accuracy').textContent = `${review.accuracy}%`;
    for (const kind of ['inaccuracies', 'mistakes', 'blunders'])
      row.querySelector(`.${kind}`).textContent = review[kind];
  }
}

// The move on the board, said once in the polite live region when it changes ("12. Nf3, mistake").
let announced = null;
function announce(sans) {
  const text = game.cursor === 0 ? 'Start' : moveName(game, game.cursor, sans[game.cursor - 1]);
  if (text === announced) return;
  announced = text;
  $('announce').textContent = text;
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
    setFlag(game, fallen);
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
  saveState({
    game: savedOfGame(game),
    settings: Object.fromEntries(SETTINGS.map((id) => [id, $(id).value])),
    orientation: board.orientation(),
    clock: clock && { control: clock.control, left: { w: timeLeft(clock, 'w', now), b: timeLeft(clock, 'b', now) } },
  });
}

function restore() {
  const saved = loadState();
  if (!saved) return;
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

$('graph').addEventListener('click', (event) => jumpTo(plyAt(event.currentTarget, game, event.clientX)));

// ---- Play ----

async function jumpTo(ply) {
  if (mode === 'review') return;
  const signal = await searches.begin();
  if (signal.aborted) return;
  setCursor(game, ply);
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
    setEval(game, ply, finalEval(chess));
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
  playAtCursor(game, moveRecord(played));
  // Its score is that of the position after the human's move and, along its line, after its own;
  // so is its report.
  if (result.info?.score) {
    const value = whiteCp(result.info.score, positionAt(game, ply).turn());
    setEval(game, ply, value);
    setEval(game, ply + 1, value);
    if (result.info.pv[0] === result.bestmove) setInfo(game, ply + 1, afterFirstMove(result.info));
  }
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

// Every position of the game is searched as zantor-annotate searches it (review.js), to the
// depth set, with the review module's hash size; its score is drawn as it comes. The answers
// then give the marks, the accuracy and the annotated PGN (annotation.js).
async function review() {
  mode = 'review';
  const depth = reviewDepth($('review-depth').value);
  const progress = $('review-progress');
  const count = game.moves.length + 1;
  progress.hidden = false;
  progress.max = count;
  progress.value = 0;
  redraw();
  const signal = await searches.begin();
  if (signal.aborted) return;
  let annotation;
  try {
    annotation = await loadAnnotation();
  } catch (error) {
    setMessage(`The review cannot start: ${error.message}`);
    stopAnalysis();
    return;
  }
  if (signal.aborted) return;
  const source = annotationSource(game, players(), control());
  const read = annotation.readGame(source);
  setStatus(`Reviewing 1 of ${count}…`);
  const answers = Array(count).fill(null);
  let done = 0;
  const complete = await reviewer.run({
    engine,
    count,
    depth,
    setup: [`setoption name Hash value ${annotation.hashMegabytes}`],
    signal,
    commandOf: (ply) => (read.positions[ply].searched ? read.positions[ply].command : null),
    onAnswer: (ply, result) => {
      const chess = positionAt(game, ply);
      if (!result) {
        if (chess.isGameOver()) setEval(game, ply, finalEval(chess));
      } else {
        answers[ply] = { lines: result.lines };
        if (result.info?.score) {
          setEval(game, ply, whiteCp(result.info.score, chess.turn()));
          setInfo(game, ply, result.info);
        }
      }
      done++;
      progress.value = done;
      if (done < count) setStatus(`Reviewing ${done + 1} of ${count}…`);
      drawGraph($('graph'), game);
      if (ply === game.cursor) showSelectedThinking();
    },
  });
  if (signal.aborted) return;
  progress.hidden = true;
  mode = 'play';
  let outcome = complete ? 'Review done: click the graph to jump to a move' : 'Review stopped: the engines ended';
  try {
    if (complete) setReview(game, depth, annotation.annotateGame(source, answers, depth));
  } catch (error) {
    outcome = `The review's notes failed: ${error.message}`;
  }
  redraw();
  setStatus(outcome);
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
  setHuman(game, $('side').value);
  board.setOrientation(game.human);
  redraw();
  zantorMoves();
});

function flip() {
  board.setOrientation(board.orientation() === 'w' ? 'b' : 'w');
  save();
}

$('flip').addEventListener('click', flip);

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

// Hands `text` to the browser as a file to save.
function download(text, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([text], { type: 'application/x-chess-pgn' }));
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 0);
}

const fileDate = () => game.date.replaceAll('.', '-');

$('download-pgn').addEventListener('click', () => download(`${pgn()}\n`, `zantor-${fileDate()}.pgn`));

// The annotated game as zantor-annotate writes it, byte for byte.
$('download-annotated').addEventListener('click', () => {
  if (game.review) download(game.review.annotated.pgn, `zantor-${fileDate()}-annotated.pgn`);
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

// The PGN is read by zantor-annotate's own reader (annotation.js): its tags, comments, NAGs and
// variations stay with the game.
$('load-pgn').addEventListener('click', async () => {
  let next;
  try {
    const { read, text } = readPasted((await loadAnnotation()).readGame, $('pgn').value);
    next = gameOfRead(read, text);
  } catch (error) {
    setMessage(`Cannot read this PGN: ${error.message}`);
    return;
  }
  setMessage('');
  // You take over the side to move, so the engine waits; "Review" scores the whole game.
  newGame(next);
});

// ---- Keys ----

// The game's keys (keys.js); none while typing in a field or while a dialog is open.
document.addEventListener('keydown', (event) => {
  if (event.ctrlKey || event.metaKey || event.altKey || event.defaultPrevented) return;
  const target = event.target;
  if (target.closest?.('input, textarea, select, [contenteditable], dialog')) return;
  // On the focused board the arrows pick squares (board.js).
  if (event.key.startsWith('Arrow') && target.closest?.('#board')) return;
  const action = keyAction(game, event.key, event.shiftKey);
  if (!action) return;
  event.preventDefault();
  if (action === 'flip') flip();
  else if (action === 'keys') $('keys').showModal();
  else if (action.ply !== game.cursor) jumpTo(action.ply);
});

$('show-keys').addEventListener('click', () => $('keys').showModal());

// ---- Start ----

// Starts Zantor, and again after its worker died: the game stays, and the engine answers the
// position on the board.
function engineOptions() {
  return {
    workerUrl: 'engine-worker.js',
    programUrl: 'zantor.js',
    serviceWorker: SERVICE_WORKER,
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
  const hash = optionDefault(await engine.uci(), 'Hash');
  playSettings = hash === null ? [] : [`setoption name Hash value ${hash}`];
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
navigator.serviceWorker?.register(SERVICE_WORKER).catch(() => {});
