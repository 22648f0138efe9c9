// The engine's lines as the page reads them: its reports ("info ... score ... pv ...") and its
// answer ("bestmove"), and the scores turned into White's view and into text. No DOM here, so
// Node.js tests it on its own.

// A mate counts as this many centipawns wherever scores are compared or drawn.
export const MATE_CP = 100000;

/** An "info" line with a score as { depth, score: { cp } or { mate }, nodes, pv }; otherwise null. */
export function parseInfo(line) {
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

/** The move of a "bestmove" line ("e2e4", "e7e8q", or "0000" when there is none); otherwise null. */
export function parseBestmove(line) {
  const words = line.trim().split(/\s+/);
  return words[0] === 'bestmove' && words.length > 1 ? words[1] : null;
}

/** A move in UCI's long algebraic form as chess.js takes it: { from, to, promotion }. */
export function moveOfUci(uci) {
  return { from: uci.slice(0, 2), to: uci.slice(2, 4), promotion: uci[4] };
}

/** A score from the side to move (`turn`, 'w' or 'b') in centipawns from White's side. */
export function whiteCp(score, turn) {
  const sign = turn === 'w' ? 1 : -1;
  if (score.mate !== undefined) return sign * (score.mate > 0 ? MATE_CP : -MATE_CP);
  return sign * score.cp;
}

/** A score from the side to move as White's view in text: "+0.35", "-1.20", "#3", "#-2". */
export function scoreText(score, turn) {
  const sign = turn === 'w' ? 1 : -1;
  if (score.mate !== undefined) return `#${sign * score.mate}`;
  const cp = sign * score.cp;
  return `${cp > 0 ? '+' : ''}${(cp / 100).toFixed(2)}`;
}

/** The default of the option `name` in the engine's "uci" reply (its lines), or null. */
export function optionDefault(reply, name) {
  for (const line of reply) {
    const found = /^option name (.+?) type \S+ default (\S+)/.exec(line.trim());
    if (found && found[1] === name) return found[2];
  }
  return null;
}

/**
 * A report on a position as it stands for the position after its line's first move: one ply
 * less deep, the score from the other side (a mate one move nearer), the line's rest.
 */
export function afterFirstMove(info) {
  let score = info.score;
  if (score?.cp !== undefined) score = { cp: -score.cp };
  else if (score?.mate !== undefined) score = { mate: score.mate > 0 ? -(score.mate - 1) : -score.mate };
  return { depth: Math.max(1, info.depth - 1), score, nodes: info.nodes, pv: info.pv.slice(1) };
}
