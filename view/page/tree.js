// The window tree: a list of the shown windows in tree order, each a row indented by its depth.
// Only the rows near the view exist in the document, so a list of any length costs the same to
// draw and to scroll; moving, opening and searching work on the whole list.

function span(className, text) {
  const element = document.createElement('span');
  element.className = className;
  element.textContent = text;
  return element;
}

// Rows drawn above and below the view, so that a small scroll shows rows that are ready.
const OVERSCAN = 8;
// The tallest the list's scroll area gets, in pixels. Browsers stop laying out an element at a
// few tens of millions of pixels; a longer list moves through this height in proportion.
const MAX_SCROLL_HEIGHT = 2e6;

class TreeView {
  constructor(element, snapshot, onSelect) {
    this.element = element;
    this.nodes = snapshot.nodes;
    this.roots = snapshot.roots;
    this.onSelect = onSelect;
    this.shown = null; // the nodes a search shows, or null for all
    this.matches = null;
    this.selected = null;
    this.list = []; // the nodes of the rows, in order
    this.drawn = new Map(); // node -> its row, for the rows in the document
    this.top = 0; // where the view starts in the whole list, in pixels
    this.scrolledTo = -1; // the scroll position that `top` was set for
    this.sizer = document.createElement('div');
    this.sizer.className = 'sizer';
    this.rows = document.createElement('div');
    this.rows.className = 'rows';
    this.sizer.append(this.rows);
    element.replaceChildren(this.sizer);
    this.rowHeight = this.measureRow();
    element.addEventListener('click', (event) => this.clicked(event));
    element.addEventListener('keydown', (event) => this.key(event));
    element.addEventListener('scroll', () => this.draw());
    window.addEventListener('resize', () => this.draw());
    this.render();
  }

  measureRow() {
    const probe = document.createElement('div');
    probe.className = 'row';
    probe.append(span('title', 'X'));
    this.rows.append(probe);
    const height = probe.getBoundingClientRect().height;
    probe.remove();
    return height > 0 ? height : 20;
  }

  kidsOf(node) {
    return this.shown ? node.kids.filter((kid) => this.shown.has(kid)) : node.kids;
  }

  // The rows in order: each shown root, and below an open node its shown children, depth
  // first with a stack of its own.
  render() {
    for (const node of this.list) node.at = -1;
    const list = [];
    const stack = [];
    // Each node also learns its place among the siblings shown, for the rows' ARIA set.
    const push = (nodes) => {
      for (let i = nodes.length - 1; i >= 0; --i) {
        nodes[i].place = i + 1;
        nodes[i].siblings = nodes.length;
        stack.push(nodes[i]);
      }
    };
    push(this.shown ? this.roots.filter((root) => this.shown.has(root)) : this.roots);
    while (stack.length) {
      const node = stack.pop();
      node.at = list.length;
      list.push(node);
      if (node.open) push(this.kidsOf(node));
    }
    this.list = list;
    this.draw();
  }

  // The list's height in the scroll area, and how far the view moves in the whole list per
  // pixel of scrolling.
  geometry() {
    const total = this.list.length * this.rowHeight;
    const view = this.element.clientHeight;
    const height = Math.min(total, MAX_SCROLL_HEIGHT);
    const ratio = height < total && total > view ? (total - view) / Math.max(1, height - view) : 1;
    return { total, view, height, ratio };
  }

  // Puts the rows near the view into the document, and takes the others out.
  draw() {
    const { total, view, height, ratio } = this.geometry();
    this.sizer.style.height = height + 'px';
    const scrollTop = this.element.scrollTop;
    if (scrollTop !== this.scrolledTo) this.top = scrollTop * ratio;
    this.top = Math.max(0, Math.min(this.top, total - view));
    this.scrolledTo = scrollTop;
    const h = this.rowHeight;
    const first = Math.max(0, Math.floor(this.top / h) - OVERSCAN);
    const end = Math.min(this.list.length, Math.ceil((this.top + view) / h) + OVERSCAN);
    // The first row stands where it falls in the view.
    this.rows.style.top = scrollTop + first * h - this.top + 'px';
    const drawn = new Map();
    const rows = [];
    for (let at = first; at < end; ++at) {
      const node = this.list[at];
      const row = this.drawn.get(node) || this.makeRow(node);
      this.update(node, row);
      drawn.set(node, row);
      rows.push(row);
    }
    for (const [node, row] of this.drawn) if (!drawn.has(node)) row.remove();
    this.drawn = drawn;
    // In order; a row already in its place stays.
    let before = this.rows.firstChild;
    for (const row of rows) {
      if (row === before) before = before.nextSibling;
      else this.rows.insertBefore(row, before);
    }
    const selected = this.selected && drawn.get(this.selected);
    if (selected) this.element.setAttribute('aria-activedescendant', selected.id);
    else this.element.removeAttribute('aria-activedescendant');
  }

  makeRow(node) {
    const row = document.createElement('div');
    row.className = 'row';
    row.id = 'node' + node.index;
    row.setAttribute('role', 'treeitem');
    row.setAttribute('aria-level', String(node.depth + 1));
    row.dataset.index = String(node.index);
    row.dataset.handle = node.handle;
    row.style.paddingLeft = 0.3 + node.depth * 1.1 + 'em';
    row.append(span('toggle', ''), span('class', node.className));
    // A built-in class named by number gets its common name beside the number.
    if (node.commonName) row.append(span('common', node.commonName));
    row.append(node.title == null ? span('title none', '-') : span('title', node.title));
    if (node.processName != null) row.append(span('process', node.processName));
    if (!node.visible) row.append(span('state', 'hidden'));
    if (node.minimized) row.append(span('state', 'minimized'));
    row.append(span('handle', node.handle));
    if (!node.visible) row.classList.add('invisible');
    if (node.minimized) row.classList.add('minimized');
    return row;
  }

  update(node, row) {
    const kids = this.kidsOf(node).length;
    row.firstChild.textContent = kids ? (node.open ? '\u25be' : '\u25b8') : '';
    if (kids) row.setAttribute('aria-expanded', String(node.open));
    else row.removeAttribute('aria-expanded');
    row.setAttribute('aria-posinset', String(node.place));
    row.setAttribute('aria-setsize', String(node.siblings));
    row.classList.toggle('match', !!this.matches && this.matches.has(node));
    row.setAttribute('aria-selected', String(node === this.selected));
  }

  // Scrolls the least that shows the row at `at` whole.
  reveal(at) {
    const { view, ratio } = this.geometry();
    const h = this.rowHeight;
    if (at * h < this.top) this.top = at * h;
    else if ((at + 1) * h > this.top + view) this.top = (at + 1) * h - view;
    this.element.scrollTop = this.top / ratio;
    this.scrolledTo = this.element.scrollTop;
    this.draw();
  }

  setOpen(node, open) {
    if (node.open === open || !this.kidsOf(node).length) return;
    node.open = open;
    this.render();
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
    this.reveal(0);
  }

  // Selects a node and shows it: opens its ancestors and scrolls its row into view.
  select(node, focus) {
    if (this.shown && !this.shown.has(node)) return false;
    this.selected = node;
    let opened = false;
    for (let n = node.parent; n; n = n.parent) {
      opened = opened || !n.open;
      n.open = true;
    }
    if (opened) this.render();
    this.reveal(node.at);
    if (focus) this.element.focus({ preventScroll: true });
    this.onSelect(node);
    return true;
  }

  clicked(event) {
    const row = event.target.closest('.row');
    if (!row) return;
    const node = this.nodes[Number(row.dataset.index)];
    if (event.target.classList.contains('toggle')) this.setOpen(node, !node.open);
    this.select(node, true);
  }

  key(event) {
    const node = this.selected && this.selected.at >= 0 ? this.selected : null;
    const last = this.list.length - 1;
    const page = Math.max(1, Math.floor(this.element.clientHeight / this.rowHeight) - 1);
    const to = (at) => this.list[Math.max(0, Math.min(last, at))] || null;
    let next = null;
    switch (event.key) {
      case 'ArrowDown':
        next = node ? to(node.at + 1) : to(0);
        break;
      case 'ArrowUp':
        next = node ? to(node.at - 1) : to(0);
        break;
      case 'PageDown':
        next = to(node ? node.at + page : page);
        break;
      case 'PageUp':
        next = to(node ? node.at - page : 0);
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
        next = to(0);
        break;
      case 'End':
        next = to(last);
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
