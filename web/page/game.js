// The game on the page: a start position and the moves played since, the ply on the board and
// Zantor's scores, and what follows from them (positions, the engine's "position" command, the
// status line, the PGN). The rules come from chess.js; no DOM here, so Node.js tests it.
import { Chess, validateFen } from 'chess.js';
import { MATE_CP, moveOfUci } from './lines.js';

export const START_FEN = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';

/**
 * A game from `startFen` with `moves` ({ from, to, promotion }) played, the human on side `human`
 * ('w' or 'b'), begun on `date` (PGN's "2026.12.17"). `cursor` is the ply on the board (0 =
 * start); `evals[ply]` Zantor's score after that ply, in centipawns from White's side; `flag` the
 * side whose time ran out, if one did.
 */
export function createGame(startFen = START_FEN, moves = [], human = 'w', date = pgnDate(new Date())) {
  return { startFen, moves, cursor: moves.length, evals: [], human, date, flag: null };
}

/** A day as PGN writes it: "2026.12.17". */
export function pgnDate(day) {
  const two = (number) => String(number).padStart(2, '0');
  return `${day.getFullYear()}.${two(day.getMonth() + 1)}.${two(day.getDate())}`;
}

const SIDE_NAMES = { w: 'White', b: 'Black' };

/**
 * Why `fen` cannot start a game, as the page says it; null when it can. First the engine's own
 * rules for a position no game can reach (each side has exactly one king; the side not to move is
 * not in check), then chess.js's checks of the FEN.
 */
export function positionProblem(fen) {
  const fields = fen.trim().split(/\s+/);
  if (/^[pnbrqkPNBRQK1-8/]+$/.test(fields[0])) {
    for (const [letter, side] of [
      ['K', 'White'],
      ['k', 'Black'],
    ]) {
      const kings = fields[0].split(letter).length - 1;
      if (kings === 0) return `Not a position any game can reach: ${side} has no king`;
      if (kings > 1) return `Not a position any game can reach: ${side} has ${kings} kings`;
    }
  }
  const check = validateFen(fen);
  if (!check.ok) return `Not a position: ${check.error}`;
  // The side not to move in check: the same board with the other side to move, and no en passant.
  const turn = fields[1];
  const other = turn === 'w' ? 'b' : 'w';
  if (new Chess([fields[0], other, fields[2], '-', ...fields.slice(4)].join(' ')).inCheck()) {
    return `Not a position any game can reach: ${SIDE_NAMES[other]} is in check with ${SIDE_NAMES[turn]} to move`;
  }
  return null;
}

/** The position after `ply` plies, as a chess.js game. */
export function positionAt(game, ply) {
  const chess = new Chess(game.startFen);
  for (const move of game.moves.slice(0, ply)) chess.move(move);
  return chess;
}

export function uciOf(move) {
  return move.from + move.to + (move.promotion || '');
}

/** The plain record of a move chess.js played, as the game keeps it. */
export function moveRecord(played) {
  return { from: played.from, to: played.to, promotion: played.promotion };
}

/** The engine's "position" command for the position after `ply` plies. */
export function positionCommand(game, ply) {
  const moves = game.moves.slice(0, ply).map(uciOf).join(' ');
  return `position fen ${game.startFen}${moves ? ` moves ${moves}` : ''}`;
}

/** Plays `move` at the cursor: the moves after it are dropped, as are their scores. */
export function playAtCursor(game, move) {
  game.moves = game.moves.slice(0, game.cursor);
  game.evals = game.evals.slice(0, game.cursor + 1);
  game.moves.push(move);
  game.cursor = game.moves.length;
}

/** Cuts the game back to `ply` plies. */
export function truncate(game, ply) {
  game.moves = game.moves.slice(0, ply);
  game.evals = game.evals.slice(0, ply + 1);
  game.cursor = ply;
}

/** The ply a take-back returns to in play: the human's last turn, one ply back or two. */
export function takeBackPly(game, playing) {
  let ply = Math.min(game.cursor, game.moves.length) - 1;
  if (ply > 0 && playing && positionAt(game, ply).turn() !== game.human) ply--;
  return Math.max(0, ply);
}

/** The score of a finished game's last position: a mate for the winner, or a draw. */
export function finalEval(chess) {
  if (!chess.isCheckmate()) return 0;
  return chess.turn() === 'w' ? -MATE_CP : MATE_CP;
}

/** A line of UCI moves from `chess` in SAN, up to its first move that is not legal. */
export function pvSan(chess, pv) {
  const copy = new Chess(chess.fen());
  const san = [];
  for (const uci of pv) {
    try {
      san.push(copy.move(moveOfUci(uci)).san);
    } catch {
      break;
    }
  }
  return san.join(' ');
}

// Only a king, or a king and one bishop or knight: no way to mate, even against a lone king.
function cannotMate(chess, side) {
  const pieces = chess
    .board()
    .flat()
    .filter((piece) => piece && piece.color === side && piece.type !== 'k');
  return pieces.length === 0 || (pieces.length === 1 && ['b', 'n'].includes(pieces[0].type));
}

/** Whether the game is over: by the rules at its end, or by a fallen flag. */
export function isOver(game) {
  return game.flag !== null || positionAt(game, game.moves.length).isGameOver();
}

/**
 * The result as PGN writes it: "1-0", "0-1", "1/2-1/2", or "*" while the game goes on. A side
 * whose flag fell loses, unless the other side has no way to mate: then it is a draw.
 */
export function gameResult(game) {
  const chess = positionAt(game, game.moves.length);
  if (game.flag) {
    if (cannotMate(chess, game.flag === 'w' ? 'b' : 'w')) return '1/2-1/2';
    return game.flag === 'w' ? '0-1' : '1-0';
  }
  if (chess.isCheckmate()) return chess.turn() === 'w' ? '0-1' : '1-0';
  if (chess.isGameOver()) return '1/2-1/2';
  return '*';
}

/** The status line while playing. */
export function playStatus(game) {
  if (game.flag) {
    const side = game.flag === 'w' ? 'White' : 'Black';
    const result = gameResult(game);
    return result === '1/2-1/2'
      ? `${side}'s time is up, but a draw: no mate is possible`
      : `${side} lost on time: ${result}`;
  }
  const chess = positionAt(game, game.cursor);
  if (chess.isCheckmate()) return `Checkmate: ${chess.turn() === 'w' ? 'Black' : 'White'} wins`;
  if (chess.isStalemate()) return 'Draw by stalemate';
  if (chess.isInsufficientMaterial()) return 'Draw: insufficient material';
  if (chess.isThreefoldRepetition()) return 'Draw by repetition';
  if (chess.isDraw()) return 'Draw by the fifty-move rule';
  if (game.cursor !== game.moves.length) return 'Looking back: a move here starts a new line';
  return chess.turn() === game.human ? 'Your move' : 'Zantor is thinking…';
}

/**
 * The game in PGN, with `players` ({ w, b }) named, its date and result, and `control` (a clock's
 * "3+2", or 'none') as PGN's TimeControl.
 */
export function pgnText(game, players, control = 'none') {
  const chess = positionAt(game, game.moves.length);
  const [minutes, seconds] = control.split('+').map(Number);
  chess.setHeader('Event', 'Game against Zantor');
  chess.setHeader('Date', game.date);
  chess.setHeader('White', players.w);
  chess.setHeader('Black', players.b);
  chess.setHeader('Result', gameResult(game));
  chess.setHeader('TimeControl', control === 'none' ? '-' : `${minutes * 60}+${seconds}`);
  if (game.flag) chess.setHeader('Termination', 'time forfeit');
  if (game.startFen !== START_FEN) {
    chess.setHeader('SetUp', '1');
    chess.setHeader('FEN', game.startFen);
  }
  return chess.pgn();
}

/** The game as plain data for storage: moves in UCI, scores with null where none is known. */
export function savedOfGame(game) {
  const { startFen, cursor, human, date, flag } = game;
  const evals = Array.from(game.evals, (value) => value ?? null);
  return { startFen, moves: game.moves.map(uciOf), cursor, evals, human, date, flag };
}

/** The game stored by savedOfGame, or null when the data is not a playable game. */
export function gameOfSaved(saved) {
  if (typeof saved?.startFen !== 'string' || positionProblem(saved.startFen) || !Array.isArray(saved.moves)) {
    return null;
  }
  const chess = new Chess(saved.startFen);
  const moves = [];
  for (const uci of saved.moves) {
    try {
      moves.push(moveRecord(chess.move(moveOfUci(String(uci)))));
    } catch {
      return null;
    }
  }
  const human = saved.human === 'b' ? 'b' : 'w';
  const game = createGame(saved.startFen, moves, human, typeof saved.date === 'string' ? saved.date : undefined);
  if (Number.isInteger(saved.cursor) && saved.cursor >= 0 && saved.cursor <= moves.length) game.cursor = saved.cursor;
  if (Array.isArray(saved.evals)) {
    game.evals = saved.evals.slice(0, moves.length + 1).map((value) => (Number.isFinite(value) ? value : undefined));
  }
  if (saved.flag === 'w' || saved.flag === 'b') game.flag = saved.flag;
  return game;
}

/**
 * A game read from PGN text, the human on the side to move; throws on a PGN chess.js refuses or
 * one that starts from a position no game can reach.
 */
export function gameOfPgn(text) {
  const chess = new Chess();
  chess.loadPgn(text);
  const startFen = chess.getHeaders().FEN || START_FEN;
  const problem = positionProblem(startFen);
  if (problem) throw new Error(problem);
  const moves = chess.history({ verbose: true }).map(moveRecord);
  return createGame(startFen, moves, chess.turn());
}
