// The page's keys: what a key pressed asks for, from the game as it stands. No DOM here, so
// Node.js tests it.

/** The keys that go to the next inaccuracy, mistake and blunder (with Shift: the one before). */
const JUMP_KEYS = { i: 'inaccuracy', m: 'mistake', b: 'blunder' };

// The ply of the next move (`step` 1) or the one before (-1) that the review judged `judgement`.
function judgedPly(game, judgement, step) {
  const plies = game.review?.annotated.plies ?? [];
  for (let ply = game.cursor + step; ply >= 1 && ply <= plies.length; ply += step) {
    if (plies[ply - 1].judgement === judgement) return ply;
  }
  return null;
}

/**
 * What `key` (a KeyboardEvent's key; `shift` whether Shift is held) asks for: { ply } the position
 * to show (within the game), 'flip', 'keys' (their list), or null when the page has no such key
 * (or no such move to go to).
 */
export function keyAction(game, key, shift) {
  const within = (ply) => ({ ply: Math.max(0, Math.min(game.moves.length, ply)) });
  if (key === 'ArrowLeft') return within(game.cursor - 1);
  if (key === 'ArrowRight') return within(game.cursor + 1);
  if (key === 'Home' || key === 'ArrowUp') return within(0);
  if (key === 'End' || key === 'ArrowDown') return within(game.moves.length);
  if (key === 'f' || key === 'F') return 'flip';
  if (key === '?') return 'keys';
  const judgement = JUMP_KEYS[key.toLowerCase()];
  if (!judgement || key.length !== 1) return null;
  const ply = judgedPly(game, judgement, shift ? -1 : 1);
  return ply === null ? null : { ply };
}
