// The trend page: reads the trend from its data block and draws each table's count of string
// atoms over time and the groups that rise, with the processes they are attributed to. Every
// text of the reports goes into the page as text, never as markup.

const SVG = 'http://www.w3.org/2000/svg';

function element(tag, className, text) {
  const e = document.createElement(tag);
  if (className) e.className = className;
  if (text != null) e.textContent = text;
  return e;
}

function svg(tag, attributes) {
  const e = document.createElementNS(SVG, tag);
  for (const [name, value] of Object.entries(attributes || {})) e.setAttribute(name, String(value));
  return e;
}

// The x of each snapshot: its time where every snapshot has one, else its place.
function positions(snapshots) {
  const times = snapshots.map((s) => (s.time == null ? NaN : Date.parse(s.time)));
  return times.every((t) => !Number.isNaN(t)) ? times : snapshots.map((s, i) => i);
}

// The points of a polyline of `values` over `xs` in a box of `width` × `height`.
function points(xs, values, left, top, width, height) {
  const xlow = Math.min(...xs), xhigh = Math.max(...xs);
  const low = Math.min(...values), high = Math.max(...values);
  return values.map((v, i) => {
    const x = left + (xhigh === xlow ? width / 2 : ((xs[i] - xlow) * width) / (xhigh - xlow));
    const y = top + height - (high === low ? height / 2 : ((v - low) * height) / (high - low));
    return `${x.toFixed(1)},${y.toFixed(1)}`;
  }).join(' ');
}

function chart(name, counts, xs, snapshots) {
  const box = element('div', 'table');
  box.dataset.table = name;
  const first = counts[0], last = counts[counts.length - 1];
  box.append(element('h3', null, `${name} atoms: ${first.toLocaleString('en')} \u2192 ` +
    `${last.toLocaleString('en')} string atoms`));
  const width = 600, height = 180, left = 48, top = 10, plotw = width - left - 10, ploth = 140;
  const picture = svg('svg', { class: 'chart', viewBox: `0 0 ${width} ${height}`, role: 'img' });
  picture.setAttribute('aria-label', `${name} atoms over ${counts.length} snapshots`);
  picture.append(svg('line', { class: 'axis', x1: left, y1: top, x2: left, y2: top + ploth }),
    svg('line', { class: 'axis', x1: left, y1: top + ploth, x2: left + plotw, y2: top + ploth }));
  const high = svg('text', { x: left - 4, y: top + 8, 'text-anchor': 'end' });
  high.textContent = String(Math.max(...counts));
  const low = svg('text', { x: left - 4, y: top + ploth, 'text-anchor': 'end' });
  low.textContent = String(Math.min(...counts));
  const start = svg('text', { x: left, y: height - 6 });
  start.textContent = snapshots[0].time || `${snapshots[0].source}#${snapshots[0].index}`;
  const end = snapshots[snapshots.length - 1];
  const stop = svg('text', { x: left + plotw, y: height - 6, 'text-anchor': 'end' });
  stop.textContent = end.time || `${end.source}#${end.index}`;
  picture.append(high, low, start, stop,
    svg('polyline', { class: 'count', points: points(xs, counts, left, top, plotw, ploth) }));
  box.append(picture);
  return box;
}

function sparkline(counts, xs) {
  const picture = svg('svg', { class: 'spark', viewBox: '0 0 120 24', role: 'img' });
  picture.setAttribute('aria-label', counts.join(' '));
  picture.append(svg('polyline', { points: points(xs, counts, 2, 2, 116, 20) }));
  return picture;
}

function processText(processes) {
  if (!processes.length) return 'none found';
  return processes.map((p) => (p.name == null ? `pid ${p.pid}` : `${p.name} (pid ${p.pid})`))
    .join(', ');
}

function groupTable(groups, xs) {
  const rising = groups.filter((g) => g.rising);
  if (!rising.length) return element('p', 'muted', 'No group rises over these snapshots.');
  const table = element('table', 'groups');
  const head = table.createTHead().insertRow();
  for (const title of ['growth', 'table', 'shape', 'counts', 'per hour', 'used by']) {
    head.append(element('th', null, title));
  }
  const body = table.createTBody();
  for (const g of rising) {
    const row = body.insertRow();
    row.dataset.table = g.table;
    row.insertCell().append(`+${g.growth}`);
    row.cells[0].className = 'number';
    row.insertCell().textContent = g.table;
    const shape = row.insertCell();
    shape.append(element('code', 'shape', g.shape));
    if (g.example !== g.shape) shape.append(element('div', 'muted example', `e.g. ${g.example}`));
    row.insertCell().append(sparkline(g.counts, xs),
      element('div', 'muted', `${g.counts[0]} \u2192 ${g.counts[g.counts.length - 1]}`));
    const perhour = row.insertCell();
    perhour.className = 'number';
    perhour.textContent = g.per_hour == null ? '\u2013' : g.per_hour.toFixed(1);
    row.insertCell().append(element('span', 'processes', processText(g.processes)));
  }
  return table;
}

function start() {
  const trend = JSON.parse(document.getElementById('snapshot').textContent);
  const snapshots = trend.snapshots;
  const xs = positions(snapshots);
  const first = snapshots[0], last = snapshots[snapshots.length - 1];
  document.getElementById('span').textContent = `${snapshots.length} snapshots` +
    (first && first.time && last.time ? `, ${first.time} to ${last.time}` : '');
  const charts = document.getElementById('charts');
  if (snapshots.length) {
    for (const [name, table] of Object.entries(trend.tables)) {
      charts.append(chart(name, table.counts, xs, snapshots));
    }
  }
  document.getElementById('groups').replaceChildren(groupTable(trend.groups, xs));
  performance.mark('desksnap-trend-drawn');
}

start();
