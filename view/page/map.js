// The screen as an SVG: the top-level windows' rectangles to scale, and the selected window
// with its children inside. Coordinates are the report's screen pixels; the view box spans
// the origin and every top-level rectangle.

// The SVG namespace, taken from the page's own <svg> element so that the page names no URL.
let svgNamespace = null;

function svg(tag, attributes) {
  const e = document.createElementNS(svgNamespace, tag);
  for (const [name, value] of Object.entries(attributes)) e.setAttribute(name, String(value));
  return e;
}

function isEmpty(rect) {
  return !rect || rect.width <= 0 || rect.height <= 0;
}

class ScreenMap {
  // `root` holds two SVGs of the same view: the top-level windows, and above them the selected
  // window with its children.
  constructor(root, caption, snapshot, onPick) {
    const base = root.querySelector('svg.base');
    const overlay = root.querySelector('svg.overlay');
    svgNamespace = base.namespaceURI;
    this.root = root;
    this.snapshot = snapshot;
    this.nodes = snapshot.nodes;
    this.tops = snapshot.roots;
    this.onPick = onPick;
    let left = 0, top = 0, right = 1, bottom = 1;
    for (const node of this.tops) {
      const r = snapshot.rectOf(node);
      if (isEmpty(r)) continue;
      left = Math.min(left, r.x);
      top = Math.min(top, r.y);
      right = Math.max(right, r.x + r.width);
      bottom = Math.max(bottom, r.y + r.height);
    }
    for (const layer of [base, overlay]) {
      layer.setAttribute('viewBox', `${left} ${top} ${right - left} ${bottom - top}`);
    }
    root.setAttribute('aria-label', `Screen from ${left},${top} to ${right},${bottom}`);
    caption.textContent = `${left},${top} \u2013 ${right},${bottom} px, the span of the ` +
      'top-level windows; dashed: not visible';
    base.replaceChildren(svg('rect', { class: 'screen', x: left, y: top, width: right - left,
      height: bottom - top }));
    this.topLayer = svg('g', { class: 'tops' });
    this.selectedLayer = svg('g', { class: 'inside' });
    // The first top-level window is the topmost: draw it last.
    for (let i = this.tops.length - 1; i >= 0; --i) {
      const shape = this.shape(this.tops[i], 'top');
      if (shape) this.topLayer.append(shape);
    }
    base.append(this.topLayer);
    overlay.replaceChildren(this.selectedLayer);
    root.addEventListener('click', (event) => {
      const shape = event.target.closest('rect[data-index]');
      if (shape) this.onPick(this.nodes[Number(shape.dataset.index)]);
    });
    // A rectangle gets its tooltip when the pointer first comes to it: thousands of windows
    // need no thousands of texts at load.
    root.addEventListener('mouseover', (event) => {
      const shape = event.target.closest('rect[data-index]');
      if (!shape || shape.firstChild) return;
      const node = this.nodes[Number(shape.dataset.index)];
      const tip = svg('title', {});
      tip.textContent = `${node.className} ${node.title == null ? '-' : node.title} ${node.handle}`;
      shape.append(tip);
    });
  }

  shape(node, kind) {
    const r = this.snapshot.rectOf(node);
    if (isEmpty(r)) return null;
    return svg('rect', { class: kind + (node.visible ? '' : ' invisible'), x: r.x, y: r.y,
      width: r.width, height: r.height, 'data-index': node.index, 'data-handle': node.handle });
  }

  // Draws the node's rectangle again above the other windows, so that a covered window still
  // shows, and its children inside it. The top-level windows stay as they are.
  select(node) {
    const layer = svg('g', { class: 'inside' });
    const outline = this.shape(node, 'selected');
    if (outline) layer.append(outline);
    for (let i = node.kids.length - 1; i >= 0; --i) {
      const shape = this.shape(node.kids[i], 'child');
      if (shape) layer.append(shape);
    }
    this.selectedLayer.replaceWith(layer);
    this.selectedLayer = layer;
  }
}
