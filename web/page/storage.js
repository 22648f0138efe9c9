// What the page keeps between visits, in the browser's localStorage: the game (game.js's saved
// form), the settings' fields, the board's orientation and the clock.

const STORAGE_KEY = 'zantor.page';

/** Keeps `state` (plain data); with storage off or full the page still plays, it only forgets. */
export function saveState(state) {
  try {
    localStorage.setItem(STORAGE_KEY, JSON.stringify(state));
  } catch {
    // Nothing to do: the next visit starts afresh.
  }
}

/** What saveState kept, or null when nothing (readable) is kept. */
export function loadState() {
  try {
    const saved = JSON.parse(localStorage.getItem(STORAGE_KEY));
    return saved && typeof saved === 'object' ? saved : null;
  } catch {
    return null;
  }
}
