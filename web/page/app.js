// The page: play Zantor on a board, watch it think, analyse, review a game. The rules come from
// chess.js, the board from cm-chessboard; Zantor runs in a worker (../lib/zantor.js).
import { Chess, validateFen } from 'chess.js';
import { Chessboard, COLOR, INPUT_EVENT_TYPE, BORDER_TYPE } from 'cm-chessboard/src/Chessboard.js';
import { Markers, MARKER_TYPE } from 'cm-chessboard/src/extensions/markers/Markers.js';
import { PromotionDialog } from 'cm-chessboard/src/extensions/promotion-dialog/PromotionDialog.js';
import { startEngine } from '../lib/zantor.js';

const START_FEN = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';
// The graph clips scores here; a mate counts as the clip.
const GRAPH_CLIP_CP = 1000;
const MATE_CP = 100000;

const $ = (id) => document.getElementById(id);

// The game: a start position and the moves played since; `cursor` is the ply on the board
// (0 = start), `evals[ply]` Zantor's score after that ply, in centipawns from White's side.
const game = { startFen: START_FEN, moves: [], cursor: 0, evals: [], human: 'w' };
let mode = 'play'; // 'play', 'analyse' or 'review'
let engine = null;
let search = null; // the running search: { done: Promise, onInfo }
let generation = 0; // bumped whenever the game changes, so a stale search result is dropped

function positionAt(ply) {
  const chess = new Chess(game.startFen);
  for (const move of game.moves.slice(0, ply)) chess.move(move);
  return chess;
}

function uciOf(move) {
  return move.from + move.to + (move.promotion || '');
}

function setMessage(text) {
  $('message').textContent = text;
}

function setStatus(text) {
  $('status').textContent = text;
}

// ---- Zantor ----

// Parses an "info" line with a score: depth, score (from the side to move), nodes, pv.
function parseInfo(line) {
  const words = line.trim().split(/\s+/);
  if (words[0] !== 'info' || !words.includes('score')) return null;
  const info = { pv: [] };
  for (let i = 1; i < words.length; i++) {
    const word = words[i];
    if (word === 'depth') info.depth = Number(words[++i]);
    else if (word === 'nodes') info.nodes = Number(words[++i]);
    else if (word === 'score') {
      const kind = words[++i];
      const value = Number(words[++i]);
      info.score = kind === 'mate' ? { mate: value } : { cp: value };
    } else if (word === 'pv') {
      info.pv = words.slice(i + 1);
      break;
    }
  }
  return info;
}

function whiteCp(score, turn) {
  const sign = turn === 'w' ? 1 : -1;
  if (score.mate !== undefined) return sign * (score.mate > 0 ? MATE_CP : -MATE_CP);
  return sign * score.cp;
}

function scoreText(score, turn) {
  const sign = turn === 'w' ? 1 : -1;
  if (score.mate !== undefined) return `#${sign * score.mate}`;
  const cp = sign * score.cp;
  return `${cp > 0 ? '+' : ''}${(cp / 100).toFixed(2)}`;
}

function pvSan(chess, pv) {
  const copy = new Chess(chess.fen());
  const san = [];
  for (const uci of pv) {
    try {
      san.push(copy.move({ from: uci.slice(0, 2), to: uci.slice(2, 4), promotion: uci[4] }).san);
    } catch {
      break;
    }
  }
  return san.join(' ');
}

function showThinking(info, chess) {
  $('think-depth').textContent = info.depth ?? '–';
  $('think-score').textContent = info.score ? scoreText(info.score, chess.turn()) : '–';
  $('think-nodes').textContent = info.nodes ?? '–';
  $('think-pv').textContent = pvSan(chess, info.pv);
}

function onEngineLine(line) {
  if (search && line.startsWith('info')) {
    const info = parseInfo(line);
    if (info) search.onInfo(info);
  }
}

// Stops the running search, if any, and waits for its bestmove.
async function stopSearch() {
  if (!search) return;
  const running = search;
  engine.send('stop');
  await running.done;
}

// Searches the game's position at `ply` with `go`; resolves with { bestmove, info } where info
// is the last scored report.
async function searchAt(ply, go) {
  await stopSearch();
  const chess = positionAt(ply);
  const moves = game.moves.slice(0, ply).map(uciOf).join(' ');
  engine.send(`position fen ${game.startFen}${moves ? ` moves ${moves}` : ''}`);
  let last = null;
  const current = {
    onInfo: (info) => {
      last = info;
      showThinking(info, chess);
    },
  };
  current.done = engine.waitFor((line) => line.startsWith('bestmove'), () => engine.send(go));
  search = current;
  document.body.dataset.engine = 'searching';
  try {
    const line = await current.done;
    return { bestmove: line.split(/\s+/)[1], info: last, chess };
  } finally {
    if (search === current) {
      search = null;
      document.body.dataset.engine = 'ready';
    }
  }
}

function goCommand() {
  const value = Math.max(1, Math.floor(Number($('strength').value) || 1));
  return $('strength-kind').value === 'movetime' ? `go movetime ${value}` : `go depth ${value}`;
}

// ---- The board ----

const board = new Chessboard($('board'), {
  position: START_FEN,
  assetsUrl: 'assets/',
  style: { cssClass: 'default', borderType: BORDER_TYPE.frame, animationDuration: 150 },
  extensions: [{ class: Markers, props: { autoMarkers: MARKER_TYPE.square } }, { class: PromotionDialog }],
});

// In play, the human moves on their turn, or anywhere back in the game to start a new line; in
// analysis, either side; during a review, nobody.
function humanMayMove() {
  if (mode === 'review') return false;
  if (mode === 'analyse' || game.cursor !== game.moves.length) return true;
  return positionAt(game.cursor).turn() === game.human;
}

function onBoardInput(event) {
  const chess = positionAt(game.cursor);
  switch (event.type) {
    case INPUT_EVENT_TYPE.moveInputStarted: {
      if (!humanMayMove() || chess.isGameOver()) return false;
      const moves = chess.moves({ square: event.squareFrom, verbose: true });
      event.chessboard.addLegalMovesMarkers(moves);
      return moves.length > 0;
    }
    case INPUT_EVENT_TYPE.movingOverSquare:
      return undefined;
    case INPUT_EVENT_TYPE.validateMoveInput: {
      const moves = chess
        .moves({ square: event.squareFrom, verbose: true })
        .filter((move) => move.to === event.squareTo);
      if (moves.length === 0) return false;
      if (moves.some((move) => move.promotion)) {
        event.chessboard.showPromotionDialog(event.squareTo, chess.turn(), (result) => {
          if (result && result.piece) playHumanMove({ from: event.squareFrom, to: event.squareTo, promotion: result.piece[1] });
          else redraw();
        });
        return true;
      }
      playHumanMove({ from: event.squareFrom, to: event.squareTo });
      return true;
    }
    default:
      event.chessboard.removeLegalMovesMarkers();
      return undefined;
  }
}

board.enableMoveInput(onBoardInput);

// ---- Views ----

function redraw() {
  const chess = positionAt(game.cursor);
  board.setPosition(chess.fen(), true);
  board.removeMarkers(MARKER_TYPE.framePrimary);
  const last = game.moves[game.cursor - 1];
  if (last) {
    board.addMarker(MARKER_TYPE.framePrimary, last.from);
    board.addMarker(MARKER_TYPE.framePrimary, last.to);
  }
  $('fen').value = chess.fen();
  $('pgn').value = pgnText();
  drawMoves();
  drawGraph();
  $('take-back').disabled = game.moves.length === 0 || mode === 'review';
  $('stop').disabled = mode === 'play';
  $('analyse').disabled = mode !== 'play';
  $('review').disabled = mode !== 'play' || game.moves.length === 0;
  if (mode === 'play') setStatus(playStatus(chess));
}

function playStatus(chess) {
  if (chess.isCheckmate()) return `Checkmate: ${chess.turn() === 'w' ? 'Black' : 'White'} wins`;
  if (chess.isStalemate()) return 'Draw by stalemate';
  if (chess.isInsufficientMaterial()) return 'Draw: insufficient material';
  if (chess.isThreefoldRepetition()) return 'Draw by repetition';
  if (chess.isDraw()) return 'Draw by the fifty-move rule';
  if (game.cursor !== game.moves.length) return 'Looking back: a move here starts a new line';
  return chess.turn() === game.human ? 'Your move' : 'Zantor is thinking…';
}

function pgnText() {
  const chess = positionAt(game.moves.length);
  if (game.startFen !== START_FEN) {
    chess.setHeader('SetUp', '1');
    chess.setHeader('FEN', game.startFen);
  }
  return chess.pgn();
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
  generation++;
  await stopSearch();
  game.cursor = ply;
  redraw();
  if (mode === 'analyse') analyse();
}

async function playHumanMove(move) {
  setMessage('');
  const chess = positionAt(game.cursor);
  let played;
  try {
    played = chess.move(move);
  } catch {
    redraw();
    return;
  }
  generation++;
  await stopSearch();
  game.moves = game.moves.slice(0, game.cursor);
  game.evals = game.evals.slice(0, game.cursor + 1);
  game.moves.push({ from: played.from, to: played.to, promotion: played.promotion });
  game.cursor = game.moves.length;
  redraw();
  if (mode === 'analyse') analyse();
  else zantorMoves();
}

// Zantor replies when it is its turn at the end of the game in play mode.
async function zantorMoves() {
  const ply = game.moves.length;
  const chess = positionAt(ply);
  if (mode !== 'play' || game.cursor !== ply) return;
  if (chess.isGameOver()) {
    game.evals[ply] = chess.isCheckmate() ? (chess.turn() === 'w' ? -MATE_CP : MATE_CP) : 0;
    redraw();
    return;
  }
  if (chess.turn() === game.human) return;
  const mine = ++generation;
  setStatus('Zantor is thinking…');
  const result = await searchAt(ply, goCommand());
  if (mine !== generation) return;
  let played;
  try {
    played = chess.move({ from: result.bestmove.slice(0, 2), to: result.bestmove.slice(2, 4), promotion: result.bestmove[4] });
  } catch {
    setMessage(`Zantor answered an illegal move: ${result.bestmove}`);
    return;
  }
  // Its score is that of the position after the human's move and, along its line, after its own.
  if (result.info?.score) {
    const value = whiteCp(result.info.score, result.chess.turn());
    game.evals[ply] = value;
    game.evals[ply + 1] = value;
  }
  game.moves.push({ from: played.from, to: played.to, promotion: played.promotion });
  game.cursor = game.moves.length;
  redraw();
  zantorMoves();
}

// ---- Analysis and review ----

async function analyse() {
  mode = 'analyse';
  const mine = ++generation;
  redraw();
  setStatus('Analysing… (Stop to end)');
  await searchAt(game.cursor, 'go infinite');
  if (mine === generation && mode === 'analyse') setStatus('Analysis stopped');
}

async function stopAnalysis() {
  if (mode === 'analyse') {
    mode = 'play';
    generation++;
    await stopSearch();
    setStatus('Analysis stopped');
    redraw();
    setStatus('Analysis stopped');
  } else if (mode === 'review') {
    mode = 'play';
    generation++;
    await stopSearch();
    redraw();
  }
}

async function review() {
  mode = 'review';
  const mine = ++generation;
  const depth = Math.max(1, Math.min(20, Math.floor(Number($('review-depth').value) || 1)));
  const progress = $('review-progress');
  progress.hidden = false;
  progress.max = game.moves.length + 1;
  progress.value = 0;
  redraw();
  for (let ply = 0; ply <= game.moves.length; ply++) {
    setStatus(`Reviewing ${ply + 1} of ${game.moves.length + 1}…`);
    const chess = positionAt(ply);
    if (chess.isGameOver()) {
      game.evals[ply] = chess.isCheckmate() ? (chess.turn() === 'w' ? -MATE_CP : MATE_CP) : 0;
    } else {
      const result = await searchAt(ply, `go depth ${depth}`);
      if (mine !== generation) return;
      if (result.info?.score) game.evals[ply] = whiteCp(result.info.score, result.chess.turn());
    }
    progress.value = ply + 1;
    drawGraph();
  }
  progress.hidden = true;
  mode = 'play';
  redraw();
  setStatus('Review done: click the graph to jump to a move');
}

// ---- Buttons and fields ----

async function newGame(startFen, moves, human) {
  generation++;
  const wasMode = mode;
  mode = 'play';
  await stopSearch();
  if (wasMode !== 'play') $('review-progress').hidden = true;
  game.startFen = startFen;
  game.moves = moves;
  game.cursor = moves.length;
  game.evals = [];
  game.human = human;
  $('side').value = human;
  board.setOrientation(human === 'w' ? COLOR.white : COLOR.black);
  engine.send('ucinewgame');
  redraw();
  zantorMoves();
}

$('new-game').addEventListener('click', () => {
  setMessage('');
  newGame(START_FEN, [], $('side').value);
});

$('side').addEventListener('change', () => {
  game.human = $('side').value;
  board.setOrientation(game.human === 'w' ? COLOR.white : COLOR.black);
  redraw();
  zantorMoves();
});

$('flip').addEventListener('click', () => {
  board.setOrientation(board.getOrientation() === COLOR.white ? COLOR.black : COLOR.white);
});

$('take-back').addEventListener('click', async () => {
  generation++;
  await stopSearch();
  // Back to the human's last turn: one ply, or two when Zantor has already answered.
  let ply = Math.min(game.cursor, game.moves.length) - 1;
  if (ply > 0 && mode === 'play' && positionAt(ply).turn() !== game.human) ply--;
  ply = Math.max(0, ply);
  game.moves = game.moves.slice(0, ply);
  game.evals = game.evals.slice(0, ply + 1);
  game.cursor = ply;
  redraw();
  if (mode === 'analyse') analyse();
  else zantorMoves();
});

$('analyse').addEventListener('click', () => analyse());
$('stop').addEventListener('click', () => stopAnalysis());
$('review').addEventListener('click', () => review());

$('load-fen').addEventListener('click', () => {
  const fen = $('fen').value.trim();
  const check = validateFen(fen);
  if (!check.ok) {
    setMessage(`Not a position: ${check.error}`);
    return;
  }
  setMessage('');
  newGame(fen, [], new Chess(fen).turn());
});

$('load-pgn').addEventListener('click', () => {
  const chess = new Chess();
  try {
    chess.loadPgn($('pgn').value);
  } catch (error) {
    setMessage(`Cannot read this PGN: ${error.message}`);
    return;
  }
  const headers = chess.getHeaders();
  const startFen = headers.FEN || START_FEN;
  const moves = chess.history({ verbose: true }).map((move) => ({ from: move.from, to: move.to, promotion: move.promotion }));
  setMessage('');
  // You take over the side to move, so the engine waits; "Review" scores the whole game.
  newGame(startFen, moves, chess.turn());
});

// ---- Start ----

(async () => {
  if (!self.crossOriginIsolated) {
    setStatus('This page must be served cross-origin isolated (npm run serve)');
    return;
  }
  engine = await startEngine({
    workerUrl: 'engine-worker.js',
    programUrl: 'zantor.js',
    onLine: onEngineLine,
    onError: (text) => setMessage(`Zantor: ${text}`),
  });
  engine.exited.then((status) => {
    setStatus(`Zantor has stopped (status ${status}): reload the page`);
    document.body.dataset.engine = 'stopped';
  });
  await engine.waitFor((line) => line === 'uciok ', () => engine.send('uci'));
  await engine.isReady();
  document.body.dataset.engine = 'ready';
  redraw();
  zantorMoves();
})();
