// The screen as an SVG, as it looks: the top-level windows on screen opaque and to scale in
// Z-order, the front one on top, each with a title-bar strip holding its title where the title
// can be read, and the selected window with its children inside. Coordinates are the report's
// screen pixels. The view box is the real screen with its monitors when the snapshot gives them,
// else it spans the origin and every top-level rectangle. Minimized windows, and any parked at
// -32000,-32000, stay off the map, listed beside it; hidden windows are drawn only on request,
// as outlines.

// The SVG namespace, taken from the page's own <svg> element so that the page names no URL.
let svgNamespace = null;

function svg(tag, attributes) {
  const e = document.createElementNS(svgNamespace, tag);
  for (const [name, value] of Object.entries(attributes)) e.setAttribute(name, String(value));
  return e;
}

// The labels' size as a part of the map's width (at least 16 of the screen's pixels), a
// character's width as a part of the size (a guess that the drawn text is held to), and the
// title-bar strip's height as a multiple of the size.
const LABEL_PART = 1 / 45;
const LABEL_CHARACTER = 0.6;
const STRIP = 1.5;
// Only the front windows can get labels: further back, the ones in front cover them, and a
// desktop of a hundred thousand windows needs no hundred thousand texts.
const LABELS_MOST = 1000;
// The windows drawn per task: the map of hundreds of thousands is drawn a part at a time,
// front first, so that a key pressed meanwhile is answered between two parts.
const MAP_CHUNK = 1000;

function isEmpty(rect) {
  return !rect || rect.width <= 0 || rect.height <= 0;
}

function overlaps(a, b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
    b.y < a.y + a.height;
}

// What the map says of a window: its title, process and handle.
function windowTip(node) {
  return `${node.title == null || node.title === '' ? 'no title' : node.title}, ` +
    `${node.processName == null ? 'pid ' + node.fields[F.pid] : node.processName}, ` +
    `window ${node.handle}`;
}

class ScreenMap {
  // `root` holds two SVGs of the same view: the windows, and above them the selected window
  // with its children. `onDrawn` is called once every window is on the map.
  constructor(root, caption, hiddenSwitch, snapshot, onPick, onDrawn) {
    const base = root.querySelector('svg.base');
    const overlay = root.querySelector('svg.overlay');
    svgNamespace = base.namespaceURI;
    this.root = root;
    this.snapshot = snapshot;
    this.nodes = snapshot.nodes;
    this.onPick = onPick;
    const screen = snapshot.doc.snapshot && snapshot.doc.snapshot.screen;
    const placed = snapshot.roots.filter((node) => !node.offMap &&
      !isEmpty(snapshot.rectOf(node)));
    // In Z-order, the front one first, as the report lists them.
    this.onScreen = placed.filter((node) => node.visible);
    this.hidden = placed.filter((node) => !node.visible);
    let left = 0, top = 0, right = 1, bottom = 1;
    if (screen) {
      ({ left, top, right, bottom } = screen);
    } else {
      for (const node of placed) {
        const r = snapshot.rectOf(node);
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
    const monitors = screen ? (snapshot.doc.snapshot.monitors || []).filter((m) => m.rect) : [];
    const primary = monitors.find((m) => m.primary);
    const count = (n, one, many) => `${n.toLocaleString('en')} ${n === 1 ? one : many}`;
    root.setAttribute('aria-label', `Screen map: ${count(this.onScreen.length, 'window',
      'windows')} on screen` + (monitors.length ? `, ${count(monitors.length, 'monitor',
      'monitors')}.` : '.'));
    caption.textContent = `${left},${top} \u2013 ${right},${bottom} px, ` +
      (screen ? `the screen, ${count(monitors.length, 'monitor', 'monitors')}` :
        'the span of the top-level windows') +
      (primary ? `; the primary monitor framed bold, at ${primary.rect.left},` +
        `${primary.rect.top}` : '') +
      (this.hidden.length ? `; ${count(this.hidden.length, 'hidden window', 'hidden windows')}` :
        '');
    base.replaceChildren(svg('rect', { class: 'screen', x: left, y: top, width: right - left,
      height: bottom - top }));
    this.topLayer = svg('g', { class: 'tops' });
    this.outlineLayer = svg('g', { class: 'outlines' });
    const frames = svg('g', { class: 'monitors' });
    monitors.forEach((m, i) => {
      const r = m.rect;
      frames.append(svg('rect', { class: 'monitor' + (m.primary ? ' primary' : ''), x: r.left,
        y: r.top, width: r.right - r.left, height: r.bottom - r.top, 'data-monitor': i }));
    });
    base.append(this.topLayer, this.outlineLayer, frames);
    this.selectedLayer = svg('g', { class: 'inside' });
    overlay.replaceChildren(this.selectedLayer);
    this.drawHidden(hiddenSwitch.checked);
    hiddenSwitch.addEventListener('change', () => this.drawHidden(hiddenSwitch.checked));
    root.addEventListener('click', (event) => {
      const shape = event.target.closest('[data-index]');
      if (shape) this.onPick(this.nodes[Number(shape.dataset.index)]);
    });
    // A shape gets its tooltip when the pointer first comes to it: thousands of windows need
    // no thousands of texts at load.
    root.addEventListener('mouseover', (event) => {
      const shape = event.target.closest('[data-index]');
      if (!shape || shape.querySelector('title')) return;
      const tip = svg('title', {});
      tip.textContent = windowTip(this.nodes[Number(shape.dataset.index)]);
      shape.append(tip);
    });
    this.drawFrom(0, onDrawn);
  }

  // Draws the windows from `from` in Z-order on, a part per task; each part goes below the
  // ones before it, which lie in front.
  drawFrom(from, onDrawn) {
    const end = Math.min(this.onScreen.length, from + MAP_CHUNK);
    const labels = from === 0 ? this.placeLabels() : new Map();
    const part = document.createDocumentFragment();
    for (let i = end - 1; i >= from; --i) {
      const node = this.onScreen[i];
      part.append(this.shape(node, 'top'), this.strip(node));
      const label = labels.get(node);
      if (label) part.append(label.text);
    }
    this.topLayer.prepend(part);
    if (from === 0) this.holdLabels(labels);
    if (end < this.onScreen.length) setTimeout(() => this.drawFrom(end, onDrawn));
    else if (onDrawn) onDrawn();
  }

  // The labels that can be read: a label's box lies in its window's strip, and no window in
  // front of it covers the box. The boxes stay apart, as each lies in its own window's
  // uncovered part.
  placeLabels() {
    const labels = new Map();
    const size = this.labelSize;
    const inset = size / 3;
    const front = [];
    const count = Math.min(this.onScreen.length, LABELS_MOST);
    for (let i = 0; i < count; ++i) {
      const node = this.onScreen[i];
      const r = this.snapshot.rectOf(node);
      const title = node.title;
      const strip = Math.min(r.height, size * STRIP);
      const room = r.width - 2 * inset;
      const fits = Math.floor(room / (size * LABEL_CHARACTER));
      if (title != null && title !== '' && fits >= 1 && strip >= size * 1.2) {
        const text = title.length <= fits ? title : title.slice(0, Math.max(1, fits - 1)) +
          '\u2026';
        const box = { x: r.x + inset, y: r.y, height: strip,
          width: Math.min(room, text.length * size * LABEL_CHARACTER) };
        const placed = box.width > 0 && !front.some((f) => overlaps(f, box)) &&
          ![...labels.values()].some((l) => overlaps(l.box, box));
        if (placed) {
          const e = svg('text', { class: 'label', x: box.x, y: r.y + strip / 2,
            'font-size': size, 'data-handle': node.handle });
          e.textContent = text;
          labels.set(node, { text: e, box });
        }
      }
      front.push(r);
    }
    return labels;
  }

  // Holds each drawn label to its box: a text wider than the guess is narrowed to it.
  holdLabels(labels) {
    for (const { text, box } of labels.values()) {
      if (text.getComputedTextLength() > box.width) {
        text.setAttribute('textLength', box.width);
        text.setAttribute('lengthAdjust', 'spacingAndGlyphs');
      }
    }
  }

  shape(node, kind) {
    const r = this.snapshot.rectOf(node);
    return svg('rect', { class: kind + (node.visible ? '' : ' invisible'), x: r.x, y: r.y,
      width: r.width, height: r.height,
      'data-index': node.index, 'data-handle': node.handle });
  }

  // The title-bar strip along the top of a window, no taller than the window.
  strip(node) {
    const r = this.snapshot.rectOf(node);
    const h = Math.min(r.height, this.labelSize * STRIP);
    return svg('path', { class: 'bar', d: `M${r.x} ${r.y}h${r.width}v${h}h${-r.width}z`,
      'data-index': node.index, 'data-handle': node.handle });
  }

  // The hidden windows as outlines above the others, or none.
  drawHidden(show) {
    const part = document.createDocumentFragment();
    if (show) {
      for (let i = this.hidden.length - 1; i >= 0; --i) {
        part.append(this.shape(this.hidden[i], 'top'));
      }
    }
    this.outlineLayer.replaceChildren(part);
  }

  // Draws the node's rectangle again above the other windows, so that a covered window still
  // shows, and its children inside it. The windows below stay as they are.
  select(node) {
    const layer = svg('g', { class: 'inside' });
    if (!isEmpty(this.snapshot.rectOf(node))) layer.append(this.shape(node, 'selected'));
    for (let i = node.kids.length - 1; i >= 0; --i) {
      if (!isEmpty(this.snapshot.rectOf(node.kids[i]))) {
        layer.append(this.shape(node.kids[i], 'child'));
      }
    }
    this.selectedLayer.replaceWith(layer);
    this.selectedLayer = layer;
  }
}
