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
  return {
    startFen,
    moves,
    cursor: moves.length,
    evals: [],
    infos: [],
    human,
    date,
    flag: null,
    record: null,
    review: null,
  };
}

// A reviewed game's `review` is { depth, annotated: the review module's annotateGame of it }, as
// long as its moves stay those reviewed.

// A loaded game's `record` keeps what its PGN says beyond the moves: { tags: [name, value][] in
// their order, leadingComments, notes: { nags, comments, variations }[] (one per move, while the
// moves are those loaded), result, source: the PGN text itself while the moves are as loaded }.
// A game played on the page has none.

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

/** Plays `move` at the cursor: the moves after it are dropped, as are their scores and notes. */
export function playAtCursor(game, move) {
  truncate(game, game.cursor);
  game.moves.push(move);
  game.cursor = game.moves.length;
}

/**
 * Cuts the game back to `ply` plies, with the scores, reports and notes of the moves dropped; a
 * loaded game's text and result, and the review, no longer describe it.
 */
export function truncate(game, ply) {
  game.moves = game.moves.slice(0, ply);
  game.evals = game.evals.slice(0, ply + 1);
  game.infos = game.infos.slice(0, ply + 1);
  game.cursor = ply;
  game.review = null;
  if (game.record) {
    game.record.notes = game.record.notes.slice(0, ply);
    game.record.source = null;
    game.record.result = null;
  }
}

/** Puts the board at `ply`, within the game. */
export function setCursor(game, ply) {
  game.cursor = Math.max(0, Math.min(game.moves.length, ply));
}

/** Zantor's score (White's centipawns) of the position after `ply` plies. */
export function setEval(game, ply, cp) {
  game.evals[ply] = cp;
}

/** Zantor's last report ({ depth, score, nodes, pv }) on the position after `ply` plies. */
export function setInfo(game, ply, info) {
  game.infos[ply] = { depth: info.depth, score: info.score, nodes: info.nodes, pv: info.pv };
}

/** The review of the game as it stands: `annotated` from annotateGame at `depth`. */
export function setReview(game, depth, annotated) {
  game.review = { depth, annotated };
}

/** The human takes `side` ('w' or 'b'). */
export function setHuman(game, side) {
  game.human = side;
}

/** `side`'s time has run out: the game is over. */
export function setFlag(game, side) {
  game.flag = side;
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
  return game.record?.result ?? '*';
}

/** How the game stands after `ply` plies by the rules: 'checkmate', 'stalemate' or ''. */
export function gameOverAt(game, ply) {
  const chess = positionAt(game, ply);
  if (chess.isCheckmate()) return 'checkmate';
  if (chess.isStalemate()) return 'stalemate';
  return '';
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
 * The players as the PGN names them: a loaded game's own (its White and Black tags), else
 * `onPage` ({ w, b }), those of a game played on the page.
 */
export function playersOf(game, onPage) {
  if (!game.record) return onPage;
  const tag = (name) => game.record.tags.find(([key]) => key === name)?.[1] ?? '?';
  return { w: tag('White'), b: tag('Black') };
}

// A tag's value as PGN quotes it.
const quoted = (value) => `"${value.replaceAll('\\', '\\\\').replaceAll('"', '\\"')}"`;

// A game played on the page: its tags, the players named, `control` (a clock's "3+2", or
// 'none') as PGN's TimeControl.
function pageTags(game, players, control) {
  const [minutes, seconds] = control.split('+').map(Number);
  const tags = [
    ['Event', 'Game against Zantor'],
    ['Site', '?'],
    ['Date', game.date],
    ['Round', '?'],
    ['White', players.w],
    ['Black', players.b],
    ['Result', gameResult(game)],
    ['TimeControl', control === 'none' ? '-' : `${minutes * 60}+${seconds}`],
  ];
  if (game.flag) tags.push(['Termination', 'time forfeit']);
  if (game.startFen !== START_FEN) tags.push(['SetUp', '1'], ['FEN', game.startFen]);
  return tags;
}

// A loaded game's tags in their order, its Result that of the game as it now stands.
function loadedTags(game) {
  const tags = game.record.tags.map(([name, value]) => [name, name === 'Result' ? gameResult(game) : value]);
  if (!tags.some(([name]) => name === 'Result')) tags.push(['Result', gameResult(game)]);
  return tags;
}

// The moves in SAN with their numbers, a loaded game's NAGs, comments and variations, and the
// result. After a comment or a variation Black's move is numbered again ("3... Nf6").
function movetext(game) {
  const chess = new Chess(game.startFen);
  const notes = game.record?.notes ?? [];
  const words = (game.record?.leadingComments ?? []).map((comment) => `{${comment}}`);
  let numberBlack = true;
  game.moves.forEach((move, index) => {
    const number = chess.moveNumber();
    const turn = chess.turn();
    const san = chess.move(move).san;
    if (turn === 'w') words.push(`${number}.`);
    else if (numberBlack) words.push(`${number}...`);
    words.push(san);
    const note = notes[index] ?? { nags: [], comments: [], variations: [] };
    words.push(...note.nags.map((nag) => `$${nag}`));
    words.push(...note.comments.map((comment) => `{${comment}}`));
    words.push(...note.variations.map((variation) => `(${variation})`));
    numberBlack = note.comments.length + note.variations.length > 0;
  });
  words.push(gameResult(game));
  return words.join(' ');
}

/**
 * The game in PGN: a loaded game with its own tags, comments, NAGs and variations; a game played
 * on the page with `players` ({ w, b }) named, its date and result, and `control` (a clock's
 * "3+2", or 'none') as PGN's TimeControl.
 */
export function pgnText(game, players, control = 'none') {
  const tags = game.record ? loadedTags(game) : pageTags(game, players, control);
  return `${tags.map(([name, value]) => `[${name} ${quoted(value)}]`).join('\n')}\n\n${movetext(game)}`;
}

/**
 * The PGN text to annotate: a loaded game's own text while its moves are those loaded (so the
 * annotation is that of the text given), else the page's PGN of it.
 */
export function annotationSource(game, players, control) {
  return game.record?.source ?? pgnText(game, players, control);
}

/** The game as plain data for storage: moves in UCI, scores and reports with null where none is known. */
export function savedOfGame(game) {
  const { startFen, cursor, human, date, flag, record, review } = game;
  const evals = Array.from(game.evals, (value) => value ?? null);
  const infos = Array.from(game.infos, (value) => value ?? null);
  return { startFen, moves: game.moves.map(uciOf), cursor, evals, infos, human, date, flag, record, review };
}

const isText = (value) => typeof value === 'string';
const isTextList = (value) => Array.isArray(value) && value.every(isText);

// A loaded game's record as stored, or null when it is not one for `count` moves.
function recordOfSaved(record, count) {
  if (!record || !Array.isArray(record.tags) || !isTextList(record.leadingComments)) return null;
  if (!record.tags.every((tag) => isTextList(tag) && tag.length === 2)) return null;
  if (!Array.isArray(record.notes) || record.notes.length > count) return null;
  const noteOk = (note) =>
    Array.isArray(note?.nags) &&
    note.nags.every(Number.isInteger) &&
    isTextList(note.comments) &&
    isTextList(note.variations);
  if (!record.notes.every(noteOk)) return null;
  const { tags, leadingComments, notes } = record;
  return {
    tags,
    leadingComments,
    notes,
    result: isText(record.result) ? record.result : null,
    source: isText(record.source) ? record.source : null,
  };
}

// A stored report, or undefined when it is not one.
function infoOfSaved(info) {
  if (!info || !isTextList(info.pv)) return undefined;
  const score = info.score;
  if (!(Number.isFinite(score?.cp) || Number.isFinite(score?.mate))) return undefined;
  return { depth: info.depth, score, nodes: info.nodes, pv: info.pv };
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
  if (Array.isArray(saved.infos)) game.infos = saved.infos.slice(0, moves.length + 1).map(infoOfSaved);
  if (saved.flag === 'w' || saved.flag === 'b') game.flag = saved.flag;
  if (saved.record) game.record = recordOfSaved(saved.record, moves.length);
  const plies = saved.review?.annotated?.plies;
  if (Array.isArray(plies) && plies.length === moves.length && Number.isInteger(saved.review.depth)) {
    game.review = saved.review;
  }
  return game;
}

/**
 * Reads pasted PGN text with `readGame` (the review module's): as it is, or, where only the
 * result that ends a game is missing (moves pasted on their own), with "*" added. Returns
 * { read, text }: what was read and the text it was read from.
 */
export function readPasted(readGame, text) {
  const read = readGame(text);
  if (read.readable) return { read, text };
  const ended = `${text.trimEnd()} *\n`;
  const again = readGame(ended);
  return again.readable ? { read: again, text: ended } : { read, text };
}

/**
 * The game of `read` (the review module's readGame of `text`), the human on the side to move;
 * throws when the PGN could not be read or starts from a position no game can reach. It keeps
 * the tags, comments, NAGs and variations, and `text` itself.
 */
export function gameOfRead(read, text) {
  if (!read.readable) throw new Error(read.error);
  const problem = positionProblem(read.startFen);
  if (problem) throw new Error(problem);
  const chess = new Chess(read.startFen);
  const moves = read.moves.map((move) => moveRecord(chess.move(moveOfUci(move.uci))));
  const game = createGame(read.startFen, moves, chess.turn());
  game.record = {
    tags: read.tags.map(([name, value]) => [name, value]),
    leadingComments: [...read.leadingComments],
    notes: read.moves.map(({ nags, comments, variations }) => ({
      nags: [...nags],
      comments: [...comments],
      variations: [...variations],
    })),
    result: read.result,
    source: text,
  };
  return game;
}
