// A list of one-line items of which only those near the view are in the document, as in the
// tree, since the problems of a damaged report and the windows off the map can number hundreds
// of thousands. Each item is made by `makeItem(index)` when it comes near the view.

// Items drawn above and below the view.
const LIST_OVERSCAN = 6;
// The tallest the scroll area gets, in pixels; a longer list moves through it in proportion.
const LIST_MAX_HEIGHT = 2e6;

class VirtualList {
  // `container` gets a scroll box of at most `visibleRows` rows.
  constructor(container, count, makeItem, label, visibleRows = 12) {
    this.count = count;
    this.makeItem = makeItem;
    this.box = document.createElement('div');
    this.box.className = 'vlist';
    this.box.setAttribute('role', 'list');
    this.box.setAttribute('aria-label', label);
    this.box.tabIndex = 0;
    this.sizer = document.createElement('div');
    this.sizer.className = 'sizer';
    this.items = document.createElement('div');
    this.items.className = 'items';
    this.sizer.append(this.items);
    this.box.append(this.sizer);
    container.append(this.box);
    this.drawn = new Map(); // index -> its element
    this.rowHeight = this.measure();
    this.box.style.maxHeight = Math.min(count, visibleRows) * this.rowHeight + 2 + 'px';
    this.box.addEventListener('scroll', () => this.draw());
    this.draw();
  }

  measure() {
    const probe = this.item(0);
    this.items.append(probe);
    const height = probe.getBoundingClientRect().height;
    probe.remove();
    return height > 0 ? height : 20;
  }

  item(index) {
    const e = this.makeItem(index);
    e.classList.add('item');
    e.setAttribute('role', 'listitem');
    return e;
  }

  draw() {
    const h = this.rowHeight;
    const total = this.count * h;
    const height = Math.min(total, LIST_MAX_HEIGHT);
    this.sizer.style.height = height + 'px';
    const view = this.box.clientHeight || h;
    const ratio = height < total && total > view ? (total - view) / Math.max(1, height - view) : 1;
    const scrollTop = this.box.scrollTop;
    const top = Math.max(0, Math.min(scrollTop * ratio, total - view));
    const first = Math.max(0, Math.floor(top / h) - LIST_OVERSCAN);
    const end = Math.min(this.count, Math.ceil((top + view) / h) + LIST_OVERSCAN);
    this.items.style.top = scrollTop + first * h - top + 'px';
    const drawn = new Map();
    for (let i = first; i < end; ++i) drawn.set(i, this.drawn.get(i) || this.item(i));
    for (const [i, e] of this.drawn) if (!drawn.has(i)) e.remove();
    let before = this.items.firstChild;
    for (const e of drawn.values()) {
      if (e === before) before = before.nextSibling;
      else this.items.insertBefore(e, before);
    }
    this.drawn = drawn;
  }
}
