// The board: plain SVG, squares a1 = 0 to h8 = 63 as chessops numbers them.
// A click on one of the mover's pieces selects it and marks where it may
// go; a click on one of those squares plays the move (the page decides
// which moves are legal, from its rules library).

const SVG = 'http://www.w3.org/2000/svg';
const GLYPHS = { king: '\u265a', queen: '\u265b', rook: '\u265c', bishop: '\u265d', knight: '\u265e', pawn: '\u265f' };
const FILES = 'abcdefgh';

function element(name, attributes, parent) {
  const e = document.createElementNS(SVG, name);
  for (const [k, v] of Object.entries(attributes)) e.setAttribute(k, v);
  if (parent) parent.appendChild(e);
  return e;
}

export const squareName = (sq) => FILES[sq & 7] + ((sq >> 3) + 1);

// Makes a board in container. options.destinations(square) gives the
// squares the piece there may go to (empty: not movable now);
// options.onMove(from, to) is told of a move made by clicks.
export function createBoard(container, options) {
  const svg = element('svg', { viewBox: '0 0 8 8', class: 'board', role: 'img' }, container);
  let orientation = 'white';
  let pieces = new Map(); // square -> { role, color }
  let selected = null;
  let lastMove = [];

  function xy(sq) {
    const file = sq & 7;
    const rank = sq >> 3;
    return orientation === 'white' ? [file, 7 - rank] : [7 - file, rank];
  }

  function draw() {
    svg.replaceChildren();
    const targets = selected === null ? [] : options.destinations(selected);
    for (let sq = 0; sq < 64; sq++) {
      const [x, y] = xy(sq);
      const dark = ((sq & 7) + (sq >> 3)) % 2 === 0;
      let cls = dark ? 'square dark' : 'square light';
      if (lastMove.includes(sq)) cls += ' last';
      if (sq === selected) cls += ' selected';
      const rect = element('rect', { x, y, width: 1, height: 1, class: cls, 'data-square': squareName(sq) }, svg);
      rect.addEventListener('click', () => click(sq));
    }
    for (const [sq, piece] of pieces) {
      const [x, y] = xy(sq);
      const text = element('text', { x: x + 0.5, y: y + 0.56, class: 'piece ' + piece.color }, svg);
      text.textContent = GLYPHS[piece.role];
    }
    for (const sq of targets) {
      const [x, y] = xy(sq);
      const capture = pieces.has(sq);
      element('circle', { cx: x + 0.5, cy: y + 0.5, r: capture ? 0.44 : 0.14, class: capture ? 'target capture' : 'target' }, svg);
    }
    // the coordinates along the lower and left edges
    for (let i = 0; i < 8; i++) {
      const file = orientation === 'white' ? i : 7 - i;
      element('text', { x: i + 0.95, y: 7.96, class: 'coordinate file' }, svg).textContent = FILES[file];
      const rank = orientation === 'white' ? 8 - i : i + 1;
      element('text', { x: 0.04, y: i + 0.2, class: 'coordinate rank' }, svg).textContent = String(rank);
    }
  }

  function click(sq) {
    if (selected !== null && options.destinations(selected).includes(sq)) {
      const from = selected;
      selected = null;
      options.onMove(from, sq);
      return;
    }
    selected = selected !== sq && options.destinations(sq).length ? sq : null;
    draw();
  }

  return {
    // Shows the pieces (a Map of square to { role, color }) and the last move's squares.
    set(newPieces, move = []) {
      pieces = newPieces;
      lastMove = move;
      selected = null;
      draw();
    },
    orient(color) {
      orientation = color;
      draw();
    },
  };
}
