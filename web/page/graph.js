// The evaluation graph: Zantor's scores over the game from White's side, a line at the board's
// ply, and after a review a dot at each inaccuracy, mistake and blunder.

// The graph clips scores here; a mate counts as the clip.
const GRAPH_CLIP_CP = 1000;
const WIDTH = 300;
const HEIGHT = 100;
// How far a clipped score reaches from the middle line: just inside the frame.
const REACH = HEIGHT / 2 - 2;

/** Draws `game`'s scores into the SVG element `svg` (viewBox 0 0 300 100). */
export function drawGraph(svg, game) {
  const count = game.moves.length;
  const x = (ply) => (count === 0 ? 0 : (ply / count) * WIDTH);
  const y = (cp) => HEIGHT / 2 - (Math.max(-GRAPH_CLIP_CP, Math.min(GRAPH_CLIP_CP, cp)) / GRAPH_CLIP_CP) * REACH;
  let area = `M0,${HEIGHT} `;
  let known = 0;
  for (let ply = 0; ply <= count; ply++) {
    const value = game.evals[ply];
    if (value === undefined) continue;
    area += `L${x(ply).toFixed(1)},${y(value).toFixed(1)} `;
    known = ply;
  }
  area += `L${x(known).toFixed(1)},${HEIGHT} Z`;
  const dots = (game.review?.annotated.plies ?? [])
    .map((ply, index) => ({ ...ply, at: index + 1 }))
    .filter((ply) => ply.judgement && game.evals[ply.at] !== undefined)
    .map(
      (ply) =>
        `<circle class="dot ${ply.judgement}" data-ply="${ply.at}" cx="${x(ply.at).toFixed(1)}" cy="${y(game.evals[ply.at]).toFixed(1)}" r="3"/>`,
    );
  svg.innerHTML =
    `<path class="area" d="${area}"/>` +
    `<line class="axis" x1="0" y1="${HEIGHT / 2}" x2="${WIDTH}" y2="${HEIGHT / 2}"/>` +
    `<line class="cursor" x1="${x(game.cursor)}" y1="0" x2="${x(game.cursor)}" y2="${HEIGHT}"/>` +
    dots.join('');
  svg.dataset.points = String(game.evals.filter((value) => value !== undefined).length);
}

/** The ply nearest a click at `clientX` on the graph. */
export function plyAt(svg, game, clientX) {
  const box = svg.getBoundingClientRect();
  const ply = Math.round(((clientX - box.left) / box.width) * game.moves.length);
  return Math.max(0, Math.min(game.moves.length, ply));
}
