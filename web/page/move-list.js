// The move list: the game's moves in SAN, numbered, each a button that selects its position; a
// loaded game's NAGs, comments and variations beside them; after a review each move's mark
// (?!, ?, ??).
import { Chess } from 'chess.js';

/** The signs of the NAGs a move list shows, by number ($1 .. $6). */
const NAG_SIGNS = { 1: '!', 2: '?', 3: '!!', 4: '??', 5: '!?', 6: '?!' };
/** What a review's judgement says, and its sign. */
export const JUDGEMENTS = {
  inaccuracy: { word: 'inaccuracy', sign: '?!' },
  mistake: { word: 'mistake', sign: '?' },
  blunder: { word: 'blunder', sign: '??' },
};

// A comment as the list shows it: without the commands in brackets ("[%clk 0:03:00]").
const shownComment = (comment) => comment.replace(/\[%[^\]]*\]/g, '').trim();

/** The move before `ply` as a person hears it: "12. Nf3", "12… Nf6", with its mark ("12. Nf3, mistake"). */
export function moveName(game, ply, san) {
  const chess = new Chess(game.startFen);
  for (const move of game.moves.slice(0, ply - 1)) chess.move(move);
  const number = `${chess.moveNumber()}${chess.turn() === 'w' ? '.' : '…'}`;
  const judgement = game.review?.annotated.plies[ply - 1]?.judgement;
  return `${number} ${san}${judgement ? `, ${JUDGEMENTS[judgement].word}` : ''}`;
}

/** The SAN of each move of the game. */
export function sanMoves(game) {
  const chess = new Chess(game.startFen);
  return game.moves.map((move) => chess.move(move).san);
}

/** Draws the list into `list`; `onSelect(ply)` hears a move chosen. The focus stays on the move list. */
export function drawMoveList(list, game, sans, onSelect) {
  const focused = list.contains(document.activeElement);
  list.replaceChildren();
  const chess = new Chess(game.startFen);
  const notes = game.record?.notes ?? [];
  const plies = game.review?.annotated.plies ?? [];
  const add = (className, text) => {
    const span = document.createElement('span');
    span.className = className;
    span.textContent = text;
    list.append(span);
  };
  for (const comment of game.record?.leadingComments ?? [])
    if (shownComment(comment)) add('comment', shownComment(comment));
  let numberBlack = true;
  game.moves.forEach((move, index) => {
    const ply = index + 1;
    const turn = chess.turn();
    const number = chess.moveNumber();
    chess.move(move);
    if (turn === 'w' || numberBlack) add('number', turn === 'w' ? `${number}.` : `${number}…`);
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = sans[index];
    button.dataset.ply = String(ply);
    const judgement = plies[index]?.judgement;
    const note = notes[index];
    if (judgement) button.dataset.judgement = judgement;
    else if (note?.nags.length && NAG_SIGNS[note.nags[0]]) button.dataset.sign = NAG_SIGNS[note.nags[0]];
    button.setAttribute('aria-label', moveName(game, ply, sans[index]));
    if (ply === game.cursor) {
      button.classList.add('current');
      button.setAttribute('aria-current', 'true');
    }
    button.addEventListener('click', () => onSelect(ply));
    list.append(button);
    const comments = (note?.comments ?? []).map(shownComment).filter(Boolean);
    for (const comment of comments) add('comment', comment);
    for (const variation of note?.variations ?? []) add('variation', `(${variation})`);
    numberBlack = comments.length + (note?.variations.length ?? 0) > 0;
  });
  if (focused) (list.querySelector('.current') ?? list.querySelector('[data-ply]'))?.focus({ preventScroll: true });
  // The current move in sight within the list, without scrolling the page (the list is its
  // moves' offset parent).
  const current = list.querySelector('.current');
  if (!current) return;
  const top = current.offsetTop;
  const bottom = top + current.offsetHeight;
  if (top < list.scrollTop) list.scrollTop = top;
  else if (bottom > list.scrollTop + list.clientHeight) list.scrollTop = bottom - list.clientHeight;
}
