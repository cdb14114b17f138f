// The snapshot as the page uses it: every window once as a node in report order, with its
// parent, depth and the lower-case texts that search compares against.

const WS_VISIBLE = 0x10000000;

function hex8(value) {
  return (value >>> 0).toString(16).padStart(8, '0');
}

function hex4(value) {
  return (value >>> 0).toString(16).padStart(4, '0');
}

function rectOf(window) {
  const r = window.window_rect;
  if (!r) return null;
  return { x: r.left, y: r.top, width: r.right - r.left, height: r.bottom - r.top };
}

function className(window) {
  const c = window.class || {};
  if (c.name != null) return c.name;
  if (c.atom != null) return '#' + hex4(c.atom);
  return '?';
}

// Walks the window tree without recursion, so that a deep tree cannot exhaust the stack.
function buildNodes(windows) {
  const nodes = [];
  const stack = [];
  for (let i = windows.length - 1; i >= 0; --i) stack.push([windows[i], null]);
  while (stack.length) {
    const [window, parent] = stack.pop();
    const node = {
      index: nodes.length,
      window,
      parent,
      depth: parent ? parent.depth + 1 : 0,
      kids: [],
      open: false,
      row: null,
      visible: ((window.style >>> 0) & WS_VISIBLE) !== 0 && (!parent || parent.visible),
    };
    node.title = window.title == null ? '' : window.title.toLowerCase();
    node.className = className(window).toLowerCase();
    node.handle = String(window.handle || '').toLowerCase();
    nodes.push(node);
    if (parent) parent.kids.push(node);
    const children = window.children || [];
    for (let i = children.length - 1; i >= 0; --i) stack.push([children[i], node]);
  }
  return nodes;
}

// A query is words that must all match. A word is "title:", "class:", "handle:" or "pid:"
// followed by its text, or a bare text that matches the title, class or handle as a substring,
// or the pid exactly (in decimal, or in hex with "0x").
function parseQuery(text) {
  return text.trim().toLowerCase().split(/\s+/).filter(Boolean).map((word) => {
    const m = /^(title|class|handle|pid):(.*)$/.exec(word);
    return m ? { field: m[1], text: m[2] } : { field: null, text: word };
  });
}

function pidMatches(pid, text) {
  if (pid == null || text === '') return false;
  if (/^0x[0-9a-f]+$/.test(text)) return parseInt(text.slice(2), 16) === pid;
  if (/^[0-9]+$/.test(text)) return parseInt(text, 10) === pid;
  return false;
}

// "0x" and hex digits name one handle; other text matches anywhere in the handle.
function handleMatches(node, text) {
  if (/^0x[0-9a-f]+$/.test(text)) return parseInt(node.handle, 16) === parseInt(text.slice(2), 16);
  return node.handle.includes(text);
}

function wordMatches(node, word) {
  switch (word.field) {
    case 'title': return node.title.includes(word.text);
    case 'class': return node.className.includes(word.text);
    case 'handle': return handleMatches(node, word.text);
    case 'pid': return pidMatches(node.window.pid, word.text) ||
                       pidMatches(node.window.pid, '0x' + word.text);
    default:
      return node.title.includes(word.text) || node.className.includes(word.text) ||
             handleMatches(node, word.text) || pidMatches(node.window.pid, word.text);
  }
}

// The nodes that match, and the set of nodes to show: the matches and their ancestors.
function findWindows(nodes, text) {
  const words = parseQuery(text);
  const matches = new Set();
  const shown = new Set();
  for (const node of nodes) {
    if (!words.every((word) => wordMatches(node, word))) continue;
    matches.add(node);
    for (let n = node; n && !shown.has(n); n = n.parent) shown.add(n);
  }
  return { matches, shown };
}

// String atoms live from 0xC000 to 0xFFFF: 16,384 of them per table.
const STRING_ATOM_FIRST = 0xc000;
const STRING_ATOM_COUNT = 0x4000;
