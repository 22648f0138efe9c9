// The board (cm-chessboard): shows a position with the last move framed (and an arrow, the best
// move after a review), and turns the human's clicks, drags and keys into moves that chess.js
// accepts, with a dialog for promotions (usable by keyboard and announced to screen readers).
import { Chessboard, COLOR, INPUT_EVENT_TYPE, BORDER_TYPE } from 'cm-chessboard/src/Chessboard.js';
import { Accessibility } from 'cm-chessboard/src/extensions/accessibility/Accessibility.js';
import { Arrows, ARROW_TYPE } from 'cm-chessboard/src/extensions/arrows/Arrows.js';
import { Markers, MARKER_TYPE } from 'cm-chessboard/src/extensions/markers/Markers.js';
import { PromotionDialog } from 'cm-chessboard/src/extensions/promotion-dialog/PromotionDialog.js';
import { START_FEN } from './game.js';

const ANIMATION_MS = 150;

/**
 * The board in `element`. `position()` gives the chess.js position on the board, `mayMove()`
 * whether the human may move in it now; `onMove({ from, to, promotion })` gets a legal move, and
 * `onCancel()` hears that a started promotion was abandoned.
 */
export function createBoard(element, { position, mayMove, onMove, onCancel }) {
  const board = new Chessboard(element, {
    position: START_FEN,
    assetsUrl: 'assets/',
    style: { cssClass: 'default', borderType: BORDER_TYPE.frame, animationDuration: ANIMATION_MS },
    extensions: [
      { class: Markers, props: { autoMarkers: MARKER_TYPE.square } },
      // The promotion's choice, by pointer or by keyboard: it takes the focus (on the queen), the
      // arrows and Tab go through the pieces, Enter or Space takes one, Escape abandons the move,
      // and the focus goes back to the board. Its words in the page's language, like the board's.
      { class: PromotionDialog, props: { language: 'en' } },
      { class: Arrows },
      // Moves by keyboard: the arrows pick a square on the focused board, Enter or Space takes it.
      {
        class: Accessibility,
        props: {
          language: 'en',
          keyboardMoveInput: true,
          movePieceForm: false,
          boardAsTable: false,
          piecesAsList: false,
          brailleNotationInAlt: false,
        },
      },
    ],
  });

  board.enableMoveInput((event) => {
    const chess = position();
    switch (event.type) {
      case INPUT_EVENT_TYPE.moveInputStarted: {
        if (!mayMove() || chess.isGameOver()) return false;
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
        const move = { from: event.squareFrom, to: event.squareTo };
        if (moves.some((candidate) => candidate.promotion)) {
          event.chessboard.showPromotionDialog(event.squareTo, chess.turn(), (result) => {
            if (result && result.piece) onMove({ ...move, promotion: result.piece[1] });
            else onCancel();
          });
          return true;
        }
        onMove(move);
        return true;
      }
      default:
        event.chessboard.removeLegalMovesMarkers();
        return undefined;
    }
  });

  holdPressesWhileDrawing(board, element);
  // The board turns only when its drawing gets there; the side asked for is known at once.
  let bottom = 'w';
  let turning = Promise.resolve();

  return {
    /** Shows `fen`, animated, with the squares of `lastMove` framed and `arrow` ({ uci }) drawn. */
    show(fen, lastMove, arrow = null) {
      board.setPosition(fen, true);
      board.removeMarkers(MARKER_TYPE.framePrimary);
      if (lastMove) {
        board.addMarker(MARKER_TYPE.framePrimary, lastMove.from);
        board.addMarker(MARKER_TYPE.framePrimary, lastMove.to);
      }
      board.removeArrows();
      if (arrow) board.addArrow(ARROW_TYPE.success, arrow.uci.slice(0, 2), arrow.uci.slice(2, 4));
    },

    /** 'w' or 'b': the side at the bottom, once the board has turned. */
    orientation() {
      return bottom;
    },

    // cm-chessboard drops a turn asked for while it is turning: the turns wait for each other here.
    setOrientation(side) {
      if (side === bottom) return;
      bottom = side;
      turning = turning.then(() => {
        const color = bottom === 'w' ? COLOR.white : COLOR.black;
        if (board.getOrientation() !== color) return board.setOrientation(color);
      });
    },
  };
}

// cm-chessboard takes no press while it is still drawing: the human's own move stays "done"
// until its animation has run, and that waits behind the drawing of positions set meanwhile
// (Zantor's reply). A quick player's press would then be lost; instead, presses made while the
// board draws are held and replayed in order, as clicks, once it is idle. A press released on
// another square (a drag) is replayed as two clicks.
function holdPressesWhileDrawing(board, element) {
  const animations = board.positionAnimationsQueue;
  const drawing = () =>
    animations.workingOnPromise ||
    animations.queue.length > 0 ||
    board.view.visualMoveInput.moveInputState === 'moveDone';
  const held = [];
  let pressed = null; // the square of a held press not yet released
  let replaying = false;
  let dispatching = false;

  const squareAt = (event) => {
    const point = event.changedTouches?.[0] ?? event;
    return document.elementFromPoint(point.clientX, point.clientY)?.getAttribute?.('data-square') ?? null;
  };

  async function replay() {
    if (replaying) return;
    replaying = true;
    while (held.length > 0) {
      while (drawing()) {
        await animations.enqueue(() => Promise.resolve());
        await new Promise((resolve) => setTimeout(resolve));
      }
      const square = held.shift();
      const target = element.querySelector(`rect[data-square="${square}"]`);
      if (!target) continue;
      const box = target.getBoundingClientRect();
      const init = { bubbles: true, cancelable: true, button: 0, view: window };
      Object.assign(init, { clientX: box.x + box.width / 2, clientY: box.y + box.height / 2 });
      dispatching = true;
      target.dispatchEvent(new MouseEvent('mousedown', init));
      target.dispatchEvent(new MouseEvent('mouseup', init));
      dispatching = false;
    }
    replaying = false;
  }

  const press = (event) => {
    if (dispatching || (!drawing() && held.length === 0)) return;
    if (event.type === 'mousedown' && event.button !== 0) return;
    const square = squareAt(event);
    if (!square) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    held.push(square);
    pressed = square;
    replay();
  };
  const release = (event) => {
    if (dispatching || pressed === null) return;
    const square = squareAt(event);
    if (square && square !== pressed) held.push(square);
    pressed = null;
    replay();
  };
  element.addEventListener('mousedown', press, { capture: true });
  element.addEventListener('touchstart', press, { capture: true, passive: false });
  window.addEventListener('mouseup', release, { capture: true });
  window.addEventListener('touchend', release, { capture: true });
}
