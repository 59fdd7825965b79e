// The page: a game against the engine under a clock, and an analysis view
// with the engine's lines as it searches. The rules (legal moves, the end
// of a game, notation) come from chessops, not from the engine.
import { Chess, castlingSide } from 'chessops/chess.js';
import { INITIAL_FEN, makeFen, parseFen } from 'chessops/fen.js';
import { makeSanAndPlay } from 'chessops/san.js';
import { parseUci } from 'chessops/util.js';
import { createBoard, squareName } from './board.js';
import { startEngine } from './engine.js';

const $ = (id) => document.getElementById(id);
// Threads where the browser gives the page shared memory (a server that
// sends the cross-origin isolation headers), else the single-threaded engine.
const THREADS = self.crossOriginIsolated ? Math.min(navigator.hardwareConcurrency || 1, 16) : 1;
const engine = startEngine(THREADS > 1 ? 'korvale-mt.js' : 'korvale.js');

// The moves of a game or an analysis from its start, with the position after them.
function newLine(fen = INITIAL_FEN) {
  const pos = Chess.fromSetup(parseFen(fen).unwrap()).unwrap();
  return { fen, start: pos.clone(), pos, moves: [], sans: [], seen: new Map([[key(pos), 1]]) };
}
// Positions repeat when all but their move counters agree.
const key = (pos) => makeFen(pos.toSetup(), { epd: true });

// The legal move from `from` to `to` (castling as the king's two-square
// step, as UCI names it, not as the king onto its own rook, which the
// library also takes), or undefined.
function legalMove(pos, from, to, promotion = 'queen') {
  const piece = pos.board.get(from);
  if (!piece || piece.color !== pos.turn) return undefined;
  const move = { from, to };
  if (piece.role === 'pawn' && to >> 3 === (pos.turn === 'white' ? 7 : 0)) move.promotion = promotion;
  if (castlingSide(pos, move) && Math.abs(to - from) !== 2) return undefined;
  return pos.isLegal(move) ? move : undefined;
}

// The squares the piece on `from` may go to; castling as the king's two-square step.
function targets(pos, from) {
  const out = [];
  for (const to of pos.dests(from)) out.push(castlingSide(pos, { from, to }) ? from + (to > from ? 2 : -2) : to);
  return out;
}

const ROLE_LETTER = { queen: 'q', rook: 'r', bishop: 'b', knight: 'n' };
// A move in UCI's coordinate notation.
const uciOf = (move) => squareName(move.from) + squareName(move.to) + (move.promotion ? ROLE_LETTER[move.promotion] : '');

// Plays a legal move on the line, with its notations and the repetition count.
function play(line, move) {
  line.moves.push(uciOf(move));
  line.sans.push(makeSanAndPlay(line.pos, move));
  const k = key(line.pos);
  line.seen.set(k, (line.seen.get(k) || 0) + 1);
}

// The engine's position command for the line.
const positionCommand = (line) =>
  (line.fen === INITIAL_FEN ? 'position startpos' : 'position fen ' + line.fen) +
  (line.moves.length ? ' moves ' + line.moves.join(' ') : '');

// How a game ended, or null while it goes on.
function outcome(line) {
  const pos = line.pos;
  if (pos.isCheckmate()) return (pos.turn === 'white' ? '0-1' : '1-0') + ', checkmate';
  if (pos.isStalemate()) return '1/2-1/2, stalemate';
  if (pos.isInsufficientMaterial()) return '1/2-1/2, insufficient material';
  if (pos.halfmoves >= 100) return '1/2-1/2, fifty moves';
  if (line.seen.get(key(pos)) >= 3) return '1/2-1/2, threefold repetition';
  return null;
}

// Moves in SAN with their numbers, from the position `start`.
function numbered(start, sans) {
  let number = start.fullmoves;
  let white = start.turn === 'white';
  const out = [];
  sans.forEach((san, i) => {
    if (white) out.push(number + '. ' + san);
    else out.push(i === 0 ? number + '... ' + san : san);
    if (!white) number++;
    white = !white;
  });
  return out.join(' ');
}

// A score of the side to move as White sees it, in pawns, or #N for a mate in N.
function formatScore(score, turn) {
  const white = turn === 'white' ? score : -score;
  if (Math.abs(white) >= 29000) {
    const moves = Math.ceil((30000 - Math.abs(white)) / 2);
    return (white > 0 ? '#' : '#-') + moves;
  }
  return (white > 0 ? '+' : '') + (white / 100).toFixed(2);
}

// The board's pieces by square, as the board draws them.
const pieces = (pos) => new Map([...pos.board].map(([sq, p]) => [sq, { role: p.role, color: p.color }]));

// ---- the game ---------------------------------------------------------------
const CLOCKS = { '1+0': [60, 0], '3+2': [180, 2], '5+3': [300, 3], '15+10': [900, 10] };
let mode = 'play';
let game = newLine();
let user = 'white';
let clock = { white: 0, black: 0, inc: 0, running: null, since: 0 };
let over = null;

const board = createBoard($('board'), {
  destinations: (sq) => {
    if (mode === 'play') return !over && game.pos.turn === user && !engine.searching() ? targets(game.pos, sq) : [];
    return analysis.pos.board.get(sq)?.color === analysis.pos.turn ? targets(analysis.pos, sq) : [];
  },
  onMove: (from, to) => {
    const line = mode === 'play' ? game : analysis;
    const move = legalMove(line.pos, from, to, $('promotion').value);
    if (!move) return;
    if (mode === 'play') userMoved(move);
    else {
      play(analysis, move);
      showAnalysis(true);
    }
  },
});

// Milliseconds on the running clock since it was started.
function elapsed() {
  return clock.running ? performance.now() - clock.since : 0;
}
// What the side has left, its running time taken off.
function left(color) {
  return clock[color] - (clock.running === color ? elapsed() : 0);
}
// m:ss, rounded up, never below 0:00.
function formatClock(ms) {
  const s = Math.max(0, Math.ceil(ms / 1000));
  return Math.floor(s / 60) + ':' + String(s % 60).padStart(2, '0');
}
// Stops the running clock, with its increment, and starts the next side's.
function switchClock(next) {
  if (clock.running) clock[clock.running] -= elapsed() - clock.inc;
  clock.running = next;
  clock.since = performance.now();
}

// Draws the game: board, moves, result and clocks.
function showGame() {
  board.set(pieces(game.pos), lastSquares(game));
  $('moves').textContent = numbered(game.start, game.sans);
  $('moves').dataset.uci = game.moves.join(' ');
  $('result').textContent = over || '';
  tick();
}
// The squares of the line's last move, for the board to mark.
function lastSquares(line) {
  const last = line.moves[line.moves.length - 1];
  if (!last) return [];
  const m = parseUci(last);
  return [m.from, m.to];
}

// Shows the clocks; the side whose time runs out loses.
function tick() {
  for (const color of ['white', 'black']) {
    const e = $('clock-' + color);
    e.textContent = formatClock(left(color));
    e.classList.toggle('running', clock.running === color);
  }
  if (!over && clock.running && left(clock.running) <= 0) finish((clock.running === 'white' ? '0-1' : '1-0') + ', on time');
}
setInterval(tick, 100);

// Ends the game with its result.
function finish(result) {
  over = result;
  if (clock.running) clock[clock.running] -= elapsed();
  clock.running = null;
  engine.stop();
  showGame();
}

// A new game with the side and clock chosen; the engine moves first when the user plays Black.
function newGame() {
  engine.stop();
  engine.send('ucinewgame');
  const [seconds, inc] = CLOCKS[$('clock').value];
  user = $('side').value;
  game = newLine();
  over = null;
  clock = { white: seconds * 1000, black: seconds * 1000, inc: inc * 1000, running: null, since: 0 };
  board.orient(user);
  switchClock('white');
  showGame();
  if (game.pos.turn !== user) engineMoves();
}

// The user's move, then the engine's reply.
function userMoved(move) {
  play(game, move);
  switchClock(game.pos.turn);
  over = outcome(game);
  if (over) return finish(over);
  showGame();
  engineMoves();
}

// The engine searches on the clocks and its move is played, once checked.
async function engineMoves() {
  const ms = (c) => Math.max(1, Math.round(left(c)));
  const go = `wtime ${ms('white')} btime ${ms('black')} winc ${clock.inc} binc ${clock.inc}`;
  const searched = game;
  $('status').textContent = 'The engine thinks';
  const best = await engine.search([positionCommand(game)], go, (info) => {
    if (info.multipv === 1) $('status').textContent = `The engine thinks: depth ${info.depth}, ${formatScore(info.score, searched.pos.turn)}`;
  });
  if (best === null || searched !== game || over || mode !== 'play') return;
  const move = parseUci(best);
  if (!move || !legalMove(game.pos, move.from, move.to, move.promotion)) {
    console.error('the engine answered an illegal move:', best);
    return finish('the engine answered an illegal move, ' + best);
  }
  play(game, move);
  switchClock(game.pos.turn);
  $('status').textContent = 'Your move';
  over = outcome(game);
  if (over) return finish(over);
  showGame();
}

// ---- the analysis --------------------------------------------------------------
let analysis = newLine();
let analysing = false;
let lines = [];

// Draws the analysis; restart searches the new position afresh if analysing.
function showAnalysis(restart) {
  board.set(pieces(analysis.pos), lastSquares(analysis));
  $('analysis-moves').textContent = numbered(analysis.start, analysis.sans);
  $('fen').value = makeFen(analysis.pos.toSetup());
  if (restart) {
    lines = [];
    showLines();
    $('analysis-info').textContent = '';
    if (analysing) analyse();
  }
}

// The engine's lines, in SAN from the analysed position, as far as they are legal.
function showLines() {
  const body = $('lines');
  body.replaceChildren();
  for (const info of lines.filter(Boolean)) {
    const row = document.createElement('tr');
    row.className = 'line';
    const pos = analysis.pos.clone();
    const sans = [];
    for (const text of info.pv) {
      const m = parseUci(text);
      if (!m || !legalMove(pos, m.from, m.to, m.promotion)) break;
      sans.push(makeSanAndPlay(pos, m));
    }
    for (const text of [String(info.depth), formatScore(info.score, analysis.pos.turn), numbered(analysis.pos, sans)]) {
      const cell = document.createElement('td');
      cell.textContent = text;
      row.appendChild(cell);
    }
    body.appendChild(row);
  }
}

// Analyses the position until stopped or replaced, showing each line as it comes.
async function analyse() {
  const searched = analysis.pos;
  $('analyse').textContent = 'Stop';
  const setup = ['setoption name MultiPV value ' + $('multipv').value, positionCommand(analysis)];
  const best = await engine.search(setup, 'infinite', (info) => {
    if (analysis.pos !== searched) return;
    lines[info.multipv - 1] = info;
    showLines();
    $('analysis-info').textContent = `${(info.nodes / 1e6).toFixed(1)} M nodes, ${Math.round(info.nodes / Math.max(1, info.time))} k nodes/s`;
  });
  if (best !== null && analysis.pos === searched) {
    analysing = false;
    $('analyse').textContent = 'Analyse';
  }
}

$('analyse').addEventListener('click', () => {
  analysing = !analysing;
  if (analysing) analyse();
  else {
    engine.stop();
    $('analyse').textContent = 'Analyse';
  }
});
$('multipv').addEventListener('change', () => showAnalysis(true));
$('back').addEventListener('click', () => {
  const moves = analysis.moves.slice(0, -1);
  const fen = analysis.fen;
  analysis = newLine(fen);
  for (const m of moves) play(analysis, parseUci(m));
  showAnalysis(true);
});
$('set-fen').addEventListener('click', () => {
  const setup = parseFen($('fen').value.trim());
  const pos = setup.isOk && Chess.fromSetup(setup.value);
  if (!pos || pos.isErr) {
    $('fen-error').textContent = 'Not a legal position';
    return;
  }
  $('fen-error').textContent = '';
  analysis = newLine(makeFen(pos.value.toSetup()));
  showAnalysis(true);
});

// ---- the two views ---------------------------------------------------------------
// Switches between the game and the analysis, which starts from the game's position.
function setMode(next) {
  if (next === mode) return;
  mode = next;
  document.body.dataset.mode = mode;
  analysing = false;
  $('analyse').textContent = 'Analyse';
  engine.stop();
  if (mode === 'analyse') {
    // the game's position, to look at what happened
    if (clock.running && !over) finish('abandoned');
    analysis = newLine(game.fen);
    for (const m of game.moves) play(analysis, parseUci(m));
    board.orient(user);
    showAnalysis(true);
  } else showGame();
}
$('tab-play').addEventListener('click', () => setMode('play'));
$('tab-analyse').addEventListener('click', () => setMode('analyse'));
$('new-game').addEventListener('click', newGame);

engine.onLine((line) => {
  if (line.startsWith('id name ')) $('engine-name').textContent = line.slice(8);
  if (line === 'uciok') $('engine-threads').textContent = THREADS > 1 ? `, ${THREADS} threads` : ', one thread';
  if (line === 'readyok' && document.body.dataset.engine !== 'ready') {
    document.body.dataset.engine = 'ready';
    $('status').textContent = 'Ready: press New game';
  }
});
engine.send('uci');
if (THREADS > 1) engine.send('setoption name Threads value ' + THREADS);
engine.send('isready');
// the clock chosen, before the first game
const [firstSeconds] = CLOCKS[$('clock').value];
clock.white = clock.black = firstSeconds * 1000;
$('clock').addEventListener('change', () => {
  if (clock.running || game.moves.length) return;
  clock.white = clock.black = CLOCKS[$('clock').value][0] * 1000;
  tick();
});
showGame();
