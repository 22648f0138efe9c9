// The board (cm-chessboard): shows a position with the last move framed, and turns the human's
// clicks and drags into moves that chess.js accepts, with a dialog for promotions.
import { Chessboard, COLOR, INPUT_EVENT_TYPE, BORDER_TYPE } from 'cm-chessboard/src/Chessboard.js';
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
    extensions: [{ class: Markers, props: { autoMarkers: MARKER_TYPE.square } }, { class: PromotionDialog }],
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

  return {
    /** Shows `fen`, animated, with the squares of `lastMove` framed. */
    show(fen, lastMove) {
      board.setPosition(fen, true);
      board.removeMarkers(MARKER_TYPE.framePrimary);
      if (lastMove) {
        board.addMarker(MARKER_TYPE.framePrimary, lastMove.from);
        board.addMarker(MARKER_TYPE.framePrimary, lastMove.to);
      }
    },

    /** 'w' or 'b': the side at the bottom. */
    orientation() {
      return board.getOrientation() === COLOR.white ? 'w' : 'b';
    },

    setOrientation(side) {
      board.setOrientation(side === 'w' ? COLOR.white : COLOR.black);
    },
  };
}
