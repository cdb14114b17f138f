// The page: reads the snapshot from its data block and joins the tree, the search, the details,
// the map and the atoms. Every text of the report goes into the page as text, never as markup.

function showTotals(container, data, nodes) {
  const processes = new Set(nodes.map((node) => node.window.pid));
  const strings = (atoms) => (atoms || []).filter((a) => a.index >= STRING_ATOM_FIRST).length;
  const totals = [
    ['windows', nodes.length],
    ['top-level', nodes.filter((node) => !node.parent).length],
    ['processes', processes.size],
    ['global atoms', strings(data.global_atoms)],
    ['local atoms', strings(data.local_atoms)],
    ['problems', (data.problems || []).length],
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
  for (const problem of problems || []) {
    addItem(list, element('code', null, `line ${problem.line}: ${problem.text}`));
  }
  for (const error of errors || []) {
    addItem(list, element('code', null, typeof error === 'string' ? error : JSON.stringify(error)));
  }
  container.replaceChildren(list.children.length ? list :
    element('p', 'muted', 'none: every line of the report was read'));
}

function start() {
  const data = JSON.parse(document.getElementById('snapshot').textContent);
  const nodes = buildNodes(data.windows || []);
  const search = document.getElementById('search');
  const info = document.getElementById('searchinfo');
  const details = document.getElementById('details');
  let map = null;

  const tree = new TreeView(document.getElementById('tree'), nodes, (node) => {
    showDetails(details, node, pick);
    map.select(node);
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
  map = new ScreenMap(document.getElementById('screen'), document.getElementById('mapinfo'),
    nodes, pick);

  function runSearch() {
    const text = search.value.trim();
    if (!text) {
      tree.filter(null);
      info.textContent = '';
      return;
    }
    const result = findWindows(nodes, text);
    tree.filter(result);
    info.textContent = `${result.matches.size} of ${nodes.length} windows match`;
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
      const first = tree.matches && [...tree.matches][0];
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

  showTotals(document.getElementById('totals'), data, nodes);
  showAtoms(document.getElementById('atoms'), data);
  showProblems(document.getElementById('problems'), data.problems, data.errors);
  // The mark after the next frame tells how long the page took from loading to a drawn tree.
  requestAnimationFrame(() => setTimeout(() => performance.mark('desksnap-tree-drawn')));
}

start();
