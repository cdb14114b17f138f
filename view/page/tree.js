// The window tree: a flat list of rows, one per shown window, indented by depth. A row is made
// the first time its window is shown, so a closed subtree costs nothing.

function span(className, text) {
  const element = document.createElement('span');
  element.className = className;
  element.textContent = text;
  return element;
}

class TreeView {
  constructor(element, nodes, onSelect) {
    this.element = element;
    this.nodes = nodes;
    this.roots = nodes.filter((node) => !node.parent);
    this.onSelect = onSelect;
    this.shown = null; // the nodes a search shows, or null for all
    this.matches = null;
    this.selected = null;
    element.addEventListener('click', (event) => this.clicked(event));
    element.addEventListener('keydown', (event) => this.key(event));
    this.render();
  }

  kidsOf(node) {
    return this.shown ? node.kids.filter((kid) => this.shown.has(kid)) : node.kids;
  }

  row(node) {
    if (!node.row) {
      const row = document.createElement('div');
      row.className = 'row';
      row.id = 'node' + node.index;
      row.setAttribute('role', 'treeitem');
      row.setAttribute('aria-level', String(node.depth + 1));
      row.dataset.index = String(node.index);
      row.dataset.handle = node.window.handle;
      row.style.paddingLeft = 0.3 + node.depth * 1.1 + 'em';
      row.append(span('toggle', ''), span('class', className(node.window)));
      const title = node.window.title;
      row.append(title == null ? span('title none', '-') : span('title', title));
      row.append(span('handle', node.window.handle));
      if (!node.visible) row.classList.add('invisible');
      node.row = row;
    }
    const row = node.row;
    const kids = this.kidsOf(node).length;
    row.firstChild.textContent = kids ? (node.open ? '\u25be' : '\u25b8') : '';
    if (kids) row.setAttribute('aria-expanded', String(node.open));
    else row.removeAttribute('aria-expanded');
    row.classList.toggle('match', !!this.matches && this.matches.has(node));
    row.setAttribute('aria-selected', String(node === this.selected));
    return row;
  }

  // The rows under an open node, in order, as far down as nodes are open.
  appendOpenRows(node, rows) {
    if (!node.open) return;
    for (const kid of this.kidsOf(node)) {
      rows.push(this.row(kid));
      this.appendOpenRows(kid, rows);
    }
  }

  render() {
    const rows = [];
    for (const root of this.roots) {
      if (this.shown && !this.shown.has(root)) continue;
      rows.push(this.row(root));
      this.appendOpenRows(root, rows);
    }
    this.element.replaceChildren(...rows);
  }

  setOpen(node, open) {
    if (node.open === open || !this.kidsOf(node).length) return;
    if (open) {
      node.open = true;
      const rows = [];
      this.appendOpenRows(node, rows);
      node.row.after(...rows);
    } else {
      const rows = [];
      this.appendOpenRows(node, rows);
      for (const row of rows) row.remove();
      node.open = false;
    }
    this.row(node);
  }

  setAllOpen(open) {
    for (const node of this.nodes) node.open = open && node.kids.length > 0;
    this.render();
  }

  // Shows only the given nodes (the search results with their ancestors), opened down to the
  // matches; null shows every window again.
  filter(result) {
    this.shown = result ? result.shown : null;
    this.matches = result ? result.matches : null;
    if (result) {
      for (const node of result.shown) node.open = false;
      for (const node of result.shown) if (node.parent) node.parent.open = true;
    }
    this.render();
  }

  // Selects a node and shows it: opens its ancestors and scrolls its row into view.
  select(node, focus) {
    if (this.shown && !this.shown.has(node)) return false;
    const previous = this.selected;
    this.selected = node;
    if (previous && previous.row) this.row(previous);
    const path = [];
    for (let n = node.parent; n; n = n.parent) path.unshift(n);
    for (const ancestor of path) this.setOpen(ancestor, true);
    const row = this.row(node);
    this.element.setAttribute('aria-activedescendant', row.id);
    row.scrollIntoView({ block: 'nearest' });
    if (focus) this.element.focus({ preventScroll: true });
    this.onSelect(node);
    return true;
  }

  nodeOf(row) {
    return row ? this.nodes[Number(row.dataset.index)] : null;
  }

  clicked(event) {
    const row = event.target.closest('.row');
    if (!row) return;
    const node = this.nodeOf(row);
    if (event.target.classList.contains('toggle')) this.setOpen(node, !node.open);
    this.select(node, true);
  }

  key(event) {
    const node = this.selected;
    const rows = this.element.children;
    let next = null;
    switch (event.key) {
      case 'ArrowDown':
        next = node ? this.nodeOf(node.row.nextElementSibling) : this.nodeOf(rows[0]);
        break;
      case 'ArrowUp':
        next = node ? this.nodeOf(node.row.previousElementSibling) : this.nodeOf(rows[0]);
        break;
      case 'ArrowRight':
        if (!node) break;
        if (!node.open && this.kidsOf(node).length) this.setOpen(node, true);
        else next = this.kidsOf(node)[0] || null;
        break;
      case 'ArrowLeft':
        if (!node) break;
        if (node.open) this.setOpen(node, false);
        else next = node.parent;
        break;
      case 'Home':
        next = this.nodeOf(rows[0]);
        break;
      case 'End':
        next = this.nodeOf(rows[rows.length - 1]);
        break;
      case 'Enter':
      case ' ':
        if (node) this.setOpen(node, !node.open);
        break;
      default:
        return;
    }
    event.preventDefault();
    if (next) this.select(next, true);
  }
}
