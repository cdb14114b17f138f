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

// The lines the reader could not place, and the error reports that belong to no window.
function showProblems(container, problems, errors) {
  const list = element('ul', 'problems');
  for (const problem of problems) {
    addItem(list, element('code', null, `line ${problem.line}: ${problem.text}`));
  }
  for (const error of errors) addItem(list, element('code', null, error));
  container.replaceChildren(list.children.length ? list :
    element('p', 'muted', 'none: every line of the report was read'));
}

// The top-level windows that the map leaves off (minimized, or parked at -32000,-32000), as
// links beside it.
function showOffMap(container, snapshot, onPick) {
  const off = snapshot.roots.filter((node) => node.offMap);
  if (!off.length) {
    container.replaceChildren();
    return;
  }
  const list = element('ul', 'plain');
  for (const node of off) {
    const link = element('button', 'link', `${node.title == null ? '-' : node.title} ` +
      `(${node.className} ${node.handle})`);
    link.type = 'button';
    link.dataset.index = String(node.index);
    link.addEventListener('click', () => onPick(node));
    addItem(list, link);
  }
  container.replaceChildren(element('h3', null, `Minimized, off the map (${off.length})`), list);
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
  document.addEventListener('keydown', (event) => {
    const typing = event.target instanceof HTMLInputElement;
    if (event.key === '/' && !typing && !event.ctrlKey && !event.metaKey && !event.altKey) {
      event.preventDefault();
      search.focus();
      search.select();
    }
  });
  document.getElementById('expandall').addEventListener('click', () => tree.setAllOpen(true));
  document.getElementById('collapseall').addEventListener('click', () => tree.setAllOpen(false));

  showTotals(document.getElementById('totals'), snapshot);
  showAtoms(document.getElementById('atoms'), snapshot.doc.atom_summary);
  showProblems(document.getElementById('problems'), snapshot.doc.problems, snapshot.doc.errors);
  // The mark after the next frame tells how long the page took from loading to its first rows
  // shown. The map of thousands of windows comes after them.
  requestAnimationFrame(() => setTimeout(() => {
    performance.mark('desksnap-tree-drawn');
    map = new ScreenMap(document.getElementById('screen'), document.getElementById('mapinfo'),
      snapshot, pick);
    showOffMap(document.getElementById('offmap'), snapshot, pick);
    if (tree.selected) map.select(tree.selected);
  }));
}

start();
