// The page: reads the snapshot from its data block and joins the tree, the search, the details,
// the map and the atoms. Every text of the report goes into the page as text, never as markup.

function showTotals(container, snapshot) {
  const doc = snapshot.doc;
  const processes = new Set();
  for (const node of snapshot.nodes) processes.add(node.fields[F.pid]);
  const totals = [
    ['windows', snapshot.nodes.length],
    ['top-level', snapshot.roots.length],
    ['processes', processes.size],
    ['global atoms', doc.atom_summary.global.string_atoms],
    ['local atoms', doc.atom_summary.local.string_atoms],
    ['problems', doc.problems.length],
  ];
  const parts = [];
  for (const [name, value] of totals) {
    const dt = element('dt', null, name);
    const dd = element('dd', null, value.toLocaleString('en'));
    dd.dataset.total = name;
    parts.push(dt, dd);
  }
  container.replaceChildren(...parts);
}

// The lines the reader could not place, and the error reports that belong to no window, in a
// list that draws only the lines near its view: a damaged report can have hundreds of thousands.
function showProblems(container, problems, errors) {
  const count = problems.length + errors.length;
  if (!count) {
    container.replaceChildren(element('p', 'muted', 'none: every line of the report was read'));
    return;
  }
  const text = (i) => i < problems.length ?
    `line ${problems[i].line}: ${problems[i].text}` : errors[i - problems.length];
  container.replaceChildren();
  new VirtualList(container, count, (i) => {
    const item = element('code', 'problem', text(i));
    item.title = text(i);
    return item;
  }, `${count.toLocaleString('en')} ${count === 1 ? 'problem' : 'problems'} of the report.`);
}

// The top-level windows that the map leaves off (minimized, or parked at -32000,-32000), as
// links beside it, in a list that draws only those near its view.
function showOffMap(container, snapshot, onPick) {
  const off = snapshot.roots.filter((node) => node.offMap);
  if (!off.length) {
    container.replaceChildren();
    return;
  }
  const heading = `Minimized, off the map (${off.length.toLocaleString('en')})`;
  container.replaceChildren(element('h3', null, heading));
  const label = `${off.length.toLocaleString('en')} ${off.length === 1 ? 'window' : 'windows'} ` +
    'off the map.';
  new VirtualList(container, off.length, (i) => {
    const node = off[i];
    const link = element('button', 'link', `${node.title == null ? '-' : node.title} ` +
      `(${node.className} ${node.handle})`);
    link.type = 'button';
    link.dataset.index = String(node.index);
    return link;
  }, label);
  container.onclick = (event) => {
    const link = event.target.closest('button.link[data-index]');
    if (link) onPick(snapshot.nodes[Number(link.dataset.index)]);
  };
}

// The address of a window: "#wnd" and its handle.
const HASH = /^#wnd([0-9a-fA-F]{8})$/;

// The scheme the switch chose, or the system's when it says "auto".
function applyScheme(choice) {
  if (choice === 'light' || choice === 'dark') document.documentElement.dataset.scheme = choice;
  else delete document.documentElement.dataset.scheme;
}

// The rows of a print, the whole tree opened out or, for a large one, the selected
// window's subtree (the nodes are in tree order, so a subtree is a run of them).
const PRINT_MOST = 5000;

function printRows(container, snapshot, tree) {
  const nodes = snapshot.nodes;
  let from = 0, to = nodes.length;
  const parts = [];
  if (nodes.length > PRINT_MOST) {
    const top = tree.selected;
    if (top) {
      from = top.index;
      for (to = from + 1; to < nodes.length && nodes[to].depth > top.depth; ++to) {}
      parts.push(element('p', 'muted', `The subtree of ${top.className} ${top.handle}: ` +
        `${(to - from).toLocaleString('en')} of ${nodes.length.toLocaleString('en')} windows.`));
    } else {
      to = 0;
      parts.push(element('p', 'muted', `${nodes.length.toLocaleString('en')} windows; select ` +
        'one to print its subtree.'));
    }
  }
  for (let i = from; i < to; ++i) {
    const row = tree.makeRow(nodes[i]);
    row.removeAttribute('id');
    row.removeAttribute('role');
    parts.push(row);
  }
  container.replaceChildren(...parts);
}

function start() {
  const snapshot = new Snapshot(JSON.parse(document.getElementById('snapshot').textContent));
  const nodes = snapshot.nodes;
  const search = document.getElementById('search');
  const info = document.getElementById('searchinfo');
  const details = document.getElementById('details');
  let map = null;

  const tree = new TreeView(document.getElementById('tree'), snapshot, (node) => {
    showDetails(details, snapshot, node, pick);
    if (map) map.select(node);
    // The address names the window, so that it can be sent as a link; the history stays.
    history.replaceState(history.state, '', '#wnd' + node.handle);
  });
  // A window picked outside the tree (on the map, or as a parent or child link): a search that
  // hides it gives way.
  function pick(node) {
    if (!tree.select(node, true)) {
      search.value = '';
      runSearch();
      tree.select(node, true);
    }
  }

  // Selects the window that the address names; a name of no window of the page says so.
  function follow() {
    const hash = location.hash;
    if (!hash) return;
    const m = HASH.exec(hash);
    const handle = m ? m[1].toLowerCase() : null;
    const node = handle && nodes.find((n) => n.handle === handle);
    if (node) {
      if (node !== tree.selected) pick(node);
      return;
    }
    details.replaceChildren(element('p', 'muted', m ? `No window ${hash.slice(1)} in this ` +
      'snapshot.' : `The address ${hash} names no window: a link to a window ends in ` +
      '#wnd and its 8 hex digits.'));
  }

  function runSearch() {
    const text = search.value.trim();
    if (!text) {
      tree.filter(null);
      info.textContent = '';
      return;
    }
    const result = findWindows(snapshot, text);
    tree.filter(result);
    info.textContent = `${result.matches.size.toLocaleString('en')} of ` +
      `${nodes.length.toLocaleString('en')} windows match`;
  }
  let pending = 0;
  search.addEventListener('input', () => {
    clearTimeout(pending);
    pending = setTimeout(runSearch, 120);
  });
  search.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') {
      search.value = '';
      runSearch();
      tree.element.focus();
    } else if (event.key === 'Enter') {
      clearTimeout(pending);
      runSearch();
      const first = tree.matches && tree.matches.values().next().value;
      if (first) tree.select(first, true);
    } else if (event.key === 'ArrowDown') {
      event.preventDefault();
      tree.element.focus();
    }
  });
  // "/" and Ctrl+F come to the page's search: the browser's own find sees only the rows drawn.
  document.addEventListener('keydown', (event) => {
    const typing = event.target instanceof HTMLInputElement ||
      event.target instanceof HTMLSelectElement;
    const slash = event.key === '/' && !typing && !event.ctrlKey && !event.metaKey &&
      !event.altKey;
    const find = (event.ctrlKey || event.metaKey) && !event.altKey && !event.shiftKey &&
      event.key.toLowerCase() === 'f';
    if (slash || find) {
      event.preventDefault();
      search.focus();
      search.select();
    }
  });
  document.getElementById('expandall').addEventListener('click', () => tree.setAllOpen(true));
  document.getElementById('collapseall').addEventListener('click', () => tree.setAllOpen(false));
  const scheme = document.getElementById('scheme');
  scheme.addEventListener('change', () => applyScheme(scheme.value));
  applyScheme(scheme.value);

  const printTree = document.getElementById('printtree');
  const preparePrint = () => printRows(printTree, snapshot, tree);
  const clearPrint = () => printTree.replaceChildren();
  window.addEventListener('beforeprint', preparePrint);
  window.addEventListener('afterprint', clearPrint);
  matchMedia('print').addEventListener('change', (event) => {
    if (event.matches) preparePrint();
    else clearPrint();
  });

  showTotals(document.getElementById('totals'), snapshot);
  showAtoms(document.getElementById('atoms'), snapshot.doc.atom_summary);
  follow();
  window.addEventListener('hashchange', follow);
  // The mark after the next frame tells how long the page took from loading to its first rows
  // shown. The problems, the map and the windows off it come after them, the map a part at a
  // time; the last mark says that all is drawn.
  requestAnimationFrame(() => setTimeout(() => {
    performance.mark('desksnap-tree-drawn');
    showProblems(document.getElementById('problems'), snapshot.doc.problems, snapshot.doc.errors);
    showOffMap(document.getElementById('offmap'), snapshot, pick);
    map = new ScreenMap(document.getElementById('screen'), document.getElementById('mapinfo'),
      document.getElementById('showhidden'), snapshot, pick,
      () => performance.mark('desksnap-page-drawn'));
    if (tree.selected) map.select(tree.selected);
  }));
}

start();
