// The snapshot as the page uses it: every window once as a node in the order of the tree, with
// its parent and depth. The document (report/pagedocument.cpp) gives each window as an array of
// its fields, in the order of the tree with its count of children, and what many windows share
// in tables; the full record of a window is made only when the details show it. The title, the
// class name, the process and the states are the reader's facts of each window, as every
// output shows them: the page works none of them out again.

const WS_VISIBLE = 0x10000000;

// The positions of a window's fields, by the names that the document's "window_fields" gives
// in its own order ("unicode_title" is F.unicodeTitle), filled when a snapshot is read.
const F = {};
function readFieldNames(names) {
  for (const key of Object.keys(F)) delete F[key];
  names.forEach((name, at) => {
    F[name.replace(/_([a-z])/g, (_, letter) => letter.toUpperCase())] = at;
  });
}
// The bits of a window's state: from the extended report, or inferred from the styles.
const STATE = { visible: 1, minimized: 2, maximized: 4, enabled: 8, offMap: 16 };
const I = { size: 0, window: 1, client: 5, style: 9, exStyle: 10, status: 11, borderX: 12,
  borderY: 13, atom: 14, creatorVersion: 15 };
const VALUE_KINDS = ['number', 'narrow', 'wide', 'bytes'];

function hex8(value) {
  return (value >>> 0).toString(16).padStart(8, '0');
}

function hex4(value) {
  return (value >>> 0).toString(16).padStart(4, '0');
}

function rectAt(info, at) {
  return { left: info[at], top: info[at + 1], right: info[at + 2], bottom: info[at + 3] };
}

class Snapshot {
  constructor(doc) {
    this.doc = doc;
    readFieldNames(doc.window_fields);
    this.styleNames = new Map(doc.styles);
    this.exStyleNames = new Map(doc.ex_styles);
    this.processes = doc.processes || [];
    this.nodes = this.buildNodes(doc.windows);
    this.roots = this.nodes.filter((node) => !node.parent);
    this.linkOwners();
  }

  // Owners both ways: each owned window names its owner, each owner its owned windows.
  linkOwners() {
    const byHandle = new Map();
    for (const node of this.nodes) if (!byHandle.has(node.handle)) byHandle.set(node.handle, node);
    for (const node of this.nodes) {
      const handle = node.fields[F.owner];
      const owner = handle == null ? null : byHandle.get(handle) || null;
      node.ownerHandle = handle == null ? null : handle;
      node.owner = owner;
      if (owner) owner.owned.push(node);
    }
  }

  // One pass over the windows in tree order, with the open parents on a stack: no recursion,
  // so that a deep tree cannot exhaust the call stack.
  buildNodes(windows) {
    const nodes = new Array(windows.length);
    const parents = []; // [node, children still to come]
    for (let i = 0; i < windows.length; ++i) {
      const fields = windows[i];
      while (parents.length && parents[parents.length - 1][1] === 0) parents.pop();
      const above = parents.length ? parents[parents.length - 1] : null;
      const parent = above ? above[0] : null;
      const state = fields[F.state];
      const process = fields[F.process] == null ? null : this.processes[fields[F.process]];
      const cls = this.doc.classes[fields[F.class]];
      const className = fields[F.className];
      const node = {
        index: i,
        fields,
        parent,
        depth: parent ? parent.depth + 1 : 0,
        kids: [],
        open: false,
        at: -1, // the position among the rows shown, or -1
        place: 0, // the position among the siblings shown, from 1, and how many they are
        siblings: 0,
        visible: (state & STATE.visible) !== 0,
        minimized: (state & STATE.minimized) !== 0,
        // No rectangle, minimized, or parked where minimized windows go: never on the map.
        offMap: (state & STATE.offMap) !== 0,
        state,
        handle: fields[F.handle],
        title: fields[F.displayTitle],
        className: className == null ? '?' : this.doc.texts[className],
        zorder: fields[F.zorder],
        commonName: cls.common_name || null,
        processName: process ? process.name : null,
        owner: null,
        owned: [],
        search: null, // the lower-case texts that search compares against, once searched
      };
      if (above) {
        above[1] -= 1;
        parent.kids.push(node);
      }
      nodes[i] = node;
      if (fields[F.children] > 0) parents.push([node, fields[F.children]]);
    }
    return nodes;
  }

  rectOf(node) {
    const info = node.fields[F.info];
    if (!info) return null;
    const r = rectAt(info, I.window);
    return { x: r.left, y: r.top, width: r.right - r.left, height: r.bottom - r.top };
  }

  // Every field of a window as a record, in the form the details show.
  windowOf(node) {
    const f = node.fields;
    const texts = this.doc.texts;
    const info = f[F.info];
    const extra = (hex) => hex == null ? null : { size: hex.length / 2, bytes: hex };
    const w = {
      handle: f[F.handle],
      pid: f[F.pid],
      tid: f[F.tid],
      title: f[F.title],
      class: this.doc.classes[f[F.class]],
      module: f[F.module] == null ? null : texts[f[F.module]],
      window_rect: info ? rectAt(info, I.window) : null,
      client_rect: info ? rectAt(info, I.client) : null,
      style: info ? info[I.style] : null,
      ex_style: info ? info[I.exStyle] : null,
      styles: info ? this.styleNames.get(info[I.style]) : [],
      ex_styles: info ? this.exStyleNames.get(info[I.exStyle]) : [],
      window_info: info ? { size: info[I.size], status: info[I.status],
        border_x: info[I.borderX], border_y: info[I.borderY], atom: info[I.atom],
        creator_version: info[I.creatorVersion] } : null,
      class_info: f[F.record] == null ? null : this.doc.class_records[f[F.record]],
      wnd_extra: extra(f[F.wndExtra]),
      cls_extra: extra(f[F.clsExtra]),
      tool_process_fields: f[F.toolFields] == null ? [] : this.doc.tool_fields[f[F.toolFields]],
      properties: f[F.properties].map(([name, value, kind, atom, cut]) => ({ name,
        name_kind: atom ? 'atom' : 'text', value, kind: VALUE_KINDS[kind], cut: !!cut })),
      errors: f[F.errors].map((text) => texts[text]),
      listings: f[F.listings],
      line: f[F.line],
    };
    return w;
  }
}

// A query is words that must all match. A word is "title:", "class:", "handle:", "pid:",
// "process:", "style:" or "prop:" followed by its text, or a bare text that matches the title,
// class, handle, process name, style names or property names as a substring, or the pid
// exactly (in decimal, or in hex with "0x").
function parseQuery(text) {
  return text.trim().toLowerCase().split(/\s+/).filter(Boolean).map((word) => {
    const m = /^(title|class|handle|pid|process|style|prop):(.*)$/.exec(word);
    return m ? { field: m[1], text: m[2] } : { field: null, text: word };
  });
}

function pidMatches(pid, text) {
  if (pid == null || text === '') return false;
  if (/^0x[0-9a-f]+$/.test(text)) return parseInt(text.slice(2), 16) === pid;
  if (/^[0-9]+$/.test(text)) return parseInt(text, 10) === pid;
  return false;
}

// The texts of a node that search compares, made when it first searches: the style names
// come from the snapshot's tables, the property names from the window's fields.
function searchTexts(node, snapshot) {
  if (!node.search) {
    const info = node.fields[F.info];
    const styles = info ? [...(snapshot.styleNames.get(info[I.style]) || []),
      ...(snapshot.exStyleNames.get(info[I.exStyle]) || [])] : [];
    node.search = { title: node.title == null ? '' : node.title.toLowerCase(),
      className: (node.className + (node.commonName ? ' ' + node.commonName : '')).toLowerCase(),
      handle: node.handle.toLowerCase(),
      process: node.processName == null ? '' : node.processName.toLowerCase(),
      styles: styles.map((name) => name.toLowerCase()),
      properties: node.fields[F.properties].map((p) => String(p[0]).toLowerCase()) };
  }
  return node.search;
}

const anyIncludes = (names, text) => names.some((name) => name.includes(text));

// "0x" and hex digits name one handle; other text matches anywhere in the handle.
function handleMatches(texts, text) {
  if (/^0x[0-9a-f]+$/.test(text)) return parseInt(texts.handle, 16) === parseInt(text.slice(2), 16);
  return texts.handle.includes(text);
}

function wordMatches(node, word, snapshot) {
  const texts = searchTexts(node, snapshot);
  const pid = node.fields[F.pid];
  switch (word.field) {
    case 'title': return texts.title.includes(word.text);
    case 'class': return texts.className.includes(word.text);
    case 'handle': return handleMatches(texts, word.text);
    case 'pid': return pidMatches(pid, word.text) || pidMatches(pid, '0x' + word.text);
    case 'process': return texts.process.includes(word.text);
    case 'style': return anyIncludes(texts.styles, word.text);
    case 'prop': return anyIncludes(texts.properties, word.text);
    default:
      return texts.title.includes(word.text) || texts.className.includes(word.text) ||
             handleMatches(texts, word.text) || pidMatches(pid, word.text) ||
             texts.process.includes(word.text) || anyIncludes(texts.styles, word.text) ||
             anyIncludes(texts.properties, word.text);
  }
}

// The nodes that match, in tree order, and the set of nodes to show: the matches and their
// ancestors.
function findWindows(snapshot, text) {
  const words = parseQuery(text);
  const matches = new Set();
  const shown = new Set();
  for (const node of snapshot.nodes) {
    if (!words.every((word) => wordMatches(node, word, snapshot))) continue;
    matches.add(node);
    for (let n = node; n && !shown.has(n); n = n.parent) shown.add(n);
  }
  return { matches, shown };
}
