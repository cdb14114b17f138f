// The screen as an SVG: the top-level windows' rectangles to scale in Z-order, the front one on
// top, each labelled by its title, and the selected window with its children inside.
// Coordinates are the report's screen pixels. The view box is the real screen with its monitors
// when the snapshot gives them, else it spans the origin and every top-level rectangle.
// Minimized windows, and any parked at -32000,-32000, stay off the map, listed beside it.

// The SVG namespace, taken from the page's own <svg> element so that the page names no URL.
let svgNamespace = null;

function svg(tag, attributes) {
  const e = document.createElementNS(svgNamespace, tag);
  for (const [name, value] of Object.entries(attributes)) e.setAttribute(name, String(value));
  return e;
}

// The labels' size as a part of the map's width (at least 16 of the screen's pixels), and a
// character's width as a part of the size.
const LABEL_PART = 1 / 45;
const LABEL_CHARACTER = 0.56;
// Only the front windows get labels: further back, the ones in front cover them, and a desktop
// of a hundred thousand windows needs no hundred thousand texts.
const LABELS_MOST = 1000;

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
    const screen = snapshot.doc.snapshot && snapshot.doc.snapshot.screen;
    this.onMap = this.tops.filter((node) => !node.offMap);
    let left = 0, top = 0, right = 1, bottom = 1;
    if (screen) {
      ({ left, top, right, bottom } = screen);
    } else {
      for (const node of this.onMap) {
        const r = snapshot.rectOf(node);
        if (isEmpty(r)) continue;
        left = Math.min(left, r.x);
        top = Math.min(top, r.y);
        right = Math.max(right, r.x + r.width);
        bottom = Math.max(bottom, r.y + r.height);
      }
    }
    this.labelSize = Math.max(16, Math.round((right - left) * LABEL_PART));
    for (const layer of [base, overlay]) {
      layer.setAttribute('viewBox', `${left} ${top} ${right - left} ${bottom - top}`);
    }
    root.setAttribute('aria-label', `Screen from ${left},${top} to ${right},${bottom}`);
    const monitors = screen ? (snapshot.doc.snapshot.monitors || []).filter((m) => m.rect) : [];
    caption.textContent = `${left},${top} \u2013 ${right},${bottom} px, ` +
      (screen ? `the screen, ${monitors.length} monitor${monitors.length === 1 ? '' : 's'}` :
        'the span of the top-level windows') + '; dashed: not visible';
    base.replaceChildren(svg('rect', { class: 'screen', x: left, y: top, width: right - left,
      height: bottom - top }));
    monitors.forEach((m, i) => {
      const r = m.rect;
      base.append(svg('rect', { class: 'monitor' + (m.primary ? ' primary' : ''), x: r.left,
        y: r.top, width: r.right - r.left, height: r.bottom - r.top, 'data-monitor': i }));
    });
    this.topLayer = svg('g', { class: 'tops' });
    this.selectedLayer = svg('g', { class: 'inside' });
    // The report lists the top-level windows in Z-order, the first one the front one: draw it
    // last, so that it lies on top.
    for (let i = this.onMap.length - 1; i >= 0; --i) {
      const node = this.onMap[i];
      const shape = this.shape(node, 'top');
      if (!shape) continue;
      this.topLayer.append(shape);
      const label = i < LABELS_MOST ? this.label(node) : null;
      if (label) this.topLayer.append(label);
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

  // The title at the top of the window's rectangle, cut to about the characters that fit.
  label(node) {
    const r = this.snapshot.rectOf(node);
    if (isEmpty(r) || node.title == null || node.title === '') return null;
    const size = this.labelSize;
    const inset = size / 3;
    const fits = Math.floor((r.width - 2 * inset) / (size * LABEL_CHARACTER));
    if (fits < 1 || r.height < size * 1.2) return null;
    const text = svg('text', { class: 'label' + (node.visible ? '' : ' invisible'),
      x: r.x + inset, y: r.y + size, 'font-size': size, 'data-handle': node.handle });
    text.textContent = node.title.length <= fits ? node.title :
      node.title.slice(0, Math.max(0, fits - 1)) + '\u2026';
    return text;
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
